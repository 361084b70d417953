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
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <utility>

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
const QByteArray kExtendedXmpId("http://ns.adobe.com/xmp/extension/\0", 35);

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
                                 bool profile = true, bool stripLocation = false)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.path(), "p.jpg", source);
    const Image photo = Image::load(path);
    JpegRecipe plain;
    plain.width = size.width();
    plain.height = size.height();
    return imaging::withMetadataOf(photo.headerSegments(), makeJpeg(plain),
                                   {size, turned, profile, stripLocation});
}

// Carried as --strip-gps carries it, the size kept.
imaging::MetadataOutcome withoutPlaces(const QByteArray &source)
{
    return carried(source, {64, 48}, false, true, true);
}

// Every EXIF value exiv2 reads in an APP1 body, by key.
QMap<QString, QString> exifValues(const QByteArray &app1Body)
{
    Exiv2::ExifData exif;
    if (app1Body.size() > 6)
        Exiv2::ExifParser::decode(exif,
                                  reinterpret_cast<const Exiv2::byte *>(app1Body.constData()) + 6,
                                  uint32_t(app1Body.size() - 6));
    QMap<QString, QString> values;
    for (const Exiv2::Exifdatum &datum : exif)
        values.insert(QString::fromStdString(datum.key()),
                      QString::fromStdString(datum.toString()));
    return values;
}

// Every IPTC dataset of a JPEG stream as exiv2 reads it, "key=value", in order.
QStringList iptcDatasets(const QByteArray &jpeg)
{
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(jpeg.constData()),
                                           long(jpeg.size()));
    image->readMetadata();
    QStringList datasets;
    for (const Exiv2::Iptcdatum &datum : image->iptcData())
        datasets.append(QString::fromStdString(datum.key() + '=' + datum.toString()));
    return datasets;
}

// An APP13 body: "Photoshop 3.0", a resolution resource, and the IPTC datasets given.
QByteArray photoshopSegment(const QList<std::pair<const char *, const char *>> &datasets,
                            const QByteArray &furtherResources = {})
{
    Exiv2::IptcData iptc;
    for (const auto &[key, value] : datasets) {
        Exiv2::Iptcdatum datum{Exiv2::IptcKey(key)};
        datum.setValue(value);
        iptc.add(datum);
    }
    const Exiv2::DataBuf block = Exiv2::Photoshop::setIptcIrb(nullptr, 0, iptc);
    const QByteArray resolution =
        QByteArray("8BIM\x03\xED\0\0\0\0\0\x10", 12) +
        QByteArray("\x01\x2C\0\0\0\x01\0\x01\x01\x2C\0\0\0\x01\0\x01", 16);
    return QByteArray("Photoshop 3.0\0", 14) + resolution + furtherResources +
           QByteArray(reinterpret_cast<const char *>(block.pData_), block.size_);
}

} // namespace

class TestPhotoMetadata : public QObject {
    Q_OBJECT
private slots:
    void exifPatchedInPlace_data();
    void exifPatchedInPlace();
    void exifNotWalkable();
    void gpsLeftOutInPlace_data();
    void gpsLeftOutInPlace();
    void exifWithoutGpsOrLeftOut_data();
    void exifWithoutGpsOrLeftOut();
    void xmpPlacesLeftOut();
    void iptcPlacesLeftOut_data();
    void iptcPlacesLeftOut();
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

enum GpsEntry { GpsFirst, GpsBetween, GpsLast };

void TestPhotoMetadata::gpsLeftOutInPlace_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<int>("entry");
    for (const bool bigEndian : {false, true}) {
        const char *order = bigEndian ? "Motorola" : "Intel";
        QTest::addRow("%s, GPS first in IFD0", order) << bigEndian << int(GpsFirst);
        QTest::addRow("%s, GPS between others", order) << bigEndian << int(GpsBetween);
        QTest::addRow("%s, GPS last in IFD0", order) << bigEndian << int(GpsLast);
    }
}

// No coordinate left in the bytes, and every other byte where it was but
// for IFD0's entries, which close up; exiv2 reads all the rest as before.
void TestPhotoMetadata::gpsLeftOutInPlace()
{
    QFETCH(bool, bigEndian);
    QFETCH(int, entry);

    const QList<imaging::PropertyItem> gps{
        byteItem(0x0000, {2, 3, 0, 0}),
        asciiItem(0x0001, QByteArray("N\0", 2)),
        rationalItem(0x0002, {{64, 1}, {8, 1}, {123456789, 10000000}}),
        asciiItem(0x0003, QByteArray("W\0", 2)),
        rationalItem(0x0004, {{21, 1}, {56, 1}, {987654321, 100000000}}),
        rationalItem(0x0006, {{4242, 100}}),
        asciiItem(0x001D, QByteArray("2023:11:30\0", 11))};
    // Entries are written in the order of their tags; GPSInfo is 0x8825.
    const imaging::PropertyItem title = byteItem(0x9C9B, {'T', 0, 'i', 0, 't', 0, 0, 0});
    QList<imaging::PropertyItem> ifd0, exifIfd;
    switch (entry) {
    case GpsFirst:
        ifd0 = {title, byteItem(0x9C9E, {'k', 0, 0, 0})};
        break;
    case GpsBetween:
        ifd0 = {asciiItem(0x010F, "Canon"), asciiItem(0x0110, "Model X"), title};
        exifIfd = {asciiItem(0x9003, "2024:05:01 10:20:30"), shortItem(0x8827, {400}),
                   undefinedItem(0x927C, QByteArray(40, '\x5A'))};
        break;
    case GpsLast:
        ifd0 = {asciiItem(0x010F, "Canon"), shortItem(0x0112, {6})};
        exifIfd = {shortItem(0x8827, {400})};
        break;
    }
    JpegRecipe thumb;
    const QByteArray source = buildExif(ifd0, exifIfd, bigEndian, makeJpeg(thumb), gps);

    const QByteArray out = imaging::withoutGps(source);
    QCOMPARE(out.size(), source.size());
    // The coordinates and the altitude as the body holds them, and the date.
    for (const imaging::PropertyItem &item : gps) {
        if (item.type != 5)
            continue;
        QByteArray value = item.value;
        if (bigEndian) {
            for (qsizetype at = 0; at < value.size(); at += 4)
                std::reverse(value.begin() + at, value.begin() + at + 4);
        }
        QVERIFY(source.contains(value));
        QVERIFY2(!out.contains(value), qPrintable(QString::number(item.tag)));
    }
    QVERIFY(source.contains("2023:11:30") && !out.contains("2023:11:30"));

    // What changed is IFD0's entries (at 8, after "Exif\0\0" and the TIFF
    // header) or became zeros.
    const qsizetype ifd0Start = 6 + 8;
    const quint16 count = bigEndian ? qFromBigEndian<quint16>(source.constData() + ifd0Start)
                                    : qFromLittleEndian<quint16>(source.constData() + ifd0Start);
    const qsizetype ifd0End = ifd0Start + 2 + 12 * count + 4;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] != out[i] && (i < ifd0Start || i >= ifd0End))
            QVERIFY2(out[i] == 0, qPrintable(QString::number(i)));
    }

    QMap<QString, QString> expected = exifValues(source);
    QVERIFY(expected.contains("Exif.GPSInfo.GPSLatitude"));
    QVERIFY(expected.contains("Exif.Thumbnail.JPEGInterchangeFormat"));
    for (auto key = expected.begin(); key != expected.end();) {
        key = key.key().startsWith("Exif.GPSInfo.") || key.key() == "Exif.Image.GPSTag"
                  ? expected.erase(key)
                  : std::next(key);
    }
    QCOMPARE(exifValues(out), expected);

    // Through a conversion, which unlinks the thumbnail as ever.
    JpegRecipe recipe;
    recipe.ifd0 = ifd0;
    recipe.exifIfd = exifIfd;
    recipe.gpsIfd = gps;
    recipe.exifThumbnail = makeJpeg(thumb);
    recipe.bigEndianExif = bigEndian;
    const imaging::MetadataOutcome converted = withoutPlaces(makeJpeg(recipe));
    QCOMPARE(converted.dropped.toInt(), MetadataParts().toInt());
    for (auto key = expected.begin(); key != expected.end();)
        key = key.key().startsWith("Exif.Thumbnail.") ? expected.erase(key) : std::next(key);
    QCOMPARE(exifValues(app1ExifOf(converted.jpeg)), expected);
}

void TestPhotoMetadata::exifWithoutGpsOrLeftOut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("kept"); // or else left out, and named

    const QList<imaging::PropertyItem> ifd0{asciiItem(0x010F, "Canon"), shortItem(0x0112, {6})};
    JpegRecipe thumb;
    QTest::newRow("no GPS, Intel") << buildExif(ifd0, {shortItem(0x8827, {400})}, false) << true;
    QTest::newRow("no GPS, Motorola") << buildExif(ifd0, {}, true, makeJpeg(thumb)) << true;
    QTest::newRow("GPS IFD beyond the body")
        << buildExif(ifd0 + QList{longItem(0x8825, {0xFFF0})}, {}, false) << false;
    QTest::newRow("GPS IFD on IFD0's entries")
        << buildExif(ifd0 + QList{longItem(0x8825, {8})}, {}, true) << false;
    // GPSLatitude (tag 2, 3 RATIONALs) aimed at IFD0.
    QByteArray aimed =
        buildExif(ifd0, {}, false, {}, {rationalItem(0x0002, {{1, 1}, {2, 1}, {3, 1}})});
    const QByteArray latitude("\x02\0\x05\0\x03\0\0\0", 8);
    aimed.replace(aimed.indexOf(latitude) + 8, 4, QByteArray("\x08\0\0\0", 4));
    QTest::newRow("GPS value on IFD0's entries") << aimed << false;
}

// A body without GPS goes over as patchedExif makes it, to the byte; one
// whose GPS cannot be found whole is left out rather than kept.
void TestPhotoMetadata::exifWithoutGpsOrLeftOut()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, kept);

    QCOMPARE(imaging::withoutGps(body), kept ? body : QByteArray());
    JpegRecipe recipe;
    recipe.rawApp1 = body;
    recipe.segments = {{0xFE, "kept"}};
    const imaging::MetadataOutcome out = withoutPlaces(makeJpeg(recipe));
    QCOMPARE(out.dropped.toInt(), kept ? 0 : MetadataParts(MetadataPart::Exif).toInt());
    QCOMPARE(app1ExifOf(out.jpeg),
             kept ? imaging::patchedExif(body, {64, 48}, false) : QByteArray());
    QCOMPARE(segmentBodies(out.jpeg, 0xFE), QList<QByteArray>{"kept"});
}

// Every GPS property and place field left out, also within structures; the
// rest as it was. The extended packet, which is not read, is left out and
// named.
void TestPhotoMetadata::xmpPlacesLeftOut()
{
    const QByteArray packet = xmpPacket(
        "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
        "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" "
        "xmlns:Iptc4xmpCore=\"http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/\" "
        "xmlns:Iptc4xmpExt=\"http://iptc.org/std/Iptc4xmpExt/2008-02-29/\" "
        "exif:GPSLatitude=\"64,8.1234N\" exif:GPSLongitude=\"21,56.9876W\" "
        "exif:GPSAltitude=\"4242/100\" exif:DateTimeOriginal=\"2024-05-01T10:20:30\" "
        "photoshop:City=\"Reykjavik\" photoshop:State=\"Hofudborgarsvaedid\" "
        "photoshop:Country=\"Iceland\" photoshop:Headline=\"Harbour\" "
        "Iptc4xmpCore:Location=\"Old Harbour\" Iptc4xmpCore:CountryCode=\"ISL\" "
        "dc:format=\"image/jpeg\">"
        "<dc:creator><rdf:Seq><rdf:li>Photographer</rdf:li></rdf:Seq></dc:creator>"
        "<Iptc4xmpExt:LocationCreated><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
        "<Iptc4xmpExt:City>Reykjavik</Iptc4xmpExt:City>"
        "<exif:GPSLatitude>64,8.1234N</exif:GPSLatitude></rdf:li></rdf:Bag>"
        "</Iptc4xmpExt:LocationCreated>"
        "<Iptc4xmpExt:LocationShown><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
        "<Iptc4xmpExt:Sublocation>Hallgrimskirkja</Iptc4xmpExt:Sublocation></rdf:li></rdf:Bag>"
        "</Iptc4xmpExt:LocationShown></rdf:Description>");
    const QByteArray extended = kExtendedXmpId + QByteArray(32, 'A') +
                                QByteArray("\0\0\0\x10\0\0\0\0", 8) + "<x:xmpmeta/>....";
    JpegRecipe recipe;
    recipe.segments = {{0xE1, kXmpId + packet}, {0xE1, extended}};
    const QByteArray source = makeJpeg(recipe);

    const imaging::MetadataOutcome out = withoutPlaces(source);
    QCOMPARE(out.dropped.toInt(), MetadataParts(MetadataPart::Xmp).toInt());
    const QList<QByteArray> app1 = segmentBodies(out.jpeg, 0xE1);
    QCOMPARE(app1.size(), 1);
    for (const char *place : {"64,8", "21,56", "4242", "Reykjavik", "Hofudborgarsvaedid", "Iceland",
                              "Old Harbour", "ISL", "Hallgrimskirkja"})
        QVERIFY2(!out.jpeg.contains(place), place);
    Exiv2::XmpData xmp;
    QCOMPARE(Exiv2::XmpParser::decode(xmp, app1[0].mid(kXmpId.size()).toStdString()), 0);
    QStringList keys;
    for (const Exiv2::Xmpdatum &datum : xmp)
        keys.append(QString::fromStdString(datum.key() + '=' + datum.toString()));
    keys.sort();
    QCOMPARE(keys, (QStringList{"Xmp.dc.creator=Photographer", "Xmp.dc.format=image/jpeg",
                                "Xmp.exif.DateTimeOriginal=2024-05-01T10:20:30",
                                "Xmp.photoshop.Headline=Harbour"}));
}

void TestPhotoMetadata::iptcPlacesLeftOut_data()
{
    QTest::addColumn<QByteArray>("segment");
    QTest::addColumn<QStringList>("datasets"); // what the new file holds
    QTest::addColumn<bool>("asItStood");
    QTest::addColumn<bool>("leftOut");

    QTest::newRow("places among others")
        << photoshopSegment({{"Iptc.Application2.Keywords", "harbour"},
                             {"Iptc.Application2.City", "Reykjavik"},
                             {"Iptc.Application2.SubLocation", "Old Harbour"},
                             {"Iptc.Application2.ProvinceState", "Hofudborgarsvaedid"},
                             {"Iptc.Application2.CountryCode", "ISL"},
                             {"Iptc.Application2.CountryName", "Iceland"},
                             {"Iptc.Application2.Keywords", "boats"},
                             {"Iptc.Application2.Headline", "Harbour"}})
        << QStringList{"Iptc.Application2.Keywords=harbour", "Iptc.Application2.Keywords=boats",
                       "Iptc.Application2.Headline=Harbour"}
        << false << false;
    QTest::newRow("no place") << photoshopSegment({{"Iptc.Application2.Keywords", "harbour"}})
                              << QStringList{"Iptc.Application2.Keywords=harbour"} << true << false;
    // A record beyond its length: exiv2 cannot say what it holds.
    QTest::newRow("IPTC a strict reader refuses")
        << QByteArray("Photoshop 3.0\0", 14) + QByteArray("8BIM\x04\x04\0\0\0\0\0\x09", 12) +
               QByteArray("\x1C\x02\x5A\x00\xFF"
                          "City",
                          9)
        << QStringList() << false << true;
    QTest::newRow("XMP among the resources")
        << photoshopSegment({{"Iptc.Application2.Keywords", "harbour"}},
                            QByteArray("8BIM\x04\x24\0\0\0\0\0\x04", 12) + "<x/>")
        << QStringList() << false << true;
}

// IPTC's place names left out through exiv2, the other datasets and
// resources kept; a segment exiv2 cannot read is left out and named.
void TestPhotoMetadata::iptcPlacesLeftOut()
{
    QFETCH(QByteArray, segment);
    QFETCH(QStringList, datasets);
    QFETCH(bool, asItStood);
    QFETCH(bool, leftOut);

    JpegRecipe recipe;
    recipe.segments = {{0xED, segment}};
    const imaging::MetadataOutcome out = withoutPlaces(makeJpeg(recipe));
    QCOMPARE(out.dropped.toInt(), leftOut ? MetadataParts(MetadataPart::Iptc).toInt() : 0);
    QCOMPARE(iptcDatasets(out.jpeg), datasets);
    const QList<QByteArray> app13 = segmentBodies(out.jpeg, 0xED);
    QCOMPARE(app13.size(), leftOut ? 0 : 1);
    if (asItStood)
        QCOMPARE(app13.value(0), segment);
    else if (!leftOut)
        QVERIFY(app13.value(0).contains(segment.mid(14, 28))); // the resolution resource
    for (const char *place : {"Reykjavik", "Old Harbour", "Hofudborgarsvaedid", "ISL", "Iceland"})
        QVERIFY2(!out.jpeg.contains(place), place);

    // Without the option it all goes over as it stood.
    QCOMPARE(segmentBodies(carried(makeJpeg(recipe), {64, 48}, false).jpeg, 0xED),
             QList<QByteArray>{segment});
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
