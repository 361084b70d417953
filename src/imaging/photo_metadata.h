// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace imaging {

// What a new file made from a photo should say about itself.
struct CarriedMetadata {
    QSize size;                // the new file's pixels
    bool pixelsTurned = false; // the photo's orientation was applied to them
};

// `jpeg` (a stream just encoded from the photo at `sourcePath`) with the
// photo's EXIF, XMP, IPTC, JPEG comment and ICC colour profile added. The
// EXIF pixel dimensions follow the new size, its orientation becomes 1
// (upright) when the pixels were turned, and its embedded thumbnail is
// dropped so that it never shows another picture. Reads only the photo's
// header segments; no pixel is decoded. The stream unchanged when the photo
// carries none of these; empty when its metadata cannot be read or written.
[[nodiscard]] QByteArray withMetadataOf(const QString &sourcePath, const QByteArray &jpeg,
                                        const CarriedMetadata &carried);

} // namespace imaging
