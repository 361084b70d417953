// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's options beyond the window, run as users run them: the
// program as a process, its outputs read back.
#include "fixture_jpeg.h"
#include "imaging/exif_orientation.h"
#include "imaging/image.h"
#include "program_run.h"
#include "test_helpers.h"

#include <QColorSpace>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <exiv2/exiv2.hpp>

#include <utility>

using namespace testkit;

namespace {

// A picture with a red block in its top-left corner, grey elsewhere.
QImage markedCorner(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    // Each side of the block is a quarter of the picture's side, rounded down: 256 x 160 gives
    // columns 0 to 63 and rows 0 to 39. Scaled to 80 x 50 that is about 20 x 12 pixels, wide
    // enough to hold the point redCorner samples at (8, 5).
    for (int y = 0; y < size.height() / 4; ++y)
        for (int x = 0; x < size.width() / 4; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

// The order is shared with the points array in redCorner, which casts an index straight to this
// type. Moving a name here without moving its point makes the orientation checks compare the wrong
// corners.
enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Looks at one pixel a tenth of the way in from each corner and returns the first that is red. For
// 80 x 50 the points are (8, 5), (71, 5), (8, 44) and (71, 44). Staying off the edge keeps the
// sample well inside the block that markedCorner paints.
Corner redCorner(const QImage &image)
{
    const int w = image.width(), h = image.height();
    const QPoint points[] = {{w / 10, h / 10},
                             {w - 1 - w / 10, h / 10},
                             {w / 10, h - 1 - h / 10},
                             {w - 1 - w / 10, h - 1 - h / 10}};
    for (int i = 0; i < 4; ++i) {
        // The limits are loose because the picture has been through JPEG and a resize, so 255, 0,
        // 0 does not come back exactly. The grey around the block, 128, fails the first test.
        if (qRed(image.pixel(points[i])) > 200 && qGreen(image.pixel(points[i])) < 80)
            return Corner(i);
    }
    return Corner(-1);
}

// Sampling factors (h, v) of the luma component in the frame header.
QPair<int, int> lumaSampling(const QByteArray &jpeg)
{
    // The offset is that of the 0xFF byte opening the frame header. Counting from it come the
    // marker (1), length (2, 3), precision (4), height (5, 6), width (7, 8), component count (9),
    // then the first component's id (10) and its factors (11).
    const qsizetype at = frameMarkerOffset(jpeg);
    if (at < 0 || at + 12 > jpeg.size())
        return {0, 0};
    // Both factors share one byte, horizontal in the high half: 0x21 gives h = 2 and v = 1. A
    // missing or cut header has already returned {0, 0}, which no row in jpegLayout_data expects.
    const auto factors = quint8(jpeg[at + 11]);
    return {factors >> 4, factors & 15};
}

// Every EXIF, XMP and IPTC value exiv2 reads in a file, "key=value", sorted.
QStringList metadataOf(const QString &path)
{
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    // The containers stay empty until this call, as opening the file only picks the handler for
    // its format.
    image->readMetadata();
    QStringList values;
    // The three containers have no common base class, so the lambda is generic. It relies on each
    // entry having key() and toString(), and a key that occurs twice yields two entries.
    const auto add = [&](const auto &data) {
        for (const auto &datum : data)
            values.append(QString::fromStdString(datum.key() + '=' + datum.toString()));
    };
    add(image->exifData());
    add(image->xmpData());
    add(image->iptcData());
    // With the order fixed, two files can be compared as lists even when their blocks are stored
    // in a different sequence. Repeated entries are kept, so losing one of two equal keys still
    // shows.
    values.sort();
    return values;
}

// Gives the second byte of the frame marker, 0xC0 for baseline and 0xC2 for progressive. 0 means
// that no frame header was found, and it matches no expected value.
quint8 frameMarker(const QByteArray &jpeg)
{
    const qsizetype at = frameMarkerOffset(jpeg);
    return at < 0 ? 0 : quint8(jpeg[at + 1]);
}

} // namespace

// Qt Test finds the tests as private slots and calls a test once for each row of the slot with the
// same name and _data at its end. Tests that write files make their own temporary directory and
// pass it as the program's working directory, so relative paths such as "out" land there and no
// state passes from one test to the next.
class TestTerminalOptions : public QObject {
    Q_OBJECT
private slots:
    void autoOrient_data();
    void autoOrient();
    void keepMetadata();
    void metadataLeftOutIsNamed();
    void stripGps_data();
    void stripGps();
    void jpegLayout_data();
    void jpegLayout();
    void optimizedTablesChangeNoPixel();
    void shrinkOnly();
    void keepTree();
    void dryRunWritesNothing();
    void threeShardsEqualOneRun();
    void helpByLocale_data();
    void helpByLocale();
    void messagesByLocale_data();
    void messagesByLocale();
};

// Builds 32 rows, eight orientations by four sets of options, so that turning the pixels and
// keeping the record are checked both apart and together. The case to guard is a picture turned
// once by the program and again by a viewer that trusts a stale record.
void TestTerminalOptions::autoOrient_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("corner");
    QTest::addColumn<int>("recorded"); // the output's EXIF orientation, 0 for no EXIF

    // A 256 x 160 photo at --longest 80; the stored top-left corner is red.
    struct Stored {
        const char *name;
        QSize upright;
        Corner corner;
    };
    // Row n - 1 describes orientation n, so the order matters. 256 x 160 with the longest side at
    // 80 scales by 0.3125 to 80 x 50, and orientations 5 to 8 swap the sides to 50 x 80. For 6,
    // showing the photo means a quarter turn clockwise, which takes the stored top-left corner to
    // the top right.
    const Stored stored[] = {
        {"1 upright", {80, 50}, TopLeft},         {"2 mirrored", {80, 50}, TopRight},
        {"3 upside down", {80, 50}, BottomRight}, {"4 flipped", {80, 50}, BottomLeft},
        {"5 transposed", {50, 80}, TopLeft},      {"6 turned left", {50, 80}, TopRight},
        {"7 transversed", {50, 80}, BottomRight}, {"8 turned right", {50, 80}, BottomLeft},
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const Stored &row = stored[orientation - 1];
        // Upright by default: nothing would say how to turn it otherwise.
        QTest::addRow("%s, default", row.name)
            << orientation << QStringList() << row.upright << int(row.corner) << 0;
        // Kept, and saying upright now.
        QTest::addRow("%s, keep metadata", row.name)
            << orientation << QStringList{"--keep-metadata"} << row.upright << int(row.corner) << 1;
        // With neither the turn nor the metadata, the output has the stored shape and corner
        // whatever the orientation was, and no EXIF is left to tell.
        QTest::addRow("%s, not turned", row.name)
            << orientation << QStringList{"--no-auto-orient"} << QSize(80, 50) << int(TopLeft) << 0;
        // As stored, and the record still says how to show it.
        QTest::addRow("%s, not turned, keep metadata", row.name)
            << orientation << QStringList{"--no-auto-orient", "--keep-metadata"} << QSize(80, 50)
            << int(TopLeft) << orientation;
    }
}

void TestTerminalOptions::autoOrient()
{
    QFETCH(int, orientation);
    QFETCH(QStringList, options);
    QFETCH(QSize, size);
    QFETCH(int, corner);
    QFETCH(int, recorded);

    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 256;
    recipe.height = 160;
    recipe.pixels = markedCorner({256, 160});
    recipe.colour = JpegRecipe::Colour::Rgb444;
    recipe.ifd0 = {shortItem(imaging::kOrientationTag, {quint16(orientation)})};
    const QString photo = writeJpeg(dir.path(), "p.jpg", recipe);

    // The row's options go between the fixed arguments and the photo, so the photo stays last and
    // an option with a value could not swallow it.
    const Run run =
        runProgram(QStringList{"--convert", "--longest", "80", "-q", "95", "-o", "out"} + options +
                       QStringList{photo},
                   dir.path());
    QCOMPARE(run.status, 0);
    // The output's name is the photo's position in the list, counted from 0, then an underscore
    // and its own file name. The other tests find their outputs by the same rule.
    const imaging::Image out = imaging::Image::load(dir.filePath("out/0_p.jpg"));
    QCOMPARE(out.size(), size);
    QCOMPARE(int(redCorner(out.pixels())), corner);
    // Without --keep-metadata the whole property list has to be empty, not just free of an
    // orientation. With it, the tag itself is looked up before its value is read, so a 1 must
    // really be stored in the file.
    if (recorded == 0) {
        QVERIFY(out.propertyItems().isEmpty());
    } else {
        QVERIFY(out.propertyItem(imaging::kOrientationTag));
        QCOMPARE(imaging::exifOrientation(out), recorded);
    }
}

// One photo carries EXIF with a thumbnail, XMP, IPTC, a comment and a colour profile through the
// conversion. The output is then read by three readers, the program's own, Qt's and exiv2, so a
// block written in a form that just one of them accepts does not pass. A second run without the
// option shows that the same data stays behind.
void TestTerminalOptions::keepMetadata()
{
    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 320;
    recipe.height = 240;
    // Orientation 6 makes this more than a copy: the pixels get turned, so values that describe
    // the stored picture have to be rewritten while the maker and model stay as they are.
    recipe.ifd0 = {asciiItem(0x010F, "Maker"), asciiItem(0x0110, "Model X"),
                   shortItem(imaging::kOrientationTag, {6})};
    // 0xA002 and 0xA003 record the stored width and height, 320 and 240. Neither is right for the
    // output, so a plain copy of the EXIF block would fail the checks further down.
    recipe.exifIfd = {asciiItem(0x9003, "2024:05:01 10:20:30"), shortItem(0x8827, {400}),
                      longItem(0xA002, {320}), longItem(0xA003, {240})};
    JpegRecipe thumb;
    thumb.width = 160;
    thumb.height = 120;
    recipe.exifThumbnail = makeJpeg(thumb);
    const QString photo = writeJpeg(dir.path(), "p.jpg", recipe);

    // XMP, IPTC, a comment and a colour profile, as a camera or editor leaves them.
    QColorSpace space(QColorSpace::SRgb);
    // The description is what tells this profile from an ordinary sRGB one when the output is read
    // back. It has to be set before iccProfile() builds the bytes.
    space.setDescription(QStringLiteral("Test profile"));
    const QByteArray icc = space.iccProfile();
    QVERIFY(!icc.isEmpty());
    {
        auto image = Exiv2::ImageFactory::open(photo.toStdString());
        // Reading first brings the EXIF that writeJpeg stored into memory. writeMetadata() writes
        // what the object holds, so without this step the photo would lose its EXIF before the
        // program ever saw it.
        image->readMetadata();
        Exiv2::XmpData xmp;
        xmp["Xmp.dc.creator"] = "Photographer";
        image->setXmpData(xmp);
        Exiv2::IptcData iptc;
        iptc["Iptc.Application2.Headline"] = "Headline";
        image->setIptcData(iptc);
        image->setComment("A comment");
        Exiv2::DataBuf profile(reinterpret_cast<const Exiv2::byte *>(icc.constData()),
                               long(icc.size()));
        image->setIccProfile(profile, false);
        // The setters above change the object in memory, and the file gets the new blocks here.
        // The run below must therefore come after this call.
        image->writeMetadata();
    }

    const Run run = runProgram(
        {"--convert", "--keep-metadata", "--longest", "100", "-o", "out", photo}, dir.path());
    QCOMPARE(run.status, 0);
    const QString written = dir.filePath("out/0_p.jpg");

    // EXIF read by the program's own reader.
    const imaging::Image source = imaging::Image::load(photo);
    const imaging::Image out = imaging::Image::load(written);
    // 320 x 240 is turned to 240 x 320 and then scaled so that the longer side is 100: 240 * 100 /
    // 320 = 75.
    QCOMPARE(out.size(), QSize(75, 100));
    for (const quint32 tag : {0x010F, 0x0110, 0x9003, 0x8827}) {
        // The source is checked first, so that a tag missing from both files cannot count as one
        // that was kept.
        QVERIFY(source.propertyItem(tag));
        QCOMPARE(out.propertyItem(tag), source.propertyItem(tag));
    }
    // Compares the text's seven bytes and leaves aside whatever follows them in the stored value,
    // such as a terminating zero.
    QCOMPARE(out.propertyItem(0x0110)->value.left(7), QByteArray("Model X"));
    // The source said 6. Now that the pixels themselves are upright, anything but 1 would make a
    // viewer turn them again.
    QCOMPARE(imaging::exifOrientation(out), 1);
    // The pixel dimensions are the new file's; the old thumbnail is gone.
    QCOMPARE(out.propertyItem(0xA002)->value, QByteArray("\x4B\0\0\0", 4));
    // The values are four-byte integers, lowest byte first: 0x4B is 75 for the width above, and
    // 0x64 is 100 for the height. The length is given because the literals contain zero bytes, at
    // which a plain string would end.
    QCOMPARE(out.propertyItem(0xA003)->value, QByteArray("\x64\0\0\0", 4));
    QVERIFY(out.propertyItems().thumbnailJpeg().isEmpty());

    // The colour profile, read by Qt's own JPEG reader.
    QImageReader reader(written);
    QCOMPARE(reader.read().colorSpace().description(), QStringLiteral("Test profile"));

    auto back = Exiv2::ImageFactory::open(written.toStdString());
    back->readMetadata();
    QCOMPARE(QString::fromStdString(back->xmpData()["Xmp.dc.creator"].toString()),
             QStringLiteral("Photographer"));
    QCOMPARE(QString::fromStdString(back->iptcData()["Iptc.Application2.Headline"].toString()),
             QStringLiteral("Headline"));
    QCOMPARE(QString::fromStdString(back->comment()), QStringLiteral("A comment"));

    // Without the option nothing of it reaches the new file.
    QCOMPARE(runProgram({"--convert", "-o", "plain", photo}, dir.path()).status, 0);
    const imaging::Image plain = imaging::Image::load(dir.filePath("plain/0_p.jpg"));
    QVERIFY(plain.propertyItems().isEmpty());
    // A JPEG without a profile is read with a colour space that has no ICC data, so a size of zero
    // shows that none was written.
    QVERIFY(!QImageReader(dir.filePath("plain/0_p.jpg")).read().colorSpace().iccProfile().size());
}

// XMP that must change and no longer fits its segment once written again:
// the photo is written all the same, with its EXIF, and the part left out is
// named on the terminal and in the report.
void TestTerminalOptions::metadataLeftOutIsNamed()
{
    QTemporaryDir dir;
    // A JPEG segment holds at most 65533 bytes besides its length field. Stopping just past 64000
    // leaves about 1500 for the signature and the XML around the keywords, so the photo itself is
    // valid and close to the limit.
    QByteArray keywords;
    for (int i = 0; keywords.size() < 64000; ++i)
        keywords += "<rdf:li>keyword " + QByteArray::number(i) + "</rdf:li>";
    JpegRecipe recipe;
    recipe.ifd0 = {asciiItem(0x010F, "Maker"), shortItem(imaging::kOrientationTag, {6})};
    // 0xE1 is the segment type that carries XMP. The signature's length is given as 29 to take in
    // the zero that ends it. The orientation of 6 appears here as well as in the EXIF, and it is
    // the value that turning the picture puts out of date.
    recipe.segments = {
        {0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
                   "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                   "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                   "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
                   "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" tiff:Orientation=\"6\">"
                   "<dc:subject><rdf:Bag>" +
                   keywords + "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>"}};
    const QString photo = writeJpeg(dir.path(), "p.jpg", recipe);

    const Run run = runProgram({"--convert", "--keep-metadata", "--longest", "64", "--report",
                                "r.json", "-o", "out", photo},
                               dir.path());
    // Leaving out a part of the metadata is a notice and not a failure, so the exit status stays
    // 0.
    QCOMPARE(run.status, 0);
    // The two streams are joined, which leaves open on which of them the notice appears. The test
    // fixes its words and its tag.
    const QString said = run.out + run.err;
    QVERIFY2(said.contains(QStringLiteral("注意：")) &&
                 said.contains(QStringLiteral("未能保留这些图片信息：XMP [metadata-dropped]")),
             qPrintable(said));
    const imaging::Image out = imaging::Image::load(dir.filePath("out/0_p.jpg"));
    // The output stands on its short side, so the photo was turned by its orientation even though
    // its XMP could not be kept.
    QCOMPARE(out.size(), QSize(48, 64));
    QCOMPARE(out.propertyItem(0x010F)->value.left(5), QByteArray("Maker"));

    // One photo was converted, so the report is a single JSON object and can be parsed whole.
    // threeShardsEqualOneRun reads longer reports line by line.
    const QJsonObject line = QJsonDocument::fromJson(readAll(dir.filePath("r.json"))).object();
    QCOMPARE(line.value("status").toString(), QStringLiteral("written"));
    QCOMPARE(line.value("reason").toString(), QStringLiteral("metadata-dropped"));
    // The whole list is compared, so naming the EXIF as dropped as well, which was in fact kept,
    // would fail.
    QCOMPARE(line.value("dropped").toArray().toVariantList(), QVariantList{"XMP"});
}

// The first two rows convert and differ in whether the place survives. The other two are refused
// with status 2 and check the message in both languages; stripGps returns early for them, so their
// placesKept value is not used.
void TestTerminalOptions::stripGps_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("placesKept");
    QTest::addColumn<QString>("message");

    const QString zh = QStringLiteral("zh_CN.UTF-8"), en = QStringLiteral("en_US.UTF-8");
    QTest::newRow("all kept") << QStringList{"--keep-metadata"} << zh << 0 << true << QString();
    QTest::newRow("the place left out")
        << QStringList{"--keep-metadata", "--strip-gps"} << zh << 0 << false << QString();
    QTest::newRow("without --keep-metadata, Chinese")
        << QStringList{"--strip-gps"} << zh << 2 << false
        << QString::fromUtf8("--strip-gps 只能与 --keep-metadata 一起使用");
    QTest::newRow("without --keep-metadata, English")
        << QStringList{"--strip-gps"} << en << 2 << false
        << QStringLiteral("--strip-gps goes with --keep-metadata only");
}

// A phone-style photo that says where it was taken three times over: EXIF
// GPS, XMP's GPS and city, IPTC's city. --strip-gps leaves out all of it,
// down to the bytes, and keeps every other value.
void TestTerminalOptions::stripGps()
{
    QFETCH(QStringList, options);
    QFETCH(QString, lang);
    QFETCH(int, status);
    QFETCH(bool, placesKept);
    QFETCH(QString, message);

    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 320;
    recipe.height = 240;
    // No orientation, pixel dimensions or thumbnail is put in here. keepMetadata shows that those
    // change on the way, and they would disturb the comparison of all values below.
    recipe.ifd0 = {asciiItem(0x010F, "Maker"), asciiItem(0x0110, "Model X")};
    recipe.exifIfd = {asciiItem(0x9003, "2024:05:01 10:20:30"), shortItem(0x8827, {400})};
    // Degrees, minutes and seconds as three fractions: 64, 8 and 123456789 / 10000000 =
    // 12.3456789. The long numerators give a byte pattern that will hardly turn up by chance, and
    // the items are kept in variables because their raw bytes are searched for in the output.
    const imaging::PropertyItem latitude =
        rationalItem(0x0002, {{64, 1}, {8, 1}, {123456789, 10000000}});
    const imaging::PropertyItem longitude =
        rationalItem(0x0004, {{21, 1}, {56, 1}, {987654321, 100000000}});
    // The references are given with a length of 2, so that the letter's terminating zero is part
    // of the value.
    recipe.gpsIfd = {byteItem(0x0000, {2, 3, 0, 0}), asciiItem(0x0001, QByteArray("N\0", 2)),
                     latitude, asciiItem(0x0003, QByteArray("W\0", 2)), longitude};
    // Places and other values sit side by side in one packet: the coordinates and the city have to
    // go, the headline and the creator have to stay. Dropping the packet whole would therefore
    // fail.
    recipe.segments = {
        {0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
                   "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                   "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                   "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                   "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
                   "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" "
                   "exif:GPSLatitude=\"64,8.2057N\" exif:GPSLongitude=\"21,56.9877W\" "
                   "photoshop:City=\"Reykjavik\" photoshop:Headline=\"Harbour\">"
                   "<dc:creator><rdf:Seq><rdf:li>Photographer</rdf:li></rdf:Seq></dc:creator>"
                   "</rdf:Description></rdf:RDF></x:xmpmeta>"}};
    const std::pair<const char *, const char *> datasets[] = {
        {"Iptc.Application2.City", "Reykjavik"},
        {"Iptc.Application2.Keywords", "harbour"},
        {"Iptc.Application2.Keywords", "boats"}};
    Exiv2::IptcData iptc;
    // Entries are added one at a time because Keywords occurs twice. Assigning through the key, as
    // keepMetadata does for its single headline, would overwrite "harbour" with "boats".
    for (const auto &[key, value] : datasets) {
        Exiv2::Iptcdatum datum{Exiv2::IptcKey(key)};
        datum.setValue(value);
        iptc.add(datum);
    }
    // Wraps the IPTC data in the resource block that a JPEG stores it in. The null pointer and the
    // zero say that there are no earlier blocks to merge it with.
    const Exiv2::DataBuf iim = Exiv2::Photoshop::setIptcIrb(nullptr, 0, iptc);
    // 0xED is the segment type for such blocks. The signature is 13 characters and a zero, hence
    // the length of 14.
    recipe.segments.append(
        {0xED, QByteArray("Photoshop 3.0\0", 14) +
                   QByteArray(reinterpret_cast<const char *>(iim.pData_), iim.size_)});
    const QString photo = writeJpeg(dir.path(), "p.jpg", recipe);
    const QStringList source = metadataOf(photo);
    // The three checks prove that the fixture really carries each kind of place. If one were
    // missing from the photo, its absence from the output would say nothing about --strip-gps.
    QVERIFY(source.contains("Exif.GPSInfo.GPSLatitudeRef=N"));
    QVERIFY(source.contains("Xmp.photoshop.City=Reykjavik"));
    QVERIFY(source.contains("Iptc.Application2.City=Reykjavik"));

    const Run run = runProgram(QStringList{"--convert"} + options +
                                   QStringList{"--longest", "100", "-o", "out", photo},
                               dir.path(), lang);
    // On a mismatch this prints what the program wrote to its error output, which a plain
    // comparison of two numbers would not show.
    QVERIFY2(run.status == status, qPrintable(run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A wrong combination of options must be refused before any work starts, so not even the
    // output folder may exist.
    if (status != 0) {
        QVERIFY(!QFileInfo::exists(dir.filePath("out")));
        return;
    }
    const QString written = dir.filePath("out/0_p.jpg");
    // The expected list is the source's own, less the places. An entry lost, altered or added
    // beyond that makes the lists differ.
    QStringList expected = source;
    if (!placesKept) {
        // Exif.Image.GPSTag is the pointer from the main directory to the GPS one, so it has to go
        // too. Prefixes that end in "=" match one exact key, the others a whole family of keys.
        expected.removeIf([](const QString &value) {
            return value.startsWith("Exif.GPSInfo.") || value.startsWith("Exif.Image.GPSTag=") ||
                   value.startsWith("Xmp.exif.GPS") || value.startsWith("Xmp.photoshop.City=") ||
                   value.startsWith("Iptc.Application2.City=");
        });
    }
    QCOMPARE(metadataOf(written), expected);

    // Nowhere in the bytes either: a reader that finds what exiv2 does not
    // finds no coordinate.
    const QByteArray bytes = readAll(written);
    // The row that keeps everything runs the same search and has to find all four patterns, which
    // shows that they would be found if they were there.
    for (const QByteArray &place :
         {latitude.value, longitude.value, QByteArray("64,8.2057N"), QByteArray("Reykjavik")})
        QCOMPARE(bytes.contains(place), placesKept);
}

// The marker is 0xC0 for baseline and 0xC2 for progressive. The factors 2 and 2 mean 4:2:0, 2 and
// 1 mean 4:2:2, and 1 and 1 mean 4:4:4. The first two rows fix where the default changes: a
// quality of 90 already gets full colour resolution.
void TestTerminalOptions::jpegLayout_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("marker");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");

    QTest::newRow("default below 90") << QStringList() << 75 << 0xC0 << 2 << 2;
    QTest::newRow("default from 90") << QStringList() << 90 << 0xC0 << 1 << 1;
    QTest::newRow("444") << QStringList{"--subsampling", "444"} << 75 << 0xC0 << 1 << 1;
    QTest::newRow("422") << QStringList{"--subsampling", "422"} << 75 << 0xC0 << 2 << 1;
    // At a quality of 95 the default would be 1 and 1, so this row shows that a subsampling that
    // is asked for wins over the one derived from the quality.
    QTest::newRow("420 at 95") << QStringList{"--subsampling", "420"} << 95 << 0xC0 << 2 << 2;
    QTest::newRow("progressive") << QStringList{"--progressive"} << 75 << 0xC2 << 2 << 2;
    QTest::newRow("progressive 422")
        << QStringList{"--progressive", "--subsampling", "422"} << 75 << 0xC2 << 2 << 1;
    QTest::newRow("optimized baseline") << QStringList{"--optimize"} << 75 << 0xC0 << 2 << 2;
}

void TestTerminalOptions::jpegLayout()
{
    QFETCH(QStringList, options);
    QFETCH(int, quality);
    QFETCH(int, marker);
    QFETCH(int, h);
    QFETCH(int, v);

    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 200;
    recipe.height = 150;
    const QString photo = writeJpeg(dir.path(), "p.jpg", recipe);
    const Run run = runProgram(
        QStringList{"--convert", "--longest", "100", "-q", QString::number(quality), "-o", "out"} +
            options + QStringList{photo},
        dir.path());
    QCOMPARE(run.status, 0);
    const QByteArray out = readAll(dir.filePath("out/0_p.jpg"));
    QCOMPARE(int(frameMarker(out)), marker);
    // The factors are read from the header bytes because a decoder brings each layout back to full
    // size, where the difference no longer shows.
    QCOMPARE(lumaSampling(out), qMakePair(h, v));
    // The output has to be readable by libjpeg as well as by the program's own loader, so a
    // mistake shared by its writer and its reader would still show.
    QVERIFY(!decodeWithLibjpeg(out).isNull());
    QCOMPARE(imaging::Image::load(dir.filePath("out/0_p.jpg")).size(), QSize(100, 75));
}

void TestTerminalOptions::optimizedTablesChangeNoPixel()
{
    // The same layout written with and without tables of its own: the
    // same picture in fewer bytes.
    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 400;
    recipe.height = 300;
    recipe.pixels = noisyPhoto(400, 300);
    const QString photo = writeJpeg(dir.path(), "p.jpg", recipe);
    // Both runs take these options, and the subsampling is fixed, so --optimize is the one setting
    // in which they differ. Each run gets its own folder because the file name would be the same.
    const QStringList common{"--convert", "--longest", "300", "--subsampling", "420"};
    QCOMPARE(runProgram(common + QStringList{"-o", "std", photo}, dir.path()).status, 0);
    QCOMPARE(runProgram(common + QStringList{"--optimize", "-o", "opt", photo}, dir.path()).status,
             0);
    const QByteArray standard = readAll(dir.filePath("std/0_p.jpg"));
    const QByteArray optimized = readAll(dir.filePath("opt/0_p.jpg"));
    QVERIFY2(optimized.size() < standard.size(),
             qPrintable(QStringLiteral("%1 vs %2").arg(optimized.size()).arg(standard.size())));
    // Huffman tables decide how the coefficients are packed and leave their values alone, so the
    // pixels have to match exactly, with no tolerance for loss.
    QCOMPARE(decodeWithLibjpeg(optimized), decodeWithLibjpeg(standard));
}

void TestTerminalOptions::shrinkOnly()
{
    QTemporaryDir dir;
    JpegRecipe small;
    small.width = 64;
    small.height = 48;
    JpegRecipe large;
    large.width = 320;
    large.height = 240;
    writeJpeg(dir.path(), "a_small.jpg", small);
    writeJpeg(dir.path(), "b_large.jpg", large);
    // Without --shrink-only the 64 x 48 photo would grow to fill the box at 160 x 120. The large
    // one goes from 320 x 240 to that same size, so the two outputs tell the cases apart.
    const Run run = runProgram({"--convert", "--fit", "160x160", "--shrink-only", "-o", "out",
                                "a_small.jpg", "b_large.jpg"},
                               dir.path());
    QCOMPARE(run.status, 0);
    // Re-encoded at its own size, not enlarged; the large one shrunk.
    QCOMPARE(imaging::Image::load(dir.filePath("out/0_a_small.jpg")).size(), QSize(64, 48));
    QCOMPARE(imaging::Image::load(dir.filePath("out/1_b_large.jpg")).size(), QSize(160, 120));
    // The small photo counts among the 2 written, and the bracket says how many of them kept their
    // own size. It is neither skipped nor a failure.
    QVERIFY2(run.err.contains(QStringLiteral("已写入 2 张（其中 1 张比规则尺寸小，按原尺寸写入）")),
             qPrintable(run.err));
}

void TestTerminalOptions::keepTree()
{
    QTemporaryDir dir;
    JpegRecipe recipe;
    QDir(dir.path()).mkpath("photos/2024/summer");
    QDir(dir.path()).mkpath("more");
    writeJpeg(dir.path() + "/photos", "a.jpg", recipe);
    writeJpeg(dir.path() + "/photos/2024", "b.jpg", recipe);
    writeJpeg(dir.path() + "/photos/2024/summer", "c.jpg", recipe);
    writeJpeg(dir.path() + "/more", "d.jpg", recipe);
    writeJpeg(dir.path(), "e.jpg", recipe);

    // The three inputs cover a folder, a folder with a trailing slash and a single file. The slash
    // makes no difference: d.jpg lands directly in "out", as does the file named by itself.
    const Run run = runProgram(
        {"--convert", "--keep-tree", "--longest", "32", "-o", "out", "photos", "more/", "e.jpg"},
        dir.path());
    QCOMPARE(run.status, 0);
    // Numbers and names as without the option; each folder given is the top.
    QCOMPARE(filesUnder(dir.filePath("out")),
             (QStringList{"0_a.jpg", "2024/1_b.jpg", "2024/summer/2_c.jpg", "3_d.jpg", "4_e.jpg"}));
}

void TestTerminalOptions::dryRunWritesNothing()
{
    QTemporaryDir dir;
    JpegRecipe recipe;
    // The stored photo is 320 x 200. Orientation 6 makes it 200 x 320, and with the longest side
    // at 160 it becomes the 100 x 160 printed below.
    recipe.width = 2560 / 8;
    recipe.height = 1600 / 8;
    recipe.ifd0 = {shortItem(imaging::kOrientationTag, {6})};
    QDir(dir.path()).mkpath("in/sub");
    writeJpeg(dir.path() + "/in", "a.jpg", recipe);
    writeJpeg(dir.path() + "/in/sub", "b.jpg", recipe);
    // The planned size can be right only if the orientation is read from each photo, so a dry run
    // has to open the inputs although it writes nothing.
    const Run run = runProgram({"--convert", "--dry-run", "--auto-orient", "--keep-tree",
                                "--longest", "160", "-o", "out", "in"},
                               dir.path());
    QCOMPARE(run.status, 0);
    // 2560 x 1600 turned by its orientation, scaled down by 8.
    QCOMPARE(run.out, QString::fromUtf8("in/a.jpg → out/0_a.jpg  100×160\n"
                                        "in/sub/b.jpg → out/sub/1_b.jpg  100×160\n"));
    // Not even the folder is made, although both printed lines name a path inside it.
    QVERIFY(!QFile::exists(dir.filePath("out")));
}

void TestTerminalOptions::threeShardsEqualOneRun()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("photos/x");
    // Eight photos do not divide evenly by three, so the shards differ in size. p0, p3 and p6 go
    // to the subfolder and the other five stay above it. The widths run from 64 to 120 in steps of
    // 8, so no two pictures are alike.
    for (int i = 0; i < 8; ++i) {
        JpegRecipe recipe;
        recipe.width = 64 + 8 * i;
        recipe.height = 48;
        writeJpeg(dir.path() + (i % 3 == 0 ? "/photos/x" : "/photos"),
                  QStringLiteral("p%1.jpg").arg(i), recipe);
    }
    const QStringList common{"--convert", "--longest", "40", "--jobs", "2", "--keep-tree"};
    QCOMPARE(runProgram(common + QStringList{"-o", "one", "photos"}, dir.path()).status, 0);
    int reported = 0;
    // The three shards write into the same folder, as parts of one job would, but each has a
    // report of its own, named after the shard's first digit. With a shared name, counting the
    // lines afterwards would not work.
    for (const char *shard : {"1/3", "2/3", "3/3"}) {
        const QString report = QStringLiteral("report-%1.json").arg(QChar(shard[0]));
        const Run run = runProgram(
            common + QStringList{"--shard", shard, "--report", report, "-o", "shards", "photos"},
            dir.path());
        QCOMPARE(run.status, 0);
        // A report has one JSON object on each line. Splitting at the line feeds leaves an empty
        // piece after the last one, which is skipped.
        for (const QByteArray &line : readAll(dir.filePath(report)).split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            QCOMPARE(entry.value("status").toString(), QStringLiteral("written"));
            // QJsonObject returns an undefined value for a missing key, and that is not null. The
            // key must therefore be there with null as its value, even when there is nothing to
            // explain.
            QVERIFY(entry.value("reason").isNull());
            QVERIFY(QFile::exists(dir.filePath(entry.value("output").toString())));
            ++reported;
        }
    }
    // Eight lines over three reports, together with the equal file lists below, mean that no photo
    // was left out and none was done twice.
    QCOMPARE(reported, 8);
    const QStringList files = filesUnder(dir.filePath("one"));
    QCOMPARE(files.size(), 8);
    // File names begin with the photo's number, so this holds only if a shard numbers its photos
    // by their place in the whole list and not within its own share.
    QCOMPARE(filesUnder(dir.filePath("shards")), files);
    for (const QString &file : files)
        QVERIFY2(readAll(dir.filePath("one/" + file)) == readAll(dir.filePath("shards/" + file)),
                 qPrintable(file));
}

// Both Chinese locales get the same texts, while German and C, for which the program is shown to
// have no texts of their own, get English. The expected errors end in a line feed, so comparing
// the start of the output fixes the whole first line.
void TestTerminalOptions::helpByLocale_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("error");

    QTest::newRow("Chinese") << "zh_CN.UTF-8" << QString::fromUtf8("用法：")
                             << QString::fromUtf8("jpegbatch：未知的选项“--size”\n");
    QTest::newRow("Chinese, Taiwan") << "zh_TW.UTF-8" << QString::fromUtf8("用法：")
                                     << QString::fromUtf8("jpegbatch：未知的选项“--size”\n");
    QTest::newRow("English") << "en_US.UTF-8"
                             << "Usage:"
                             << "jpegbatch: unknown option \"--size\"\n";
    QTest::newRow("German") << "de_DE.UTF-8"
                            << "Usage:"
                            << "jpegbatch: unknown option \"--size\"\n";
    QTest::newRow("C") << "C.UTF-8"
                       << "Usage:"
                       << "jpegbatch: unknown option \"--size\"\n";
}

void TestTerminalOptions::helpByLocale()
{
    QFETCH(QString, lang);
    QFETCH(QString, start);
    QFETCH(QString, error);

    const Run help = runProgram({"--help"}, QDir::tempPath(), lang);
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.startsWith(start), qPrintable(help.out.left(40)));
    // The option's name and its placeholder are the same in each language, so one check serves all
    // the rows.
    QVERIFY(help.out.contains(QStringLiteral("--shard I/N")));
    // A wrong option is answered with status 2 on the error output, whereas the help asked for
    // above goes to standard output with status 0.
    const Run wrong =
        runProgram({"--convert", "--size", "9", "-o", "o", "x"}, QDir::tempPath(), lang);
    QCOMPARE(wrong.status, 2);
    QVERIFY2(wrong.err.startsWith(error), qPrintable(wrong.err));
}

// Each situation appears in both languages with the same exit status: 3 for nothing to do, 1 for a
// photo that failed, 2 for wrong arguments and 0 for success. Scripts can rely on the status and
// on the bracketed tags, which do not change with the language.
void TestTerminalOptions::messagesByLocale_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QString zh = QStringLiteral("zh_CN.UTF-8"), en = QStringLiteral("en_US.UTF-8");
    QTest::newRow("nothing to convert, Chinese")
        << zh << "nothing" << 3 << QString::fromUtf8("没有可转换的图片");
    QTest::newRow("nothing to convert, English") << en << "nothing" << 3 << "No photos to convert";
    QTest::newRow("a failure with the system's reason, Chinese")
        << zh << "reason" << 1
        << QString::fromUtf8("无法写入：是一个目录（out/0_a.jpg） [cannot-write] [EISDIR]");
    QTest::newRow("a failure with the system's reason, English")
        << en << "reason" << 1 << "cannot write: is a folder (out/0_a.jpg) [cannot-write] [EISDIR]";
    QTest::newRow("too long a --custom, Chinese")
        << zh << "custom" << 2 << QString::fromUtf8("jpegbatch：--custom 的文字太长");
    QTest::newRow("too long a --custom, English")
        << en << "custom" << 2 << "jpegbatch: the --custom text is too long";
    QTest::newRow("outputs that replaced files, Chinese")
        << zh << "replaced" << 0
        << QString::fromUtf8("图片转换完成! 已写入 1 张（其中 1 张替换了同名的已有文件）。");
    QTest::newRow("outputs that replaced files, English")
        << en << "replaced" << 0
        << "Conversion done! 1 written (1 of them replaced a file of the same name).";
}

// Under an English locale no Chinese is left in what the terminal shows
// (the names here are all ASCII); under a Chinese one the program's own texts.
void TestTerminalOptions::messagesByLocale()
{
    QFETCH(QString, lang);
    QFETCH(QString, situation);
    QFETCH(int, status);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("in"));
    // For "nothing" the folder stays empty but does exist, so the program reports that there is
    // nothing to convert and not that an input is missing.
    if (situation != u"nothing")
        writeJpeg(dir.filePath("in"), "a.jpg", JpegRecipe{});
    QStringList arguments{"--convert", "-o", "out", "in"};
    // A folder is put exactly where the first output would go. Writing there fails with EISDIR,
    // which brings out the system's reason and its tag.
    if (situation == u"reason")
        QVERIFY(QDir(dir.path()).mkpath("out/0_a.jpg"));
    if (situation == u"custom")
        arguments << "--custom" << QString(250, u'a');
    // The first run creates out/0_a.jpg, and the same command below then finds it in the way and
    // replaces it.
    if (situation == u"replaced")
        QCOMPARE(runProgram(arguments, dir.path(), lang).status, 0);

    const Run run = runProgram(arguments, dir.path(), lang);
    QVERIFY2(run.status == status, qPrintable(run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (lang.startsWith(u"en")) {
        // Besides the Han characters, the ranges cover Chinese punctuation and full-width forms,
        // so a leftover "。" or "：" in an otherwise English line is caught too. The pattern is
        // static and so is built once for all the rows.
        static const QRegularExpression chinese(
            QStringLiteral("[\\p{Han}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]"));
        QVERIFY2(!run.err.contains(chinese), qPrintable(run.err));
        QVERIFY2(!run.out.contains(chinese), qPrintable(run.out));
    }
}

// Starts the tests with a QCoreApplication, so no display is needed. The class is declared in a
// source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestTerminalOptions)
#include "test_terminal_options.moc"
