#include "imaging/scaled_draw.h"

#include <QPainter>

#include <cmath>

namespace imaging {

QImage scaleRegion(const Image &image, const QRectF &source, QSize target, InterpolationMode mode)
{
    if (image.isNull() || target.isEmpty() || source.isEmpty())
        return {};
    const QRectF whole(0, 0, image.width(), image.height());
    const QRectF clipped = source.intersected(whole);
    if (clipped.isEmpty())
        return {};

    // Leave at least a factor of two for the final filter of the smooth modes,
    // so the reduced decode does not show through as aliasing.
    const int margin = mode == InterpolationModeNearestNeighbor ? 1 : 2;
    const double fx = clipped.width() / whole.width();
    const double fy = clipped.height() / whole.height();
    const QSize needed(int(std::ceil(target.width() * margin / fx)),
                       int(std::ceil(target.height() * margin / fy)));
    const QImage pixels = image.pixelsAtLeast(needed);
    if (pixels.isNull())
        return {};

    const double sx = pixels.width() / whole.width();
    const double sy = pixels.height() / whole.height();
    const QRect region = QRectF(clipped.x() * sx, clipped.y() * sy, clipped.width() * sx,
                                clipped.height() * sy)
                             .toAlignedRect()
                             .intersected(pixels.rect());
    const QImage part = region == pixels.rect() ? pixels : pixels.copy(region);
    const Qt::TransformationMode transform = mode == InterpolationModeNearestNeighbor
                                                 ? Qt::FastTransformation
                                                 : Qt::SmoothTransformation;
    return part.scaled(target, Qt::IgnoreAspectRatio, transform);
}

bool Graphics::drawImage(const Image &image, const QRectF &target, const QRectF &source)
{
    const QRect pixelTarget = target.toAlignedRect();
    const QImage scaled = scaleRegion(image, source, pixelTarget.size(), m_mode);
    if (scaled.isNull() || m_bitmap.isNull())
        return false;
    QPainter painter(&m_bitmap.mutablePixels());
    painter.drawImage(pixelTarget.topLeft(), scaled);
    return true;
}

bool Graphics::drawImage(const Image &image, const QRect &target, const QRect &source)
{
    return drawImage(image, QRectF(target), QRectF(source));
}

void Graphics::fillRectangle(QRgb argb, const QRect &rect)
{
    if (m_bitmap.isNull())
        return;
    QPainter painter(&m_bitmap.mutablePixels());
    painter.fillRect(rect, QColor::fromRgba(argb));
}

void Graphics::drawRectangle(QRgb argb, const QRect &rect)
{
    if (m_bitmap.isNull())
        return;
    QPainter painter(&m_bitmap.mutablePixels());
    painter.setPen(QPen(QColor::fromRgba(argb), 0));
    painter.drawRect(rect);
}

} // namespace imaging
