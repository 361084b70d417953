// SPDX-License-Identifier: GPL-3.0-or-later
// Times the imaging layer on large photos: header-only size query, EXIF
// query, full decode, a 119 x 89 thumbnail (the preview panel's) and the
// batch job's draw to 800 pixels. Without arguments it writes 15-megapixel
// (4500 x 3375) and 24-megapixel (6000 x 4000) test photos (noisy
// gradients, so they code like real photos), baseline and progressive, each
// with and without a 160 x 120 EXIF thumbnail (the 3:2 one letterboxed), to
// a temporary folder; otherwise it
// times the JPEG files given. Times are medians, in wall and CPU time.
//
//   cmake --build build --target imaging_bench && build/bench/imaging_bench [--preview] [photo.jpg
//   ...]

#include "bench_timing.h"
#include "fixture_jpeg.h"
#include "imaging/encoders.h"
#include "imaging/image.h"
#include "imaging/scaled_draw.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace imaging;
using benchkit::timeIt;
using benchkit::Timing;

namespace {

QSize fitLongSide(QSize size, int longSide)
{
    const double scale = double(longSide) / std::max(size.width(), size.height());
    return {std::max(1, int(std::lround(size.width() * scale))),
            std::max(1, int(std::lround(size.height() * scale)))};
}

// The drawn pixels: a high-quality draw of a whole photo into a new bitmap
// is held as planes until they are read.
void drawWhole(const Image &photo, QSize target, InterpolationMode mode)
{
    Image bitmap = Image::newBitmap(target.width(), target.height(), PixelFormat32bppRGB);
    Graphics graphics(bitmap);
    graphics.setInterpolationMode(mode);
    graphics.drawImage(photo, QRect(QPoint(0, 0), target),
                       QRect(0, 0, photo.width(), photo.height()));
    (void)bitmap.pixels();
}

bool previewOnly = false;

void bench(const QString &path)
{
    const Image probe = Image::load(path);
    if (probe.isNull()) {
        std::printf("%s: not a decodable image\n", qPrintable(path));
        return;
    }
    const QSize size = probe.size();
    const QSize target = fitLongSide(size, 800);
    std::printf("%s: %dx%d, %lld KB, EXIF thumbnail %s\n", qPrintable(QFileInfo(path).fileName()),
                size.width(), size.height(), QFileInfo(path).size() / 1024,
                probe.propertyItems().thumbnailJpeg().isEmpty() ? "no" : "yes");

    const auto row = [](const char *what, Timing t) {
        std::printf("  %-50s %9.3f ms wall %9.3f ms CPU\n", what, t.wall, t.cpu);
    };
    row("size query (load header, width, height)", timeIt(200, [&] {
            const Image image = Image::load(path);
            (void)image.size();
        }));
    row("EXIF query (load, one property item)", timeIt(200, [&] {
            const Image image = Image::load(path);
            (void)image.propertyItem(272);
        }));
    const Timing full = timeIt(5, [&] { (void)Image::load(path).pixels(); });
    row("full decode (load, pixels)", full);
    const Timing thumbnail = timeIt(9, [&] { (void)Image::load(path).thumbnail(119, 89); });
    row("thumbnail 119x89 (load, thumbnail)", thumbnail);
    std::printf("  %-50s %9.3f      %9.3f\n", "  thumbnail / full decode",
                thumbnail.wall / full.wall, thumbnail.cpu / full.cpu);
    if (previewOnly)
        return;
    const QString drawLabel = QStringLiteral("high-quality draw to %1x%2 (load, draw, pixels)")
                                  .arg(target.width())
                                  .arg(target.height());
    row(qPrintable(drawLabel), timeIt(5, [&] {
            drawWhole(Image::load(path), target, InterpolationModeHighQualityBicubic);
        }));
    row("  same, bilinear",
        timeIt(5, [&] { drawWhole(Image::load(path), target, InterpolationModeLowQuality); }));
    row("  same, nearest",
        timeIt(5, [&] { drawWhole(Image::load(path), target, InterpolationModeNearestNeighbor); }));

    // The filter alone, from pixels already decoded in full (no DCT help).
    const Image decoded = Image::fromQImage(Image::load(path).pixels());
    row("  resample only, from the full decode",
        timeIt(5, [&] { drawWhole(decoded, target, InterpolationModeHighQualityBicubic); }));
    row("  Qt smooth scale of the full decode (reference)", timeIt(5, [&] {
            (void)decoded.pixels().scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }));
    row("one batch entry (load, draw, JPEG q75)", timeIt(5, [&] {
            Image bitmap = Image::newBitmap(target.width(), target.height(), PixelFormat32bppRGB);
            Graphics graphics(bitmap);
            graphics.setInterpolationMode(InterpolationModeHighQualityBicubic);
            const Image photo = Image::load(path);
            graphics.drawImage(photo, QRect(QPoint(0, 0), target), QRect(QPoint(0, 0), size));
            (void)encodeJpeg(bitmap, 75);
        }));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList paths = app.arguments().mid(1);
    // --preview: the full decode and the thumbnail only.
    previewOnly = paths.removeAll(QStringLiteral("--preview")) > 0;
    QTemporaryDir dir;
    if (paths.isEmpty()) {
        std::printf("writing test photos...\n");
        for (const QSize size : {QSize(4500, 3375), QSize(6000, 4000)}) {
            testkit::JpegRecipe fixture;
            fixture.pixels = testkit::noisyPhoto(size.width(), size.height());
            fixture.quality = 90;
            fixture.ifd0 = {testkit::asciiItem(272, "Bench camera")};
            // The same photo with a 160 x 120 EXIF thumbnail, as cameras
            // write it: a 3:2 photo between black bars.
            const QSize small = fitLongSide(size, 160);
            testkit::JpegRecipe thumb;
            thumb.pixels = QImage(160, 120, QImage::Format_RGB32);
            thumb.pixels.fill(Qt::black);
            QPainter(&thumb.pixels)
                .drawImage(
                    (160 - small.width()) / 2, (120 - small.height()) / 2,
                    fixture.pixels.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            thumb.quality = 80;
            const QByteArray exifThumbnail = testkit::makeJpeg(thumb);
            for (const bool progressive : {false, true}) {
                fixture.progressive = progressive;
                const QString name = QStringLiteral("%1x%2-%3")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(progressive ? "progressive" : "baseline");
                fixture.exifThumbnail.clear();
                paths << testkit::writeJpeg(dir.path(), name + QStringLiteral(".jpg"), fixture);
                fixture.exifThumbnail = exifThumbnail;
                paths << testkit::writeJpeg(dir.path(), name + QStringLiteral("-exif-thumb.jpg"),
                                            fixture);
            }
        }
    }
    for (const QString &path : paths)
        bench(path);
    return 0;
}
