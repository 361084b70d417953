// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's information list: its fifteen rows, every value rule, and
// where the filling stops when a value cannot be worked out.
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "info/photo_info_rows.h"
#include "info/property_text.h"

#include <QTemporaryDir>
#include <QTest>

using namespace info;
using namespace testkit;

// QTest keeps the cells of a data table as QVariant values, so the type has to be known to the
// meta-object system before addColumn<PhotoFacts> and QFETCH can carry it. The macro belongs at
// global scope, with the namespace spelled out.
Q_DECLARE_METATYPE(info::PhotoFacts)

namespace {

// The position in this list is the row number the tests use: 3 is the resolution, 5 the aperture,
// 6 the exposure bias, 7 the shutter, 8 the focal length, 10 the exposure program and 11 the
// metering mode. Reordering it means changing the numbers in oneValue_data and fillingStops_data
// as well.
const QStringList kLabels = {
    "制造商", "相机型号", "照片大小", "分 辨 率", "拍摄时间", "光  圈",   "曝光补偿", "快  门",
    "焦  距", "ISO",      "曝光程序", "测光方式", "创建软件", "象 素 值", "文件长度",
};

// The worked example's facts: a camera photo with everything but a resolution.
PhotoFacts cameraFacts()
{
    // xResolution stays empty on purpose of the expected lists: row 3 is blank in the "camera
    // photo" case. readFromTheFile compares against the same facts, so a field added here also
    // needs a tag in its fixture.
    PhotoFacts facts;
    facts.make = "Maker";
    facts.model = "Model X";
    facts.dateTimeOriginal = "2024:05:01 10:20:30";
    facts.fNumber = "56/10";
    facts.exposureBias = "-1/3";
    facts.exposureTime = "1/125";
    facts.focalLength = "50/1";
    facts.isoSpeed = "400";
    facts.exposureProgram = "3";
    facts.meteringMode = "5";
    facts.software = "Firmware 1.0";
    return facts;
}

QStringList values(const QList<InfoRow> &rows)
{
    QStringList texts;
    for (const InfoRow &row : rows)
        texts.append(row.value);
    return texts;
}

} // namespace

class TestPhotoInfoRows : public QObject {
    Q_OBJECT
private slots:
    void wholeList_data();
    void wholeList();
    void oneValue_data();
    void oneValue();
    void fillingStops_data();
    void fillingStops();
    void readFromTheFile_data();
    void readFromTheFile();
};

void TestPhotoInfoRows::wholeList_data()
{
    QTest::addColumn<PhotoFacts>("facts");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QStringList>("expected");

    // The pixel row counts in units of ten thousand: 3264 × 2448 = 7990272, which gives 799. The
    // fractions are worked out on the way, so 56/10 becomes 5.6 and -1/3 becomes -0.33, while
    // 1/125 stays a fraction.
    QTest::newRow("camera photo")
        << cameraFacts() << QSize(3264, 2448)
        << QStringList{"Maker",    "Model X",  "3264×2448",    "",         "2024:05:01 10:20:30",
                       "F 5.6",    "-0.33",    "1/125",        "50.00 mm", "400",
                       "光圈优先", "评价测光", "Firmware 1.0", "799 万",   "1534 K"};
    // 640 × 480 = 307200 is 30.72 units of ten thousand and shows as 30, so the pixel count is cut
    // off, not rounded. An absent exposure bias still reads 0.00, whereas the other absent facts
    // leave their rows blank.
    QTest::newRow("no EXIF") << PhotoFacts() << QSize(640, 480)
                             << QStringList{"", "", "640×480", "", "", "",      "0.00",  "",
                                            "", "", "",        "", "", "30 万", "1534 K"};
    QTest::newRow("undecodable") << PhotoFacts() << QSize(0, 0)
                                 << QStringList{"", "", "0×0", "", "", "",     "0.00",  "",
                                                "", "", "",    "", "", "0 万", "1534 K"};
}

void TestPhotoInfoRows::wholeList()
{
    QFETCH(PhotoFacts, facts);
    QFETCH(QSize, stored);
    QFETCH(QStringList, expected);
    const QList<InfoRow> rows = InfoRowsFor(facts, stored, QStringLiteral("1534 K"));
    // The size is checked before the loop because a failed QCOMPARE leaves the function; with more
    // rows than labels the loop would index past the end of kLabels.
    QCOMPARE(rows.size(), 15);
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i].label, kLabels[i]);
    QCOMPARE(values(rows), expected);
}

// One fact changed from a photo without EXIF; the row that shows it.
void TestPhotoInfoRows::oneValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");

    // Exactly one second keeps the fraction form; the next case, 2/1, is above one second and
    // turns into a decimal with two places.
    QTest::newRow("exposure 1/1") << "exposureTime"
                                  << "1/1" << 7 << "1/1";
    QTest::newRow("exposure 2/1") << "exposureTime"
                                  << "2/1" << 7 << "2.00";
    // Below a second the value is turned over and rounded to a whole divisor: 25/10 = 2.5 goes
    // down to 2, and in the next case 15/10 = 1.5 goes up to 2. Both halves land on the even
    // neighbour, so the two cases together tell this rule from plain rounding.
    QTest::newRow("exposure 10/25 (2.5 to even)") << "exposureTime"
                                                  << "10/25" << 7 << "1/2";
    QTest::newRow("exposure 10/15 (1.5 to even)") << "exposureTime"
                                                  << "10/15" << 7 << "1/2";
    QTest::newRow("exposure 0/1") << "exposureTime"
                                  << "0/1" << 7 << "";
    QTest::newRow("resolution 300/1") << "xResolution"
                                      << "300/1" << 3 << "300 DPI";
    QTest::newRow("resolution 0/1") << "xResolution"
                                    << "0/1" << 3 << "";
    // 601/2 = 300.5 becomes 301. Rounding to even, as the shutter does, would give 300, so the two
    // rows must not share one rounding helper.
    QTest::newRow("resolution 601/2 (half away from zero)") << "xResolution"
                                                            << "601/2" << 3 << "301 DPI";
    QTest::newRow("bias 0/1") << "exposureBias"
                              << "0/1" << 6 << "0.00";
    QTest::newRow("bias 2/3") << "exposureBias"
                              << "2/3" << 6 << "0.67";
    QTest::newRow("bias -2/3") << "exposureBias"
                               << "-2/3" << 6 << "-0.67";
    QTest::newRow("aperture 4/1") << "fNumber"
                                  << "4/1" << 5 << "F 4.0";
    QTest::newRow("aperture 0/1") << "fNumber"
                                  << "0/1" << 5 << "";
    QTest::newRow("focal 185/10") << "focalLength"
                                  << "185/10" << 8 << "18.50 mm";
    // Code 3 is covered by the camera photo. A whole number without a name gives a blank value but
    // does not stop the filling, since oneValue still expects fifteen rows.
    for (const auto &[code, name] : std::initializer_list<std::pair<const char *, const char *>>{
             {"0", ""}, {"1", "手动"}, {"2", "自动"}, {"4", "快门优先"}, {"5", ""}, {"8", ""}})
        QTest::addRow("program %s", code) << "exposureProgram" << code << 10 << name;
    for (const auto &[code, name] :
         std::initializer_list<std::pair<const char *, const char *>>{{"0", ""},
                                                                      {"1", ""},
                                                                      {"2", "中央重点测光"},
                                                                      {"3", "点测光"},
                                                                      {"4", ""},
                                                                      {"6", "局部测光"},
                                                                      {"255", ""}})
        QTest::addRow("metering %s", code) << "meteringMode" << code << 11 << name;
}

void TestPhotoInfoRows::oneValue()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(QString, expected);
    PhotoFacts facts;
    // The last branch takes every name not listed before it, so a new field in the data table
    // needs its own branch here or its text ends up in meteringMode.
    QString *target = field == "exposureTime"      ? &facts.exposureTime
                      : field == "xResolution"     ? &facts.xResolution
                      : field == "exposureBias"    ? &facts.exposureBias
                      : field == "fNumber"         ? &facts.fNumber
                      : field == "focalLength"     ? &facts.focalLength
                      : field == "exposureProgram" ? &facts.exposureProgram
                                                   : &facts.meteringMode;
    *target = text;
    const QList<InfoRow> rows = InfoRowsFor(facts, {100, 100}, QStringLiteral("1 K"));
    QCOMPARE(rows.size(), 15);
    QCOMPARE(rows[row].value, expected);
}

void TestPhotoInfoRows::fillingStops_data()
{
    QTest::addColumn<PhotoFacts>("facts");
    QTest::addColumn<bool>("hasLength");
    QTest::addColumn<int>("rowCount");

    // The text cannot be read as a whole number, so the filling ends at row 10: ten complete rows
    // plus the label of the failing one make 11. The metering case ends one row later, at 12.
    PhotoFacts program = cameraFacts();
    program.exposureProgram = "3/1"; // stored with another type: not a whole number
    QTest::newRow("exposure program") << program << true << 11;
    PhotoFacts metering = cameraFacts();
    metering.meteringMode = "spot";
    QTest::newRow("metering mode") << metering << true << 12;
    // The length is the last row, so its absence still leaves fifteen rows, the last one with a
    // blank value.
    QTest::newRow("no length text") << cameraFacts() << false << 15;
}

void TestPhotoInfoRows::fillingStops()
{
    QFETCH(PhotoFacts, facts);
    QFETCH(bool, hasLength);
    QFETCH(int, rowCount);
    const QList<InfoRow> rows =
        InfoRowsFor(facts, {3264, 2448}, hasLength ? std::optional<QString>("9 K") : std::nullopt);
    QCOMPARE(rows.size(), rowCount);
    // The rows added so far stay, the failing one with its label only.
    QCOMPARE(rows.last().label, kLabels[rowCount - 1]);
    QCOMPARE(rows.last().value, QString());
    // The shutter row lies before every stopping point in the table, so its value shows that rows
    // filled earlier are not wiped.
    QCOMPARE(rows[7].value, QStringLiteral("1/125"));
}

void TestPhotoInfoRows::readFromTheFile_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("Intel order") << false;
    QTest::newRow("Motorola order") << true;
}

// The tags reach the rows they belong to, in either byte order.
void TestPhotoInfoRows::readFromTheFile()
{
    QFETCH(bool, bigEndian);
    QTemporaryDir dir;
    JpegRecipe fixture;
    fixture.width = 64;
    fixture.height = 48;
    fixture.bigEndianExif = bigEndian;
    // Make, model and software go into the first directory and the exposure data into the EXIF
    // one, so the comparison passes only if both directories are read.
    fixture.ifd0 = {asciiItem(TagMake, "Maker"), asciiItem(TagModel, "Model X"),
                    asciiItem(TagSoftware, "Firmware 1.0")};
    fixture.exifIfd = {
        asciiItem(TagDateTimeOriginal, "2024:05:01 10:20:30"),
        rationalItem(TagFNumber, {{56, 10}}),
        srationalItem(TagExposureBiasValue, {{-1, 3}}),
        rationalItem(TagExposureTime, {{1, 125}}),
        rationalItem(TagFocalLength, {{50, 1}}),
        shortItem(TagISOSpeedRatings, {400}),
        shortItem(TagExposureProgram, {3}),
        shortItem(TagMeteringMode, {5}),
    };
    const imaging::Image photo = imaging::Image::load(writeJpeg(dir.path(), "a.jpg", fixture));
    PhotoFacts expected = cameraFacts();
    expected.fNumber = "56/10";
    QCOMPARE(ReadPhotoFacts(photo), expected);
}

// No application object is created, so tests added here cannot rely on an event loop or on
// widgets.
QTEST_APPLESS_MAIN(TestPhotoInfoRows)
#include "test_photo_info_rows.moc"
