// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "info/property_text.h"

#include <QTemporaryDir>
#include <QTest>

using namespace testkit;
using imaging::Image;
using imaging::PropertyItem;
using info::ParseRational;
using info::PropertyText;
using info::ReadPropertyText;

namespace {

// Checks the path from an Exif item to text and from that text to a number. Table rows feed items
// built in memory to PropertyText. Further tests write such items into JPEG files, load them as an
// Image and look the texts up by tag with ReadPropertyText, then pass some of them on to
// ParseRational. Input that can't be used is expected to end as an empty text or as 0.0, not as an
// error.
PropertyItem rawItem(quint32 tag, quint16 type, const QByteArray &value)
{
    // The bytes go in unchecked, so a row can hold a value that doesn't fit its type, such as
    // seven bytes for a RATIONAL, which takes eight.
    return {tag, type, value};
}

} // namespace

// QtTest runs the private slots and finds the rows of a test by name: textOfAnItem takes them from
// textOfAnItem_data, so the two must be renamed together.
class TestPropertyText : public QObject {
    Q_OBJECT
private slots:
    void textOfAnItem_data();
    void textOfAnItem();
    void readFromPhotoFiles_data();
    void readFromPhotoFiles();
    void photoWithoutExif();
    void undecodableFile();
    void parseRational_data();
    void parseRational();

private:
    // Shared by the tests that need files, so each of them has to use file names of its own. The
    // folder goes away with the test object.
    QTemporaryDir m_dir;
};

void TestPropertyText::textOfAnItem_data()
{
    QTest::addColumn<PropertyItem>("item");
    QTest::addColumn<QString>("expected");

    // Only the first byte becomes text, and it is unsigned: 200 read as a signed byte would give
    // -56.
    QTest::newRow("BYTE") << byteItem(1, {200, 7}) << "200";
    QTest::newRow("BYTE empty") << rawItem(1, 1, {}) << "";
    QTest::newRow("ASCII") << asciiItem(272, "Canon EOS 40D") << "Canon EOS 40D";
    // The length is given because a QByteArray made from a plain literal would stop at the first
    // NUL: six letters and four NULs make 10.
    QTest::newRow("ASCII trailing NULs")
        << asciiItem(272, QByteArray("Camera\0\0\0\0", 10)) << "Camera";
    QTest::newRow("ASCII stops at first NUL") << asciiItem(272, QByteArray("ab\0cd", 5)) << "ab";
    QTest::newRow("ASCII without NUL ends with the value")
        << rawItem(272, 2, QByteArray("XYZ")) << "XYZ";
    QTest::newRow("ASCII empty") << rawItem(272, 2, QByteArray()) << "";
    QTest::newRow("ASCII UTF-8") << asciiItem(305, "佳能") << QString::fromUtf8("佳能");
    // A lone 0xAE is not valid UTF-8, so the whole value is read as Latin-1 instead.
    QTest::newRow("ASCII Latin-1 fallback")
        << rawItem(271, 2, QByteArray("Nikon\xAE\0", 7)) << QString::fromLatin1("Nikon\xAE");
    QTest::newRow("SHORT 400") << shortItem(34855, {400}) << "400";
    // All 16 bits are set here; read as a signed number this would be -1.
    QTest::newRow("SHORT 65535 never negative") << shortItem(34855, {65535}) << "65535";
    QTest::newRow("SHORT first value only") << shortItem(34855, {100, 200}) << "100";
    QTest::newRow("SHORT too short") << rawItem(34855, 3, QByteArray(1, '\x05')) << "";
    // The fraction keeps the numbers as stored and is not reduced to 14/5.
    QTest::newRow("RATIONAL 28/10") << rationalItem(33437, {{28, 10}}) << "28/10";
    QTest::newRow("RATIONAL 1/250") << rationalItem(33434, {{1, 250}}) << "1/250";
    QTest::newRow("RATIONAL first of three")
        << rationalItem(2, {{35, 1}, {40, 1}, {1234, 100}}) << "35/1";
    // Both words of a RATIONAL are read as signed 32-bit numbers, so 4294967295, with all bits
    // set, becomes -1. In the next row 2147483648 becomes the smallest such number, -2147483648.
    QTest::newRow("RATIONAL words are signed") << rationalItem(33434, {{4294967295u, 1}}) << "-1/1";
    QTest::newRow("RATIONAL 2147483648")
        << rationalItem(33434, {{2147483648u, 2147483648u}}) << "-2147483648/-2147483648";
    QTest::newRow("RATIONAL too short") << rawItem(33434, 5, QByteArray(7, '\x01')) << "";
    QTest::newRow("SRATIONAL -2/3") << srationalItem(37380, {{-2, 3}}) << "-2/3";
    QTest::newRow("SRATIONAL -1/3") << srationalItem(37380, {{-1, 3}}) << "-1/3";
    // From here on the types have no text at all: the values are long enough, yet the result is
    // empty because of the type code alone.
    QTest::newRow("LONG") << longItem(256, {4000}) << "";
    QTest::newRow("SLONG") << rawItem(256, 9, QByteArray(4, '\x01')) << "";
    QTest::newRow("UNDEFINED") << undefinedItem(37500, "0230") << "";
    QTest::newRow("unknown type") << rawItem(1, 99, QByteArray(8, '\x01')) << "";
}

void TestPropertyText::textOfAnItem()
{
    QFETCH(PropertyItem, item);
    QFETCH(QString, expected);
    // A null and an empty QString compare equal, so rows expecting "" accept either.
    QCOMPARE(PropertyText(item), expected);
}

void TestPropertyText::readFromPhotoFiles_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("Intel byte order") << false;
    QTest::newRow("Motorola byte order") << true;
}

// Every type code through a real file: the byte order of the file must not
// show in the texts.
void TestPropertyText::readFromPhotoFiles()
{
    QFETCH(bool, bigEndian);
    JpegRecipe fixture;
    fixture.bigEndianExif = bigEndian;
    // The items are spread over two directories, but ReadPropertyText is given only a tag, so the
    // lookup has to find it in either one.
    fixture.ifd0 = {
        asciiItem(271, QByteArray("Maker\0\0\0", 8)),
        asciiItem(272, QByteArray("Model X\0\0\0", 10)),
        rationalItem(282, {{72, 1}}),
        byteItem(0x0001, {200}),
        longItem(0x0100, {4000}),
    };
    // The hex bytes for tag 0x9201 are -1 and 3 with the low byte first. They are the same in both
    // rows, and -1/3 is expected whichever byte order the file has.
    fixture.exifIfd = {
        rationalItem(33434, {{1, 250}}),
        rationalItem(33437, {{28, 10}}),
        shortItem(34850, {3}),
        shortItem(34855, {65535}),
        asciiItem(36867, "2008:12:05 10:11:12"),
        srationalItem(37380, {{-2, 3}}),
        rationalItem(37386, {{4294967295u, 1}, {5, 1}}),
        rawItem(0x9201, 10, QByteArray::fromHex("ffffffff03000000")),
        undefinedItem(37500, "maker data"),
    };
    const Image image =
        Image::load(writeJpeg(m_dir.path(), QStringLiteral("exif-%1.jpg").arg(bigEndian), fixture));
    QVERIFY(!image.isNull());

    QCOMPARE(ReadPropertyText(image, 271), "Maker");
    QCOMPARE(ReadPropertyText(image, 272), "Model X");
    QCOMPARE(ReadPropertyText(image, 282), "72/1");
    QCOMPARE(ReadPropertyText(image, 0x0001), "200");
    QCOMPARE(ReadPropertyText(image, 0x0100), ""); // LONG
    QCOMPARE(ReadPropertyText(image, 33434), "1/250");
    QCOMPARE(ReadPropertyText(image, 33437), "28/10");
    QCOMPARE(ReadPropertyText(image, 34850), "3");
    QCOMPARE(ReadPropertyText(image, 34855), "65535");
    QCOMPARE(ReadPropertyText(image, 36867), "2008:12:05 10:11:12");
    QCOMPARE(ReadPropertyText(image, 37380), "-2/3");
    QCOMPARE(ReadPropertyText(image, 37386), "-1/1");
    QCOMPARE(ReadPropertyText(image, 0x9201), "-1/3");
    QCOMPARE(ReadPropertyText(image, 37500), ""); // UNDEFINED
    QCOMPARE(ReadPropertyText(image, 37383), ""); // absent

    // With false the fraction is turned over: 1/250 gives 250/1. With true it is divided as
    // written, giving 0.004.
    QCOMPARE(ParseRational(ReadPropertyText(image, 33434), false), 250.0);
    QCOMPARE(ParseRational(ReadPropertyText(image, 33434), true), 0.004);
    QCOMPARE(ParseRational(ReadPropertyText(image, 37380), true), -2.0 / 3.0);
    QCOMPARE(ParseRational(ReadPropertyText(image, 37386), true), -1.0);
}

void TestPropertyText::photoWithoutExif()
{
    const Image image = Image::load(writeJpeg(m_dir.path(), QStringLiteral("plain.jpg"), {}));
    // Needed because a null image gives empty texts as well: without this check the loop would
    // pass even if the photo had failed to load.
    QVERIFY(!image.isNull());
    for (const quint32 tag :
         {271u, 272u, 282u, 305u, 33434u, 33437u, 34850u, 34855u, 36867u, 37380u, 37383u, 37386u}) {
        QCOMPARE(ReadPropertyText(image, tag), "");
        // An absent tag yields 0.0 in both directions, the same number as a stored 0/1, so only
        // the text tells the two apart.
        QCOMPARE(ParseRational(ReadPropertyText(image, tag), true), 0.0);
        QCOMPARE(ParseRational(ReadPropertyText(image, tag), false), 0.0);
    }
}

void TestPropertyText::undecodableFile()
{
    const Image image = Image::load(writeFile(m_dir.path(), QStringLiteral("bad.jpg"), "nope"));
    QCOMPARE(ReadPropertyText(image, 272), "");
    // A default-made Image holds no photo and must answer like the file that failed to decode.
    QCOMPARE(ReadPropertyText(Image(), 272), "");
}

void TestPropertyText::parseRational_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<double>("expected");

    QTest::newRow("28/10 direct") << "28/10" << true << 2.8;
    QTest::newRow("1/250 reciprocal") << "1/250" << false << 250.0;
    QTest::newRow("1/250 direct") << "1/250" << true << 0.004;
    QTest::newRow("-1/3 direct") << "-1/3" << true << -1.0 / 3.0;
    QTest::newRow("-2/3 direct") << "-2/3" << true << -2.0 / 3.0;
    QTest::newRow("72/1") << "72/1" << true << 72.0;
    QTest::newRow("-1/1") << "-1/1" << true << -1.0;
    // A zero divisor gives 0.0 rather than infinity. The same holds for 0/1 turned over, where the
    // numerator becomes the divisor.
    QTest::newRow("10/0 direct") << "10/0" << true << 0.0;
    QTest::newRow("10/0 reciprocal") << "10/0" << false << 0.0;
    QTest::newRow("5/0 direct") << "5/0" << true << 0.0;
    QTest::newRow("0/0 direct") << "0/0" << true << 0.0;
    QTest::newRow("0/0 reciprocal") << "0/0" << false << 0.0;
    QTest::newRow("0/1 direct") << "0/1" << true << 0.0;
    QTest::newRow("0/1 reciprocal") << "0/1" << false << 0.0;
    // Plain floating-point division would give -0.0 here, which parseRational checks for
    // separately.
    QTest::newRow("0/-1 is not negative zero") << "0/-1" << true << 0.0;
    QTest::newRow("no slash") << "2.8" << true << 0.0;
    QTest::newRow("empty") << "" << true << 0.0;
    QTest::newRow("lone slash") << "/" << true << 0.0;
    QTest::newRow("blanks around") << "  28/10  " << true << 2.8;
    // Trimming covers control characters such as 0x01 too, which QString::trimmed() would leave in
    // place.
    QTest::newRow("control characters around") << "\t\r\n28/10\x01\x1f" << true << 2.8;
    // Each part may have blanks before its number but not after it: "28 " fails as a numerator
    // while " 10" is a valid denominator.
    QTest::newRow("blank before the slash") << "28 /10" << true << 0.0;
    QTest::newRow("blank after the slash") << "28/ 10" << true << 2.8;
    QTest::newRow("leading blanks of both parts") << "28/   10" << true << 2.8;
    QTest::newRow("plus sign") << "+28/+10" << true << 2.8;
    QTest::newRow("blank between sign and digits") << "- 1/3" << true << 0.0;
    QTest::newRow("second slash") << "1/2/3" << true << 0.0;
    QTest::newRow("empty numerator") << "/10" << true << 0.0;
    QTest::newRow("empty denominator") << "10/" << true << 0.0;
    QTest::newRow("sign alone") << "-/10" << true << 0.0;
    QTest::newRow("decimal point") << "2.8/1" << true << 0.0;
    // Only decimal digits count. Read as hexadecimal, 1C would be 28 and the result 2.8 instead of
    // 0.0.
    QTest::newRow("hexadecimal") << "$1C/10" << true << 0.0;
    QTest::newRow("hexadecimal 0x") << "0x1C/10" << true << 0.0;
    // QChar::isDigit() accepts these characters, so the digits have to be tested against ASCII 0
    // to 9.
    QTest::newRow("full-width digits") << QString::fromUtf8("２８/10") << true << 0.0;
    QTest::newRow("int32 maximum") << "2147483647/1" << true << 2147483647.0;
    QTest::newRow("int32 minimum") << "-2147483648/1" << true << -2147483648.0;
    // A part outside the signed 32-bit range makes the result 0.0; it is neither wrapped nor
    // clamped to the limit.
    QTest::newRow("above int32") << "2147483648/1" << true << 0.0;
    QTest::newRow("below int32") << "-2147483649/1" << true << 0.0;
    QTest::newRow("very long number") << "99999999999999999999999/1" << true << 0.0;
    // Leading zeros don't switch to octal, where 010 would be 8.
    QTest::newRow("leading zeros") << "0028/010" << true << 2.8;
}

void TestPropertyText::parseRational()
{
    QFETCH(QString, text);
    QFETCH(bool, direct);
    QFETCH(double, expected);
    const double result = ParseRational(text, direct);
    // QCOMPARE allows doubles a tiny relative difference, but none against zero, so rows expecting
    // 0.0 need a true zero.
    QCOMPARE(result, expected);
    // Fails only for -0.0, which QCOMPARE treats as equal to 0.0.
    QVERIFY(!std::signbit(result) || result != 0);
}

QTEST_GUILESS_MAIN(TestPropertyText)
#include "test_property_text.moc"
