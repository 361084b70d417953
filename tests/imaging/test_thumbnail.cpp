// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "solid_colour.h"
#include "test_helpers.h"

#include <QTemporaryDir>
#include <QTest>

using namespace testkit;
using namespace imaging;

// Makes thumbnails of JPEGs written for each case and tells from their colours whether they came
// from the photo itself or from the thumbnail embedded in its EXIF data. Helpers build pictures in
// flat colours, writeJpeg stores them, Image::load opens them, and thumbnail() is checked for
// size, colour and direction. Where the photo is large, hasDecodedPixels() must stay false
// afterwards. That check has to come before pixels() is called on the photo. JpegRecipe::Colour is
// a metatype because one table has a column of it.
Q_DECLARE_METATYPE(testkit::JpegRecipe::Colour)

namespace {

// Left half one colour, right half another: shows how a picture was turned.
QImage halves(int width, int height, QRgb left, QRgb right)
{
    QImage image = solidImage(width, height, left);
    for (int y = 0; y < height; ++y) {
        // For an odd width the middle column goes to the right half: 1001 gives 500 columns on the
        // left and 501 on the right.
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, right);
    }
    return image;
}

// A thumbnail of `size` showing `colour` in `picture` and `bars` around it.
QImage barred(QSize size, const QRect &picture, QRgb colour, QRgb bars = qRgb(0, 0, 0))
{
    QImage image = solidImage(size.width(), size.height(), bars);
    // QRect::bottom() and right() are the last row and column inside, hence <=. QRect(0, 7, 160,
    // 106) fills rows 7 to 112 and leaves bars of 7 rows above and below in a height of 120.
    for (int y = picture.top(); y <= picture.bottom(); ++y) {
        for (int x = picture.left(); x <= picture.right(); ++x)
            image.setPixel(x, y, colour);
    }
    return image;
}

QByteArray jpegOf(const QImage &pixels)
{
    JpegRecipe fixture;
    fixture.pixels = pixels;
    // Without chroma subsampling the colours do not bleed into each other where halves or bars
    // meet.
    fixture.colour = JpegRecipe::Colour::Rgb444;
    fixture.quality = 95;
    return makeJpeg(fixture);
}

bool near(QRgb a, QRgb b, int tolerance = 8)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

const QRgb kPhotoColour = qRgb(30, 60, 200);
// Red here is 190 away from red in the photo colour, far more than the widest tolerance used, 40,
// so a single pixel tells which source was taken.
const QRgb kThumbColour = qRgb(220, 40, 30);

} // namespace

class TestThumbnail : public QObject {
    Q_OBJECT
private slots:
    void exactSize_data();
    void exactSize();
    void bigPhotoIsNotDecodedInFull_data();
    void bigPhotoIsNotDecodedInFull();
    void embeddedThumbnailIsUsedWhenItFits_data();
    void embeddedThumbnailIsUsedWhenItFits();
    void embeddedThumbnailFollowsTheTurn();
    void badSizesGiveNothing();

private:
    QTemporaryDir m_dir;
};

void TestThumbnail::exactSize_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("wanted");
    QTest::newRow("4:3 panel") << QSize(1600, 1200) << QSize(119, 89);
    QTest::newRow("upright") << QSize(600, 800) << QSize(89, 119);
    QTest::newRow("square") << QSize(500, 500) << QSize(119, 119);
    QTest::newRow("small photo") << QSize(100, 50) << QSize(99, 49);
    QTest::newRow("odd sides") << QSize(1001, 333) << QSize(117, 39);
    QTest::newRow("one pixel") << QSize(640, 480) << QSize(1, 1);
    QTest::newRow("larger than the photo") << QSize(50, 40) << QSize(120, 96);
    // The photo is squeezed 16 times across and 6 times down: the size asked for is filled
    // exactly, without bars or cropping.
    QTest::newRow("other proportions") << QSize(800, 600) << QSize(50, 100);
}

void TestThumbnail::exactSize()
{
    QFETCH(QSize, photo);
    QFETCH(QSize, wanted);
    JpegRecipe fixture;
    fixture.pixels = halves(photo.width(), photo.height(), kPhotoColour, qRgb(250, 250, 250));
    const Image image = Image::load(writeJpeg(m_dir.path(), QStringLiteral("photo.jpg"), fixture));
    const Image thumb = image.thumbnail(wanted.width(), wanted.height());
    QCOMPARE(thumb.size(), wanted);
    const QImage pixels = thumb.pixels();
    QCOMPARE(pixels.size(), wanted);
    // The whole photo is shown: its left edge on the left, its right edge on
    // the right.
    if (wanted.width() >= 4) {
        // The samples are the outermost columns at mid-height, so a cropped photo or added bars
        // would be noticed.
        QVERIFY(near(pixels.pixel(0, wanted.height() / 2), kPhotoColour, 12));
        QVERIFY(
            near(pixels.pixel(wanted.width() - 1, wanted.height() / 2), qRgb(250, 250, 250), 12));
    } else {
        // A single pixel blends both halves: (30 + 250) / 2 = 140, (60 + 250) / 2 = 155 and (200 +
        // 250) / 2 = 225.
        QVERIFY(near(pixels.pixel(0, 0), qRgb(140, 155, 225), 12)); // the average
    }
}

void TestThumbnail::bigPhotoIsNotDecodedInFull_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<JpegRecipe::Colour>("colour");
    QTest::newRow("baseline") << false << JpegRecipe::Colour::Rgb420;
    // Decoded from its DC scans alone.
    QTest::newRow("progressive") << true << JpegRecipe::Colour::Rgb420;
    QTest::newRow("progressive 4:4:4") << true << JpegRecipe::Colour::Rgb444;
}

void TestThumbnail::bigPhotoIsNotDecodedInFull()
{
    QFETCH(bool, progressive);
    QFETCH(JpegRecipe::Colour, colour);
    JpegRecipe fixture;
    fixture.width = 2400;
    fixture.height = 1800;
    fixture.progressive = progressive;
    fixture.colour = colour;
    const Image image = Image::load(writeJpeg(m_dir.path(), QStringLiteral("big.jpg"), fixture));
    const Image thumb = image.thumbnail(119, 89);
    QCOMPARE(thumb.size(), QSize(119, 89));
    // Must stand before the call of pixels() below, which asks this same image for its full
    // picture.
    QVERIFY(!image.hasDecodedPixels());
    // It still matches the full picture, filtered down.
    const Image reference = Image::fromQImage(image.pixels());
    // The reference is made from bare pixels and has no JPEG behind it, so its thumbnail can come
    // from nothing but the full picture.
    const double difference =
        meanAbsoluteDifference(thumb.pixels(), reference.thumbnail(119, 89).pixels());
    QVERIFY2(difference < 2.0, qPrintable(QString::number(difference)));
}

void TestThumbnail::embeddedThumbnailIsUsedWhenItFits_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QByteArray>("embedded");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<bool>("used");
    const QByteArray thumb160x120 = jpegOf(solidImage(160, 120, kThumbColour));
    QTest::newRow("same proportions")
        << QSize(1600, 1200) << thumb160x120 << QSize(119, 89) << true;
    QTest::newRow("exactly its size")
        << QSize(1600, 1200) << thumb160x120 << QSize(160, 120) << true;
    // 160 * 1000 / 1500 is 106.67, stored as 107 rows. The proportions are therefore slightly off
    // and must still count as the same.
    QTest::newRow("3:2 rounded") << QSize(1500, 1000) << jpegOf(solidImage(160, 107, kThumbColour))
                                 << QSize(119, 79) << true;
    // 200 x 150 would mean enlarging the 160 x 120 thumbnail, so the photo is used.
    QTest::newRow("too small") << QSize(1600, 1200) << thumb160x120 << QSize(200, 150) << false;
    QTest::newRow("other proportions, no bars (3:2 photo, 4:3 thumbnail)")
        << QSize(1500, 1000) << thumb160x120 << QSize(119, 79) << false;
    // What cameras write for 3:2 photos: the picture between black bars.
    QTest::newRow("letterboxed (3:2 photo, 4:3 thumbnail)")
        << QSize(1500, 1000) << jpegOf(barred({160, 120}, QRect(0, 7, 160, 106), kThumbColour))
        << QSize(119, 79) << true;
    // The picture is 90 wide with 35 columns of black on each side, and 90 x 120 has the photo's
    // 3:4 proportions.
    QTest::newRow("pillarboxed (3:4 photo, 4:3 thumbnail)")
        << QSize(900, 1200) << jpegOf(barred({160, 120}, QRect(35, 0, 90, 120), kThumbColour))
        << QSize(66, 89) << true;
    // The thumbnail has 120 rows, but only 106 of them are picture, fewer than the 110 wanted.
    // What counts is the size without the bars.
    QTest::newRow("letterboxed, too small for the size asked")
        << QSize(1500, 1000) << jpegOf(barred({160, 120}, QRect(0, 7, 160, 106), kThumbColour))
        << QSize(160, 110) << false;
    // The strips lie exactly where the bars were, but their colour is too light for black, so they
    // belong to the picture and the proportions do not match.
    QTest::newRow("dark strips, not bars")
        << QSize(1500, 1000)
        << jpegOf(barred({160, 120}, QRect(0, 7, 160, 106), kThumbColour, qRgb(60, 50, 40)))
        << QSize(119, 79) << false;
    QTest::newRow("larger than the photo")
        << QSize(80, 60) << thumb160x120 << QSize(40, 30) << false;
    QTest::newRow("not a JPEG") << QSize(1600, 1200) << QByteArray(3000, '\x33') << QSize(119, 89)
                                << false;
    // The first 200 bytes start like a JPEG but hold no complete picture, so the photo has to step
    // in.
    QTest::newRow("cut-off JPEG") << QSize(1600, 1200) << thumb160x120.left(200) << QSize(119, 89)
                                  << false;
}

void TestThumbnail::embeddedThumbnailIsUsedWhenItFits()
{
    QFETCH(QSize, photo);
    QFETCH(QByteArray, embedded);
    QFETCH(QSize, wanted);
    QFETCH(bool, used);
    JpegRecipe fixture;
    fixture.pixels = solidImage(photo.width(), photo.height(), kPhotoColour);
    fixture.ifd0 = {asciiItem(272, "Cam")};
    fixture.exifThumbnail = embedded;
    // EXIF data may be stored in either byte order, and the choice must come out the same for
    // both.
    for (bool bigEndian : {false, true}) {
        fixture.bigEndianExif = bigEndian;
        const Image image =
            Image::load(writeJpeg(m_dir.path(), QStringLiteral("thumb.jpg"), fixture));
        // The embedded bytes are found in the rejected cases too, so a false row shows a thumbnail
        // turned down and not one that was missing.
        QVERIFY(!image.propertyItems().thumbnailJpeg().isEmpty());
        const Image thumb = image.thumbnail(wanted.width(), wanted.height());
        QCOMPARE(thumb.size(), wanted);
        const QRgb centre = thumb.pixels().pixel(wanted.width() / 2, wanted.height() / 2);
        QVERIFY2(near(centre, used ? kThumbColour : kPhotoColour),
                 qPrintable(QString::number(centre, 16)));
        // No bar shows at the edges.
        const QRgb corner = thumb.pixels().pixel(1, 1);
        QVERIFY2(near(corner, used ? kThumbColour : kPhotoColour, 40),
                 qPrintable(QString::number(corner, 16)));
        // Among the rows above, only the 80 x 60 photo is exempt, as 80 is less than 4 * 40.
        if (photo.width() >= 4 * wanted.width()) // a small photo may be decoded whole
            QVERIFY(!image.hasDecodedPixels());
    }
}

void TestThumbnail::embeddedThumbnailFollowsTheTurn()
{
    // The photo and its thumbnail both have a left and a right half; turned
    // a quarter clockwise, the left half ends up on top.
    JpegRecipe fixture;
    fixture.pixels = halves(1600, 1200, kPhotoColour, qRgb(250, 250, 250));
    fixture.exifThumbnail = jpegOf(halves(160, 120, kThumbColour, qRgb(20, 200, 20)));
    Image image = Image::load(writeJpeg(m_dir.path(), QStringLiteral("turned.jpg"), fixture));
    image.rotateFlip(Rotate90FlipNone);
    // The turned photo is 1200 x 1600, so the size asked for is upright as well.
    const QImage thumb = image.thumbnail(89, 119).pixels();
    QCOMPARE(thumb.size(), QSize(89, 119));
    // Row 10 lies in the upper half and row 108 is its mirror in a height of 119. The colours are
    // those of the embedded picture, so this shows both that it was used and that it was turned.
    QVERIFY(near(thumb.pixel(44, 10), kThumbColour));
    QVERIFY(near(thumb.pixel(44, 108), qRgb(20, 200, 20)));

    // Without a thumbnail the reduced decode is turned the same way.
    fixture.exifThumbnail.clear();
    Image plain = Image::load(writeJpeg(m_dir.path(), QStringLiteral("turned2.jpg"), fixture));
    plain.rotateFlip(Rotate90FlipNone);
    const QImage reduced = plain.thumbnail(89, 119).pixels();
    QVERIFY(near(reduced.pixel(44, 10), kPhotoColour));
    QVERIFY(near(reduced.pixel(44, 108), qRgb(250, 250, 250)));
}

void TestThumbnail::badSizesGiveNothing()
{
    JpegRecipe fixture;
    const Image image = Image::load(writeJpeg(m_dir.path(), QStringLiteral("any.jpg"), fixture));
    QVERIFY(image.thumbnail(0, 10).isNull());
    QVERIFY(image.thumbnail(10, -1).isNull());
    // Both sides are positive, but 1.6 billion pixels are too many, and a null image is expected
    // as for zero and negative sizes.
    QVERIFY(image.thumbnail(40000, 40000).isNull());
    QVERIFY(Image().thumbnail(10, 10).isNull());
}

QTEST_GUILESS_MAIN(TestThumbnail)
#include "test_thumbnail.moc"
