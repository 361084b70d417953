// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

namespace imaging {

class Image;

// Whether `icc` is a profile of RGB data, one a colour JPEG can carry.
[[nodiscard]] bool isRgbProfile(const QByteArray &icc);

// Whether `icc` is a profile of CMYK data, which the JPEG decoder applies
// to a CMYK stream that carries it.
[[nodiscard]] bool isCmykProfile(const QByteArray &icc);

// Whether pixels described by the ICC profile `icc` show other colours than
// the same numbers in sRGB: false for no profile, one that cannot be used
// for these pixels, or one that gives every colour back within rounding
// (sRGB itself, however it was written).
[[nodiscard]] bool needsSrgbConversion(const QByteArray &icc);

// Converts `pixels` (Format_RGB32; grey pixels have equal channels) from the
// RGB or grey profile `icc` to sRGB, in place. Untouched, to the bit, unless
// needsSrgbConversion(icc); false when they were left so.
bool convertToSrgb(QImage &pixels, const QByteArray &icc);

// The same for a bitmap; one drawn from a photo's planes stays so where the
// profile is a matrix-shaper one (the conversion then follows the encoding).
bool convertToSrgb(Image &bitmap, const QByteArray &icc);

// Converts CMYK samples as a JPEG stores them (Adobe's inverted form, 0 for
// full ink; four bytes a pixel in a Format_RGB32 image) through the CMYK
// profile `icc` to sRGB, in place. False, nothing changed, when `icc` is no
// usable CMYK profile.
bool convertCmykToSrgb(QImage &samples, const QByteArray &icc);

// The step any reader takes for its decoded pixels (stored orientation, in
// the colours of `icc`): turned upright by the EXIF orientation (1 to 8) and
// brought to sRGB.
[[nodiscard]] QImage uprightSrgb(const QImage &decoded, int exifOrientation, const QByteArray &icc);

} // namespace imaging
