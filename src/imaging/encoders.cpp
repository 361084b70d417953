// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/encoders.h"

#include "imaging/jpeg_codec.h"
#include "imaging/planar_draw.h"

#include <QBuffer>

namespace imaging {

QByteArray encodeJpeg(const Image &image, int quality)
{
    if (const PlanarDraw *planar = image.planarDraw())
        return planar->encodeJpeg(quality);
    return encodeJpeg(image.pixels(), quality);
}

QByteArray encodeJpeg(const Image &image, int quality, const JpegWriteOptions &options)
{
    // Planes drawn for the photo are encoded as planes only in the default
    // layout; other layouts go through the pixels.
    if (options.isDefault())
        return encodeJpeg(image, quality);
    return encodeJpeg(image.pixels(), quality, options);
}

QByteArray encodeBmp(const Image &image)
{
    const QImage pixels = image.pixels();
    if (pixels.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!pixels.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return {};
    return bytes;
}

} // namespace imaging
