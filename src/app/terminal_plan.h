// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/terminal_inputs.h"
#include "convert/conversion_report.h"
#include "convert/output_naming.h"
#include "convert/photo_options.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace app {

// What a command-line run plans and what it leaves for scripts: the lines of
// --dry-run and of --report.

// One line of --dry-run: "photos/a.jpg → out/0_a.jpg  800×600" (names shown
// as TerminalName shows them), with the
// size the photo will be written at; "（保持原尺寸）" after it when
// shrink-only keeps it, a reason in the place of the output or the size
// when there is none. Reads the photo's header only.
[[nodiscard]] QString DryRunLine(const QString &photo, const std::optional<QString> &output,
                                 const convert::SizeRule &rule,
                                 const convert::PhotoOptions &options);

// The JSON lines of --report for the entries `photos` (the run's slice, in
// order, entry n of the report at photos[n]) and, when given, the inputs
// that added nothing to the list: each an object with "input", "output"
// (null when none), "status" ("written", "failed", "not-reached",
// "skipped") and "reason" (the English tag, null when none; "damaged" for
// an entry written from damaged data, else "metadata-dropped" for one
// written without some of its metadata, whose "dropped" lists the parts:
// "EXIF", "XMP", "IPTC", "ICC"). Each line ends in "\n".
// A name that is not valid UTF-8 reads with U+FFFD for each stray byte in
// "input" or "output", and its exact bytes, base64, follow in "input_bytes"
// or "output_bytes"; the keys are there for such names only.
// With further sizes, each photo's line is followed by one for each of its
// further outputs, furtherOutputs[k][n], as its own line is made.
[[nodiscard]] QByteArray ReportLines(const QStringList &photos, const QStringList &outputs,
                                     const convert::ConversionReport &report,
                                     const TerminalInputs *unlisted,
                                     const QList<QStringList> &furtherOutputs = {});

// The lines of --dry-run --report: as ReportLines, each photo "planned"
// (or "failed" with "invalid-name" where no output name can be built).
[[nodiscard]] QByteArray PlannedReportLines(const QStringList &photos, const QStringList &outputs,
                                            const TerminalInputs *unlisted,
                                            const QList<QStringList> &furtherOutputs = {});

} // namespace app
