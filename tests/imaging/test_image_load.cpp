#include "fixture_jpeg.h"
#include "imaging/image.h"

#include <QTemporaryDir>
#include <QTest>

using namespace testkit;
using imaging::Image;

class TestImageLoad : public QObject {
    Q_OBJECT
private slots:
    void sizeComesFromTheHeader();
    void exifItemsInBothByteOrders_data();
    void exifItemsInBothByteOrders();
    void notAnImageGivesAnEmptyImage();

private:
    QTemporaryDir m_dir;
};

void TestImageLoad::sizeComesFromTheHeader()
{
    JpegSpec spec;
    spec.width = 123;
    spec.height = 45;
    const QString path = writeJpeg(m_dir.path(), QStringLiteral("照片.jpg"), spec);
    const Image image = Image::load(path);
    QCOMPARE(image.width(), 123);
    QCOMPARE(image.height(), 45);
    QCOMPARE(image.pixels().size(), QSize(123, 45));
}

void TestImageLoad::exifItemsInBothByteOrders_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("Intel") << false;
    QTest::newRow("Motorola") << true;
}

void TestImageLoad::exifItemsInBothByteOrders()
{
    QFETCH(bool, bigEndian);
    JpegSpec spec;
    spec.ifd0 = {asciiItem(272, QByteArray("Camera\0\0", 8))};
    spec.exifIfd = {rationalItem(33434, {{1, 250}}), shortItem(34855, {400})};
    spec.bigEndianExif = bigEndian;
    const Image image = Image::load(writeJpeg(m_dir.path(), QStringLiteral("exif.jpg"), spec));
    QCOMPARE(image.propertyItem(272)->value, QByteArray("Camera\0\0", 8));
    QCOMPARE(*image.propertyItem(33434), rationalItem(33434, {{1, 250}}));
    QCOMPARE(*image.propertyItem(34855), shortItem(34855, {400}));
    QVERIFY(!image.propertyItem(33437));
}

void TestImageLoad::notAnImageGivesAnEmptyImage()
{
    const Image image = Image::load(writeFile(m_dir.path(), QStringLiteral("x.jpg"), "hello"));
    QVERIFY(image.isNull());
    QCOMPARE(image.width(), 0);
    QVERIFY(Image::load(m_dir.filePath(QStringLiteral("missing.jpg"))).isNull());
}

QTEST_GUILESS_MAIN(TestImageLoad)
#include "test_image_load.moc"
