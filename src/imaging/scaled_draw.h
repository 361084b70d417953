// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/image.h"

#include <QImage>
#include <QRect>
#include <QRectF>

namespace imaging {

enum InterpolationMode {
    InterpolationModeLowQuality = 1,         // plain bilinear
    InterpolationModeNearestNeighbor = 5,    // point sampling at pixel centres
    InterpolationModeHighQualityBicubic = 7, // Lanczos-3, widened when reducing
};

// Draws the `source` rectangle of `image` (pixels of its current
// orientation, fractions allowed) stretched onto the `target` rectangle of
// `surface` (a 32-bit QImage). Every surface pixel whose centre lies in
// `target` is written; nothing outside. A source reaching beyond the image is
// clipped to it, and the target shrinks with it, so nothing outside the
// image's pixels is read. A draw into a much smaller target decodes a JPEG
// that is not decoded yet at a reduced DCT scale, leaving a factor of two or
// more for the final filter. False when nothing was drawn.
bool drawScaled(QImage &surface, const QRectF &target, const Image &image, const QRectF &source,
                InterpolationMode mode);

// The `source` part of `image` stretched to exactly `target` pixels with
// the given filter. Null on failure.
[[nodiscard]] QImage scaleRegion(const Image &image, const QRectF &source, QSize target,
                                 InterpolationMode mode);

// A drawing surface on a bitmap (or on any 32-bit QImage, such as a window's
// back buffer). Draws land in its pixels.
class Graphics {
public:
    explicit Graphics(Image &bitmap) : m_bitmap(&bitmap) {}
    explicit Graphics(QImage &surface) : m_surface(&surface) {}

    void setInterpolationMode(InterpolationMode mode) { m_mode = mode; }
    [[nodiscard]] InterpolationMode interpolationMode() const { return m_mode; }

    // Stretches the `source` rectangle of `image` into `target`, in pixels.
    // False when nothing could be drawn. A whole JPEG photo drawn with the
    // high-quality filter into the whole of a new bitmap is kept as the
    // photo's decoded planes until the bitmap is encoded or its pixels are
    // read (the same picture up to rounding, see PlanarDraw).
    bool drawImage(const Image &image, const QRectF &target, const QRectF &source);
    bool drawImage(const Image &image, const QRect &target, const QRect &source);

    // One decode for several sizes of a photo: the planes that drawImage's
    // planar route would decode to draw the whole of `image` into a bitmap
    // of `largest` pixels, then each bitmap drawn from them with drawPlanes.
    // Null where that route does not apply (not a JPEG file, turned, or a
    // stream the planar decode does not give).
    [[nodiscard]] static std::shared_ptr<const JpegPlanes> planesFor(const Image &image,
                                                                      QSize largest);
    // The whole of `planes` into the whole of a new bitmap with the
    // high-quality filter, kept as planes as drawImage keeps them. False when
    // nothing was drawn: another filter, a bitmap drawn on already, or a
    // bitmap larger than the planes were decoded for.
    bool drawPlanes(const std::shared_ptr<const JpegPlanes> &planes);

    void fillRectangle(QRgb argb, const QRect &rect);
    // A one-pixel outline whose right and bottom lines lie on
    // rect.x() + rect.width() and rect.y() + rect.height().
    void drawRectangle(QRgb argb, const QRect &rect);

private:
    // The pixels draws go to; null when there are none.
    [[nodiscard]] QImage *surface();
    // The planar route of drawImage; false when it does not apply.
    bool drawPlanar(const Image &image, const QRectF &target, const QRectF &source);

    Image *m_bitmap = nullptr;
    QImage *m_surface = nullptr;
    InterpolationMode m_mode = InterpolationModeLowQuality;
};

} // namespace imaging
