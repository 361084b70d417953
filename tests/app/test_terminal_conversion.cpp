// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's conversion, run as users run it: the program as a
// process, without a display.
#include "convert/output_naming.h"
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "size_rule_cases.h"
#include "test_helpers.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

#include "program_run.h"

using namespace testkit;

namespace {

// The program run by bash, as `script` says: "$0" is the program, "$@" the
// arguments.
Run runInShell(const QString &script, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("/bin/bash"),
                  QStringList{"-c", script, QStringLiteral(JPEGBATCH_PROGRAM)} + arguments);
    return finish(process);
}

QSize sizeOf(const QString &path)
{
    return imaging::Image::load(path).size();
}

// The command line's options for a rule; empty for one it cannot give (a
// side number other than 0 and 1).
QStringList ruleOptions(const convert::SizeRule &rule)
{
    const auto n = [](int value) { return QString::number(value); };
    switch (rule.Mode) {
    case convert::SizeMode::LongerSide:
        return {"--longest", n(rule.First)};
    case convert::SizeMode::OneSide:
        if (rule.First == convert::kSideWidth)
            return {"--width", n(rule.Second)};
        if (rule.First == convert::kSideHeight)
            return {"--height", n(rule.Second)};
        return {};
    case convert::SizeMode::Percent:
        return {"--percent", n(rule.First)};
    case convert::SizeMode::ExactSize:
        return {"--width", n(rule.First), "--height", n(rule.Second)};
    case convert::SizeMode::FitBox:
        return {"--fit", n(rule.First) + u'x' + n(rule.Second)};
    case convert::SizeMode::NoRule:
        break;
    }
    return {};
}

} // namespace

class TestTerminalConversion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void sizes_data();
    void sizes();
    void names_data();
    void names();
    void badFileAmongGoodOnes();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void listedPhotosAreNeverReplaced();
    void interruptStopsAfterThePhotoInHand_data();
    void interruptStopsAfterThePhotoInHand();
    void hostileSurroundings_data();
    void hostileSurroundings();
    void customNameIsCheckedInBytes_data();
    void customNameIsCheckedInBytes();
    void outputFolderInsideTheInputIsNeverSearched();
    void namesThatAreNotUtf8ConvertEndToEnd();

private:
    // A photo of `size` in the shared folder, made once per size.
    QString photoOfSize(QSize size);

    QTemporaryDir m_photos;
    QMap<QString, QString> m_bySize;
};

void TestTerminalConversion::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(JPEGBATCH_PROGRAM)));
}

QString TestTerminalConversion::photoOfSize(QSize size)
{
    const QString key = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    if (!m_bySize.contains(key)) {
        JpegRecipe recipe;
        recipe.width = size.width();
        recipe.height = size.height();
        recipe.pixels = QImage(size, QImage::Format_Grayscale8);
        recipe.pixels.fill(128);
        recipe.colour = JpegRecipe::Colour::Gray;
        m_bySize.insert(key, writeJpeg(m_photos.path(), key + ".jpg", recipe));
    }
    return m_bySize.value(key);
}

void TestTerminalConversion::sizes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("expected");

    // The window's own table, for every case a file can hold.
    for (const SizeRuleCase &c : sizeRuleCases()) {
        const QStringList options = ruleOptions(c.rule);
        const qint64 area = qint64(c.photo.width()) * c.photo.height();
        if (options.isEmpty() || area == 0 || area > 13'000'000 || c.photo.width() > 65500 ||
            c.photo.height() > 65500)
            continue;
        QTest::newRow(c.name) << options << c.photo << c.expected;
    }
}

void TestTerminalConversion::sizes()
{
    QFETCH(QStringList, options);
    QFETCH(QSize, photo);
    QFETCH(QSize, expected);

    QTemporaryDir out;
    const QString source = photoOfSize(photo);
    const Run run = runProgram(QStringList{"--convert", "-q", "30", "-o", out.path()} + options +
                                   QStringList{source},
                               out.path());
    const QString written = out.filePath("0_" + QFileInfo(source).fileName());
    if (expected.isEmpty()) {
        // A side of 0: nothing written, and the reason said.
        QCOMPARE(run.status, 1);
        QVERIFY(!QFile::exists(written));
        QVERIFY2(run.err.contains(QStringLiteral("：新尺寸为0 [zero-size]")), qPrintable(run.err));
    } else {
        QCOMPARE(run.status, 0);
        QCOMPARE(sizeOf(written), expected);
    }
}

void TestTerminalConversion::names_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("names");

    // Inputs: a.jpg, the folder "in" (c.jpg, then sub/d.JPEG), b.jpg.
    QTest::newRow("number and name")
        << QStringList() << QStringList{"0_a.jpg", "1_c.jpg", "2_d.JPEG", "3_b.jpg"};
    // The same under every locale.
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-M-d"));
    QTest::newRow("number and date") << QStringList{"--naming", "date"}
                                     << QStringList{"0_" + date + ".JPG", "1_" + date + ".JPG",
                                                    "2_" + date + ".JPG", "3_" + date + ".JPG"};
    QTest::newRow("custom and number")
        << QStringList{"--custom", QString::fromUtf8("假日")}
        << QStringList{QString::fromUtf8("假日_0.JPG"), QString::fromUtf8("假日_1.JPG"),
                       QString::fromUtf8("假日_2.JPG"), QString::fromUtf8("假日_3.JPG")};
    QTest::newRow("custom, empty text") << QStringList{"--naming", "custom", "--custom", ""}
                                        << QStringList{"_0.JPG", "_1.JPG", "_2.JPG", "_3.JPG"};
}

void TestTerminalConversion::names()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, names);

    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 40;
    recipe.height = 30;
    QDir(dir.path()).mkpath("in/sub");
    writeJpeg(dir.path(), "a.jpg", recipe);
    writeJpeg(dir.path(), "b.jpg", recipe);
    writeJpeg(dir.path() + "/in", "c.jpg", recipe);
    writeJpeg(dir.path() + "/in/sub", "d.JPEG", recipe);
    writeFile(dir.path() + "/in", "e.png", "not listed");

    // Relative paths, and an output folder made on the way.
    const Run run = runProgram(QStringList{"--convert", "--output", "new/out"} + options +
                                   QStringList{"a.jpg", "in", "b.jpg"},
                               dir.path());
    QCOMPARE(run.status, 0);
    QStringList expected = names;
    expected.sort();
    QCOMPARE(entriesOf(dir.filePath("new/out")), expected);
    // A line per photo, in list order, on standard error only.
    QCOMPARE(run.out, QString());
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.mid(0, 4),
             (QStringList{"[1/4] a.jpg", "[2/4] in/c.jpg", "[3/4] in/sub/d.JPEG", "[4/4] b.jpg"}));
    QCOMPARE(lines.value(4), QStringLiteral("图片转换完成! 已写入 4 张。"));
    for (const QString &name : names)
        QCOMPARE(sizeOf(dir.filePath("new/out/" + name)), QSize(800, 600));
}

void TestTerminalConversion::badFileAmongGoodOnes()
{
    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 64;
    recipe.height = 48;
    writeJpeg(dir.path(), "1.jpg", recipe);
    const QString bad = writeFile(dir.path(), "2.jpg", "no photo in here");
    writeJpeg(dir.path(), "3.jpg", recipe);
    const Run run = runProgram(
        {"--convert", "--longest", "32", "-o", "out", dir.path(), "missing.jpg"}, dir.path());
    QCOMPARE(run.status, 1);
    // The good ones written, numbered as the window numbers its list (the
    // unreadable file is not listed).
    QCOMPARE(entriesOf(dir.filePath("out")), (QStringList{"0_1.jpg", "1_3.jpg"}));
    QCOMPARE(sizeOf(dir.filePath("out/0_1.jpg")), QSize(32, 24));
    QVERIFY2(run.err.contains(QStringLiteral("已写入 2 张，2 张未能转换。")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("失败：%1：无法识别的图片 [unreadable]").arg(bad)),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("失败：missing.jpg：文件或目录不存在 [missing]")),
             qPrintable(run.err));
}

void TestTerminalConversion::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no output") << QStringList{"--convert", "in"}
                               << "jpegbatch：请用 --output 指定新图片的存放目录\n";
    QTest::newRow("unknown option") << QStringList{"--convert", "--size", "9", "-o", "out", "in"}
                                    << "jpegbatch：未知的选项“--size”\n";
    QTest::newRow("out of range") << QStringList{"--convert", "--percent", "0", "-o", "out", "in"}
                                  << "jpegbatch：--percent 需要 1 到 999 之间的整数，而不是“0”\n";
    // Without --convert it is a command line for the window, and still
    // needs no display to be refused.
    QTest::newRow("option for the window") << QStringList{"--quality", "9", "in"}
                                           << "jpegbatch：--quality 只能与 --convert 一起使用\n";
}

void TestTerminalConversion::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QTemporaryDir dir;
    JpegRecipe recipe;
    QDir(dir.path()).mkdir("in");
    writeJpeg(dir.filePath("in"), "a.jpg", recipe);
    const Run run = runProgram(arguments, dir.path());
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, message + QStringLiteral("用 jpegbatch --help 查看用法。\n"));
    QCOMPARE(run.out, QString());
    QVERIFY(!QFile::exists(dir.filePath("out")));
}

void TestTerminalConversion::helpAndVersion()
{
    const Run help = runProgram({"--help"}, QDir::tempPath());
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith(QStringLiteral("用法：")));
    QVERIFY(help.out.contains(QStringLiteral("--longest N")));
    QCOMPARE(help.err, QString());
    const Run version = runProgram({"--version"}, QDir::tempPath());
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("jpegbatch 1.20\n"));
}

void TestTerminalConversion::listedPhotosAreNeverReplaced()
{
    // Photos named the way the custom scheme names its output, converted
    // into their own folder: every output would replace a listed photo.
    QTemporaryDir dir;
    JpegRecipe recipe;
    QDir(dir.path()).mkdir("trip");
    const QString first = writeJpeg(dir.filePath("trip"), "trip_0.JPG", recipe);
    const QString second = writeJpeg(dir.filePath("trip"), "trip_1.JPG", recipe);
    const QByteArray before = readAll(first) + readAll(second);
    QStringList outputs{"trip"};
#ifdef Q_OS_UNIX
    // The same folder by another name.
    QVERIFY(QFile::link(dir.filePath("trip"), dir.filePath("alias")));
    outputs << "alias";
#endif
    for (const QString &output : outputs) {
        const Run run =
            runProgram({"--convert", "--custom", "trip", "-o", output, "trip"}, dir.path());
        QCOMPARE(run.status, 1);
        QCOMPARE(readAll(first) + readAll(second), before);
        QCOMPARE(entriesOf(dir.filePath("trip")), (QStringList{"trip_0.JPG", "trip_1.JPG"}));
        QVERIFY2(run.err.contains(QStringLiteral("失败：trip/trip_0.JPG：会覆盖列表中的原图（%1） "
                                                 "[would-replace-source]")
                                      .arg(QDir::toNativeSeparators(output + "/trip_0.JPG"))),
                 qPrintable(run.err));
    }
}

void TestTerminalConversion::interruptStopsAfterThePhotoInHand_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("before"); // bash, before the program takes over
    QTest::addColumn<int>("status");

#ifdef Q_OS_UNIX
    // Ctrl-C; a scheduler stopping the job; the terminal or ssh connection
    // gone: 128 + the signal, as a shell reports it.
    QTest::newRow("SIGINT") << int(SIGINT) << "" << 130;
    QTest::newRow("SIGTERM") << int(SIGTERM) << "" << 143;
    QTest::newRow("SIGHUP") << int(SIGHUP) << "" << 129;
    // Under nohup a hang-up is no reason to stop.
    QTest::newRow("SIGHUP ignored") << int(SIGHUP) << "trap '' HUP;" << 0;
#endif
}

void TestTerminalConversion::interruptStopsAfterThePhotoInHand()
{
#ifndef Q_OS_UNIX
    QSKIP("signals are Unix ones here");
#else
    QFETCH(int, signal);
    QFETCH(QString, before);
    QFETCH(int, status);

    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 1600;
    recipe.height = 1200;
    recipe.pixels = noisyPhoto(recipe.width, recipe.height);
    const QByteArray photo = makeJpeg(recipe);
    QDir(dir.path()).mkdir("in");
    constexpr int kCount = 60;
    for (int i = 0; i < kCount; ++i)
        writeFile(dir.filePath("in"), QStringLiteral("%1.jpg").arg(i, 2, 10, QChar(u'0')), photo);

    // Through bash's exec: the signal reaches the program itself.
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral("/bin/bash"),
                  {"-c", before + QStringLiteral(R"(exec "$0" "$@")"),
                   QStringLiteral(JPEGBATCH_PROGRAM), "--convert", "--jobs", "1", "--report",
                   "r.jsonl", "-o", "out", "in"});
    QVERIFY(process.waitForStarted());
    QByteArray err;
    QVERIFY(waitUntil(
        [&] {
            err += process.readAllStandardError();
            return err.contains("[2/60]");
        },
        60000));
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(120000));
    err += process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);

    // Every photo begun is written whole; nothing else is left in the folder.
    const QString text = QString::fromLocal8Bit(err);
    const qsizetype begun = text.count(QStringLiteral("/60] in/"));
    const QStringList written = entriesOf(dir.filePath("out"));
    QCOMPARE(written.size(), begun);
    for (const QString &name : written)
        QCOMPARE(sizeOf(dir.filePath("out/" + name)), QSize(800, 600));
    // The report is whole: what was written, then what was not reached.
    const QList<QByteArray> lines = readAll(dir.filePath("r.jsonl")).split('\n');
    QCOMPARE(lines.size(), kCount + 1);
    const auto withStatus = [&](const char *status) {
        return std::count_if(lines.begin(), lines.end(), [&](const QByteArray &line) {
            return line.contains("\"status\":\"" + QByteArray(status) + '"');
        });
    };
    QCOMPARE(withStatus("written"), begun);
    QCOMPARE(withStatus("not-reached"), kCount - begun);
    if (status == 0) {
        QCOMPARE(begun, kCount);
        return;
    }
    QVERIFY2(begun < kCount, qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("转换已停止，%1 张图片未处理。").arg(kCount - begun)),
             qPrintable(text));
    // It says it was stopped, not that it is done.
    QVERIFY2(text.contains(QStringLiteral("转换已中断! 已写入 %1 张").arg(begun)), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("图片转换完成!")), qPrintable(text));
#endif
}

void TestTerminalConversion::hostileSurroundings_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("extraInputs");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says"); // on standard error, "" for nothing to check

    // All three standard streams closed: the interrupt's pipe must not take
    // fd 2 and take every progress line for a Ctrl-C.
    QTest::newRow("standard streams closed")
        << R"("$0" "$@" <&- >&- 2>&-)" << QStringList() << 0 << "";
    // The reader of the progress goes away: SIGPIPE must not end the run.
    QTest::newRow("reader gone at once")
        << R"("$0" "$@" 2>&1 | true; exit ${PIPESTATUS[0]})" << QStringList() << 0 << "";
    QTest::newRow("reader gone after one line")
        << R"("$0" "$@" 2>&1 | head -1 >/dev/null; exit ${PIPESTATUS[0]})" << QStringList() << 0
        << "";
    // A FIFO named like a photo, named on the command line and inside the
    // folder: never opened, the first said to be no photo.
    QTest::newRow("FIFO named .jpg")
        << R"(mkfifo in/pipe.jpg pipe.jpg && exec "$0" "$@")" << QStringList{"pipe.jpg"} << 1
        << "失败：pipe.jpg：无法识别的图片：不是普通文件 [unreadable] [ENOTREG]";
    // Temporary files left by a run killed on a file system without unnamed
    // temporary files are cleaned away; the link and its target stay apart.
    QTest::newRow("leftovers and a link in the output folder")
        << R"(mkdir -p out && echo left > out/.jpegbatch-Ab12Cd.tmp &&
              echo precious > victim && ln -s ../victim out/0_a.jpg && exec "$0" "$@")"
        << QStringList() << 0 << "已写入 3 张（其中 1 张替换了同名的已有文件）。";
}

void TestTerminalConversion::hostileSurroundings()
{
#ifndef Q_OS_UNIX
    QSKIP("needs bash and POSIX file types");
#else
    QFETCH(QString, script);
    QFETCH(QStringList, extraInputs);
    QFETCH(int, status);
    QFETCH(QString, says);
    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 64;
    recipe.height = 48;
    QDir(dir.path()).mkdir("in");
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        writeJpeg(dir.filePath("in"), name, recipe);
    const Run run = runInShell(
        script, QStringList{"--convert", "--longest", "32", "-o", "out", "in"} + extraInputs,
        dir.path());
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + run.err));
    if (!says.isEmpty())
        QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QCOMPARE(entriesOf(dir.filePath("out")), (QStringList{"0_a.jpg", "1_b.jpg", "2_c.jpg"}));
    for (const QString &name : entriesOf(dir.filePath("out")))
        QCOMPARE(sizeOf(dir.filePath("out/" + name)), QSize(32, 24));
    if (QFile::exists(dir.filePath("victim")))
        QCOMPARE(readAll(dir.filePath("victim")), QByteArray("precious\n"));
#endif
}

void TestTerminalConversion::customNameIsCheckedInBytes_data()
{
    QTest::addColumn<QString>("custom");
    QTest::addColumn<int>("status");
    // 80 Chinese characters are 240 bytes: "…_1.JPG" fits in 255.
    QTest::newRow("fits") << QString(80, QChar(0x7167)) << 0;
    // 90 are 270 bytes: every photo would be decoded and then fail.
    QTest::newRow("too long in bytes") << QString(90, QChar(0x7167)) << 2;
    // 250 letters, the window's limit: "_0.JPG" makes 256 bytes.
    QTest::newRow("too long with the number") << QString(250, u'a') << 2;
}

void TestTerminalConversion::customNameIsCheckedInBytes()
{
    QFETCH(QString, custom);
    QFETCH(int, status);
    QTemporaryDir dir;
    JpegRecipe recipe;
    QDir(dir.path()).mkdir("in");
    writeJpeg(dir.filePath("in"), "a.jpg", recipe);
    writeJpeg(dir.filePath("in"), "b.jpg", recipe);
    const Run run = runProgram({"--convert", "--custom", custom, "-o", "out", "in"}, dir.path());
    QVERIFY2(run.status == status, qPrintable(run.err));
    if (status == 2) {
        QVERIFY2(run.err.contains(QStringLiteral("--custom 的文字太长")), qPrintable(run.err));
        QCOMPARE(entriesOf(dir.filePath("out")), QStringList());
    } else {
        QCOMPARE(entriesOf(dir.filePath("out")).size(), 2);
    }
}

void TestTerminalConversion::outputFolderInsideTheInputIsNeverSearched()
{
    QTemporaryDir dir;
    JpegRecipe recipe;
    QDir(dir.path()).mkpath("photos/sub");
    writeJpeg(dir.filePath("photos"), "a.jpg", recipe);
    writeJpeg(dir.filePath("photos/sub"), "b.jpg", recipe);
    // Run after run, also with the output folder named another way.
    for (const char *output : {"photos/out", "photos/sub/../out", "photos/out"}) {
        const Run run = runProgram({"--convert", "-o", QString::fromUtf8(output), "photos"},
                                   dir.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(entriesOf(dir.filePath("photos/out")), (QStringList{"0_a.jpg", "1_b.jpg"}));
        // A later run into another folder would take them for photos: said.
        QVERIFY2(run.err.contains(QStringLiteral("注意：存放目录 %1 在要转换的目录 photos 之中")
                                      .arg(QDir::cleanPath(QString::fromUtf8(output)))),
                 qPrintable(run.err));
    }
    // Beside the photos, nothing to say.
    const Run beside = runProgram({"--convert", "-o", "out", "photos"}, dir.path());
    QCOMPARE(beside.status, 0);
    QVERIFY2(!beside.err.contains(QStringLiteral("注意")), qPrintable(beside.err));
    // Nothing found at all is a status of its own.
    QDir(dir.path()).mkdir("empty");
    const Run none = runProgram({"--convert", "-o", "out2", "empty"}, dir.path());
    QCOMPARE(none.status, 3);
    QVERIFY2(none.err.contains(QStringLiteral("没有可转换的图片。")), qPrintable(none.err));
}

void TestTerminalConversion::namesThatAreNotUtf8ConvertEndToEnd()
{
#ifndef Q_OS_UNIX
    QSKIP("names are bytes on Unix only");
#else
    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 64;
    recipe.height = 48;
    QDir(dir.path()).mkdir("in");
    const QString plain = writeJpeg(dir.filePath("in"), "plain.jpg", recipe);
    // caf\xe9.jpg and a name with a line break in it.
    const Run run = runInShell(
        R"sh(cp in/plain.jpg "in/$(printf 'caf\351.jpg')" && cp in/plain.jpg "in/$(printf 'x\ny.jpg')" &&
           "$0" "$@" && ls -b out)sh",
        {"--convert", "--longest", "32", "-o", "out", "in"}, dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The bytes of the name are kept in the output's name.
    QCOMPARE(run.out, QStringLiteral("0_caf\\351.jpg\n1_plain.jpg\n2_x\\ny.jpg\n"));
    // Progress shows the names escaped: no line of the report can be forged.
    QVERIFY2(run.err.contains(QStringLiteral("in/caf\\xE9.jpg")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("in/x\\ny.jpg")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("已写入 3 张。")), qPrintable(run.err));
    // QTemporaryDir cannot name them.
    for (const char *name : {"in/caf\351.jpg", "out/0_caf\351.jpg"})
        ::unlink((QFile::encodeName(dir.path()) + '/' + name).constData());
#endif
}

QTEST_GUILESS_MAIN(TestTerminalConversion)
#include "test_terminal_conversion.moc"
