// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/terminal_inputs.h"
#include "app/terminal_output.h"
#include "fixture_jpeg.h"
#include "imaging/regular_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace app;

using convert::ConversionFailureEntry;
using convert::ConversionReport;
using convert::ConvertFailure;
using namespace testkit;

// InputProblem is a column's element type in summary_data, and Qt Test passes columns through the
// metatype system. The macro specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(InputProblem)

class TestTerminalOutput : public QObject {
    Q_OBJECT
private slots:
    void summary_data();
    void summary();
    void terminalNames_data();
    void terminalNames();
    void progressBar_data();
    void progressBar();
    void everyReasonHasATag();
    void inputsAreListedAsTheWindowListsThem();
};

namespace {

// Fills in the fields that most rows of summary_data need. A row that is about replaced or
// abortReason sets that field on the result, so the other rows leave both at their defaults.
ConversionReport report(int count, int begun, int written,
                        const QList<ConversionFailureEntry> &failures = {},
                        const QList<ConversionFailureEntry> &damaged = {})
{
    ConversionReport r;
    r.count = count;
    r.begun = begun;
    r.written = written;
    r.failures = failures;
    r.damaged = damaged;
    return r;
}

} // namespace

void TestTerminalOutput::summary_data()
{
    QTest::addColumn<ConversionReport>("report");
    QTest::addColumn<QList<InputProblem>>("problems");
    QTest::addColumn<bool>("interrupted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");

    QTest::newRow("all written") << report(3, 3, 3) << QList<InputProblem>() << false
                                 << "图片转换完成! 已写入 3 张。\n"
                                 << 0;
    // Status 3 needs an empty list and no problem. The next row has an empty list too, but its
    // unreadable folder counts as a failure and makes the status 1.
    QTest::newRow("nothing to convert")
        << report(0, 0, 0) << QList<InputProblem>() << false << "没有可转换的图片。\n" << 3;
    QTest::newRow("nothing found, and a folder unreadable")
        << report(0, 0, 0) << QList<InputProblem>{{"in/locked", InputProblem::CannotRead, EACCES}}
        << false
        << "图片转换完成! 已写入 0 张，1 张未能转换。\n"
           "失败：in/locked：无法读取：没有权限 [cannot-read] [EACCES]\n"
        << 1;
    // The replaced files are part of the 3 written and not added to them, and they leave the
    // status at 0.
    ConversionReport replacing = report(3, 3, 3);
    replacing.replaced = 2;
    QTest::newRow("outputs that replaced files are counted")
        << replacing << QList<InputProblem>() << false
        << "图片转换完成! 已写入 3 张（其中 2 张替换了同名的已有文件）。\n" << 0;
    // Problems found while listing come before failures in converting, and both enter the count: 1
    // + 3 = 4. The output path is shown where writing failed and left out where reading did.
    // kNotRegularFile is the program's own code and has its own words and tag.
    QTest::newRow("the system's reason and its tag")
        << report(3, 3, 0,
                  {{0, "in/a.jpg", "out/0_a.jpg", ConvertFailure::CannotWrite, ENOSPC},
                   {1, "in/b.jpg", "out/1_b.jpg", ConvertFailure::CannotWrite, EROFS},
                   {2, "in/c.jpg", "out/2_c.jpg", ConvertFailure::CannotRead, ENOENT}})
        << QList<InputProblem>{{"in/pipe.jpg", InputProblem::Unreadable, imaging::kNotRegularFile}}
        << false
        << "图片转换完成! 已写入 0 张，4 张未能转换。\n"
           "失败：in/pipe.jpg：无法识别的图片：不是普通文件 [unreadable] [ENOTREG]\n"
           "失败：in/a.jpg：无法写入：磁盘空间已满（out/0_a.jpg） [cannot-write] [ENOSPC]\n"
           "失败：in/b.jpg：无法写入：文件系统是只读的（out/1_b.jpg） [cannot-write] [EROFS]\n"
           "失败：in/c.jpg：无法读取：文件或目录不存在 [cannot-read] [ENOENT]\n"
        << 1;
    // A raw line feed in a name would make one failure look like two, and the escape sequence
    // would clear the screen. With no system error given, the reason and the second tag are left
    // out.
    QTest::newRow("names are escaped")
        << report(1, 1, 0,
                  {{0, "in/x\n失败：forged.jpg", "out/0_x\x1b[2J.jpg", ConvertFailure::CannotWrite}})
        << QList<InputProblem>() << false
        << "图片转换完成! 已写入 0 张，1 张未能转换。\n"
           "失败：in/x\\n失败：forged.jpg：无法写入（out/0_x\\u001b[2J.jpg） [cannot-write]\n"
        << 1;
    QTest::newRow("failures name path, reason and tag")
        << report(3, 3, 1,
                  {{1, "in/b.jpg", "out/1_b.jpg", ConvertFailure::Undecodable},
                   {2, "in/c.jpg", "out/c.jpg", ConvertFailure::WouldReplaceListedPhoto}})
        << QList<InputProblem>() << false
        << "图片转换完成! 已写入 1 张，2 张未能转换。\n"
           "失败：in/b.jpg：无法识别的图片 [unreadable]\n"
           "失败：in/c.jpg：会覆盖列表中的原图（out/c.jpg） [would-replace-source]\n"
        << 1;
    // The report itself is a full success, 1 of 1. The three inputs that led to no photo still
    // raise the count of failures and turn the status to 1.
    QTest::newRow("inputs that added nothing count as failures")
        << report(1, 1, 1)
        << QList<InputProblem>{{"gone", InputProblem::Missing},
                               {"bad.jpg", InputProblem::Unreadable},
                               {"huge.jpg", InputProblem::TooLarge}}
        << false
        << "图片转换完成! 已写入 1 张，3 张未能转换。\n"
           "失败：gone：文件或目录不存在 [missing]\n"
           "失败：bad.jpg：无法识别的图片 [unreadable]\n"
           "失败：huge.jpg：图片太大，无法处理 [too-large]\n"
        << 1;
    // A damaged photo was written, so it does not lower the count or change the status. It gets a
    // line that begins as a notice and not as a failure.
    QTest::newRow("damaged data is written, and said")
        << report(2, 2, 2, {}, {{0, "cut.jpg", "out/0_cut.jpg", ConvertFailure::DamagedData}})
        << QList<InputProblem>() << false
        << "图片转换完成! 已写入 2 张。\n"
           "注意：cut.jpg：图片数据不完整或已损坏，只写入了能恢复的部分 [damaged]\n"
        << 0;
    // The number not processed is count less begun, 5 - 2 = 3. In the next row nothing had been
    // listed yet, so that line is missing, and the status is 130 and not the 3 of an empty list.
    QTest::newRow("interrupted") << report(5, 2, 2) << QList<InputProblem>() << true
                                 << "转换已中断! 已写入 2 张。\n转换已停止，3 张图片未处理。\n"
                                 << 130;
    QTest::newRow("interrupted while listing") << report(0, 0, 0) << QList<InputProblem>() << true
                                               << "转换已中断! 已写入 0 张。\n" << 130;
    // One photo was begun and written, and none failed. The abort reason alone makes the status 1,
    // and 2 - 1 = 1 photo is named as not processed.
    ConversionReport aborted = report(2, 1, 1);
    aborted.abortReason = QStringLiteral("内存不足");
    QTest::newRow("ended by an error")
        << aborted << QList<InputProblem>() << false
        << "图片转换完成! 已写入 1 张。\n转换因出错而中止：内存不足\n转换已停止，1 张图片未处理。\n"
        << 1;
}

void TestTerminalOutput::summary()
{
    QFETCH(ConversionReport, report);
    QFETCH(QList<InputProblem>, problems);
    QFETCH(bool, interrupted);
    QFETCH(QString, text);
    QFETCH(int, status);
    QCOMPARE(SummaryText(report, problems, interrupted), text);
    QCOMPARE(ExitStatusOf(report, problems, interrupted), status);
}

void TestTerminalOutput::terminalNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "in/照片 1.jpg"
                           << "in/照片 1.jpg";
    QTest::newRow("line feed") << "a\nb.jpg" << "a\\nb.jpg";
    QTest::newRow("carriage return") << "a\rb.jpg" << "a\\rb.jpg";
    QTest::newRow("tab") << "a\tb.jpg" << "a\\tb.jpg";
    QTest::newRow("escape sequence") << "a\x1b]0;owned\x07.jpg" << "a\\u001b]0;owned\\u0007.jpg";
    // The character is added as a QChar because a lone 0x9B byte in the literal would not be valid
    // UTF-8 and would be lost in the conversion to QString.
    QTest::newRow("C1 control") << QString("a") + QChar(0x9B) + "2J.jpg" << "a\\u009b2J.jpg";
    QTest::newRow("right-to-left override")
        << QString("photo") + QChar(0x202E) + "gpj.exe" << "photo\\u202egpj.exe";
    // The backslash is doubled so that a file really named with a backslash and an n cannot be
    // mistaken for one with a line feed, which is shown as "\n".
    QTest::newRow("backslash") << "a\\n.jpg" << "a\\\\n.jpg";
    // A byte that is not UTF-8 is held in the path as 0xDC00 plus its value, so 0xDCE9 stands for
    // 0xE9 and is shown as that byte.
    QTest::newRow("byte that is no UTF-8") << QString("caf") + QChar(0xDCE9) + ".jpg"
                                           << "caf\\xE9.jpg";
    // U+1F4F7 ends in U+DCF7, inside the range of escaped bytes.
    QTest::newRow("camera emoji, then a byte that is no UTF-8")
        << QString::fromUtf8("\xF0\x9F\x93\xB7") + QChar(0xDCE9) + ".jpg"
        << QString::fromUtf8("\xF0\x9F\x93\xB7") + "\\xE9.jpg";
}

void TestTerminalOutput::terminalNames()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(TerminalName(path), shown);
    // The progress line has to escape names the same way, since it reaches the terminal too.
    QCOMPARE(ProgressLine(1, 2, path), "[1/2] " + shown);
}

// With ten cells, 45 of 120 gives 3.75, and the bar shows 3: it rounds down, so it is full only at
// the end. The number done is padded to the width of the total, which keeps the line's length
// steady. An empty list counts as finished, with no division by zero.
void TestTerminalOutput::progressBar_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("start") << 0 << 120 << "[..........]    0/120";
    QTest::newRow("partly") << 45 << 120 << "[###.......]   45/120";
    QTest::newRow("end") << 120 << 120 << "[##########]  120/120";
    QTest::newRow("one") << 1 << 1 << "[##########]  1/1";
    QTest::newRow("empty list") << 0 << 0 << "[##########]  0/0";
}

void TestTerminalOutput::progressBar()
{
    QFETCH(int, done);
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(ProgressBarText(done, count, 10), text);
    QCOMPARE(ProgressLine(3, 120, "in/a.jpg"), QStringLiteral("[3/120] in/a.jpg"));
}

void TestTerminalOutput::everyReasonHasATag()
{
    QSet<QString> tags;
    // Walks the enum by number, so the values have to be contiguous with these two at the ends. A
    // reason added after DamagedData is not checked until the upper bound is moved.
    for (int reason = int(ConvertFailure::Undecodable); reason <= int(ConvertFailure::DamagedData);
         ++reason) {
        const QString tag = FailureTag(ConvertFailure(reason));
        QVERIFY2(!tag.isEmpty() && !tags.contains(tag), qPrintable(tag));
        tags.insert(tag);
    }
    // Missing exists for inputs alone and is outside the loop, so its tag is compared with the
    // collected ones here.
    QVERIFY(!tags.contains(FailureTag(InputProblem::Missing)));
}

void TestTerminalOutput::inputsAreListedAsTheWindowListsThem()
{
    QTemporaryDir dir;
    const QString r = dir.path();
    JpegRecipe small;
    small.width = 16;
    small.height = 12;
    QDir(r).mkpath("photos/sub");
    QDir(r).mkpath("photos/.hidden");
    const QString a = writeJpeg(r, "a.JPG", small);
    const QString b = writeJpeg(r + "/photos", "b.jpg", small);
    // The capital C comes before the small b in byte order, yet the list expects b.jpg first, so
    // the sorting must ignore case.
    const QString c = writeJpeg(r + "/photos", "C.jpeg", small);
    const QString d = writeJpeg(r + "/photos/sub", "d.jpg", small);
    // Hidden folders and hidden files are passed over without a word: neither e.jpg nor .f.jpg
    // appears in any of the three lists.
    writeJpeg(r + "/photos/.hidden", "e.jpg", small);
    writeJpeg(r + "/photos", ".f.jpg", small);
    writeFile(r + "/photos", "notes.txt", "text");
    const QString bad = writeFile(r + "/photos", "bad.jpg", "not a photo");
    const QString png = writeFile(r, "g.png", "png");

    const std::atomic<bool> go{false};
    const TerminalInputs inputs = CollectInputs({r + "/photos/", a, r + "/none.jpg", png, a}, go);
    // A folder's files by name, then its subfolders; a named file as given,
    // repeats kept.
    QCOMPARE(inputs.photos, (QStringList{b, c, d, a, a}));
    QCOMPARE(inputs.problems, (QList<InputProblem>{{bad, InputProblem::Unreadable},
                                                   {r + "/none.jpg", InputProblem::Missing}}));
    // A file of another type is reported as skipped when it was named by the user. notes.txt,
    // merely found in a folder, is not mentioned.
    QCOMPARE(inputs.skipped, QStringList{png});

    // The flag is already set when the call begins, so even a photo named directly is not listed.
    const std::atomic<bool> stopped{true};
    QVERIFY(CollectInputs({r + "/photos", a}, stopped).photos.isEmpty());
}

QTEST_GUILESS_MAIN(TestTerminalOutput)
#include "test_terminal_output.moc"
