// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's naming templates, dates, formats and sizes, run as
// users run them: the program as a process, its outputs read back.
#include "fixture_formats.h"
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "program_run.h"
#include "test_helpers.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QJsonDocument>
#include <QJsonObject>

#include <libheif/heif.h>
#include <webp/decode.h>

using namespace testkit;

namespace {

// EXIF writes the date part with colons as well, so the photos below carry "2024:05:01 12:30:00"
// where an output name shows 2024-05-01_123000.
constexpr quint32 kDateTimeOriginalTag = 0x9003;

// photos/a/x.jpg taken 2024-05-01 12:30:00 (64 x 48), photos/b/x.jpg
// without a date (96 x 48), photos/b/y.jpg taken 2023-01-02 03:04:05.
void writeTwins(const QString &root)
{
    QDir(root).mkpath("photos/a");
    QDir(root).mkpath("photos/b");
    JpegRecipe taken;
    taken.exifIfd = {asciiItem(kDateTimeOriginalTag, "2024:05:01 12:30:00")};
    writeJpeg(root + "/photos/a", "x.jpg", taken);
    JpegRecipe wide;
    wide.width = 96;
    writeJpeg(root + "/photos/b", "x.jpg", wide);
    JpegRecipe older;
    older.exifIfd = {asciiItem(kDateTimeOriginalTag, "2023:01:02 03:04:05")};
    writeJpeg(root + "/photos/b", "y.jpg", older);
}

// The size a WebP or AVIF file says it has, through its own library;
// empty when it is not one.
QSize webpSize(const QByteArray &bytes)
{
    // WebPGetInfo reads only the header, so this proves the format and the size but decodes no
    // pixels. On failure the default QSize, -1 x -1, comes back and equals no expected size.
    int width = 0, height = 0;
    if (!WebPGetInfo(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()),
                     &width, &height))
        return {};
    return {width, height};
}

// The context reads straight from the caller's bytes, so they must stay alive until it is freed,
// which happens before the return. The handle exists only when both calls succeed and is released
// before its context. The context is freed on either path, and a failed read leaves the size
// empty.
QSize avifSize(const QByteArray &bytes)
{
    heif_context *context = heif_context_alloc();
    QSize size;
    heif_image_handle *handle = nullptr;
    if (heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()),
                                                   nullptr)
                .code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        size = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
        heif_image_handle_release(handle);
    }
    heif_context_free(context);
    return size;
}

// The report holds one JSON object per line. Trimming drops the final newline, which would
// otherwise count as a second, empty line. An empty report, or one of several lines, gives an
// empty object, so a caller's check of "status" fails instead of reading the wrong entry.
QJsonObject onlyReportLine(const QString &path)
{
    const QList<QByteArray> lines = readAll(path).trimmed().split('\n');
    return lines.size() == 1 ? QJsonDocument::fromJson(lines.first()).object() : QJsonObject();
}

} // namespace

// Qt Test runs each slot once for every row of the _data slot of the same name, so a column's name
// and type must match its QFETCH. Each run makes its own temporary folder, writes the photos
// there, starts the program in it and compares exit status, messages and files, so rows share
// nothing and can run alone. The check macros return from the slot they stand in, so what follows
// a failed check is not run.
class TestTerminalFormats : public QObject {
    Q_OBJECT
private slots:
    void nameTemplate_data();
    void nameTemplate();
    void keepDates_data();
    void keepDates();
    void maxBytes_data();
    void maxBytes();
    void outputFormat_data();
    void outputFormat();
    void inputFormats_data();
    void inputFormats();
    void namedFileOfAnotherFormat_data();
    void namedFileOfAnotherFormat();
    void furtherSizes_data();
    void furtherSizes();
    void uprightSizesPlanned_data();
    void uprightSizesPlanned();
};

void TestTerminalFormats::nameTemplate_data()
{
    QTest::addColumn<QStringList>("options");
    // Status 2 goes with an empty file list throughout this table: a name that cannot be used
    // stops the run before its first output, not halfway.
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");

    // The photo without a date is expected under today's date with no time after it, unlike the
    // dated ones.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QTest::newRow("two photos, one name: nothing written")
        << QStringList{"--name-template", "{name}"} << 2 << QStringList()
        << QString::fromUtf8("jpegbatch：photos/a/x.jpg 和 photos/b/x.jpg 会写成同一个文件 "
                             "out/x.jpg，没有写入任何文件");
    // {n} counts through the whole run from 0 and does not restart for each name or folder: y.jpg
    // is the third photo and becomes y_2.jpg.
    QTest::newRow("the number keeps them apart")
        << QStringList{"--name-template", "{name}_{n}"} << 0
        << QStringList{"x_0.jpg", "x_1.jpg", "y_2.jpg"} << QString();
    // The folders kept are those below the one named on the command line, so photos/a/x.jpg goes
    // to out/a/x.jpg without "photos".
    QTest::newRow("their own folders keep them apart")
        << QStringList{"--name-template", "{name}", "--keep-tree"} << 0
        << QStringList{"a/x.jpg", "b/x.jpg", "b/y.jpg"} << QString();
    // {w} and {h} are the output's size, not the photo's: at a longest side of 32, 64 x 48 becomes
    // 32x24 and 96 x 48 becomes 32x16. The expected files stand in order of name, so the 2023
    // photo, last in the search, comes first.
    QTest::newRow("time taken and size")
        << QStringList{"--name-template", "{taken}_{w}x{h}", "--longest", "32"} << 0
        << QStringList{"2023-01-02_030405_32x24.jpg", "2024-05-01_123000_32x24.jpg",
                       today + "_32x16.jpg"}
        << QString();
    // Clashes are looked for among all the photos, not just the shard's own. Otherwise two shards
    // run separately could each write out/x.jpg without noticing.
    QTest::newRow("one shard stops for a name of another")
        << QStringList{"--name-template", "{name}", "--shard", "2/2"} << 2 << QStringList()
        << QString::fromUtf8("photos/a/x.jpg 和 photos/b/x.jpg");
    // 300 letters are more than the 255 that common file systems allow in one name. {n} keeps the
    // names apart, so length is the only thing left to refuse.
    QTest::newRow("a name too long for the file system")
        << QStringList{"--name-template", QString(300, u'a') + "{n}"} << 2 << QStringList()
        << QString::fromUtf8("jpegbatch：--name-template 的新文件名太长");
}

void TestTerminalFormats::nameTemplate()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, files);
    QFETCH(QString, message);

    QTemporaryDir dir;
    writeTwins(dir.path());
    // The paths are relative to the temporary folder, which is why the expected messages can say
    // photos/a/x.jpg and out/x.jpg exactly.
    const Run run =
        runProgram(QStringList{"--convert", "-o", "out"} + options + QStringList{"photos"},
                   dir.path());
    QVERIFY2(run.status == status, qPrintable(run.err));
    QCOMPARE(filesUnder(dir.filePath("out")), files);
    // A row without a message passes here, since any text contains the empty string.
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestTerminalFormats::keepDates_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("plain") << QStringList();
    QTest::newRow("with metadata") << QStringList{"--keep-metadata"};
}

void TestTerminalFormats::keepDates()
{
    QFETCH(QStringList, options);

    QTemporaryDir dir;
    const QString photo = writeJpeg(dir.path(), "a.jpg", JpegRecipe{});
    // The odd milliseconds show whether the fraction of a second is carried over too, and UTC
    // makes the moment the same on machines in any time zone.
    const QDateTime then = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
    {
        // Qt sets a file's time only through an open file. The block closes it again before the
        // program starts, so nothing is still to be written that could renew the time.
        QFile file(photo);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(then, QFileDevice::FileModificationTime));
    }
    const Run kept = runProgram(QStringList{"--convert", "--keep-dates", "-o", "kept"} + options +
                                    QStringList{photo},
                                dir.path());
    QVERIFY2(kept.status == 0, qPrintable(kept.err));
    // The second run has a folder of its own, so its 0_a.jpg cannot be mistaken for the first
    // run's.
    const Run plain =
        runProgram(QStringList{"--convert", "-o", "plain"} + options + QStringList{photo},
                   dir.path());
    QVERIFY2(plain.status == 0, qPrintable(plain.err));

    const QDateTime keptTime = QFileInfo(dir.filePath("kept/0_a.jpg")).lastModified();
    QCOMPARE(keptTime.toSecsSinceEpoch(), then.toSecsSinceEpoch());
    // The comparison in whole seconds would accept a copy that loses the fraction. The
    // milliseconds can be compared directly although lastModified() may be in local time, because
    // zones do not differ by parts of a second.
    QCOMPARE(keptTime.time().msec(), 789);
    // Without the option the output is as new as its writing.
    QVERIFY(QFileInfo(dir.filePath("plain/0_a.jpg")).lastModified().toSecsSinceEpoch() >
            then.toSecsSinceEpoch() + 3600);
}

void TestTerminalFormats::maxBytes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("share"); // of the plain output's size; 0 for 200 bytes
    QTest::addColumn<bool>("overSize");

    QTest::newRow("JPEG, half") << "jpeg" << 0.5 << false;
    // The limit equals the plain output's size to the byte, so a size equal to the limit has to
    // count as fitting.
    QTest::newRow("JPEG, fits as it is") << "jpeg" << 1.0 << false;
    QTest::newRow("JPEG, cannot fit") << "jpeg" << 0.0 << true;
    QTest::newRow("WebP, half") << "webp" << 0.5 << false;
}

// The limit is met, the report gives the quality, and an output that cannot fit is written at
// the lowest and reported.
void TestTerminalFormats::maxBytes()
{
    QFETCH(QString, format);
    QFETCH(double, share);
    QFETCH(bool, overSize);

    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 320;
    recipe.height = 240;
    recipe.pixels = noisyPhoto(320, 240);
    const QString photo = writeJpeg(dir.path(), "a.jpg", recipe);
    const QString ext = format == u"jpeg" ? "jpg" : format;
    // The longest side equals the photo's width, so nothing is scaled and only the quality can
    // bring the size down. 95 is the quality the search may not exceed.
    const QStringList common{"--convert", "--format", format, "--longest", "320", "-q", "95"};
    // A failed run gives empty bytes, which the caller checks, because a check macro in here could
    // not end the test itself. Folder and report are both named after the run, so the plain and
    // the limited run do not overwrite each other.
    const auto runAt = [&](const QString &out, const QStringList &more) {
        const Run run = runProgram(common + more + QStringList{"--report", out + ".json", "-o",
                                                             out, photo},
                                   dir.path());
        return run.status == 0 ? readAll(dir.filePath(out + "/0_a." + ext)) : QByteArray();
    };
    const QByteArray plain = runAt("plain", {});
    QVERIFY(!plain.isEmpty());
    // The cast cuts off fractions: a plain output of 40001 bytes at share 0.5 gives a limit of
    // 20000. The fixed 200 bytes must be out of reach for this picture even at the lowest quality,
    // or the over-size row would test nothing.
    const qint64 limit = share > 0 ? qint64(plain.size() * share) : 200;

    const QByteArray limited = runAt("limited", {"--max-bytes", QString::number(limit)});
    QVERIFY(!limited.isEmpty());
    const QJsonObject entry = onlyReportLine(dir.filePath("limited.json"));
    QCOMPARE(entry.value("status").toString(), QStringLiteral("written"));
    // A report without a quality reads as -1 and fails each of the checks below.
    const int quality = entry.value("quality").toInt(-1);
    // An output over the limit is still a success: runAt gave its bytes only because the status
    // was 0, and the report says "written" with a reason added. 10 is the lowest quality the
    // search goes down to.
    if (overSize) {
        QCOMPARE(entry.value("reason").toString(), QStringLiteral("over-size"));
        QCOMPARE(quality, 10);
        QVERIFY(limited.size() > limit);
        return;
    }
    // The report must hold the key with a JSON null. For a missing key value() gives undefined,
    // and isNull() is false for that.
    QVERIFY(entry.value("reason").isNull());
    QVERIFY2(limited.size() <= limit, qPrintable(QString::number(limited.size())));
    // When the first attempt fits, the option must change nothing: same quality, same bytes.
    if (share >= 1.0) {
        QCOMPARE(quality, 95);
        QCOMPARE(limited, plain);
        return;
    }
    // That it is the highest such quality is the search's own test's.
    QVERIFY(quality >= 10 && quality < 95);
}

void TestTerminalFormats::outputFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("WebP") << "webp" << "0_a.webp";
    QTest::newRow("AVIF") << "avif" << "0_a.avif";
}

void TestTerminalFormats::outputFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, name);

    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 200;
    recipe.height = 120;
    const QString photo = writeJpeg(dir.path(), "a.jpg", recipe);
    QStringList sizes;
    qint64 previous = 0;
    // The qualities must rise, since each output is compared with the one before it. Starting from
    // 0, the first only has to be non-empty.
    for (const char *quality : {"30", "75", "95"}) {
        const QString out = QStringLiteral("q") + quality;
        const Run run = runProgram({"--convert", "--format", format, "--longest", "100", "-q",
                                    quality, "-o", out, photo},
                                   dir.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(filesUnder(dir.filePath(out)), QStringList{name});
        const QByteArray bytes = readAll(dir.filePath(out + "/" + name));
        // 200 x 120 at a longest side of 100 gives 100 x 60. Reading the size through the format's
        // own library also shows that the contents, not just the extension, are of that format.
        QCOMPARE(format == u"webp" ? webpSize(bytes) : avifSize(bytes), QSize(100, 60));
        // The quality reaches the encoder: higher, larger.
        QVERIFY2(bytes.size() > previous, quality);
        previous = bytes.size();
    }
    // JPEG's metadata cannot be carried into them.
    const Run metadata = runProgram(
        {"--convert", "--format", format, "--keep-metadata", "-o", "m", photo}, dir.path());
    QCOMPARE(metadata.status, 2);
}

void TestTerminalFormats::inputFormats_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("files");

    // A folder search passes over what it does not read, as the window's.
    QTest::newRow("JPEG only, by default") << QStringList() << 0 << QStringList{"0_a.jpg"};
    // g.png is broken, so the status is 1, yet the six good files are all written: one failure
    // does not stop the others.
    QTest::newRow("all") << QStringList{"--inputs", "all"} << 1
                         << QStringList{"0_a.jpg", "1_b.jpg", "2_c.jpg", "3_d.jpg", "4_e.jpg",
                                        "5_f.jpg"};
    // The numbers count only the files the list lets in, so b is 0 and e is 1. "heif" does not
    // take in f.avif, and "png" brings in the broken g.png, hence status 1.
    QTest::newRow("a list without JPEG") << QStringList{"--inputs", "png,heif"} << 1
                                         << QStringList{"0_b.jpg", "1_e.jpg"};
    QTest::newRow("as WebP") << QStringList{"--inputs", "tiff,webp", "--format", "webp"} << 0
                             << QStringList{"0_c.webp", "1_d.webp"};
}

// Every format read through its library: the picture upright where the
// format says how, transparency on white, a broken file named with its
// reason.
void TestTerminalFormats::inputFormats()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, files);

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("in");
    const QString in = dir.filePath("in");
    // 64 x 32: left half red, right half transparent (or blue where the
    // format has no transparency to give).
    QImage picture(64, 32, QImage::Format_ARGB32);
    // The transparent pixels are blue underneath. A reader that dropped the transparency instead
    // of laying the picture on white would show blue and fail the check of the right half.
    picture.fill(qRgba(0, 0, 255, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgba(255, 0, 0, 255));
    JpegRecipe jpeg;
    jpeg.width = 64;
    jpeg.height = 32;
    writeJpeg(in, "a.jpg", jpeg);
    PictureRecipe recipe{picture};
    writeFile(in, "b.png", makePng(recipe));
    // The pixels are stored a quarter turn anticlockwise, as 32 x 64, and orientation 6 asks for a
    // clockwise turn to show them. Left unturned, the output would be 16 x 32 instead of 32 x 16.
    PictureRecipe sideways{picture.transformed(QTransform().rotate(-90)), 6};
    writeFile(in, "c.tif", makeTiff(sideways));
    writeFile(in, "d.webp", makeWebp(recipe));
    writeFile(in, "e.heic", makeHeif(recipe, false, true));
    writeFile(in, "f.avif", makeHeif(recipe, true));
    // The first 60 bytes of a good PNG: the name still gets the file picked up by the search, but
    // the picture cannot be read.
    writeFile(in, "g.png", makePng(recipe).left(60));

    const Run run = runProgram(QStringList{"--convert", "--auto-orient", "--longest", "32",
                                           "-q", "95", "-o", "out"} +
                                   options + QStringList{"in"},
                               dir.path());
    QVERIFY2(run.status == status, qPrintable(run.err));
    QCOMPARE(filesUnder(dir.filePath("out")), files);
    if (status == 1)
        QVERIFY2(run.err.contains(QString::fromUtf8("in/g.png：无法识别的图片")), qPrintable(run.err));
    for (const QString &file : files) {
        // 0_a.jpg is left out because a.jpg was not made from the red picture. The WebP outputs
        // are skipped as well, so that row checks names and status only.
        if (!file.endsWith(".jpg") || file == "0_a.jpg")
            continue;
        const QImage out = imaging::Image::load(dir.filePath("out/" + file)).pixels();
        QCOMPARE(out.size(), QSize(32, 16));
        // The colours meet at x = 16 in the 32 x 16 output. Points at 6 and 26 lie well away from
        // that edge, where scaling and JPEG blur them, and the loose bounds allow for lossy
        // colours.
        const QRgb left = out.pixel(6, 8), right = out.pixel(26, 8);
        QVERIFY2(qRed(left) > 200 && qGreen(left) < 60 && qBlue(left) < 60, qPrintable(file));
        QVERIFY2(qRed(right) > 200 && qGreen(right) > 200 && qBlue(right) > 200, qPrintable(file));
    }
}

void TestTerminalFormats::namedFileOfAnotherFormat_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("reason");

    // Without --inputs the notice speaks of JPEG extensions and the reason is "not-jpeg". With a
    // list, even one that includes jpeg, the notice repeats the list as typed and the reason is
    // "not-listed-format".
    QTest::newRow("JPEG only, by default")
        << QStringList() << "b.png" << QString::fromUtf8("跳过（不是 .jpg 或 .jpeg 文件）：b.png")
        << "not-jpeg";
    QTest::newRow("a list without JPEG")
        << QStringList{"--inputs", "png,webp"} << "a.jpg"
        << QString::fromUtf8("跳过（不是 --inputs png,webp 所列格式的文件）：a.jpg")
        << "not-listed-format";
    QTest::newRow("a list with JPEG")
        << QStringList{"--inputs", "jpeg,tiff"} << "b.png"
        << QString::fromUtf8("跳过（不是 --inputs jpeg,tiff 所列格式的文件）：b.png")
        << "not-listed-format";
}

// A file named on the command line that --inputs does not read is passed
// over with a notice that says which formats are read.
void TestTerminalFormats::namedFileOfAnotherFormat()
{
    QFETCH(QStringList, options);
    QFETCH(QString, named);
    QFETCH(QString, notice);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    writeJpeg(dir.path(), "a.jpg", JpegRecipe{});
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    writeFile(dir.path(), "b.png", makePng(PictureRecipe{picture}));

    const Run run = runProgram(QStringList{"--convert", "--longest", "4", "-o", "out", "--report",
                                           "r.json"} +
                                   options + QStringList{named},
                               dir.path());
    QVERIFY2(run.err.contains(notice), qPrintable(run.err));
    QFile report(dir.filePath("r.json"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray lines = report.readAll();
    // The raw text is searched, so the report's exact spelling counts, with no space after the
    // colons. Only one file is named, so both parts belong to the same entry.
    QVERIFY2(lines.contains("\"status\":\"skipped\"") &&
                 lines.contains("\"reason\":\"" + reason.toLatin1() + '"'),
             lines.constData());
}

void TestTerminalFormats::furtherSizes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("files"); // each "name WxH"
    QTest::addColumn<QString>("message");

    // "fit60x20" keeps the shape inside a box: 64 x 48 is scaled by the smaller of 60/64 and
    // 20/48, giving 26.7 x 20 and so 27x20, while 96 x 48 gives 40x20.
    const QStringList three{"--longest", "32", "--also", "16:_s", "--also", "fit60x20:_m"};
    QTest::newRow("three sizes, named by the scheme")
        << three << 0
        << QStringList{"0_x.jpg 32x24", "0_x_m.jpg 27x20", "0_x_s.jpg 16x12", "1_x.jpg 32x16",
                       "1_x_m.jpg 40x20", "1_x_s.jpg 16x8", "2_y.jpg 32x24", "2_y_m.jpg 27x20",
                       "2_y_s.jpg 16x12"}
        << QString();
    // An empty suffix is allowed as long as the template keeps the names apart. A width of 8 makes
    // 8x6 of 64 x 48 and 8x4 of 96 x 48.
    QTest::newRow("each size's own {w} and {h} in a template")
        << QStringList{"--longest", "32", "--also", "w8:", "--name-template", "{n}_{w}x{h}"} << 0
        << QStringList{"0_32x24.jpg 32x24", "0_8x6.jpg 8x6", "1_32x16.jpg 32x16",
                       "1_8x4.jpg 8x4", "2_32x24.jpg 32x24", "2_8x6.jpg 8x6"}
        << QString();
    // The percentage is of the photo, not of the first size: 96 x 48 gives 48x24, larger than the
    // 32x16 beside it. Where both rules give 32x24, both files are still written.
    QTest::newRow("in their photos' folders")
        << QStringList{"--keep-tree", "--longest", "32", "--also", "50%:_half"} << 0
        << QStringList{"a/0_x.jpg 32x24", "a/0_x_half.jpg 32x24", "b/1_x.jpg 32x16",
                       "b/1_x_half.jpg 48x24", "b/2_y.jpg 32x24", "b/2_y_half.jpg 32x24"}
        << QString();
    QTest::newRow("two sizes under one name: nothing written")
        << QStringList{"--also", "16:"} << 2 << QStringList()
        << QString::fromUtf8("jpegbatch：photos/a/x.jpg 和 photos/a/x.jpg 的两个尺寸会写成同一个文件 "
                             "out/0_x.jpg，没有写入任何文件");
    // Only one photo clashes: 96 x 48 is 16 high both at a longest side of 32 and at a height of
    // 16, so both are x_16.jpg. The 64 x 48 photos give heights 24 and 16 and would be fine, but
    // one clash stops the whole run.
    QTest::newRow("a further size takes the name of the photo's own: nothing written")
        << QStringList{"--name-template", "{name}_{h}", "--keep-tree", "--longest", "32",
                       "--also", "h16:"}
        << 2 << QStringList()
        << QString::fromUtf8("photos/b/x.jpg 和 photos/b/x.jpg 的两个尺寸会写成同一个文件 "
                             "out/b/x_16.jpg");
    QTest::newRow("one shard stops for a name of another")
        << QStringList{"--also", "16:", "--shard", "2/2"} << 2 << QStringList()
        << QString::fromUtf8("没有写入任何文件");
    QTest::newRow("a size the options do not know")
        << QStringList{"--also", "big:_b"} << 2 << QStringList()
        << QString::fromUtf8("--also 需要“尺寸:后缀”");
    // A slash would turn the suffix into a folder, so it is refused with the same message as an
    // unknown size.
    QTest::newRow("a suffix no name can hold")
        << QStringList{"--also", "16:a/b"} << 2 << QStringList()
        << QString::fromUtf8("--also 需要“尺寸:后缀”");
}

// Every size of every photo written, sized by its own rule and named with
// its suffix; the report and the dry run give a line for each output.
void TestTerminalFormats::furtherSizes()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, files);
    QFETCH(QString, message);

    QTemporaryDir dir;
    writeTwins(dir.path());
    const QStringList arguments =
        QStringList{"--convert", "-o", "out"} + options + QStringList{"photos"};
    // The dry run gets the same arguments and must end with the same status, so a clash or a bad
    // option shows up before anything is written.
    const Run planned =
        runProgram(arguments + QStringList{"--dry-run", "--report", "plan.json"}, dir.path());
    QVERIFY2(planned.status == status, qPrintable(planned.err));
    const Run run = runProgram(arguments + QStringList{"--report", "report.json"}, dir.path());
    QVERIFY2(run.status == status, qPrintable(run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));

    QStringList written;
    for (const QString &file : filesUnder(dir.filePath("out"))) {
        const QSize size = imaging::Image::load(dir.filePath("out/" + file)).size();
        written.append(QStringLiteral("%1 %2x%3").arg(file).arg(size.width()).arg(size.height()));
    }
    // For the rows with status 2 the expected list is empty, so this also proves that neither run
    // left an output behind.
    QCOMPARE(written, files);
    if (status != 0)
        return;

    QStringList reported;
    for (const QByteArray &line : readAll(dir.filePath("report.json")).trimmed().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        QCOMPARE(entry.value("status").toString(), QStringLiteral("written"));
        // The report gives paths from the working folder, such as out/a/0_x.jpg; seen from out
        // this is a/0_x.jpg, as in the expected list.
        reported.append(QDir(dir.filePath("out")).relativeFilePath(
            dir.filePath(entry.value("output").toString())));
    }
    // Sorting makes the comparison independent of the order in which the report lists the outputs.
    reported.sort();
    QStringList names;
    for (const QString &file : files)
        names.append(file.section(u' ', 0, 0));
    QCOMPARE(reported, names);
    QCOMPARE(readAll(dir.filePath("plan.json")).count("\"planned\""), files.size());
    // "photos/a/x.jpg → out/0_x_s.jpg  16×12"
    QStringList plannedSizes;
    for (const QString &line : planned.out.split(u'\n', Qt::SkipEmptyParts)) {
        // Takes what follows the arrow up to the first space, here out/0_x_s.jpg; the size is the
        // text after the last space, with × made x. The result is "0_x_s.jpg 16x12". Each line of
        // standard output is read this way, so the dry run must print nothing there but its plan.
        const QString output = line.section(QString::fromUtf8(" → "), 1).section(u' ', 0, 0);
        plannedSizes.append(QDir(dir.filePath("out")).relativeFilePath(dir.filePath(output)) +
                            u' ' + line.section(u' ', -1).replace(QString::fromUtf8("×"), "x"));
    }
    plannedSizes.sort();
    QCOMPARE(plannedSizes, files);
}

void TestTerminalFormats::uprightSizesPlanned_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << "c.png";
    QTest::newRow("TIFF") << "c.tif";
    QTest::newRow("WebP") << "c.webp";
}

// Stored 32 x 64 with orientation 6: names and the dry run give the size it
// is written at, that of the upright 64 x 32.
void TestTerminalFormats::uprightSizesPlanned()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QImage stored(32, 64, QImage::Format_RGB32);
    stored.fill(Qt::red);
    const PictureRecipe recipe{stored, 6};
    writeFile(dir.path(), name,
              name.endsWith(".png")   ? makePng(recipe)
              : name.endsWith(".tif") ? makeTiff(recipe)
                                      : makeWebp(recipe));
    // --auto-orient is not given, yet the upright size is expected: 64 x 32 at a longest side of
    // 32 is 32x16. A plan made from the stored 32 x 64 would say 16x32 and name a file that the
    // real run does not write.
    const QStringList arguments{"--convert", "--inputs", "all", "--longest", "32",
                                "--name-template", "{w}x{h}", "-o", "out", name};
    const Run planned = runProgram(arguments + QStringList{"--dry-run"}, dir.path());
    QVERIFY2(planned.status == 0, qPrintable(planned.err));
    QVERIFY2(planned.out.contains(QString::fromUtf8("out/32x16.jpg  32×16")),
             qPrintable(planned.out));
    const Run run = runProgram(arguments, dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(imaging::Image::load(dir.filePath("out/32x16.jpg")).size(), QSize(32, 16));
}

// The tests need no window, so a QCoreApplication is enough and they run without a display. The
// class is declared in this source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestTerminalFormats)
#include "test_terminal_formats.moc"
