// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzzers' seed corpus: small JPEG files in the flavours the
// program meets (both EXIF byte orders, progressive, grey, CMYK and YCCK,
// restart markers, arithmetic coding, odd samplings, EXIF thumbnails) into
// <out>/jpeg, and their EXIF bodies into <out>/exif.
//   make_fuzz_seeds <out>
#include "fixture_formats.h"
#include "fixture_jpeg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace testkit;
using Colour = JpegRecipe::Colour;

namespace {

// Replaces a file of the same name. QFile creates no folders, so main has to make each target
// folder before the first write into it.
void write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QList<imaging::PropertyItem> cameraItems()
{
    return {asciiItem(271, "Maker"), asciiItem(272, "Model X"), rationalItem(282, {{72, 1}}),
            shortItem(274, {6})};
}

// Mixes the value types on purpose: unsigned and signed fractions, shorts, text, a byte and
// undefined data. The -1/3 gives the fraction parser a negative numerator to read.
QList<imaging::PropertyItem> shotItems()
{
    return {rationalItem(33434, {{1, 250}}),
            rationalItem(33437, {{28, 10}}),
            shortItem(34855, {400}),
            asciiItem(36867, "2008:12:05 10:20:30"),
            srationalItem(37380, {{-1, 3}}),
            rationalItem(37386, {{185, 10}}),
            shortItem(37383, {5}),
            byteItem(41728, {3}),
            undefinedItem(37500, "maker note")};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: make_fuzz_seeds <out>\n");
        return 2;
    }
    const QString jpegDir = QDir(argv[1]).filePath("jpeg");
    const QString exifDir = QDir(argv[1]).filePath("exif");
    // mkpath also creates missing parents and accepts a folder that is already there, so the tool
    // can run again over an existing corpus.
    QDir().mkpath(jpegDir);
    QDir().mkpath(exifDir);

    struct Flavour {
        const char *name;
        Colour colour;
        bool progressive;
        bool arithmetic;
        int restartRows;
    };
    // Order matters: a row's position n sets its picture size and whether it gets EXIF, so a row
    // inserted in the middle changes the files after it. New flavours disturb nothing when added
    // at the end.
    const Flavour flavours[] = {
        {"baseline420", Colour::Rgb420, false, false, 0},
        {"baseline444", Colour::Rgb444, false, false, 0},
        {"baseline422_restart", Colour::Rgb422, false, false, 1},
        {"progressive420", Colour::Rgb420, true, false, 0},
        {"progressive_grey", Colour::Gray, true, false, 0},
        {"grey", Colour::Gray, false, false, 0},
        {"cmyk", Colour::Cmyk, false, false, 0},
        {"ycck_progressive", Colour::Ycck, true, false, 0},
        {"arithmetic", Colour::Rgb420, false, true, 0},
        {"arithmetic_progressive", Colour::Rgb444, true, true, 0},
        {"sampling440", Colour::Rgb440, false, false, 2},
        {"sampling411", Colour::Rgb411, true, false, 0},
    };
    JpegRecipe thumbRecipe;
    thumbRecipe.width = 16;
    thumbRecipe.height = 12;
    thumbRecipe.quality = 60;
    const QByteArray thumbnail = makeJpeg(thumbRecipe);
    int n = 0;
    for (const Flavour &f : flavours) {
        JpegRecipe recipe;
        // Sizes grow with n so that partly filled edge blocks occur: n = 1 gives 43 x 25, and
        // neither side is a multiple of 8.
        recipe.width = 40 + 3 * n;
        recipe.height = 24 + n;
        recipe.quality = 70;
        recipe.colour = f.colour;
        recipe.progressive = f.progressive;
        recipe.arithmetic = f.arithmetic;
        recipe.restartRows = f.restartRows;
        // Every other file carries EXIF, in alternating byte orders, some
        // with a thumbnail.
        if (n % 2 == 0) {
            recipe.ifd0 = cameraItems();
            recipe.exifIfd = shotItems();
            // Among the even n, 0, 4 and 8 come out big-endian and 2, 6 and 10 little-endian.
            recipe.bigEndianExif = n % 4 == 0;
            // Inside the even branch this holds for n = 0 and n = 6 only, which gives one
            // thumbnail in each byte order.
            if (n % 3 == 0)
                recipe.exifThumbnail = thumbnail;
        }
        write(jpegDir, QStringLiteral("%1.jpg").arg(QLatin1String(f.name)), makeJpeg(recipe));
        ++n;
    }
    JpegRecipe odd;
    odd.width = 33;
    odd.height = 17;
    // Three luma samples across for each chroma sample make an MCU 24 x 8 pixels. At 33 x 17 the
    // second column holds 9 pixels and the third row a single line, so both edges are partial.
    odd.sampling = {{3, 1}, {1, 1}, {1, 1}};
    write(jpegDir, QStringLiteral("sampling31.jpg"), makeJpeg(odd));

    // The other formats, each in its own folder: with and without
    // transparency, an orientation and a profile.
    for (const char *format : {"png", "tiff", "webp", "heif"})
        QDir().mkpath(QDir(argv[1]).filePath(QLatin1String(format)));
    // Seed 0 is the plain case at quality 100, seed 1 adds transparency, and seed 2 adds the
    // orientation and the profile. Sizes run 24 x 16, 29 x 19, 34 x 22.
    for (int i = 0; i < 3; ++i) {
        PictureRecipe recipe;
        // The conversion gives the picture an alpha channel; without one the transparent row set
        // below would be lost.
        recipe.pixels = testPattern(24 + 5 * i, 16 + 3 * i).convertToFormat(QImage::Format_ARGB32);
        if (i == 1) {
            for (int x = 0; x < recipe.pixels.width(); ++x)
                recipe.pixels.setPixel(x, 2, qRgba(0, 0, 0, 0));
        }
        recipe.orientation = i == 2 ? 6 : 1;
        recipe.quality = i == 0 ? 100 : 60;
        // Not a parsable profile, so whatever reads it has to cope with a profile that is present
        // but unusable.
        if (i == 2)
            recipe.icc = QByteArray("not really a profile, but bytes in its place");
        const QString name = QStringLiteral("seed%1").arg(i);
        write(QDir(argv[1]).filePath("png"), name + ".png", makePng(recipe));
        write(QDir(argv[1]).filePath("tiff"), name + ".tif", makeTiff(recipe));
        write(QDir(argv[1]).filePath("webp"), name + ".webp", makeWebp(recipe));
        write(QDir(argv[1]).filePath("heif"), name + ".heic", makeHeif(recipe, false, i == 2));
        write(QDir(argv[1]).filePath("heif"), name + ".avif", makeHeif(recipe, true, i == 1));
    }

    // Bare EXIF bodies for the EXIF fuzzer, which takes them without a JPEG around them. Each byte
    // order gets one body with both item lists and one with an empty second list plus the
    // thumbnail, four files in all.
    for (bool bigEndian : {false, true}) {
        const QString order = bigEndian ? QStringLiteral("be") : QStringLiteral("le");
        write(exifDir, QStringLiteral("camera_%1.bin").arg(order),
              buildExif(cameraItems(), shotItems(), bigEndian));
        write(exifDir, QStringLiteral("thumbnail_%1.bin").arg(order),
              buildExif(cameraItems(), {}, bigEndian, thumbnail));
    }
    return 0;
}
