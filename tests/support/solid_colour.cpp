// SPDX-License-Identifier: GPL-3.0-or-later
#include "solid_colour.h"

#include "fixture_jpeg.h"

namespace testkit {

// Makes one-coloured pictures, in memory or as JPEG files. For a file, the filled image becomes
// the pixels of a recipe that writeJpeg encodes and stores.
QImage solidImage(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QString writeSolidJpeg(const QString &dir, const QString &name, QSize size, const QColor &colour,
                       bool progressive)
{
    JpegRecipe fixture;
    fixture.pixels = solidImage(size, colour);
    fixture.progressive = progressive;
    return writeJpeg(dir, name, fixture);
}

} // namespace testkit
