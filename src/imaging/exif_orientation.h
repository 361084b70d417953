// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/image.h"
#include "imaging/rotate_flip.h"

namespace imaging {

// The EXIF orientation tag of IFD0.
inline constexpr quint32 kOrientationTag = 0x0112;

// The photo's recorded orientation, 1 to 8; 1 when it records none or a
// value outside them.
[[nodiscard]] int exifOrientation(const Image &photo);

// The turn that brings pixels stored under an EXIF orientation upright:
// 6 (stored turned left) is a quarter turn clockwise, 8 a quarter turn
// counter-clockwise, 2, 4, 5 and 7 the mirrored ones.
[[nodiscard]] RotateFlipType uprightTurnOf(int exifOrientation);

} // namespace imaging
