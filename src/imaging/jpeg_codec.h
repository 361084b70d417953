#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace imaging {

// Largest image any decode or new bitmap may have. A header that promises more
// is treated as undecodable, so a hostile file cannot exhaust memory.
inline constexpr qint64 kMaxPixels = 400'000'000;

[[nodiscard]] inline bool pixelCountAllowed(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height <= kMaxPixels;
}

// The size a DCT-scaled decode by 1/denominator gives (denominator 1, 2, 4 or
// 8): each side divided and rounded up, the last pixel covering a part block.
[[nodiscard]] QSize scaledDecodeSize(QSize full, int denominator);

// Decodes a whole JPEG stream to Format_RGB32, reduced by 1/denominator at the
// DCT stage. Grey, YCbCr, RGB, CMYK and YCCK streams (Adobe CMYK, stored
// inverted, converted to RGB) with any sampling the decoder supports.
// Damaged or cut-off data decodes as far as it can: the decoder's warnings
// are no failure, and rows it never reached stay black. A null image only
// when nothing could be decoded. Nothing is printed.
[[nodiscard]] QImage decodeJpeg(const QByteArray &data, int denominator = 1);

// Baseline JFIF at quality 0 to 100 (clamped; 0 is libjpeg's lowest, the
// same as 1), 4:2:0 chroma below quality 90 and 4:4:4 from there on. Empty on
// failure.
[[nodiscard]] QByteArray encodeJpeg(const QImage &image, int quality);

} // namespace imaging
