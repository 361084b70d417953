// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_jpeg.h"
#include "imaging/image.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace testkit;
using imaging::Image;
using imaging::PropertyItem;
using imaging::PropertyItems;
using Items = QList<PropertyItem>;

namespace {

// A little-endian TIFF written entry by entry, for EXIF no camera would
// write. Offsets are from the start of the TIFF header.
class RawTiff {
public:
    // The header is 49 49 2A 00 08 00 00 00: the mark for little-endian and a first-IFD offset of
    // 8, which is the header's own length. The first addIfd must therefore come straight after
    // construction, before any append, or the header would point at other data.
    RawTiff() { m_bytes = QByteArray("II*\0", 4) + le32(8); }

    // qToLittleEndian gives the same bytes on a host of either byte order, and the returned
    // QByteArray copies them out of the local buffer.
    static QByteArray le16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        return {b, 2};
    }
    static QByteArray le32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        return {b, 4};
    }
    // Takes 12 bytes once written: 2 + 2 + 4 + 4. The offsets worked out by hand in the malformed
    // rows rely on that size.
    struct Entry {
        quint16 tag;
        quint16 type;
        quint32 count;
        QByteArray field; // four bytes: the value or its offset
    };
    // Appends an IFD and returns its offset.
    int addIfd(const QList<Entry> &entries, quint32 next = 0)
    {
        // Taken before anything is written, so it is where the entry count will sit. An IFD of n
        // entries fills 2 + 12n + 4 bytes; with one entry, an IFD at 8 ends at 26, where the next
        // append lands.
        const int at = int(m_bytes.size());
        m_bytes += le16(quint16(entries.size()));
        // leftJustified pads a short field with NULs, so "Cam" is stored as 43 61 6D 00, but it
        // does not cut a long one. A field over four bytes would push every later entry out of
        // place.
        for (const Entry &e : entries)
            m_bytes += le16(e.tag) + le16(e.type) + le32(e.count) + e.field.leftJustified(4, '\0');
        // The link to the following IFD; 0 ends the chain.
        m_bytes += le32(next);
        return at;
    }
    // For values too long for an entry. The returned offset counts from the TIFF header, the form
    // an entry's field needs.
    int append(const QByteArray &data)
    {
        const int at = int(m_bytes.size());
        m_bytes += data;
        return at;
    }
    // The six identifier bytes go in front only here, so they do not count in any TIFF offset. The
    // explicit length is needed because the literal contains NULs.
    QByteArray app1() const { return QByteArray("Exif\0\0", 6) + m_bytes; }
    // Writable, so a test can damage bytes that are already laid down, such as the IFD offset in
    // the header.
    QByteArray &bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The control item: tests place it beside the item under test to show that neighbouring entries
// still read correctly. The length of 4 keeps the NUL as part of the value.
const PropertyItem kModel = asciiItem(272, QByteArray("Cam\0", 4));

} // namespace

class TestPropertyItems : public QObject {
    Q_OBJECT
private slots:
    void everyTypeCodeInBothByteOrders_data();
    void everyTypeCodeInBothByteOrders();
    void itemsAreKeptAsStored();
    void itemSizeCountsRecordAndValue();
    void noExifGivesNoItems();
    void malformedExifNeverBreaksTheImage_data();
    void malformedExifNeverBreaksTheImage();

private:
    // Shared by all the tests and deleted with the object. A test that writes the same file name
    // again replaces the earlier file.
    QTemporaryDir m_dir;
};

void TestPropertyItems::everyTypeCodeInBothByteOrders_data()
{
    QTest::addColumn<PropertyItem>("item");
    // Chooses where the fixture stores the item: true for the EXIF sub-IFD, false for IFD0 after
    // the model.
    QTest::addColumn<bool>("inExifIfd");
    // Values of four bytes or less sit in the entry; longer ones elsewhere.
    QTest::newRow("1 byte") << byteItem(0x9999, {7}) << false;
    // Six bytes, so the entry has to hold an offset. The 255 would show a byte being treated as
    // signed.
    QTest::newRow("1 bytes, out of line") << byteItem(0x9999, {1, 2, 3, 4, 5, 255}) << false;
    QTest::newRow("2 ascii") << asciiItem(271, QByteArray("Maker\0", 6)) << false;
    QTest::newRow("2 ascii, no NUL") << asciiItem(305, "abc") << false;
    QTest::newRow("3 short") << shortItem(34855, {400}) << true;
    // 258 is 0x0102, whose two bytes differ, so a missed or doubled byte swap changes the value.
    // 65535 is the largest a short can hold.
    QTest::newRow("3 shorts") << shortItem(34855, {65535, 1, 258}) << true;
    QTest::newRow("4 long") << longItem(0xA002, {4000}) << true;
    QTest::newRow("4 longs") << longItem(0xA002, {0xFFFFFFFF, 0x01020304}) << true;
    QTest::newRow("5 rational") << rationalItem(33434, {{1, 250}}) << true;
    // A zero denominator must come through as stored; nothing may divide or reduce the fraction on
    // the way.
    QTest::newRow("5 rationals") << rationalItem(282, {{72, 1}, {4294967295u, 3}, {0, 0}}) << false;
    QTest::newRow("7 undefined") << undefinedItem(0x9000, "0230") << true;
    QTest::newRow("7 undefined, long") << undefinedItem(0x927C, QByteArray(40, '\x5A')) << true;
    // Two shorts make exactly four bytes, the largest value that still fits in the entry.
    QTest::newRow("8 signed short") << sshortItem(0x9998, {-2, 300}) << false;
    QTest::newRow("9 signed long") << slongItem(0x9997, {-5}) << false;
    QTest::newRow("9 signed longs") << slongItem(0x9997, {-1, 70000, -70000}) << false;
    QTest::newRow("10 signed rational") << srationalItem(37380, {{-1, 3}}) << true;
    QTest::newRow("10 signed rationals") << srationalItem(37380, {{-2, 3}, {5, -7}}) << true;
}

void TestPropertyItems::everyTypeCodeInBothByteOrders()
{
    QFETCH(PropertyItem, item);
    QFETCH(bool, inExifIfd);
    // The same expected item serves both orders, so the value bytes handed out must not depend on
    // the byte order of the file.
    for (bool bigEndian : {false, true}) {
        JpegRecipe fixture;
        fixture.ifd0 = {kModel};
        if (inExifIfd)
            fixture.exifIfd = {item};
        else
            fixture.ifd0.append(item);
        fixture.bigEndianExif = bigEndian;
        const Image image =
            Image::load(writeJpeg(m_dir.path(), QStringLiteral("items.jpg"), fixture));
        const auto found = image.propertyItem(item.tag);
        // Ends the test if the tag is missing, before the lines below dereference the result.
        QVERIFY2(found, bigEndian ? "Motorola" : "Intel");
        QCOMPARE(found->tag, item.tag);
        QCOMPARE(found->type, item.type);
        // Compared as hex so that a failure prints readable bytes.
        QCOMPARE(found->value.toHex(), item.value.toHex());
        QCOMPARE(*image.propertyItem(272), kModel);
    }
}

void TestPropertyItems::itemsAreKeptAsStored()
{
    // A private tag, a tag in an IFD the standard does not put it in, and a
    // type the standard does not give that tag: all reported as written.
    JpegRecipe fixture;
    fixture.ifd0 = {kModel, shortItem(0xC4A5, {9}), rationalItem(33434, {{1, 60}}),
                    shortItem(282, {72})};
    fixture.exifIfd = {asciiItem(36867, "2024:01:02 03:04:05"), shortItem(0x8830, {1})};
    fixture.bigEndianExif = true;
    const Image image = Image::load(writeJpeg(m_dir.path(), QStringLiteral("odd.jpg"), fixture));
    QCOMPARE(*image.propertyItem(0xC4A5), shortItem(0xC4A5, {9}));
    QCOMPARE(*image.propertyItem(33434), rationalItem(33434, {{1, 60}}));
    QCOMPARE(*image.propertyItem(282), shortItem(282, {72}));
    QCOMPARE(*image.propertyItem(36867), asciiItem(36867, "2024:01:02 03:04:05"));
    QCOMPARE(*image.propertyItem(0x8830), shortItem(0x8830, {1}));
    // Four items from IFD0 and two from the EXIF IFD. The pointer that links the two IFDs is not
    // reported as an item.
    QCOMPARE(image.propertyItems().tags().size(), 6);
}

void TestPropertyItems::itemSizeCountsRecordAndValue()
{
    JpegRecipe fixture;
    fixture.ifd0 = {asciiItem(272, QByteArray("Model X\0", 8))};
    fixture.exifIfd = {rationalItem(33437, {{28, 10}})};
    const Image image = Image::load(writeJpeg(m_dir.path(), QStringLiteral("size.jpg"), fixture));
    // "Model X" with its NUL is 8 bytes; the single rational below is also 8, two 32-bit numbers.
    QCOMPARE(image.propertyItemSize(272), imaging::kPropertyItemRecordSize + 8);
    QCOMPARE(image.propertyItemSize(33437), imaging::kPropertyItemRecordSize + 8);
    // An absent tag gives 0, not the bare record size, so 0 can be told apart from an item with an
    // empty value.
    QCOMPARE(image.propertyItemSize(33434), 0);
}

void TestPropertyItems::noExifGivesNoItems()
{
    JpegRecipe fixture;
    const Image image = Image::load(writeJpeg(m_dir.path(), QStringLiteral("plain.jpg"), fixture));
    QVERIFY(!image.isNull());
    QVERIFY(image.propertyItems().isEmpty());
    QCOMPARE(image.propertyItemSize(272), 0);
    // The parser must also accept input with no bytes at all, not even the identifier.
    QVERIFY(PropertyItems::parse({}).isEmpty());
}

void TestPropertyItems::malformedExifNeverBreaksTheImage_data()
{
    QTest::addColumn<QByteArray>("app1");
    QTest::addColumn<QList<quint32>>("kept"); // tags that must still be read

    // The count of 4 includes the NUL that addIfd adds as padding after "Cam".
    const RawTiff::Entry model{272, 2, 4, "Cam"};
    const QList<quint32> none;
    const QList<quint32> onlyModel{272};

    const QByteArray valid = buildExif({kModel}, {rationalItem(33434, {{1, 250}})}, false);
    QTest::newRow("cut inside the sub-IFD") << valid.left(valid.size() - 10) << onlyModel;
    // Six identifier and eight header bytes leave six for IFD0, less than a count and one entry (2
    // + 12), so not even the model can be read.
    QTest::newRow("cut inside IFD0") << valid.left(20) << none;
    QTest::newRow("only the identifier") << QByteArray("Exif\0\0", 6) << none;
    QTest::newRow("bad byte order mark") << QByteArray("Exif\0\0XX*\0\x08\0\0\0", 14) << none;

    {
        RawTiff tiff;
        // Overwrites header bytes 4 to 7. The IFD added next still lies at 8 and is well formed,
        // but the header no longer leads to it.
        tiff.bytes().replace(4, 4, RawTiff::le32(0xFFFFFF00));
        tiff.addIfd({model});
        QTest::newRow("IFD0 offset out of range") << tiff.app1() << none;
    }
    {
        RawTiff tiff;
        // Twenty characters cannot fit in the field, so it is read as an offset, here far outside
        // the data.
        tiff.addIfd({model, {305, 2, 20, RawTiff::le32(0xFFFF0000)}});
        QTest::newRow("value offset out of range") << tiff.app1() << onlyModel;
    }
    {
        RawTiff tiff;
        // The whole TIFF is 8 + 2 + 24 + 4 = 38 bytes, so 4000 looks plausible as an offset but
        // lies past the end.
        tiff.addIfd({model, {282, 5, 1, RawTiff::le32(4000)}});
        QTest::newRow("value past the end") << tiff.app1() << onlyModel;
    }
    {
        RawTiff tiff;
        // The offset is valid; it is the length, nearly 8 GiB of shorts, that has to be rejected
        // before anything is allocated or copied.
        tiff.addIfd({model, {0x9999, 3, 0xFFFFFFFF, RawTiff::le32(8)}});
        QTest::newRow("huge count") << tiff.app1() << onlyModel;
    }
    {
        RawTiff tiff;
        // 0x20000000 rationals of 8 bytes make 2^32, which wraps to 0 in 32 bits. A size worked
        // out that way would pass a bounds check.
        tiff.addIfd({model, {282, 5, 0x20000000, RawTiff::le32(8)}});
        QTest::newRow("count overflowing the size") << tiff.app1() << onlyModel;
    }
    {
        RawTiff tiff;
        tiff.addIfd({model, {0x9999, 13, 1, RawTiff::le32(1)}});
        QTest::newRow("unknown type code") << tiff.app1() << onlyModel;
    }
    {
        RawTiff tiff;
        tiff.addIfd({model}, 8); // IFD1 is IFD0 again
        QTest::newRow("next IFD loops back") << tiff.app1() << onlyModel;
    }
    {
        RawTiff tiff;
        // Following the pointer leads back to the IFD being read, so a reader that does not stop
        // at a visited IFD would recurse without end.
        tiff.addIfd({model, {0x8769, 4, 1, RawTiff::le32(8)}}); // sub-IFD is IFD0
        QTest::newRow("EXIF pointer to IFD0") << tiff.app1() << onlyModel;
    }
    {
        RawTiff tiff;
        // Header 8, count 2, two entries of 12 and the next link of 4 give 38, where the second
        // addIfd will write.
        const int sub = 8 + 2 + 2 * 12 + 4;
        tiff.addIfd({model, {0x8769, 4, 1, RawTiff::le32(sub)}});
        // The rational's offset is 38 + 30 = 68, just past this IFD. The append below must follow
        // directly for 1/125 to land there.
        tiff.addIfd({{33434, 5, 1, RawTiff::le32(sub + 2 + 2 * 12 + 4)},
                     {0x8769, 4, 1, RawTiff::le32(sub)}}); // points at itself
        tiff.append(RawTiff::le32(1) + RawTiff::le32(125));
        QTest::newRow("EXIF IFD pointing at itself") << tiff.app1() << QList<quint32>{272, 33434};
    }
    {
        RawTiff tiff;
        // 8 + 2 + 12 + 4 = 26, the end of a one-entry IFD0, passed as its next link before IFD1
        // exists.
        const int ifd1 = 8 + 2 + 12 + 4;
        tiff.addIfd({model}, ifd1);
        // Offset plus length is 2147488632, beyond a signed 32-bit integer, so a check that adds
        // them in an int would overflow.
        tiff.addIfd(
            {{0x0201, 4, 1, RawTiff::le32(0x7FFFFFF0)}, {0x0202, 4, 1, RawTiff::le32(5000)}});
        QTest::newRow("thumbnail out of range") << tiff.app1() << onlyModel;
    }
    {
        RawTiff tiff;
        // Adding the 18 bytes of a one-entry IFD to this offset wraps past 32 bits.
        tiff.addIfd({model, {0x8769, 4, 1, RawTiff::le32(0xFFFFFFF0)}});
        QTest::newRow("EXIF pointer out of range") << tiff.app1() << onlyModel;
    }
    {
        RawTiff tiff;
        QList<RawTiff::Entry> many;
        for (int i = 0; i < 3000; ++i)
            many.append({quint16(0x9000 + i), 3, 1, RawTiff::le16(1)});
        tiff.addIfd(many);
        QByteArray app1 = tiff.app1();
        QTest::newRow("entry count past the segment") << app1.left(60000) << none;
    }
}

void TestPropertyItems::malformedExifNeverBreaksTheImage()
{
    QFETCH(QByteArray, app1);
    QFETCH(QList<quint32>, kept);
    JpegRecipe fixture;
    // Unequal sides, so swapped dimensions would show in the size checks.
    fixture.width = 24;
    fixture.height = 16;
    fixture.rawApp1 = app1;
    const Image image =
        Image::load(writeJpeg(m_dir.path(), QStringLiteral("bad-exif.jpg"), fixture));
    QCOMPARE(image.size(), QSize(24, 16));
    // Checks presence only: a tag that is read but not listed does not fail the row. Rows with an
    // empty list test just that the image still loads, scales and decodes.
    for (quint32 tag : kept)
        QVERIFY2(image.propertyItem(tag), qPrintable(QString::number(tag)));
    (void)image.propertyItems().tags();
    // Half of 24x16, so the shape is unchanged. The size must be met even where the EXIF thumbnail
    // entries are unusable.
    QCOMPARE(image.thumbnail(12, 8).size(), QSize(12, 8));
    QCOMPARE(image.pixels().size(), QSize(24, 16));
}

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestPropertyItems)
#include "test_property_items.moc"
