// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

namespace imaging {

// The eight ways to turn and mirror an image. The value is a number of quarter
// turns clockwise (0 to 3), plus 4 when the turned image is then mirrored left
// to right.
enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
};

// The type at a position of a list of the eight in this order (the editor's
// orientation box); a position outside the list means no turn.
[[nodiscard]] constexpr RotateFlipType rotateFlipTypeAt(int index)
{
    return index >= 0 && index <= 7 ? RotateFlipType(index) : RotateNoneFlipNone;
}

[[nodiscard]] constexpr int quarterTurns(RotateFlipType t)
{
    return int(t) & 3;
}
[[nodiscard]] constexpr bool mirrorsX(RotateFlipType t)
{
    return (int(t) & 4) != 0;
}

// True for the four types that exchange width and height.
[[nodiscard]] constexpr bool swapsSides(RotateFlipType t)
{
    return (int(t) & 1) != 0;
}

// The single type equal to applying `first`, then `second`.
[[nodiscard]] RotateFlipType composeRotateFlip(RotateFlipType first, RotateFlipType second);

[[nodiscard]] QSize rotatedSize(QSize size, RotateFlipType t);

// Where the rectangle `rect`, in continuous pixel coordinates of an image of
// `size` before the transformation, lies after it. Pixel (x, y) covers
// [x, x + 1) x [y, y + 1); a quarter turn clockwise takes (x, y) to
// (height - y, x).
[[nodiscard]] QRectF mapRect(const QRectF &rect, QSizeF size, RotateFlipType t);

// A new image with the transformation applied.
[[nodiscard]] QImage applyRotateFlip(const QImage &image, RotateFlipType t);

} // namespace imaging
