// SPDX-License-Identifier: GPL-3.0-or-later
// Metadata carried by many workers at once: every new file keeps its own
// photo's XMP (exiv2's XMP toolkit is shared by all of them). Run under
// ThreadSanitizer by scripts/sanitize.sh thread.
#include "convert/look_ahead.h"
#include "convert_test_helpers.h"
#include "fixture_jpeg.h"

#include <QTemporaryDir>
#include <QTest>

#include <exiv2/exiv2.hpp>

using namespace convert;

class TestMetadataWorkers : public QObject {
    Q_OBJECT
private slots:
    void eightWorkersKeepEveryPhotosXmp();
};

void TestMetadataWorkers::eightWorkersKeepEveryPhotosXmp()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    constexpr int kPhotos = 64;
    const QByteArray xmpId("http://ns.adobe.com/xap/1.0/\0", 29);
    QStringList photos;
    for (int i = 0; i < kPhotos; ++i) {
        testkit::JpegRecipe recipe;
        recipe.width = 48;
        recipe.height = 32;
        // Turned, so that each packet is read and written again.
        recipe.ifd0 = {testkit::shortItem(0x0112, {6})};
        recipe.segments = {
            {0xE1, xmpId +
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                       "<rdf:Description rdf:about=\"\" "
                       "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
                       "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" tiff:Orientation=\"6\" "
                       "xmp:Label=\"photo " +
                       QByteArray::number(i) + "\"/></rdf:RDF></x:xmpmeta>"}};
        photos.append(testkit::writeJpeg(dir.path(), QStringLiteral("%1.jpg").arg(i), recipe));
    }
    // Old enough that work prepared ahead is used.
    QVERIFY(converttest::ageFiles(photos));

    PhotoOptions options;
    options.keepMetadata = true;
    LookAhead lookAhead(SizeRule{SizeMode::LongerSide, 24, 24}, 75, 8, options);
    for (int n = 0; n < kPhotos; ++n) {
        lookAhead.reach(n, photos[n], photos.mid(n + 1, lookAhead.depth()));
        const PreparedPhoto prepared = lookAhead.take(n, photos[n]);
        QVERIFY(prepared.result.ok());
        QCOMPARE(prepared.result.metadataDropped.toInt(), 0);
        const auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(prepared.jpeg.constData()),
            long(prepared.jpeg.size()));
        image->readMetadata();
        Exiv2::XmpData &xmp = image->xmpData();
        QCOMPARE(QString::fromStdString(xmp["Xmp.xmp.Label"].toString()),
                 QStringLiteral("photo %1").arg(n));
        QCOMPARE(xmp["Xmp.tiff.Orientation"].toLong(), 1L);
        QCOMPARE(image->pixelWidth(), 16);
    }
}

QTEST_GUILESS_MAIN(TestMetadataWorkers)
#include "test_metadata_workers.moc"
