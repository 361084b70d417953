#pragma once

#include "imaging/image.h"

#include <QImage>
#include <QRect>
#include <QRectF>

namespace imaging {

enum InterpolationMode {
    InterpolationModeLowQuality = 1,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBicubic = 7,
};

// The part `source` (in pixels of `image`, current orientation) stretched to
// exactly `target` pixels with the given filter. Null on failure.
[[nodiscard]] QImage scaleRegion(const Image &image, const QRectF &source, QSize target,
                                 InterpolationMode mode);

// A drawing surface on a bitmap. Draws land in the bitmap's pixels.
class Graphics {
public:
    explicit Graphics(Image &bitmap) : m_bitmap(bitmap) {}

    void setInterpolationMode(InterpolationMode mode) { m_mode = mode; }
    [[nodiscard]] InterpolationMode interpolationMode() const { return m_mode; }

    // Stretches the `source` rectangle of `image` into `target`. False when
    // nothing could be drawn.
    bool drawImage(const Image &image, const QRectF &target, const QRectF &source);
    bool drawImage(const Image &image, const QRect &target, const QRect &source);

    void fillRectangle(QRgb argb, const QRect &rect);
    // A one-pixel outline whose right and bottom lines lie on
    // rect.x() + rect.width() and rect.y() + rect.height().
    void drawRectangle(QRgb argb, const QRect &rect);

private:
    Image &m_bitmap;
    InterpolationMode m_mode = InterpolationModeLowQuality;
};

} // namespace imaging
