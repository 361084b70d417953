// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "imaging/scaled_draw.h"
#include "solid_colour.h"
#include "test_helpers.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace testkit;
using namespace imaging;

// Scales and draws generated pictures in nearest, bilinear and bicubic mode and checks the pixels
// against values worked out from the geometry or against a second drawing. Helpers build a QImage
// with a known answer, which becomes an Image directly or by way of a JPEG written to disk. From
// there scaleRegion returns a new picture, or a Graphics draws into a bitmap whose pixels are then
// read back. Qt Test fills the table from a _data slot and runs the slot of the same name once per
// row. The two metatypes are declared because tables have columns of these types.
Q_DECLARE_METATYPE(imaging::InterpolationMode)
Q_DECLARE_METATYPE(imaging::RotateFlipType)

namespace {

// Blocks of `block` pixels, each its own colour.
QRgb blockColour(int bx, int by)
{
    // Within the 8 x 6 grid used below neither red (at most 210) nor green (at most 200) wraps, so
    // each block has a colour of its own and a wrong sample cannot pass for a right one. Red first
    // wraps at bx = 9, where 270 becomes 14.
    return qRgb(30 * bx % 256, 40 * by % 256, (bx * 7 + by * 13) * 9 % 256);
}

QImage blocks(int columns, int rows, int block)
{
    QImage image(columns * block, rows * block, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, blockColour(x / block, y / block));
    }
    return image;
}

enum class Stripes { Vertical, Horizontal, Checks };

// One-pixel black and white lines: the hardest thing to reduce without
// aliasing.
QImage stripes(int width, int height, Stripes kind)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Odd phases become white, so column 0, row 0 or the corner is black. With checks, x +
            // y flips the colour at each step in either direction.
            const int phase = kind == Stripes::Vertical     ? x
                              : kind == Stripes::Horizontal ? y
                                                            : x + y;
            image.setPixel(x, y, phase % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    return image;
}

// Content of a photo: smooth areas and detail up to a few pixels wide.
QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // v stays within -1 and 1, so red runs from 28 to 228 and green from 10 to 170. Blue
            // climbs from 0 to 254 across the width, so no channel needs clamping, and a mirrored
            // or shifted picture differs from the right one.
            const double v = std::sin(x * 0.021) * std::cos(y * 0.017);
            image.setPixel(x, y,
                           qRgb(int(128 + 100 * v), int(90 + 80 * std::sin((x + y) * 0.009)),
                                x * 255 / width));
        }
    }
    return image;
}

// Scales the whole image to the target, each axis by its own factor, so the proportions are not
// kept.
QImage draw(const Image &image, QSize target, InterpolationMode mode)
{
    return scaleRegion(image, QRectF(0, 0, image.width(), image.height()), target, mode);
}

// Green alone is enough for the grey stripes this is used on. Black lies 128 from the middle and
// white 127, so a result of 128 means that at least one pixel came out fully black.
int farthestFromGrey(const QImage &image)
{
    int farthest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            farthest = std::max(farthest, std::abs(qGreen(image.pixel(x, y)) - 128));
    }
    return farthest;
}

} // namespace

class TestScaledDraw : public QObject {
    Q_OBJECT
private slots:
    void nearestKeepsExactBlockColours_data();
    void nearestKeepsExactBlockColours();
    void flatColourStaysExact_data();
    void flatColourStaysExact();
    void bicubicReductionDoesNotAlias_data();
    void bicubicReductionDoesNotAlias();
    void bilinearIsNotWidened();
    void samplesSitAtPixelCentres();
    void oneToOneDrawCopiesPixels_data();
    void oneToOneDrawCopiesPixels();
    void fractionalTargetCoversPixelsByTheirCentres();
    void sourceBeyondTheImageIsClipped();
    void reducedDecodeDrawsLikeTheFullDecode_data();
    void reducedDecodeDrawsLikeTheFullDecode();
    void graphicsOnBitmapsAndOtherSurfaces();
    void outlineAndFill();
    void unusableDrawsChangeNothing();

private:
    // Holds the JPEGs the tests write. QTemporaryDir removes the directory when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestScaledDraw::nearestKeepsExactBlockColours_data()
{
    QTest::addColumn<QSize>("target");
    // 8 x 6 blocks of 10 pixels: 80 x 60.
    QTest::newRow("one pixel per block") << QSize(8, 6);
    QTest::newRow("two pixels per block") << QSize(16, 12);
    // 80 / 23 is about 3.48 and 60 / 17 about 3.53, so the sampled points fall at changing places
    // inside the blocks.
    QTest::newRow("uneven reduction") << QSize(23, 17);
    QTest::newRow("enlarged 3x") << QSize(240, 180);
    QTest::newRow("enlarged unevenly") << QSize(97, 211);
}

void TestScaledDraw::nearestKeepsExactBlockColours()
{
    QFETCH(QSize, target);
    const Image image = Image::fromQImage(blocks(8, 6, 10));
    const QImage out = draw(image, target, InterpolationModeNearestNeighbor);
    QCOMPARE(out.size(), target);
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            // The source point under this pixel's centre.
            const int sx = int(std::floor((x + 0.5) * 80.0 / target.width()));
            // The expected colour is computed without the scaler. For a target 23 wide, x = 3
            // gives 3.5 * 80 / 23 = 12.17, thus source column 12 and block 1. Leaving out the 0.5
            // would sample at the pixel's left edge instead.
            const int sy = int(std::floor((y + 0.5) * 60.0 / target.height()));
            QCOMPARE(out.pixel(x, y), blockColour(sx / 10, sy / 10));
        }
    }
}

void TestScaledDraw::flatColourStaysExact_data()
{
    QTest::addColumn<InterpolationMode>("mode");
    QTest::addColumn<QRectF>("source");
    QTest::addColumn<QSize>("target");
    const QRectF whole(0, 0, 300, 200);
    // Deduction turns each string literal into a const char pointer, so the three pairs share one
    // type and can stand in one list. The pointer also suits the %s in addRow.
    for (auto [name, mode] : {std::pair{"bicubic", InterpolationModeHighQualityBicubic},
                              std::pair{"bilinear", InterpolationModeLowQuality},
                              std::pair{"nearest", InterpolationModeNearestNeighbor}}) {
        QTest::addRow("%s, reduced 7.3x", name) << mode << whole << QSize(41, 27);
        QTest::addRow("%s, reduced 2x", name) << mode << whole << QSize(150, 100);
        QTest::addRow("%s, enlarged", name) << mode << whole << QSize(811, 540);
        // The part runs from 10.25 to 87.95 across and from 3.5 to 54.8 down. It lies inside the
        // 300 x 200 image, so nothing is clipped and the target must be filled completely.
        QTest::addRow("%s, fractional part", name)
            << mode << QRectF(10.25, 3.5, 77.7, 51.3) << QSize(60, 33);
    }
}

void TestScaledDraw::flatColourStaysExact()
{
    QFETCH(InterpolationMode, mode);
    QFETCH(QRectF, source);
    QFETCH(QSize, target);
    // Three different channel values make a swapped channel visible, which a grey would hide.
    const QRgb colour = qRgb(201, 17, 99);
    const Image image = Image::fromQImage(solidImage(300, 200, colour));
    const QImage out = scaleRegion(image, source, target, mode);
    // With tolerance 0, filter weights that do not add up to exactly one would show as a changed
    // level. An empty text stands for equal pictures; any other text is printed by QCOMPARE.
    QCOMPARE(compareImages(out, solidImage(target.width(), target.height(), colour), 0), QString());
}

void TestScaledDraw::bicubicReductionDoesNotAlias_data()
{
    // The stripe kind travels as an int and is cast back in the test, so Stripes needs no metatype
    // declaration.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<bool>("throughJpeg");
    // 800 x 480 of one-pixel lines.
    QTest::newRow("vertical lines, 8x") << int(Stripes::Vertical) << QSize(100, 60) << false;
    QTest::newRow("horizontal lines, 8x") << int(Stripes::Horizontal) << QSize(100, 60) << false;
    QTest::newRow("checks, 8x") << int(Stripes::Checks) << QSize(100, 60) << false;
    QTest::newRow("vertical lines, 7.3x") << int(Stripes::Vertical) << QSize(109, 66) << false;
    // 266 * 3 is 798, two short of 800, so the sampling position drifts by two source pixels
    // across the picture. A poor filter would show this as a slow beat from dark to light.
    QTest::newRow("vertical lines, 3x") << int(Stripes::Vertical) << QSize(266, 160) << false;
    // A photo, drawn from a reduced DCT decode.
    QTest::newRow("photo of lines, 8x") << int(Stripes::Vertical) << QSize(100, 60) << true;
    QTest::newRow("photo of checks, 7.3x") << int(Stripes::Checks) << QSize(109, 66) << true;
}

void TestScaledDraw::bicubicReductionDoesNotAlias()
{
    QFETCH(int, kind);
    QFETCH(QSize, target);
    QFETCH(bool, throughJpeg);
    const QImage lines = stripes(800, 480, Stripes(kind));
    Image image = Image::fromQImage(lines);
    if (throughJpeg) {
        JpegRecipe fixture;
        fixture.pixels = lines;
        fixture.colour = JpegRecipe::Colour::Gray;
        // Top quality keeps the contrast of the one-pixel lines, so that the scaler rather than
        // the compression has to even them out.
        fixture.quality = 100;
        image = Image::load(writeJpeg(m_dir.path(), QStringLiteral("lines.jpg"), fixture));
    }
    // For the JPEG rows this is the first use of the pixels, so the check for decoded pixels below
    // tells whether drawing caused a full decode to be kept.
    const QImage out = draw(image, target, InterpolationModeHighQualityBicubic);
    QCOMPARE(out.size(), target);
    if (throughJpeg)
        QVERIFY(!image.hasDecodedPixels());
    // Flat mid-grey: no beat, no moire. The outermost two pixels are left
    // out: there the edge pixel, black or white, is repeated beyond the edge.
    for (int y = 2; y < target.height() - 2; ++y) {
        for (int x = 2; x < target.width() - 2; ++x) {
            const int g = qGreen(out.pixel(x, y));
            // Equal parts of black and white average 127.5, and the tolerance leaves a few levels
            // for rounding and, in the photo rows, for JPEG loss.
            QVERIFY2(std::abs(g - 128) <= 3,
                     qPrintable(QStringLiteral("%1,%2 is %3").arg(x).arg(y).arg(g)));
        }
    }
    // Point sampling of the same lines gives black or white pixels: the
    // pattern really is hard.
    if (!throughJpeg)
        QCOMPARE(farthestFromGrey(draw(image, target, InterpolationModeNearestNeighbor)), 128);
}

void TestScaledDraw::bilinearIsNotWidened()
{
    // Every fourth column white. Reduced 4x, a pixel's centre falls between
    // two black columns: plain bilinear sees only those, while the widened
    // cubic averages all four.
    QImage source = solidImage(400, 8, qRgb(0, 0, 0));
    // White columns are 0, 4, 8 and so on. Target pixel 10 has its centre at 10.5 * 4 = 42, the
    // border between columns 41 and 42, both black; the nearest white ones are 40 and 44.
    for (int x = 0; x < 400; x += 4) {
        for (int y = 0; y < 8; ++y)
            source.setPixel(x, y, qRgb(255, 255, 255));
    }
    const Image image = Image::fromQImage(source);
    const QImage low = draw(image, QSize(100, 2), InterpolationModeLowQuality);
    const QImage high = draw(image, QSize(100, 2), InterpolationModeHighQualityBicubic);
    for (int x = 2; x < 98; ++x) {
        QCOMPARE(qGreen(low.pixel(x, 1)), 0);
        // One white column in four averages 255 / 4 = 63.75, hence 64. The loop leaves out two
        // pixels at each end, where the wide filter reaches past the image.
        QVERIFY(std::abs(qGreen(high.pixel(x, 1)) - 64) <= 2);
    }
}

void TestScaledDraw::samplesSitAtPixelCentres()
{
    // Two pixels, 0 and 200, enlarged 2x: the new centres lie at 0.25, 0.75,
    // 1.25 and 1.75 of the old pixels, i.e. 1/4 beyond the first centre,
    // 1/4 and 3/4 between them, and beyond the last.
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(0, 0, 0));
    source.setPixel(1, 0, qRgb(200, 200, 200));
    const Image image = Image::fromQImage(source);
    const QImage bilinear = draw(image, QSize(4, 1), InterpolationModeLowQuality);
    QCOMPARE(qRed(bilinear.pixel(0, 0)), 0);
    // The centre lies at 1.5 / 2 = 0.75, a quarter of the way from the first old centre at 0.5 to
    // the second at 1.5: 0.25 * 200 = 50. The outer two pixels lie beyond the old centres and take
    // the edge value unchanged.
    QCOMPARE(qRed(bilinear.pixel(1, 0)), 50);
    QCOMPARE(qRed(bilinear.pixel(2, 0)), 150);
    QCOMPARE(qRed(bilinear.pixel(3, 0)), 200);
    const QImage nearest = draw(image, QSize(4, 1), InterpolationModeNearestNeighbor);
    // Nearest takes the old pixel that contains the point: 0.75 falls in pixel 0 and 1.25 in pixel
    // 1.
    QCOMPARE(qRed(nearest.pixel(1, 0)), 0);
    QCOMPARE(qRed(nearest.pixel(2, 0)), 200);
    // Reduced 2x: each new pixel is the mean of two old ones.
    QImage ramp(8, 1, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x)
        ramp.setPixel(x, 0, qRgb(x * 20, 0, 0));
    // New pixel x has its centre at 2x + 1, midway between old pixels 2x and 2x + 1, whose values
    // are 40x and 40x + 20. For x = 3 that is 120 and 140, so 130.
    const QImage half = draw(Image::fromQImage(ramp), QSize(4, 1), InterpolationModeLowQuality);
    for (int x = 0; x < 4; ++x)
        QCOMPARE(qRed(half.pixel(x, 0)), 40 * x + 10);
}

void TestScaledDraw::oneToOneDrawCopiesPixels_data()
{
    QTest::addColumn<InterpolationMode>("mode");
    QTest::newRow("bicubic") << InterpolationModeHighQualityBicubic;
    QTest::newRow("bilinear") << InterpolationModeLowQuality;
    QTest::newRow("nearest") << InterpolationModeNearestNeighbor;
}

void TestScaledDraw::oneToOneDrawCopiesPixels()
{
    QFETCH(InterpolationMode, mode);
    const QImage pattern = testPattern(120, 90);
    const Image image = Image::fromQImage(pattern);
    // A selection saved at the photo's own resolution.
    Image bitmap = Image::newBitmap(50, 40, PixelFormat32bppRGB);
    Graphics graphics(bitmap);
    graphics.setInterpolationMode(mode);
    // Source and target have the same size and whole offsets, so the centre of target pixel 0
    // lands on 17.5, the centre of source pixel 17. Each mode must then give that pixel its full
    // weight; a half-pixel shift would blur the pattern and fail at tolerance 0.
    QVERIFY(graphics.drawImage(image, QRectF(0, 0, 50, 40), QRectF(17, 23, 50, 40)));
    QCOMPARE(compareImages(bitmap.pixels(), pattern.copy(17, 23, 50, 40), 0), QString());
}

void TestScaledDraw::fractionalTargetCoversPixelsByTheirCentres()
{
    Image bitmap = Image::fromQImage(solidImage(50, 30, qRgb(255, 0, 0)));
    Graphics graphics(bitmap);
    graphics.setInterpolationMode(InterpolationModeHighQualityBicubic);
    const Image green = Image::fromQImage(solidImage(7, 7, qRgb(0, 255, 0)));
    QVERIFY(graphics.drawImage(green, QRectF(10.3, 5.6, 20.2, 10.1), QRectF(0, 0, 7, 7)));
    // Columns whose centres x + 0.5 lie in [10.3, 30.5): 10 to 29; rows in
    // [5.6, 15.7): 6 to 15.
    const QImage out = bitmap.pixels();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 50; ++x) {
            // Column 30 has its centre at 30.5, exactly the far edge, and is left out because the
            // range is half open. Row 5 stays red as 5.5 lies before 5.6, while row 15 is in as
            // 15.5 lies before 15.7.
            const bool inside = x >= 10 && x <= 29 && y >= 6 && y <= 15;
            // Pixels are either covered or not: the edges show pure green or pure red, with no
            // blending by partial cover.
            QCOMPARE(out.pixel(x, y), inside ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
        }
    }
}

void TestScaledDraw::sourceBeyondTheImageIsClipped()
{
    const Image blue = Image::fromQImage(solidImage(40, 40, qRgb(0, 0, 255)));
    Image bitmap = Image::fromQImage(solidImage(80, 40, qRgb(255, 255, 255)));
    Graphics graphics(bitmap);
    graphics.setInterpolationMode(InterpolationModeHighQualityBicubic);
    // The source reaches 20 pixels left and right of the image; only the
    // part that exists is drawn, where it belongs.
    QVERIFY(graphics.drawImage(blue, QRect(0, 0, 80, 40), QRect(-20, 0, 80, 40)));
    const QImage out = bitmap.pixels();
    // The scale is 1:1 with an offset of 20, so target column 20 shows source column 0 and column
    // 59 shows column 39. Outside these the white must remain, without the blue edge being
    // repeated into it.
    for (int x = 0; x < 80; ++x)
        QCOMPARE(out.pixel(x, 20), x >= 20 && x < 60 ? qRgb(0, 0, 255) : qRgb(255, 255, 255));
    // The image is 40 wide, so a source starting at 50 shares nothing with it, and the draw must
    // report failure.
    QVERIFY(!graphics.drawImage(blue, QRect(0, 0, 10, 10), QRect(50, 50, 10, 10)));
}

void TestScaledDraw::reducedDecodeDrawsLikeTheFullDecode_data()
{
    QTest::addColumn<QSize>("target");
    QTest::addColumn<RotateFlipType>("turn");
    QTest::addColumn<InterpolationMode>("mode");
    // 1203 x 901: the scaled decodes end in part blocks on both sides.
    QTest::newRow("1/4 decode") << QSize(150, 112) << RotateNoneFlipNone
                                << InterpolationModeHighQualityBicubic;
    // Half of 1203 x 901 is about 602 x 451, roughly twice the target. The 1/4 and 1/8 rows leave
    // the same twofold reduction to the filter.
    QTest::newRow("1/2 decode") << QSize(300, 225) << RotateNoneFlipNone
                                << InterpolationModeHighQualityBicubic;
    QTest::newRow("1/8 decode") << QSize(75, 56) << RotateNoneFlipNone
                                << InterpolationModeHighQualityBicubic;
    QTest::newRow("1/4, bilinear")
        << QSize(150, 112) << RotateNoneFlipNone << InterpolationModeLowQuality;
    for (int t = 1; t < 8; ++t) {
        // Odd RotateFlipType values contain a quarter turn, which swaps the sides, so the target
        // is swapped too. Value 0, no turn, is covered by the rows above.
        const QSize target = (t & 1) ? QSize(112, 150) : QSize(150, 112);
        QTest::addRow("1/4, turn %d", t)
            << target << RotateFlipType(t) << InterpolationModeHighQualityBicubic;
    }
}

void TestScaledDraw::reducedDecodeDrawsLikeTheFullDecode()
{
    QFETCH(QSize, target);
    QFETCH(RotateFlipType, turn);
    QFETCH(InterpolationMode, mode);
    JpegRecipe fixture;
    fixture.pixels = photoLike(1203, 901);
    fixture.quality = 95;
    const QString path = writeJpeg(m_dir.path(), QStringLiteral("photo.jpg"), fixture);

    Image reduced = Image::load(path);
    // The turn is asked for before any pixels exist, so it has to be applied to the reduced
    // decode. The check after drawing shows that neither step kept a full decode.
    reduced.rotateFlip(turn);
    const QImage fast = draw(reduced, target, mode);
    QVERIFY(!reduced.hasDecodedPixels());

    // Loaded afresh, then made to decode in full by pixels() before it is turned. Its drawing is
    // the reference for the fast one.
    Image full = Image::load(path);
    (void)full.pixels();
    full.rotateFlip(turn);
    const QImage slow = draw(full, target, mode);

    const double difference = meanAbsoluteDifference(fast, slow);
    QVERIFY2(difference < 1.0, qPrintable(QString::number(difference)));
    // The mean catches a slight shift of the whole picture, and this limit catches a few bad
    // pixels, such as those from part blocks at the right and bottom, which the mean would hide.
    QVERIFY(maxChannelDifference(fast, slow) <= 12);
}

void TestScaledDraw::graphicsOnBitmapsAndOtherSurfaces()
{
    const Image image = Image::fromQImage(blocks(4, 4, 10));
    // Integer and real forms agree.
    Image a = Image::newBitmap(20, 20, PixelFormat32bppRGB);
    // The two bitmaps differ in pixel format as well as in the overload used, so equal results
    // cover both at once.
    Image b = Image::newBitmap(20, 20, PixelFormat24bppRGB);
    Graphics ga(a), gb(b);
    ga.setInterpolationMode(InterpolationModeHighQualityBicubic);
    gb.setInterpolationMode(InterpolationModeHighQualityBicubic);
    QVERIFY(ga.drawImage(image, QRect(0, 0, 20, 20), QRect(0, 0, 40, 40)));
    QVERIFY(gb.drawImage(image, QRectF(0, 0, 20, 20), QRectF(0, 0, 40, 40)));
    QCOMPARE(compareImages(a.pixels(), b.pixels(), 0), QString());

    // A surface in another format gets the same picture.
    QImage surface(20, 20, QImage::Format_RGB888);
    // QImage does not initialise new pixels, so the surface gets a defined content before it is
    // drawn on.
    surface.fill(Qt::black);
    Graphics gs(surface);
    gs.setInterpolationMode(InterpolationModeHighQualityBicubic);
    QVERIFY(gs.drawImage(image, QRect(0, 0, 20, 20), QRect(0, 0, 40, 40)));
    QCOMPARE(compareImages(surface, a.pixels(), 0), QString());

    // Drawing a bitmap into itself reads its pixels as they were.
    Image self = Image::fromQImage(blocks(4, 4, 10));
    Graphics gself(self);
    gself.setInterpolationMode(InterpolationModeNearestNeighbor);
    QVERIFY(gself.drawImage(self, QRect(0, 0, 20, 20), QRect(0, 0, 40, 40)));
    // The centre 5.5 maps to 11 in the source, which is block 1. Before the draw this pixel
    // belonged to block 0, so the new colour also shows that the draw took place.
    QCOMPARE(self.pixels().pixel(5, 5), blockColour(1, 1));
    // Lies outside the 20 x 20 target and must keep its old colour.
    QCOMPARE(self.pixels().pixel(25, 25), blockColour(2, 2));
}

void TestScaledDraw::outlineAndFill()
{
    Image bitmap = Image::newBitmap(10, 10, PixelFormat32bppRGB);
    Graphics graphics(bitmap);
    graphics.fillRectangle(0xFFFFFFFF, QRect(1, 1, 8, 8));
    // Colours are 0xAARRGGBB, so this is opaque red. The far sides are drawn at x + width = 5 and
    // y + height = 5, one beyond QRect::right() and bottom(), which makes the outline four pixels
    // across.
    graphics.drawRectangle(0xFFFF0000, QRect(2, 2, 3, 3));
    const QImage out = bitmap.pixels();
    // Not reached by the fill, which starts at 1, so it shows that a new bitmap begins black.
    QCOMPARE(out.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(out.pixel(1, 1), qRgb(255, 255, 255));
    // The outline covers x = 2 .. 5 and y = 2 .. 5.
    QCOMPARE(out.pixel(2, 2), qRgb(255, 0, 0));
    QCOMPARE(out.pixel(5, 2), qRgb(255, 0, 0));
    QCOMPARE(out.pixel(5, 5), qRgb(255, 0, 0));
    QCOMPARE(out.pixel(2, 5), qRgb(255, 0, 0));
    // The inside keeps the white of the fill, and so does (6, 6) just past the outline, which must
    // not be thicker than one pixel there.
    QCOMPARE(out.pixel(3, 3), qRgb(255, 255, 255));
    QCOMPARE(out.pixel(6, 6), qRgb(255, 255, 255));
}

void TestScaledDraw::unusableDrawsChangeNothing()
{
    // The colour differs from the black of a new bitmap, so even one pixel drawn by mistake fails
    // the exact comparison below.
    const Image image = Image::fromQImage(solidImage(10, 10, qRgb(1, 2, 3)));
    Image bitmap = Image::newBitmap(10, 10, PixelFormat32bppRGB);
    Graphics graphics(bitmap);
    // Comparisons such as width <= 0 are false for NaN, so a plain check for empty rectangles
    // would let it through.
    const double nan = std::nan("");
    QVERIFY(!graphics.drawImage(Image(), QRect(0, 0, 10, 10), QRect(0, 0, 10, 10)));
    QVERIFY(!graphics.drawImage(image, QRect(0, 0, 0, 10), QRect(0, 0, 10, 10)));
    QVERIFY(!graphics.drawImage(image, QRect(0, 0, 10, 10), QRect(0, 0, -3, 10)));
    QVERIFY(!graphics.drawImage(image, QRectF(nan, 0, 10, 10), QRectF(0, 0, 10, 10)));
    QVERIFY(!graphics.drawImage(image, QRectF(0, 0, 10, 10), QRectF(0, 0, 1e300, nan)));
    // Both rectangles are valid by themselves, but the target lies wholly outside the 10 x 10
    // bitmap.
    QVERIFY(!graphics.drawImage(image, QRect(20, 20, 10, 10), QRect(0, 0, 10, 10)));
    QCOMPARE(compareImages(bitmap.pixels(), solidImage(10, 10, qRgb(0, 0, 0)), 0), QString());
    Image empty;
    // A Graphics may be made on a null Image. Drawing then reports failure, filling does nothing,
    // and the Image stays null.
    Graphics nowhere(empty);
    QVERIFY(!nowhere.drawImage(image, QRect(0, 0, 10, 10), QRect(0, 0, 10, 10)));
    nowhere.fillRectangle(0xFFFFFFFF, QRect(0, 0, 5, 5));
    QVERIFY(empty.isNull());
    // 40000 x 40000 is 1.6 billion pixels, or 6.4 GB at four bytes each. The result must be a null
    // picture.
    QVERIFY(
        scaleRegion(image, QRectF(0, 0, 10, 10), QSize(40000, 40000), InterpolationModeLowQuality)
            .isNull());
}

// QImage works without a GUI application, so a core application is enough. The moc include that
// follows is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestScaledDraw)
#include "test_scaled_draw.moc"
