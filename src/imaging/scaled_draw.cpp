// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/scaled_draw.h"

#include "imaging/jpeg_codec.h"
#include "imaging/planar_draw.h"
#include "imaging/resample.h"

#include <QPainter>

#include <cmath>
#include <optional>
#include <new>

namespace imaging {

namespace {

ResampleFilter filterFor(InterpolationMode mode)
{
    switch (mode) {
    case InterpolationModeNearestNeighbor:
        return ResampleFilter::Nearest;
    case InterpolationModeHighQualityBicubic:
        return ResampleFilter::Lanczos3;
    default:
        return ResampleFilter::Bilinear;
    }
}

bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

bool drawable(const QImage &surface)
{
    const QImage::Format f = surface.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

// The density the draw needs, as a size of the whole image, with a factor of
// two to spare for the final filter.
QSize neededResolution(const Image &image, const QRectF &source, const QRectF &target)
{
    const double sx = 2.0 * target.width() / source.width();
    const double sy = 2.0 * target.height() / source.height();
    const double w = std::min(std::ceil(image.width() * sx), double(kMaxPixels));
    const double h = std::min(std::ceil(image.height() * sy), double(kMaxPixels));
    return {int(w), int(h)};
}

// drawScaled, from `decoded` when that is given (the reduced pixels the draw
// asks of `image`, fetched already).
bool drawScaledFrom(QImage &surface, const QRectF &target, const Image &image,
                    const QRectF &source, InterpolationMode mode, const Image::Reduced *decoded)
{
    if (image.isNull() || surface.isNull() || !drawable(surface) || !finite(target) ||
        !finite(source) || target.width() <= 0 || target.height() <= 0 || source.width() <= 0 ||
        source.height() <= 0)
        return false;
    const QRectF whole(0, 0, image.width(), image.height());
    const QRectF from = source.intersected(whole);
    if (from.isEmpty())
        return false;
    // Shrink the target with the clipped source, keeping the mapping.
    const double sx = target.width() / source.width();
    const double sy = target.height() / source.height();
    const QRectF to(target.left() + (from.left() - source.left()) * sx,
                    target.top() + (from.top() - source.top()) * sy, from.width() * sx,
                    from.height() * sy);
    try {
        const Image::Reduced reduced =
            decoded ? *decoded : image.reducedPixels(neededResolution(image, from, to));
        if (reduced.pixels.isNull())
            return false;
        const double scale = 1.0 / reduced.denominator;
        const QRectF mapped((from.left() + reduced.offset.x()) * scale,
                            (from.top() + reduced.offset.y()) * scale, from.width() * scale,
                            from.height() * scale);
        // The source holds its own reference to the pixels, so drawing an
        // image into itself reads the old pixels while the surface detaches.
        const QImage pixels = reduced.pixels;
        return resample(pixelView(pixels), mapped, mutablePixelView(surface), to, filterFor(mode));
    } catch (const std::bad_alloc &) {
        return false;
    }
}

} // namespace

bool drawScaled(QImage &surface, const QRectF &target, const Image &image, const QRectF &source,
                InterpolationMode mode)
{
    return drawScaledFrom(surface, target, image, source, mode, nullptr);
}

QImage scaleRegion(const Image &image, const QRectF &source, QSize target, InterpolationMode mode)
{
    if (target.isEmpty() || !pixelCountAllowed(target.width(), target.height()))
        return {};
    QImage result(target, QImage::Format_RGB32);
    if (result.isNull())
        return {};
    result.fill(Qt::black);
    if (!drawScaled(result, QRectF(QPointF(0, 0), QSizeF(target)), image, source, mode))
        return {};
    return result;
}

QImage *Graphics::surface()
{
    if (m_surface)
        return m_surface->isNull() ? nullptr : m_surface;
    if (!m_bitmap || m_bitmap->isNull())
        return nullptr;
    QImage &pixels = m_bitmap->mutablePixels();
    return pixels.isNull() ? nullptr : &pixels;
}

bool Graphics::drawPlanar(const Image &image, const QRectF &target, const QRectF &source)
{
    if (!m_bitmap || m_mode != InterpolationModeHighQualityBicubic ||
        !m_bitmap->isUntouchedBitmap() || image.isNull())
        return false;
    const QSize size = m_bitmap->size();
    if (target != QRectF(QPointF(0, 0), QSizeF(size)) ||
        source != QRectF(0, 0, image.width(), image.height()))
        return false;
    return drawPlanes(planesFor(image, size));
}

std::shared_ptr<const JpegPlanes> Graphics::planesFor(const Image &image, QSize largest)
{
    if (image.isNull() || largest.isEmpty())
        return {};
    // The same density the RGB draw decodes at. No plane may be enlarged:
    // there the RGB route's chroma (libjpeg's triangle upsampling, then the
    // filter) and the planes' (the filter alone) differ at colour edges.
    const QRectF whole(0, 0, image.width(), image.height());
    const QSizeF photoPixelsPerPixel(double(image.width()) / largest.width(),
                                     double(image.height()) / largest.height());
    return image.decodePlanes(
        neededResolution(image, whole, QRectF(QPointF(0, 0), QSizeF(largest))),
        photoPixelsPerPixel);
}

bool Graphics::drawPlanes(const std::shared_ptr<const JpegPlanes> &planes)
{
    if (!planes || !m_bitmap || m_mode != InterpolationModeHighQualityBicubic ||
        !m_bitmap->isUntouchedBitmap() || m_bitmap->isNull() || planes->planes.empty())
        return false;
    // No plane may be enlarged (see planesFor).
    const QSize size = m_bitmap->size();
    const SamplePlane &luma = planes->planes.front();
    if (size.width() > luma.width || size.height() > luma.height)
        return false;
    try {
        m_bitmap->setPlanarDraw(std::make_shared<const PlanarDraw>(planes, size));
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool Graphics::drawImage(const Image &image, const QRectF &target, const QRectF &source)
{
    if (drawPlanar(image, target, source))
        return true;
    // The whole photo into a new bitmap: decoded before the bitmap's pixels
    // are touched, so that the two are not both in memory while it decodes.
    std::optional<Image::Reduced> decoded;
    const QRectF whole(0, 0, image.width(), image.height());
    if (m_bitmap && m_bitmap->isUntouchedBitmap() && !image.isNull() && source == whole &&
        finite(target) && target.width() > 0 && target.height() > 0) {
        try {
            decoded = image.reducedPixels(neededResolution(image, source, target));
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    QImage *pixels = surface();
    if (!pixels)
        return false;
    if (drawable(*pixels))
        return drawScaledFrom(*pixels, target, image, source, m_mode,
                              decoded ? &*decoded : nullptr);
    // Other surface formats: scale into a 32-bit buffer, then let Qt copy it.
    const QRect area = target.toAlignedRect().intersected(pixels->rect());
    if (area.isEmpty())
        return false;
    QImage buffer = pixels->copy(area).convertToFormat(QImage::Format_RGB32);
    if (!drawScaled(buffer, target.translated(-area.topLeft()), image, source, m_mode))
        return false;
    QPainter painter(pixels);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), buffer);
    return true;
}

bool Graphics::drawImage(const Image &image, const QRect &target, const QRect &source)
{
    return drawImage(image, QRectF(target), QRectF(source));
}

void Graphics::fillRectangle(QRgb argb, const QRect &rect)
{
    QImage *pixels = surface();
    if (!pixels)
        return;
    QPainter painter(pixels);
    painter.fillRect(rect, QColor::fromRgba(argb));
}

void Graphics::drawRectangle(QRgb argb, const QRect &rect)
{
    QImage *pixels = surface();
    if (!pixels)
        return;
    QPainter painter(pixels);
    painter.setPen(QPen(QColor::fromRgba(argb), 0));
    painter.drawRect(rect);
}

} // namespace imaging
