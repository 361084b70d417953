// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/image.h"

#include <QByteArray>

namespace imaging {

// The image as a lossy WebP file (libwebp) or an AVIF file (libheif with its
// AV1 encoder), 8 bits, 4:2:0, sRGB. `quality` is on the JPEG scale, 0 to
// 100, and is mapped to each encoder's own (see webpQuality, avifQuality).
// Empty on failure. Safe to call from any thread for an image that thread
// owns.
[[nodiscard]] QByteArray encodeWebp(const Image &image, int quality);
[[nodiscard]] QByteArray encodeAvif(const Image &image, int quality);

// libwebp's quality factor is built to look like JPEG's at the same number;
// AV1's quantiser is not: an AVIF at 50 looks as a JPEG at about 80 (the
// defaults libvips and sharp pair), and 100 stays the top.
[[nodiscard]] int webpQuality(int jpegQuality);
[[nodiscard]] int avifQuality(int jpegQuality);

} // namespace imaging
