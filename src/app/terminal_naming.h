// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/output_naming.h"
#include "convert/photo_options.h"
#include "convert/size_rules.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The names of a command-line run, settled before anything is written.

// Whether a photo is named as a JPEG (.jpg, .jpeg in any letter case): the
// conversion reads any other through its own format's reader.
[[nodiscard]] bool IsJpegName(const QString &path);

// Each photo's values for a name template: read from its header when the
// template uses {taken}, {w} or {h} (the size it will be written at under
// `rule`), empty otherwise.
[[nodiscard]] QList<convert::NameFields> NameFieldsOf(const QStringList &photos,
                                                      const QString &nameTemplate,
                                                      const convert::SizeRule &rule,
                                                      const convert::PhotoOptions &options);

// Two photos of the whole list that `naming` (set for the whole list:
// FirstNumber 0, every entry's subfolder and fields) would write to one
// file: the text naming both and the file; none when each has its own.
[[nodiscard]] std::optional<QString> SharedNameText(const convert::NamingSettings &naming,
                                                    const QStringList &photos);

// The same over every output of a run with further sizes: `naming` for the
// photos' own size and `further` for each further size (each set for the
// whole list); the text naming the two photos and the file.
[[nodiscard]] std::optional<QString>
SharedSizeNameText(const convert::NamingSettings &naming,
                   const QList<convert::NamingSettings> &further, const QStringList &photos);

} // namespace app
