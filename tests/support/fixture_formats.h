// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

namespace testkit {

// Small files of the formats read besides JPEG, written by each format's
// own library. `pixels` may have alpha (ARGB32); `orientation` (1 to 8) is
// written where the format keeps one: TIFF's Orientation tag, a WebP's EXIF
// chunk, a PNG's eXIf chunk; `icc` as the format embeds a profile (PNG's
// iCCP, TIFF, WebP, HEIF).
struct PictureRecipe {
    QImage pixels;
    int orientation = 1;
    QByteArray icc = {};
    int quality = 95; // lossy formats; WebP at 100 is lossless
};

[[nodiscard]] QByteArray makePng(const PictureRecipe &recipe);
[[nodiscard]] QByteArray makeTiff(const PictureRecipe &recipe);
[[nodiscard]] QByteArray makeWebp(const PictureRecipe &recipe);
// HEIC (HEVC) or AVIF (AV1) through libheif; `turned` stores the picture a
// quarter turn counter-clockwise with the boxes (irot) that turn it back.
[[nodiscard]] QByteArray makeHeif(const PictureRecipe &recipe, bool avif, bool turned = false);

} // namespace testkit
