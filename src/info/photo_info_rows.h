// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/image.h"

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// The editor's information list: fifteen facts about the photo on display,
// as label and value texts.
namespace info {

// The property texts the list shows, as ReadPropertyText gives them.
struct PhotoFacts {
    QString make;             // tag 271
    QString model;            // tag 272
    QString xResolution;      // tag 282
    QString dateTimeOriginal; // tag 36867
    QString fNumber;          // tag 33437
    QString exposureBias;     // tag 37380
    QString exposureTime;     // tag 33434
    QString focalLength;      // tag 37386
    QString isoSpeed;         // tag 34855
    QString exposureProgram;  // tag 34850
    QString meteringMode;     // tag 37383
    QString software;         // tag 305

    bool operator==(const PhotoFacts &) const = default;
};
[[nodiscard]] PhotoFacts ReadPhotoFacts(const imaging::Image &Image);

struct InfoRow {
    QString label;
    QString value; // empty when not available

    bool operator==(const InfoRow &) const = default;
};

// The rows for a photo stored `W` x `H` pixels (before any turn of the view),
// with these facts and the length text of its row in the main list. Always
// the fifteen rows in their order, unless a value cannot be worked out (an
// exposure program or metering mode text that is not a whole number, no
// length text): then the list ends with that row's label and no value.
[[nodiscard]] QList<InfoRow> InfoRowsFor(const PhotoFacts &facts, QSize stored,
                                         const std::optional<QString> &lengthText);

// The names of the EXIF ExposureProgram and MeteringMode codes the list
// knows; empty for any other code.
[[nodiscard]] QString ExposureProgramName(int code);
[[nodiscard]] QString MeteringModeName(int code);

} // namespace info
