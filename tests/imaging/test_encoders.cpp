// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_jpeg.h"
#include "imaging/encoders.h"
#include "imaging/image.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_header.h"
#include "test_helpers.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace testkit;
using namespace imaging;

namespace {

// Reads past the end give 0, so that a short file fails its comparison.
quint16 le16(const QByteArray &b, int at)
{
    if (b.size() < at + 2)
        return 0;
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 le32(const QByteArray &b, int at)
{
    if (b.size() < at + 4)
        return 0;
    return qFromLittleEndian<quint32>(b.constData() + at);
}

} // namespace

// Encodes small pictures in memory and reads the bytes back to check them. JPEG output goes
// through parseJpegHeader() and decodeJpeg(), while BMP output is checked field by field with
// le16() and le32(). The two _data() methods fill the rows for the tests of the same name, and
// m_dir holds the source files that other tests load.
class TestEncoders : public QObject {
    Q_OBJECT
private slots:
    void jpegAtEveryQuality_data();
    void jpegAtEveryQuality();
    void qualityZeroIsTheLowest();
    void jpegOfAPhotoNotYetDecoded();
    void bmpIs24BitBottomUp_data();
    void bmpIs24BitBottomUp();
    void emptyImagesEncodeToNothing();

private:
    QTemporaryDir m_dir;
};

void TestEncoders::jpegAtEveryQuality_data()
{
    QTest::addColumn<int>("quality");
    // An upper bound. Out-of-range qualities carry the bound of the nearest end: 250 must come as
    // close as 100, and -5 may be as coarse as 0.
    QTest::addColumn<double>("tolerance"); // mean difference from the bitmap
    QTest::newRow("0") << 0 << 40.0;
    QTest::newRow("1") << 1 << 40.0;
    QTest::newRow("50") << 50 << 12.0; // 4:2:0 chroma blurs the blue checks
    QTest::newRow("75") << 75 << 11.0;
    QTest::newRow("100") << 100 << 1.0;
    QTest::newRow("out of range high") << 250 << 1.0;
    QTest::newRow("out of range low") << -5 << 40.0;
}

void TestEncoders::jpegAtEveryQuality()
{
    QFETCH(int, quality);
    QFETCH(double, tolerance);
    // Neither side is a multiple of 8 (203 = 25 * 8 + 3), so the edge blocks are partly filled and
    // the size checks below would notice padding that leaked into the picture.
    Image bitmap = Image::newBitmap(203, 101, PixelFormat32bppRGB);
    QPainter painter(&bitmap.mutablePixels());
    painter.drawImage(0, 0, testPattern(203, 101));
    // Painting has to be finished before the encoder reads the pixels; the painter would otherwise
    // stay active on them until the function returns.
    painter.end();

    const QByteArray jpeg = encodeJpeg(bitmap, quality);
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    QVERIFY(jpeg.endsWith("\xFF\xD9"));
    const JpegHeader header = parseJpegHeader(jpeg);
    QCOMPARE(QSize(header.width, header.height), QSize(203, 101));
    QCOMPARE(header.components, 3);
    QVERIFY(!header.progressive);
    const QImage decoded = decodeJpeg(jpeg);
    QCOMPARE(decoded.size(), QSize(203, 101));
    const double difference = meanAbsoluteDifference(decoded, bitmap.pixels());
    QVERIFY2(difference <= tolerance, qPrintable(QString::number(difference)));
}

void TestEncoders::qualityZeroIsTheLowest()
{
    const Image bitmap = Image::fromQImage(testPattern(160, 120));
    const QByteArray zero = encodeJpeg(bitmap, 0);
    QCOMPARE(zero, encodeJpeg(bitmap, 1)); // libjpeg's floor
    QVERIFY(zero.size() < encodeJpeg(bitmap, 50).size());
    QVERIFY(encodeJpeg(bitmap, 50).size() < encodeJpeg(bitmap, 100).size());
}

void TestEncoders::jpegOfAPhotoNotYetDecoded()
{
    JpegRecipe fixture;
    fixture.width = 80;
    fixture.height = 60;
    // Gives the source some Exif data, without which the last check would pass for a plain copy
    // too.
    fixture.ifd0 = {asciiItem(272, "Cam")};
    const Image photo = Image::load(writeJpeg(m_dir.path(), QStringLiteral("src.jpg"), fixture));
    const QByteArray jpeg = encodeJpeg(photo, 90);
    QCOMPARE(decodeJpeg(jpeg).size(), QSize(80, 60));
    // None of the photo's information goes along.
    QVERIFY(parseJpegHeader(jpeg).exif.isEmpty());
}

void TestEncoders::bmpIs24BitBottomUp_data()
{
    QTest::addColumn<int>("width");
    // Holds the enum as an int; the test casts it back to PixelFormat.
    QTest::addColumn<int>("format");
    QTest::newRow("no row padding, 24 bpp bitmap") << 4 << int(PixelFormat24bppRGB);
    QTest::newRow("row padding, 24 bpp bitmap") << 5 << int(PixelFormat24bppRGB);
    QTest::newRow("row padding, 32 bpp bitmap") << 7 << int(PixelFormat32bppRGB);
}

void TestEncoders::bmpIs24BitBottomUp()
{
    QFETCH(int, width);
    QFETCH(int, format);
    const int height = 3;
    Image bitmap = Image::newBitmap(width, height, PixelFormat(format));
    QImage &pixels = bitmap.mutablePixels();
    for (int y = 0; y < height; ++y) {
        // Red changes with x only, green and blue with y only, and their ranges do not overlap (0
        // to 60, 100 to 102, 198 to 200), so swapped channels or flipped rows show up.
        for (int x = 0; x < width; ++x)
            pixels.setPixel(x, y, qRgb(10 * x, 100 + y, 200 - y));
    }

    const QByteArray bmp = encodeBmp(bitmap);
    // Rows are padded to a multiple of 4 bytes: width 4 gives 12 with no padding, 5 gives 15
    // rounded to 16, 7 gives 21 rounded to 24.
    const int stride = (width * 3 + 3) / 4 * 4;
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(le32(bmp, 2), quint32(bmp.size()));
    // The offset of the pixels is taken from the file, so the checks below follow whatever the
    // header states.
    const quint32 dataAt = le32(bmp, 10);
    QCOMPARE(le32(bmp, 14), 40u); // BITMAPINFOHEADER
    QCOMPARE(qint32(le32(bmp, 18)), width);
    QCOMPARE(qint32(le32(bmp, 22)), height); // positive: bottom-up
    QCOMPARE(le16(bmp, 26), quint16(1));     // planes
    QCOMPARE(le16(bmp, 28), quint16(24));    // bits per pixel
    QCOMPARE(le32(bmp, 30), 0u);             // BI_RGB, uncompressed
    // The last row is padded as well and nothing follows it: at width 5 the pixels take 3 * 16 =
    // 48 bytes.
    QCOMPARE(quint32(bmp.size()), dataAt + quint32(stride * height));
    // The first stored row is the bottom one, in blue, green, red order.
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const int at = int(dataAt) + row * stride + 3 * x;
            // The cast is needed where char is signed: a stored 200 would otherwise read as -56.
            QCOMPARE(quint8(bmp[at]), quint8(200 - y));
            QCOMPARE(quint8(bmp[at + 1]), quint8(100 + y));
            QCOMPARE(quint8(bmp[at + 2]), quint8(10 * x));
        }
    }
}

void TestEncoders::emptyImagesEncodeToNothing()
{
    QVERIFY(encodeJpeg(Image(), 75).isEmpty());
    QVERIFY(encodeBmp(Image()).isEmpty());
    // Loading bytes that are no picture still returns an Image, which must encode like the
    // default-constructed one.
    const Image broken =
        Image::load(writeFile(m_dir.path(), QStringLiteral("broken.jpg"), "not a picture"));
    QVERIFY(encodeJpeg(broken, 75).isEmpty());
}

QTEST_GUILESS_MAIN(TestEncoders)
#include "test_encoders.moc"
