// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/image.h"

#include <QByteArray>

namespace imaging {

// The image as a JPEG (JFIF) stream at quality 0 to 100; empty on failure.
[[nodiscard]] QByteArray encodeJpeg(const Image &image, int quality);
// The same, written as `options` say.
[[nodiscard]] QByteArray encodeJpeg(const Image &image, int quality,
                                    const JpegWriteOptions &options);

// The image as an uncompressed 24-bit BMP file; empty on failure.
[[nodiscard]] QByteArray encodeBmp(const Image &image);

} // namespace imaging
