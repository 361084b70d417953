// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "imaging/rotate_flip.h"
#include "test_helpers.h"

#include <QTemporaryDir>
#include <QTest>

using namespace testkit;
using namespace imaging;
using Grid = QList<QByteArray>; // one letter per pixel, one string per row

// Lets the type be stored in a QVariant, which the test data column needs. It has to stand at
// global scope, ahead of its use.
Q_DECLARE_METATYPE(imaging::RotateFlipType)

namespace {

// A B C
// D E F   as pixels, each letter its own colour.
QRgb colourOf(char letter)
{
    // A gives (0, 255, 0), B (40, 215, 200) and F (200, 55, 200). Red and green move by 40 per
    // letter, far more than the block comparison tolerates. Letters after G would leave the 0 to
    // 255 range.
    const int i = letter - 'A';
    return qRgb(40 * i, 255 - 40 * i, (i % 2) * 200);
}

// The width comes from the first row, so the grid must not be empty and all rows must be equally
// long.
QImage fromGrid(const Grid &grid)
{
    QImage image(int(grid[0].size()), int(grid.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colourOf(grid[y][x]));
    }
    return image;
}

// Big flat blocks survive JPEG coding nearly unchanged, so a photo can be
// compared block by block.
constexpr int kBlock = 16;

QImage blocks(const Grid &grid)
{
    // The default scaling takes the nearest pixel, so the blocks keep hard edges and flat insides.
    // The 3x2 grid becomes 48x32.
    return fromGrid(grid).scaled(int(grid[0].size()) * kBlock, int(grid.size()) * kBlock);
}

// Returns an empty string on a match and otherwise the first difference, so comparing with
// QString() prints the reason when a test fails.
QString compareBlocks(const QImage &actual, const Grid &expected)
{
    // Checked first, so that the rectangles below stay inside the image.
    if (actual.size() != QSize(int(expected[0].size()) * kBlock, int(expected.size()) * kBlock))
        return QStringLiteral("size %1x%2").arg(actual.width()).arg(actual.height());
    for (int y = 0; y < expected.size(); ++y) {
        for (int x = 0; x < expected[y].size(); ++x) {
            // Averages the inner 8x8 pixels, leaving out a border of 4 where coding may blend
            // neighbouring blocks.
            const QRgb got = meanColour(actual, QRect(x * kBlock + 4, y * kBlock + 4, 8, 8));
            const QRgb want = colourOf(expected[y][x]);
            if (std::abs(qRed(got) - qRed(want)) > 6 || std::abs(qGreen(got) - qGreen(want)) > 6 ||
                std::abs(qBlue(got) - qBlue(want)) > 6)
                return QStringLiteral("block %1,%2 is not %3").arg(x).arg(y).arg(expected[y][x]);
        }
    }
    return {};
}

// Six different letters in an uneven shape: all eight turns give different grids, and quarter
// turns also change the size.
const Grid kSource{"ABC", "DEF"};

} // namespace

class TestRotateFlip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachTypeMovesPixelsSo_data();
    void eachTypeMovesPixelsSo();
    void composingMatchesDoingOneAfterTheOther();
    void composedTurnsBeforeDecodingMatchTurnsAfter_data();
    void composedTurnsBeforeDecodingMatchTurnsAfter();
    void mapRectFollowsThePixels();
    void unknownTypeIsIgnored();

private:
    QTemporaryDir m_dir;
    // Path of the photo that initTestCase writes once. Tests load it afresh instead of sharing an
    // Image, since turning changes the object.
    QString m_photo;
};

// Qt Test calls this before the first test function, so the photo exists for all of them.
void TestRotateFlip::initTestCase()
{
    JpegRecipe fixture;
    fixture.pixels = blocks(kSource);
    fixture.colour = JpegRecipe::Colour::Rgb444;
    fixture.quality = 100;
    m_photo = writeJpeg(m_dir.path(), QStringLiteral("blocks.jpg"), fixture);
}

void TestRotateFlip::eachTypeMovesPixelsSo_data()
{
    QTest::addColumn<RotateFlipType>("type");
    QTest::addColumn<Grid>("expected");
    QTest::newRow("0 none") << RotateNoneFlipNone << Grid{"ABC", "DEF"};
    QTest::newRow("1 90 clockwise") << Rotate90FlipNone << Grid{"DA", "EB", "FC"};
    QTest::newRow("2 180") << Rotate180FlipNone << Grid{"FED", "CBA"};
    QTest::newRow("3 270 clockwise") << Rotate270FlipNone << Grid{"CF", "BE", "AD"};
    QTest::newRow("4 mirror") << RotateNoneFlipX << Grid{"CBA", "FED"};
    // The turn comes first: 90 gives DA, EB, FC, and the mirror makes that AD, BE, CF. Mirroring
    // first and then turning would give FC, EB, DA, which is type 7.
    QTest::newRow("5 90 then mirror") << Rotate90FlipX << Grid{"AD", "BE", "CF"};
    QTest::newRow("6 180 then mirror") << Rotate180FlipX << Grid{"DEF", "ABC"};
    QTest::newRow("7 270 then mirror") << Rotate270FlipX << Grid{"FC", "EB", "DA"};
}

void TestRotateFlip::eachTypeMovesPixelsSo()
{
    QFETCH(RotateFlipType, type);
    QFETCH(Grid, expected);
    const QSize expectedSize(int(expected[0].size()), int(expected.size()));

    // A bitmap, turned in memory.
    Image bitmap = Image::fromQImage(fromGrid(kSource));
    bitmap.rotateFlip(type);
    QCOMPARE(bitmap.size(), expectedSize);
    QCOMPARE(compareImages(bitmap.pixels(), fromGrid(expected), 0), QString());

    // A photo turned before and after decoding.
    Image before = Image::load(m_photo);
    before.rotateFlip(type);
    QCOMPARE(before.size(), expectedSize * kBlock);
    // Neither turning nor asking for the size may decode the photo. This also proves that the
    // pixels() call below decodes with the turn already set.
    QVERIFY(!before.hasDecodedPixels());
    QCOMPARE(compareBlocks(before.pixels(), expected), QString());

    Image after = Image::load(m_photo);
    (void)after.pixels();
    after.rotateFlip(type);
    QCOMPARE(after.size(), expectedSize * kBlock);
    QCOMPARE(compareBlocks(after.pixels(), expected), QString());

    // A reduced decode is turned the same way.
    Image small = Image::load(m_photo);
    small.rotateFlip(type);
    // The requested size is in turned coordinates, so a quarter turn asks for 4x6 rather than 6x4.
    const QImage reduced = small.pixelsAtLeast(expectedSize * 2);
    // A reduced decode must not be kept as if it were the full picture.
    QVERIFY(!small.hasDecodedPixels());
    QCOMPARE(reduced.size(), expectedSize * 2);
    // Each block is 2x2 pixels here and is enlarged to 16x16 to suit the comparison.
    QCOMPARE(compareBlocks(reduced.scaled(expectedSize * kBlock), expected), QString());
}

void TestRotateFlip::composingMatchesDoingOneAfterTheOther()
{
    const QImage source = fromGrid(kSource);
    // All 64 ordered pairs, since the order matters: 1 then 4 is type 5, but 4 then 1 is type 7.
    for (int a = 0; a < 8; ++a) {
        for (int b = 0; b < 8; ++b) {
            const auto first = RotateFlipType(a), second = RotateFlipType(b);
            const QImage stepwise = applyRotateFlip(applyRotateFlip(source, first), second);
            const QImage composed = applyRotateFlip(source, composeRotateFlip(first, second));
            QVERIFY2(compareImages(composed, stepwise, 0).isEmpty(),
                     qPrintable(QStringLiteral("%1 then %2").arg(a).arg(b)));
        }
    }
}

void TestRotateFlip::composedTurnsBeforeDecodingMatchTurnsAfter_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::newRow("90, mirror") << QList<int>{1, 4};
    QTest::newRow("mirror, 90") << QList<int>{4, 1};
    // Type 5 swaps rows and columns, so doing it twice restores the source.
    QTest::newRow("5 twice") << QList<int>{5, 5};
    QTest::newRow("270, 180 mirror, 90") << QList<int>{3, 6, 1};
    QTest::newRow("four steps") << QList<int>{7, 2, 4, 1};
    QTest::newRow("back to start") << QList<int>{1, 1, 1, 1};
}

void TestRotateFlip::composedTurnsBeforeDecodingMatchTurnsAfter()
{
    QFETCH(QList<int>, types);
    Image early = Image::load(m_photo);
    Image late = Image::load(m_photo);
    // Forces the decode, so late is turned in memory while early collects its turns undecoded. The
    // reference is turned outside Image, as a third path.
    QImage reference = late.pixels();
    for (int type : types) {
        early.rotateFlip(RotateFlipType(type));
        late.rotateFlip(RotateFlipType(type));
        reference = applyRotateFlip(reference, RotateFlipType(type));
    }
    QVERIFY(!early.hasDecodedPixels());
    QCOMPARE(early.size(), late.size());
    // Tolerance 0, unlike the block comparison: both come from the same file, so coding loss is no
    // excuse for a difference.
    QCOMPARE(compareImages(early.pixels(), late.pixels(), 0), QString());
    QCOMPARE(compareImages(late.pixels(), reference, 0), QString());
}

void TestRotateFlip::mapRectFollowsThePixels()
{
    // Pixel (x, y) as a unit square lands where applyRotateFlip puts it.
    const QImage source = fromGrid(kSource);
    for (int t = 0; t < 8; ++t) {
        const QImage turned = applyRotateFlip(source, RotateFlipType(t));
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                // Takes the rectangle and the size before the turn and returns the place after it.
                // For type 1, A at (0, 0) lands at (1, 0) and F at (2, 1) at (0, 2).
                const QRectF to =
                    mapRect(QRectF(x, y, 1, 1), QSizeF(source.size()), RotateFlipType(t));
                // Width and height must stay positive, so that topLeft below is really the upper
                // left corner after every turn.
                QCOMPARE(to.size(), QSizeF(1, 1));
                QCOMPARE(turned.pixel(to.topLeft().toPoint()), source.pixel(x, y));
            }
        }
    }
}

void TestRotateFlip::unknownTypeIsIgnored()
{
    Image bitmap = Image::fromQImage(fromGrid(kSource));
    // One value above the range 0 to 7 and one below it; both must leave size and pixels as they
    // were.
    bitmap.rotateFlip(RotateFlipType(9));
    bitmap.rotateFlip(RotateFlipType(-1));
    QCOMPARE(bitmap.size(), QSize(3, 2));
    QCOMPARE(compareImages(bitmap.pixels(), fromGrid(kSource), 0), QString());
}

// No display is needed, as QImage works without a GUI application. The moc output follows because
// the class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestRotateFlip)
#include "test_rotate_flip.moc"
