// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/exif_orientation.h"

namespace imaging {

int exifOrientation(const Image &photo)
{
    const std::optional<PropertyItem> item = photo.propertyItem(kOrientationTag);
    // Both bytes must be present before they are indexed below.
    if (!item || item->type != PropertyTypeShort || item->value.size() < 2)
        return 1;
    // Low byte first: bytes 06 00 give 6. The quint8 casts keep a byte of 0x80 or more from
    // widening to a negative int.
    const int value = quint8(item->value[0]) | quint8(item->value[1]) << 8;
    return value >= 1 && value <= 8 ? value : 1;
}

RotateFlipType uprightTurnOf(int exifOrientation)
{
    switch (exifOrientation) {
    case 2:
        return RotateNoneFlipX;
    case 3:
        return Rotate180FlipNone;
    case 4:
        return Rotate180FlipX; // a flip top to bottom
    case 5:
        return Rotate90FlipX; // transpose
    case 6:
        return Rotate90FlipNone;
    case 7:
        return Rotate270FlipX; // transverse
    case 8:
        return Rotate270FlipNone;
    default:
        // Orientation 1 and numbers outside 1 to 8 leave the pixels as stored.
        return RotateNoneFlipNone;
    }
}

} // namespace imaging
