// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/convert_one_file.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace convert {

// One entry that was not written.
struct ConversionFailureEntry {
    int index = 0; // position in the list, from 0
    QString sourcePath;
    QString outputPath; // empty when no output path could be built
    ConvertFailure reason = ConvertFailure::None;
    // The operating system's reason (an errno value) where there is one;
    // 0 otherwise.
    int systemError = 0;
    // For MetadataNotCarried: the parts the new file goes without.
    imaging::MetadataParts dropped = {};
};

// What a run did.
struct ConversionReport {
    int count = 0;   // entries in the list when the run started
    int begun = 0;   // entries the run reached (fewer after a stop)
    int written = 0; // output files written
    // Of those, how many replaced a file that already had the name (from an
    // earlier run, or another run writing into the same folder).
    int replaced = 0;
    int keptOwnSize = 0; // of those, written at the photo's own size (shrink-only)
    QList<ConversionFailureEntry> failures;
    // Entries written from what could be recovered of a file whose data was
    // cut short or damaged (reason DamagedData); they count as written.
    QList<ConversionFailureEntry> damaged = {};
    // The quality each written entry was encoded at, by its position, where
    // a byte limit was set (an entry larger than the limit even at the lowest
    // quality is in `damaged` with reason OverSize).
    QHash<int, int> qualities = {};
    // The same for the outputs of further sizes (--also), by output path.
    // Their failures, damage and dropped metadata are listed above with
    // their own output path; an entry counts as written when all its
    // outputs were.
    QHash<QString, int> furtherQualities = {};
    // Entries written without some of the metadata asked for (reason
    // MetadataNotCarried); they count as written.
    QList<ConversionFailureEntry> metadataDropped = {};
    // Why the run ended early on its own (say, memory ran out on the
    // window's side); empty when it did not.
    QString abortReason = {};

    [[nodiscard]] bool allWritten() const { return written == count; }
};

// The reason in the user's words, e.g. "无法识别的图片", "新尺寸为0", "无法写入",
// "会覆盖列表中的原图".
[[nodiscard]] QString FailureReasonText(ConvertFailure reason);

// The operating system's reason in the user's words ("磁盘空间已满") and its
// English tag, the errno name ("ENOSPC"); empty texts for 0. kNotRegularFile
// (see imaging/regular_file.h) reads "不是普通文件" / "ENOTREG".
[[nodiscard]] QString SystemErrorText(int systemError);
[[nodiscard]] QString SystemErrorTag(int systemError);

// One entry as the report lists it: its path, "：" and the reason (with the
// system's reason after "：" where there is one), followed by the output's
// path in "（）" where the problem lies there. `showPath` turns each path
// into the text shown (native separators by default).
[[nodiscard]] QString FailureLineText(const ConversionFailureEntry &entry);
[[nodiscard]] QString FailureLineText(const ConversionFailureEntry &entry,
                                      const std::function<QString(const QString &)> &showPath);

// The completion message: `text` is "图片转换完成!" when every entry was written
// from intact data; otherwise the same line followed by how many were not
// written, how many were written from damaged data, why the run ended early
// and (after a stop) how many were not reached. `details` lists each failed
// and each damaged entry, one per line, for a scrollable area; empty when
// there are none.
struct ReportText {
    QString text;
    QString details;
};
[[nodiscard]] ReportText FormatConversionReport(const ConversionReport &report);

} // namespace convert
