// SPDX-License-Identifier: GPL-3.0-or-later
// The batch job's fast route: a whole JPEG photo drawn with the high-quality
// filter into a whole new bitmap is kept as the photo's Y, Cb and Cr planes
// and encoded from them. It must give the picture the RGB route gives, and
// must not be taken anywhere else.
#include "fixture_jpeg.h"
#include "imaging/encoders.h"
#include "imaging/image.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_header.h"
#include "imaging/scaled_draw.h"
#include "test_helpers.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace testkit;
using namespace imaging;

Q_DECLARE_METATYPE(testkit::JpegRecipe::Colour)
Q_DECLARE_METATYPE(imaging::InterpolationMode)

namespace {

// What photos hold: smooth shading, texture a few pixels wide, and
// coloured shapes with hard edges (chroma placed half a sample off shows
// along those).
QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            const double shade = std::sin(x * 0.021) * std::cos(y * 0.017);
            const double texture = std::sin(x * 0.9 + y * 0.4) * std::sin(y * 0.7);
            int r = int(120 + 60 * shade + 12 * texture), g = int(70 + 120 * v + 10 * texture),
                b = int(190 - 120 * u);
            const double dx = u - 0.3, dy = v - 0.45;
            if (dx * dx + dy * dy < 0.03) // a red disc
                r = 215, g = 45, b = 50;
            else if (u > 0.62 && u < 0.85 && v > 0.2 && v < 0.7) // a green panel
                r = 40, g = 170, b = 70;
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

// The whole photo drawn into a new bitmap of `size`. `rgbRoute` makes the
// bitmap touched first (a fill of the black it already holds), which keeps
// the draw on the RGB route.
Image drawWhole(const Image &photo, QSize size, InterpolationMode mode, bool rgbRoute)
{
    Image bitmap = Image::newBitmap(size.width(), size.height(), PixelFormat32bppRGB);
    Graphics graphics(bitmap);
    if (rgbRoute)
        graphics.fillRectangle(0xFF000000, QRect(QPoint(0, 0), size));
    graphics.setInterpolationMode(mode);
    graphics.drawImage(photo, QRect(QPoint(0, 0), size), QRect(QPoint(0, 0), photo.size()));
    return bitmap;
}

QString describe(double mean, int max)
{
    return QStringLiteral("mean %1, max %2").arg(mean).arg(max);
}

} // namespace

class TestPlanarDraw : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void samePictureAsTheRgbRoute_data();
    void samePictureAsTheRgbRoute();
    void chromaSitsWhereTheSourcePutIt();
    void otherDrawsKeepTheRgbRoute_data();
    void otherDrawsKeepTheRgbRoute();
    void damagedPhotoTakesTheRgbRoute_data();
    void damagedPhotoTakesTheRgbRoute();
    void planarBitmapBehavesLikeAnyBitmap();
    void greyPhotoGivesAColourFile();

private:
    QTemporaryDir m_dir;
};

void TestPlanarDraw::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestPlanarDraw::samePictureAsTheRgbRoute_data()
{
    using C = JpegRecipe::Colour;
    QTest::addColumn<C>("colour");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<int>("quality");
    // Quality 89 is the highest with 4:2:0 chroma, the layout of the default
    // 75: there the encoder's own rounding stays small, while at 75 it moves
    // coefficients a whole step either way for the least difference, and two
    // files of the same picture differ by about a level whatever the route.
    // Odd sides everywhere, so part blocks and part chroma samples occur.
    QTest::newRow("4:2:0, 1/4 decode")
        << C::Rgb420 << false << QSize(1203, 901) << QSize(151, 113) << 89;
    QTest::newRow("4:2:0, 1/4 decode, 4:4:4 out")
        << C::Rgb420 << false << QSize(1203, 901) << QSize(151, 113) << 95;
    QTest::newRow("4:2:0, no DCT reduction")
        << C::Rgb420 << false << QSize(641, 479) << QSize(317, 237) << 89;
    QTest::newRow("4:2:0, reduced 2x")
        << C::Rgb420 << false << QSize(402, 302) << QSize(201, 151) << 89;
    QTest::newRow("4:4:4, same size")
        << C::Rgb444 << false << QSize(101, 77) << QSize(101, 77) << 89;
    QTest::newRow("4:2:2, 1/4 decode")
        << C::Rgb422 << false << QSize(1001, 667) << QSize(123, 81) << 89;
    QTest::newRow("4:4:4, 1/2 decode")
        << C::Rgb444 << false << QSize(999, 555) << QSize(201, 111) << 89;
    QTest::newRow("4:4:4, 1/2 decode, 4:4:4 out")
        << C::Rgb444 << false << QSize(999, 555) << QSize(201, 111) << 90;
    QTest::newRow("4:4:0") << C::Rgb440 << false << QSize(403, 601) << QSize(133, 199) << 89;
    QTest::newRow("grey") << C::Gray << false << QSize(777, 333) << QSize(95, 41) << 89;
    QTest::newRow("one pixel") << C::Rgb420 << false << QSize(64, 48) << QSize(1, 1) << 89;
    QTest::newRow("one row") << C::Rgb420 << false << QSize(300, 40) << QSize(75, 1) << 89;
    QTest::newRow("progressive 4:2:0, 1/8 decode")
        << C::Rgb420 << true << QSize(2401, 1603) << QSize(150, 100) << 89;
    QTest::newRow("progressive 4:4:4, 1/2 decode")
        << C::Rgb444 << true << QSize(1201, 803) << QSize(300, 200) << 89;
    QTest::newRow("default quality 75")
        << C::Rgb420 << false << QSize(1203, 901) << QSize(151, 113) << 75;
}

void TestPlanarDraw::samePictureAsTheRgbRoute()
{
    QFETCH(JpegRecipe::Colour, colour);
    QFETCH(bool, progressive);
    QFETCH(QSize, photo);
    QFETCH(QSize, target);
    QFETCH(int, quality);
    JpegRecipe fixture;
    fixture.pixels = photoLike(photo.width(), photo.height());
    fixture.colour = colour;
    fixture.progressive = progressive;
    fixture.quality = 92;
    const Image source = Image::load(writeJpeg(m_dir.path(), QStringLiteral("photo.jpg"), fixture));
    QCOMPARE(source.size(), photo);

    const Image planar = drawWhole(source, target, InterpolationModeHighQualityBicubic, false);
    QVERIFY(planar.holdsPlanarDraw());
    QVERIFY(!source.hasDecodedPixels());
    const Image rgb = drawWhole(source, target, InterpolationModeHighQualityBicubic, true);
    QVERIFY(!rgb.holdsPlanarDraw());

    // The files written.
    const QByteArray planarJpeg = encodeJpeg(planar, quality);
    const QByteArray rgbJpeg = encodeJpeg(rgb, quality);
    QVERIFY(!planarJpeg.isEmpty());
    const QImage planarOut = decodeJpeg(planarJpeg);
    const QImage rgbOut = decodeJpeg(rgbJpeg);
    QCOMPARE(planarOut.size(), target);
    QCOMPARE(rgbOut.size(), target);
    const JpegHeader header = parseJpegHeader(planarJpeg);
    QCOMPARE(header.components, 3);
    double mean = meanAbsoluteDifference(planarOut, rgbOut);
    const double limit = quality == 75 ? 1.5 : 1.0;
    QVERIFY2(mean < limit, qPrintable(describe(mean, maxChannelDifference(planarOut, rgbOut))));

    // The pixels, when somebody reads them instead.
    mean = meanAbsoluteDifference(planar.pixels(), rgb.pixels());
    QVERIFY2(mean < 1.0,
             qPrintable(describe(mean, maxChannelDifference(planar.pixels(), rgb.pixels()))));
    QVERIFY(planar.holdsPlanarDraw()); // reading does not change the picture
    QCOMPARE(encodeJpeg(planar, quality), planarJpeg);
}

// Reduced 2:1, a 4:2:0 photo's chroma samples fall exactly on the bitmap's
// pixels (both sit in the middle of two photo pixels), so each is copied,
// and the encoder's 2 x 2 average then meets pairs of equal samples: the
// written chroma is the photo's, column pair by column pair. Chroma taken as
// sitting on the first of its two photo pixels, or anywhere else, would blend
// neighbouring stripes instead.
void TestPlanarDraw::chromaSitsWhereTheSourcePutIt()
{
    QImage stripes(192, 128, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y) {
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 4) % 2 ? qRgb(200, 60, 60) : qRgb(60, 60, 200));
    }
    JpegRecipe fixture;
    fixture.pixels = stripes;
    fixture.quality = 100;
    const QByteArray source = makeJpeg(fixture);
    const Image photo = Image::load(writeFile(m_dir.path(), QStringLiteral("stripes.jpg"), source));
    const Image bitmap =
        drawWhole(photo, QSize(96, 64), InterpolationModeHighQualityBicubic, false);
    QVERIFY(bitmap.holdsPlanarDraw());
    const auto written = decodeJpegPlanes(encodeJpeg(bitmap, 89), 1);
    const auto original = decodeJpegPlanes(source, 1);
    QVERIFY(written && original);
    for (int c = 1; c < 3; ++c) {
        const SamplePlane &in = original->planes[size_t(c)];
        const SamplePlane &out = written->planes[size_t(c)];
        QCOMPARE(out.width, 48);
        double total = 0;
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                const uchar *a = in.samples.get() + size_t(2 * y) * size_t(in.stride) + 2 * x;
                const double expected = (a[0] + a[1] + a[in.stride] + a[in.stride + 1]) / 4.0;
                total +=
                    std::abs(out.samples[size_t(y) * size_t(out.stride) + size_t(x)] - expected);
            }
        }
        // The encoder's rounding only; blended stripes cost tens of levels.
        const double mean = total / (out.width * out.height);
        QVERIFY2(mean < 3.0, qPrintable(QStringLiteral("plane %1: %2").arg(c).arg(mean)));
    }
}

void TestPlanarDraw::otherDrawsKeepTheRgbRoute_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("low quality (bilinear)") << "low";
    QTest::newRow("nearest neighbour") << "nearest";
    QTest::newRow("part of the bitmap") << "part-target";
    QTest::newRow("part of the photo") << "part-source";
    QTest::newRow("turned photo") << "turned";
    QTest::newRow("CMYK photo") << "cmyk";
    QTest::newRow("photo decoded already") << "decoded";
    QTest::newRow("not a JPEG") << "bitmap-source";
    QTest::newRow("enlarged") << "enlarged";
    QTest::newRow("4:2:0 reduced less than 2x") << "mild";
    // Its chroma, a quarter of the width, would have to be enlarged after any
    // DCT reduction.
    QTest::newRow("4:1:1 photo") << "411";
    // A layout TurboJPEG has no plane format for.
    QTest::newRow("4:1:0 photo") << "410";
}

// Elsewhere the draw is the RGB route's, byte for byte.
void TestPlanarDraw::otherDrawsKeepTheRgbRoute()
{
    QFETCH(QString, what);
    JpegRecipe fixture;
    fixture.pixels = photoLike(801, 601);
    fixture.colour = what == "cmyk"  ? JpegRecipe::Colour::Cmyk
                     : what == "411" ? JpegRecipe::Colour::Rgb411
                                     : JpegRecipe::Colour::Rgb420;
    if (what == "410")
        fixture.sampling = {{4, 2}, {1, 1}, {1, 1}};
    const QString path = writeJpeg(m_dir.path(), QStringLiteral("other.jpg"), fixture);
    const QSize size = what == "enlarged" ? QSize(1602, 1202)
                       : what == "mild"   ? QSize(600, 450)
                                          : QSize(200, 150);
    InterpolationMode mode = InterpolationModeHighQualityBicubic;
    if (what == "low")
        mode = InterpolationModeLowQuality;
    else if (what == "nearest")
        mode = InterpolationModeNearestNeighbor;
    QRectF target(QPointF(0, 0), QSizeF(size));
    QRectF source(0, 0, 801, 601);
    if (what == "part-target")
        target.setWidth(199);
    else if (what == "part-source")
        source.setWidth(800);

    const auto photo = [&] {
        Image image = Image::load(path);
        if (what == "turned")
            image.rotateFlip(Rotate180FlipNone);
        else if (what == "decoded")
            (void)image.pixels();
        else if (what == "bitmap-source")
            image = Image::fromQImage(fixture.pixels);
        return image;
    };
    const auto draw = [&](bool touched) {
        Image bitmap = Image::newBitmap(size.width(), size.height(), PixelFormat32bppRGB);
        Graphics graphics(bitmap);
        if (touched)
            graphics.fillRectangle(0xFF000000, QRect(QPoint(0, 0), size));
        graphics.setInterpolationMode(mode);
        graphics.drawImage(photo(), target, source);
        return bitmap;
    };
    const Image fresh = draw(false);
    QVERIFY(!fresh.holdsPlanarDraw());
    QCOMPARE(encodeJpeg(fresh, 75), encodeJpeg(draw(true), 75));
}

void TestPlanarDraw::damagedPhotoTakesTheRgbRoute_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<double>("keep"); // share of the file left
    QTest::newRow("baseline, cut at 60%") << false << 0.6;
    QTest::newRow("progressive, cut at 30%") << true << 0.3;
    QTest::newRow("progressive, cut at 90%") << true << 0.9;
}

// A cut-off file makes the plane decoder warn; the draw then goes the RGB
// way, which keeps what could be decoded.
void TestPlanarDraw::damagedPhotoTakesTheRgbRoute()
{
    QFETCH(bool, progressive);
    QFETCH(double, keep);
    JpegRecipe fixture;
    fixture.pixels = photoLike(640, 480);
    fixture.progressive = progressive;
    const QByteArray whole = makeJpeg(fixture);
    const QString path = writeFile(m_dir.path(), QStringLiteral("cut.jpg"),
                                   whole.left(qsizetype(whole.size() * keep)));
    const Image photo = Image::load(path);
    QVERIFY(!photo.isNull());
    const Image fresh =
        drawWhole(photo, QSize(160, 120), InterpolationModeHighQualityBicubic, false);
    QVERIFY(!fresh.holdsPlanarDraw());
    const Image rgb =
        drawWhole(Image::load(path), QSize(160, 120), InterpolationModeHighQualityBicubic, true);
    const QByteArray written = encodeJpeg(fresh, 75);
    QVERIFY(!written.isEmpty());
    QCOMPARE(written, encodeJpeg(rgb, 75));
}

void TestPlanarDraw::planarBitmapBehavesLikeAnyBitmap()
{
    JpegRecipe fixture;
    fixture.pixels = photoLike(900, 600);
    const Image photo = Image::load(writeJpeg(m_dir.path(), QStringLiteral("b.jpg"), fixture));
    const QSize size(300, 200);
    const Image planar = drawWhole(photo, size, InterpolationModeHighQualityBicubic, false);
    const Image reference = drawWhole(photo, size, InterpolationModeHighQualityBicubic, true);
    QVERIFY(planar.holdsPlanarDraw());
    QVERIFY(planar.hasDecodedPixels());
    QCOMPARE(planar.size(), size);

    // A copy holds the same picture.
    const Image copy = planar;
    QCOMPARE(encodeJpeg(copy, 75), encodeJpeg(planar, 75));

    // Drawn on again: the new draw lands on the picture, and the file shows it.
    Image drawnOn = planar;
    Graphics graphics(drawnOn);
    graphics.fillRectangle(0xFFFFFFFF, QRect(10, 10, 20, 20));
    QVERIFY(!drawnOn.holdsPlanarDraw());
    QCOMPARE(drawnOn.pixels().pixel(15, 15), qRgb(255, 255, 255));
    const double outside =
        meanAbsoluteDifference(drawnOn.pixels(), reference.pixels(), QRect(40, 40, 200, 150));
    QVERIFY2(outside < 1.0, qPrintable(QString::number(outside)));
    QVERIFY(planar.holdsPlanarDraw()); // the copy it came from is unchanged

    // Turned: the pixels turn with it.
    Image turned = planar;
    turned.rotateFlip(Rotate90FlipNone);
    QCOMPARE(turned.size(), QSize(200, 300));
    QVERIFY(!turned.holdsPlanarDraw());
    Image turnedReference = reference;
    turnedReference.rotateFlip(Rotate90FlipNone);
    const double difference = meanAbsoluteDifference(turned.pixels(), turnedReference.pixels());
    QVERIFY2(difference < 1.0, qPrintable(QString::number(difference)));

    // A thumbnail of the bitmap reads its pixels.
    QCOMPARE(planar.thumbnail(30, 20).size(), QSize(30, 20));
}

// Like the RGB route, a grey photo comes out as a colour JFIF file whose
// colour is neutral.
void TestPlanarDraw::greyPhotoGivesAColourFile()
{
    JpegRecipe fixture;
    fixture.pixels = photoLike(500, 300);
    fixture.colour = JpegRecipe::Colour::Gray;
    // A grey file with a 2 x 2 sampled component, as some writers make them.
    fixture.sampling = {{2, 2}};
    const Image photo = Image::load(writeJpeg(m_dir.path(), QStringLiteral("g.jpg"), fixture));
    const Image bitmap =
        drawWhole(photo, QSize(125, 75), InterpolationModeHighQualityBicubic, false);
    QVERIFY(bitmap.holdsPlanarDraw());
    const QByteArray jpeg = encodeJpeg(bitmap, 75);
    QCOMPARE(parseJpegHeader(jpeg).components, 3);
    const QImage out = decodeJpeg(jpeg);
    int farthest = 0;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            farthest =
                std::max({farthest, std::abs(qRed(p) - qGreen(p)), std::abs(qBlue(p) - qGreen(p))});
        }
    }
    QVERIFY2(farthest <= 1, qPrintable(QString::number(farthest)));
    const Image rgb = drawWhole(photo, QSize(125, 75), InterpolationModeHighQualityBicubic, true);
    const double difference = meanAbsoluteDifference(out, decodeJpeg(encodeJpeg(rgb, 75)));
    QVERIFY2(difference < 0.5, qPrintable(QString::number(difference)));
}

QTEST_GUILESS_MAIN(TestPlanarDraw)
#include "test_planar_draw.moc"
