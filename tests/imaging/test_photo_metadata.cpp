// SPDX-License-Identifier: GPL-3.0-or-later
// A photo's metadata carried into a new file: EXIF byte for byte but for the
// orientation and sizes, XMP changed likewise, the rest as it stood, all from
// the bytes read with the photo's header.
#include "fixture_jpeg.h"
#include "imaging/encoders.h"
#include "imaging/exif_orientation.h"
#include "imaging/exif_patch.h"
#include "imaging/image.h"
#include "imaging/jpeg_header.h"
#include "imaging/photo_metadata.h"
#include "imaging/scaled_draw.h"
#include "test_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <exiv2/exiv2.hpp>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#endif

using namespace testkit;
using imaging::Image;
using imaging::MetadataPart;
using imaging::MetadataParts;

namespace {

const QByteArray kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);

QByteArray xmpPacket(const QByteArray &properties)
{
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" " +
           properties + "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

// A maker note as Canon writes it: an IFD whose value offsets count from the
// start of the TIFF structure, so that it is only right where it stands
// (`at`, its own offset there).
QByteArray canonStyleMakerNote(bool bigEndian, quint32 at)
{
    QByteArray note;
    const auto put16 = [&](quint16 v) {
        note += bigEndian ? char(v >> 8) : char(v);
        note += bigEndian ? char(v) : char(v >> 8);
    };
    const auto put32 = [&](quint32 v) {
        put16(quint16(bigEndian ? v >> 16 : v));
        put16(quint16(bigEndian ? v : v >> 16));
    };
    put16(2);
    put16(0x0001); // camera settings: 8 SHORTs, out of line at an absolute offset
    put16(3);
    put32(8);
    put32(at + 30);
    put16(0x0004); // shot info: ISO and temperature, another absolute offset
    put16(3);
    put32(4);
    put32(at + 46);
    put32(0);
    for (int i = 0; i < 12; ++i)
        put16(quint16(400 + i));
    return note;
}

QByteArray app1ExifOf(const QByteArray &jpeg)
{
    for (const JpegSegment &segment : headerSegments(jpeg)) {
        if (segment.marker == 0xE1 && segment.body.startsWith(QByteArray("Exif\0\0", 6)))
            return segment.body;
    }
    return {};
}

QList<QByteArray> segmentBodies(const QByteArray &jpeg, quint8 marker)
{
    QList<QByteArray> bodies;
    for (const JpegSegment &segment : headerSegments(jpeg)) {
        if (segment.marker == marker)
            bodies.append(segment.body);
    }
    return bodies;
}

// `jpeg` with the metadata of the photo `source` as a conversion to `size` carries it.
imaging::MetadataOutcome carried(const QByteArray &source, QSize size, bool turned,
                                 bool profile = true)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.path(), "p.jpg", source);
    const Image photo = Image::load(path);
    JpegRecipe plain;
    plain.width = size.width();
    plain.height = size.height();
    return imaging::withMetadataOf(photo.headerSegments(), makeJpeg(plain),
                                   {size, turned, profile});
}

} // namespace

class TestPhotoMetadata : public QObject {
    Q_OBJECT
private slots:
    void exifPatchedInPlace_data();
    void exifPatchedInPlace();
    void exifNotWalkable();
    void xmpOrientationAndSizes();
    void oversizedXmpIsNamed();
    void iccChunksOutOfOrder();
    void iptcCommentsAndDensityAsTheyStood();
    void readsNothingButTheHeaderRead();
};

void TestPhotoMetadata::exifPatchedInPlace_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<bool>("longOrientation");
    QTest::addColumn<bool>("turned");
    QTest::newRow("Intel, SHORT, turned") << false << false << true;
    QTest::newRow("Motorola, SHORT, turned") << true << false << true;
    QTest::newRow("Intel, LONG, turned") << false << true << true;
    QTest::newRow("Motorola, LONG, turned") << true << true << true;
    QTest::newRow("Intel, kept as stored") << false << false << false;
}

// Every byte stays where it was, maker note included, but the values that
// must change: the orientations (a second one and the EXIF IFD's too) and
// the sizes; the thumbnail is unlinked.
void TestPhotoMetadata::exifPatchedInPlace()
{
    QFETCH(bool, bigEndian);
    QFETCH(bool, longOrientation);
    QFETCH(bool, turned);

    const auto orientation = [&](quint32 value) {
        return longOrientation ? longItem(0x0112, {value}) : shortItem(0x0112, {quint16(value)});
    };
    JpegRecipe thumb;
    const auto exifWith = [&](const QByteArray &note) {
        return buildExif({asciiItem(0x010F, "Canon"), longItem(0x0100, {4000}),
                          shortItem(0x0101, {3000}), orientation(6), orientation(6)},
                         {longItem(0xA002, {4000}), shortItem(0xA003, {3000}),
                          shortItem(0x0112, {6}), undefinedItem(0x927C, note),
                          shortItem(0x8827, {400})},
                         bigEndian, makeJpeg(thumb));
    };
    // Where the note lands, then the note that is right there.
    const QByteArray placeholder = canonStyleMakerNote(bigEndian, 0);
    const quint32 noteOffset = quint32(exifWith(placeholder).indexOf(placeholder) - 6);
    const QByteArray note = canonStyleMakerNote(bigEndian, noteOffset);
    const QByteArray source = exifWith(note);
    QVERIFY(!imaging::PropertyItems::parse(source).thumbnailJpeg().isEmpty());

    const QByteArray patched = imaging::patchedExif(source, {800, 600}, turned);
    QCOMPARE(patched.size(), source.size());
    // The maker note at the very offset it had, so its own offsets still hold.
    const qsizetype noteAt = source.indexOf(note);
    QVERIFY(noteAt > 0);
    QCOMPARE(patched.indexOf(note), noteAt);

    qsizetype changed = 0;
    for (qsizetype i = 0; i < source.size(); ++i)
        changed += source[i] != patched[i];
    // At most two bytes of each of the 4 sizes, 3 orientations and the link.
    QVERIFY2(changed <= 4 * 2 + 3 * 2 + 4, qPrintable(QString::number(changed)));

    const imaging::PropertyItems items = imaging::PropertyItems::parse(patched);
    const auto number = [&](quint32 tag) {
        const auto item = items.item(tag);
        if (!item)
            return -1;
        return item->value.size() >= 4 ? int(qFromLittleEndian<quint32>(item->value.constData()))
                                       : int(qFromLittleEndian<quint16>(item->value.constData()));
    };
    QCOMPARE(number(0x0112), turned ? 1 : 6);
    QCOMPARE(number(0x0100), 800);
    QCOMPARE(number(0x0101), 600);
    QCOMPARE(number(0xA002), 800);
    QCOMPARE(number(0xA003), 600);
    QCOMPARE(number(0x8827), 400);
    QCOMPARE(items.item(0x927C)->value, note);
    QVERIFY(items.thumbnailJpeg().isEmpty());

    // Every orientation entry, the second and the EXIF IFD's too, as exiv2 reads them.
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte *>(patched.constData()) + 6,
                              uint32_t(patched.size() - 6));
    int orientations = 0;
    for (const Exiv2::Exifdatum &datum : exif) {
        if (datum.tag() == 0x0112) {
            ++orientations;
            QCOMPARE(datum.toLong(), turned ? 1L : 6L);
        }
    }
    QCOMPARE(orientations, 3);
    // And the maker note's values, read through its own offsets.
    int shotInfo = 0;
    for (const Exiv2::Exifdatum &datum : exif) {
        if (datum.groupName() == "CanonSi" && datum.toLong() >= 408 && datum.toLong() <= 411)
            ++shotInfo;
    }
    QVERIFY(shotInfo > 0);
}

void TestPhotoMetadata::exifNotWalkable()
{
    QCOMPARE(imaging::patchedExif(QByteArray("Exif\0\0II*\0\xFF\xFF\0\0", 14), {8, 8}, true),
             QByteArray());
    QCOMPARE(imaging::patchedExif(QByteArray("Exif\0\0XX*\0\x08\0\0\0", 14), {8, 8}, true),
             QByteArray());
    // Named when it is left out; the rest still goes over.
    JpegRecipe recipe;
    recipe.rawApp1 = QByteArray("Exif\0\0II*\0\xFF\xFF\0\0", 14);
    recipe.segments = {{0xFE, "kept"}};
    const imaging::MetadataOutcome out = carried(makeJpeg(recipe), {64, 48}, false);
    QCOMPARE(out.dropped.toInt(), MetadataParts(MetadataPart::Exif).toInt());
    QCOMPARE(segmentBodies(out.jpeg, 0xFE), QList<QByteArray>{"kept"});
    QCOMPARE(imaging::metadataPartNames(MetadataPart::Exif | MetadataPart::Icc),
             (QStringList{"EXIF", "ICC"}));
}

void TestPhotoMetadata::xmpOrientationAndSizes()
{
    JpegRecipe recipe;
    recipe.width = 64;
    recipe.height = 48;
    const QByteArray packet =
        xmpPacket("tiff:Orientation=\"6\" tiff:ImageWidth=\"64\" tiff:ImageLength=\"48\" "
                  "dc:format=\"image/jpeg\"/>");
    recipe.segments = {{0xE1, kXmpId + packet}};
    const imaging::MetadataOutcome out = carried(makeJpeg(recipe), {24, 32}, true);
    QCOMPARE(out.dropped.toInt(), MetadataParts().toInt());
    const QList<QByteArray> app1 = segmentBodies(out.jpeg, 0xE1);
    QCOMPARE(app1.size(), 1);
    Exiv2::XmpData xmp;
    QCOMPARE(Exiv2::XmpParser::decode(xmp, app1[0].mid(kXmpId.size()).toStdString()), 0);
    QCOMPARE(xmp["Xmp.tiff.Orientation"].toLong(), 1L);
    QCOMPARE(xmp["Xmp.tiff.ImageWidth"].toLong(), 24L);
    QCOMPARE(xmp["Xmp.tiff.ImageLength"].toLong(), 32L);
    QCOMPARE(QString::fromStdString(xmp["Xmp.dc.format"].toString()), QStringLiteral("image/jpeg"));

    // Nothing to change: the packet as it was, to the byte.
    const imaging::MetadataOutcome same = carried(makeJpeg(recipe), {64, 48}, false);
    QCOMPARE(segmentBodies(same.jpeg, 0xE1), QList<QByteArray>{kXmpId + packet});
}

// A packet that must change and no longer fits one segment once written
// again is left out and named; EXIF goes over all the same.
void TestPhotoMetadata::oversizedXmpIsNamed()
{
    QByteArray keywords;
    for (int i = 0; keywords.size() < 64000; ++i)
        keywords += "<rdf:li>keyword " + QByteArray::number(i) + "</rdf:li>";
    const QByteArray packet = xmpPacket("tiff:Orientation=\"6\"><dc:subject><rdf:Bag>" + keywords +
                                        "</rdf:Bag></dc:subject></rdf:Description>");
    QVERIFY(kXmpId.size() + packet.size() <= 65533);
    JpegRecipe recipe;
    recipe.ifd0 = {asciiItem(0x010F, "Maker")};
    recipe.segments = {{0xE1, kXmpId + packet}};
    const imaging::MetadataOutcome out = carried(makeJpeg(recipe), {48, 64}, true);
    QCOMPARE(out.dropped.toInt(), MetadataParts(MetadataPart::Xmp).toInt());
    QCOMPARE(segmentBodies(out.jpeg, 0xE1).size(), 1);
    QVERIFY(!app1ExifOf(out.jpeg).isEmpty());
    QVERIFY(!decodeWithLibjpeg(out.jpeg).isNull());
}

// libjpeg puts chunks in the order of their numbers, so the photo decodes
// with its profile; the new file has it whole, its chunks in order.
void TestPhotoMetadata::iccChunksOutOfOrder()
{
    QByteArray profile;
    for (int i = 0; i < 150000; ++i)
        profile += char(i * 7);
    const QByteArray id("ICC_PROFILE\0", 12);
    constexpr int kChunk = 60000;
    JpegRecipe recipe;
    recipe.segments = {{0xE2, id + char(3) + char(3) + profile.mid(2 * kChunk)},
                       {0xE2, id + char(1) + char(3) + profile.mid(0, kChunk)},
                       {0xE2, id + char(2) + char(3) + profile.mid(kChunk, kChunk)}};
    const QByteArray source = makeJpeg(recipe);
    QCOMPARE(imaging::iccProfileOf(source), profile);

    const imaging::MetadataOutcome out = carried(source, {64, 48}, false);
    QCOMPARE(out.dropped.toInt(), MetadataParts().toInt());
    QCOMPARE(imaging::iccProfileOf(out.jpeg), profile);
    const QList<QByteArray> chunks = segmentBodies(out.jpeg, 0xE2);
    for (int i = 0; i < chunks.size(); ++i)
        QCOMPARE(int(chunks[i][12]), i + 1);

    // Not carried where the pixels were converted instead.
    QVERIFY(segmentBodies(carried(source, {64, 48}, false, false).jpeg, 0xE2).isEmpty());

    // A chunk missing: no profile, and the new file says it left one out.
    recipe.segments.removeLast();
    QCOMPARE(imaging::iccProfileOf(makeJpeg(recipe)), QByteArray());
    QCOMPARE(carried(makeJpeg(recipe), {64, 48}, false).dropped.toInt(),
             MetadataParts(MetadataPart::Icc).toInt());
}

void TestPhotoMetadata::iptcCommentsAndDensityAsTheyStood()
{
    // IPTC a strict reader refuses (a record beyond its length) goes over as it stood.
    const QByteArray iptc = QByteArray("Photoshop 3.0\0", 14) + "8BIM\x04\x04\0\0\0\0\0\x09" +
                            "\x1C\x02\x69\x00\xFFHead";
    JpegRecipe recipe;
    recipe.densityUnit = 1;
    recipe.xDensity = 300;
    recipe.yDensity = 300;
    recipe.segments = {{0xED, iptc}, {0xFE, "first"}, {0xFE, "second"}};
    const imaging::MetadataOutcome out = carried(makeJpeg(recipe), {64, 48}, false);
    QCOMPARE(out.dropped.toInt(), MetadataParts().toInt());
    QCOMPARE(segmentBodies(out.jpeg, 0xED), QList<QByteArray>{iptc});
    QCOMPARE(segmentBodies(out.jpeg, 0xFE), (QList<QByteArray>{"first", "second"}));
    const QByteArray jfif = segmentBodies(out.jpeg, 0xE0).value(0);
    QCOMPARE(jfif.mid(7, 5), QByteArray("\x01\x01\x2C\x01\x2C", 5));
    QVERIFY(!decodeWithLibjpeg(out.jpeg).isNull());
}

// A photo too large to be kept whole is read again for its decode; a FIFO
// swapped in by then is never opened (the decode fails at once), and the
// metadata still comes from the header read first.
void TestPhotoMetadata::readsNothingButTheHeaderRead()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 600;
    recipe.height = 400;
    recipe.pixels = noisyPhoto(600, 400);
    recipe.ifd0 = {asciiItem(0x010F, "Maker"), shortItem(0x0112, {6})};
    const QString path = writeJpeg(dir.path(), "big.jpg", recipe);
    QVERIFY(QFileInfo(path).size() > 64 * 1024);
    const Image photo = Image::load(path, Image::SmallFile::Keep);
    QVERIFY(!photo.isNull());

    QVERIFY(QFile::remove(path));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    Image bitmap = Image::newBitmap(40, 60, imaging::PixelFormat32bppRGB);
    imaging::Graphics graphics(bitmap);
    Image turned = photo;
    turned.rotateFlip(imaging::Rotate90FlipNone);
    QVERIFY(!graphics.drawImage(turned, QRect(0, 0, 40, 60), QRect(0, 0, 400, 600)));

    const imaging::MetadataOutcome out = imaging::withMetadataOf(
        photo.headerSegments(), imaging::encodeJpeg(bitmap, 75), {{40, 60}, true, true});
    QCOMPARE(out.dropped.toInt(), MetadataParts().toInt());
    const imaging::PropertyItems items = imaging::PropertyItems::parse(app1ExifOf(out.jpeg));
    QCOMPARE(items.item(0x010F)->value.left(5), QByteArray("Maker"));
#else
    QSKIP("FIFOs are a Unix matter");
#endif
}

QTEST_GUILESS_MAIN(TestPhotoMetadata)
#include "test_photo_metadata.moc"
