// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/resample_filter.h"

#include <QImage>
#include <QRectF>
#include <QtGlobal>

namespace imaging {

// Rows of 8-bit samples, `channels` (1 to 4) interleaved per pixel: 4 for
// Format_RGB32 pixels, 1 for a single plane such as the Y, Cb or Cr plane of a
// decoded JPEG.
struct ConstPixelView {
    const uchar *bits = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0; // bytes from one row to the next
    int channels = 4;
};

struct PixelView {
    uchar *bits = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;
    int channels = 4;
};

// Views on the pixels of a 32-bit QImage (RGB32, ARGB32 or premultiplied).
[[nodiscard]] inline ConstPixelView pixelView(const QImage &image)
{
    return {image.constBits(), image.width(), image.height(), image.bytesPerLine(), 4};
}
// Detaches `image` from any other copy first.
[[nodiscard]] inline PixelView mutablePixelView(QImage &image)
{
    return {image.bits(), image.width(), image.height(), image.bytesPerLine(), 4};
}

// Stretches the rectangle `from` of `source` onto the rectangle `to` of
// `target`, both in continuous pixel coordinates (pixel x covers [x, x + 1)).
// Writes exactly the target pixels whose centres lie inside `to` and inside
// the target; each takes the source sample at its mapped centre. Filter taps
// reaching beyond the source repeat its edge pixels; `from` is not a clip,
// the caller keeps it inside the source. False when the views or rectangles
// are unusable, no target pixel is covered, or memory runs out.
bool resample(const ConstPixelView &source, const QRectF &from, const PixelView &target,
              const QRectF &to, ResampleFilter filter);

// Where the samples of one target axis lie in the source: sample i (from 0)
// has its centre at source index origin + i * step (source sample j has its
// centre at j). step > 0.
struct AxisMapping {
    double origin = 0;
    double step = 1;
};

// Writes every sample of `target` from `source` by the two mappings, taps
// beyond the source repeating its edge samples. The form for planes whose
// samples do not sit on the pixel grid of a rectangle, such as subsampled
// chroma. Separable, with precomputed fixed-point weights: per target row a
// vertical pass over only the source rows and columns its filters reach,
// then a horizontal pass over that one row. False when the views or mappings
// are unusable or memory runs out.
bool resampleMapped(const ConstPixelView &source, const PixelView &target, AxisMapping x,
                    AxisMapping y, ResampleFilter filter);

// The same with tables made by the caller (buildFilterTable or
// buildPairedFilterTable over the source's width and height, with as many
// outputs as the target's width and height).
bool resampleTables(const ConstPixelView &source, const PixelView &target, FilterTable columns,
                    const FilterTable &rows);

} // namespace imaging
