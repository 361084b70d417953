// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/custom_name_validator.h"
#include "convert/output_naming.h"
#include "convert/shard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace convert;

// Checks the rules that turn a photo's path, its number in the list and the naming settings into
// an output path, the splitting of a list into shards, and the name field's filtering. Nearly
// every test is a pair: the _data method fills a table of rows, and QtTest runs the method of the
// same name once per row. Paths are only built and compared as text, so no photo has to exist.
// Folder, date text and environment are passed in as values, which keeps the results independent
// of the machine. The two custom-field tests drive a real QLineEdit and the clipboard instead.
class TestOutputNaming : public QObject {
    Q_OBJECT
private slots:
    void fileNameOfPath_data();
    void fileNameOfPath();
    void outputFolder_data();
    void outputFolder();
    void folderFieldText_data();
    void folderFieldText();
    void dateText_data();
    void dateText();
    void outputPath_data();
    void outputPath();
    void nameNeverLeavesTheFolder_data();
    void nameNeverLeavesTheFolder();
    void unknownSchemeGivesNoPath();
    void nameTemplate_data();
    void nameTemplate();
    void templateFaults_data();
    void templateFaults();
    void sharedPaths_data();
    void sharedPaths();
    void takenText_data();
    void takenText();
    void sliceOfALargerList_data();
    void sliceOfALargerList();
    void shardSlices_data();
    void shardSlices();
    void autoShardIndex_data();
    void autoShardIndex();
    void forbiddenCharacters();
    void customFieldDropsTypedCharacters();
    void customFieldDropsPastedCharacters();
};

void TestOutputNaming::fileNameOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full path") << "/home/me/pics/IMG_0001.JPG"
                               << "IMG_0001.JPG";
    QTest::newRow("no separator") << "beach.jpeg"
                                  << "beach.jpeg";
    // Nothing follows the last separator, so the name is empty rather than the last folder's name
    // "me".
    QTest::newRow("ends in a separator") << "/home/me/"
                                         << "";
    QTest::newRow("root file") << "/x.jpg"
                               << "x.jpg";
    QTest::newRow("Chinese") << "/照片/旅行/海滩.jpg"
                             << "海滩.jpg";
    QTest::newRow("empty") << ""
                           << "";
#ifdef Q_OS_WIN
    // On Windows both kinds of separator end a folder, and the last one of either kind decides
    // where the name starts.
    QTest::newRow("backslashes") << "C:\\pics\\trip\\beach.jpeg"
                                 << "beach.jpeg";
    QTest::newRow("mixed") << "C:/pics\\trip/beach.jpeg"
                           << "beach.jpeg";
#else
    // A backslash is an ordinary character of a Linux file name.
    QTest::newRow("backslash is part of the name") << "/pics/a\\b.jpg"
                                                   << "a\\b.jpg";
#endif
}

void TestOutputNaming::fileNameOfPath()
{
    QFETCH(QString, path);
    // QTEST compares with the current row's "expected" column itself, so that column needs no
    // QFETCH.
    QTEST(FileNameOfPath(path), "expected");
}

// The result can have a file name appended directly: it ends in exactly one separator, whether or
// not the input had one.
void TestOutputNaming::outputFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("separator added") << "/home/me/out"
                                     << "/home/me/out/";
    QTest::newRow("already there") << "/home/me/out/"
                                   << "/home/me/out/";
    QTest::newRow("root") << "/"
                          << "/";
    // An empty folder stays empty. With a separator added it would become "/", and files would go
    // to the root.
    QTest::newRow("empty") << ""
                           << "";
#ifdef Q_OS_WIN
    QTest::newRow("drive root") << "D:\\"
                                << "D:\\";
    QTest::newRow("drive folder") << "D:\\out"
                                  << "D:\\out\\";
#endif
}

void TestOutputNaming::outputFolder()
{
    QFETCH(QString, folder);
    QTEST(OutputFolderOf(folder), "expected");
}

// What the folder picker returns, as the folder field shows it.
void TestOutputNaming::folderFieldText_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/home/me/out" << QDir::toNativeSeparators("/home/me/out");
    QTest::newRow("trailing separator")
        << "/home/me/out/" << QDir::toNativeSeparators("/home/me/out");
    // The trailing separator is dropped from other folders, but here it is the whole path, and
    // dropping it would leave the field empty.
    QTest::newRow("root keeps its separator") << "/" << QDir::toNativeSeparators("/");
    QTest::newRow("cancelled") << ""
                               << "";
#ifdef Q_OS_WIN
    // "D:" without its separator means the current folder of that drive on Windows, not its root,
    // so the separator stays.
    QTest::newRow("drive root") << "D:/"
                                << "D:\\";
    QTest::newRow("drive folder") << "D:/out/"
                                  << "D:\\out";
    // The doubled separator at the start marks a network share and must survive the conversion.
    QTest::newRow("network share") << "//server/share/pics"
                                   << "\\\\server\\share\\pics";
#endif
}

void TestOutputNaming::folderFieldText()
{
    QFETCH(QString, chosen);
    QTEST(FolderFieldText(chosen), "expected");
}

void TestOutputNaming::dateText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    // Slashes of the short formats become "-".
    QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << "2008-12-5";
    // The order of day, month and year follows the locale: month first here, and a slash between
    // the parts would split the file name.
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "12-5-08";
    // Dots are allowed in file names, so the German form is kept as it is.
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "05.12.08";
}

void TestOutputNaming::dateText()
{
    QFETCH(QLocale, locale);
    QTEST(DateText(QDate(2008, 12, 5), locale), "expected");
}

// Scheme 0 gives number, "_" and the source's file name. Scheme 1 gives number, "_" and the date
// text, scheme 2 the custom text, "_" and the number, both with a fixed ".JPG".
void TestOutputNaming::outputPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    const QString out = "/data/out";
    QTest::newRow("0: entry 0") << out << 0 << "" << 0 << "/pics/IMG_0001.JPG"
                                << "/data/out/0_IMG_0001.JPG";
    QTest::newRow("0: entry 12 keeps .jpeg") << out << 0 << "" << 12 << "/pics/trip/beach.jpeg"
                                             << "/data/out/12_beach.jpeg";
    // With the row above this shows why the number leads: two photos called beach.jpeg from
    // different folders become 12_beach.jpeg and 13_beach.jpeg.
    QTest::newRow("0: same name, other folder") << out << 0 << "" << 13 << "/pics/other/beach.jpeg"
                                                << "/data/out/13_beach.jpeg";
    QTest::newRow("0: Chinese name") << out << 0 << "" << 3 << "/照片/海滩.JPG"
                                     << "/data/out/3_海滩.JPG";
    QTest::newRow("0: root folder") << "/" << 0 << "" << 0 << "/pics/x.jpg"
                                    << "/0_x.jpg";
    QTest::newRow("0: folder with separator") << "/data/out/" << 0 << "" << 1 << "/p/a.jpg"
                                              << "/data/out/1_a.jpg";
    QTest::newRow("1: date") << out << 1 << "" << 0 << "/pics/IMG_0001.JPG"
                             << "/data/out/0_2008-12-5.JPG";
    // The source ends in ".jpg" but the result in ".JPG": scheme 2 does not take over the source's
    // extension.
    QTest::newRow("2: custom text") << out << 2 << "trip" << 12 << "/pics/a.jpg"
                                    << "/data/out/trip_12.JPG";
    // Empty custom text is allowed. The "_" stays, so the name is still valid and still differs
    // from entry to entry.
    QTest::newRow("2: empty custom text") << out << 2 << "" << 0 << "/pics/a.jpg"
                                          << "/data/out/_0.JPG";
    QTest::newRow("2: Chinese custom text") << out << 2 << "旅行" << 1 << "/pics/a.jpg"
                                            << "/data/out/旅行_1.JPG";
    // ".." climbs a folder only when it is a whole path component. In ".._4.JPG" it is plain text,
    // so it is not refused.
    QTest::newRow("2: dots stay in the name") << out << 2 << ".." << 4 << "/pics/a.jpg"
                                              << "/data/out/.._4.JPG";
    QTest::newRow("Chinese folder") << "/数据/输出" << 0 << "" << 0 << "/p/a.jpg"
                                    << "/数据/输出/0_a.jpg";
}

void TestOutputNaming::outputPath()
{
    QFETCH(QString, folder);
    QFETCH(int, scheme);
    QFETCH(QString, custom);
    QFETCH(int, n);
    QFETCH(QString, source);
    // The date arrives as finished text, so neither today's date nor the system locale affects the
    // result.
    const NamingSettings settings{folder, scheme, QStringLiteral("2008-12-5"), custom};
    const auto path = OutputPathOf(settings, n, source);
    // QVERIFY leaves the test when there is no path, so the optional is not dereferenced while
    // empty.
    QVERIFY(path);
    QTEST(*path, "expected");
}

void TestOutputNaming::nameNeverLeavesTheFolder_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("text");
    QTest::newRow("custom text with a slash") << 2 << "../../etc/x";
    // This would still land below the output folder, yet it is refused: a name has to be a single
    // path component. Subfolders come in through SubFolders instead.
    QTest::newRow("custom text with a folder") << 2 << "sub/x";
    QTest::newRow("custom text absolute") << 2 << "/tmp/x";
    QTest::newRow("date with a slash") << 1 << "2008/12/5";
#ifdef Q_OS_WIN
    QTest::newRow("custom text with a backslash") << 2 << "..\\x";
    QTest::newRow("custom text with a drive") << 2 << "C:x";
#endif
}

// The field and the date are filtered already; this is the last line of
// defence for texts that reach the job some other way.
void TestOutputNaming::nameNeverLeavesTheFolder()
{
    QFETCH(int, scheme);
    QFETCH(QString, text);
    // The same text is set as date and as custom text, so it is in place whichever of the two the
    // row's scheme reads.
    const NamingSettings settings{"/data/out", scheme, text, text};
    QVERIFY(!OutputPathOf(settings, 0, "/pics/a.jpg"));
}

// The entry is at position 3 of its slice in each row, and the number in its name is that position
// plus FirstNumber.
void TestOutputNaming::sliceOfALargerList_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("firstNumber");
    QTest::addColumn<QString>("subFolder");
    QTest::addColumn<QString>("expected"); // empty: no path

    // FirstNumber 100 plus position 3 gives 103, the entry's number in the whole list.
    QTest::newRow("numbers of the whole list") << 0 << 100 << ""
                                               << "/out/103_a.jpg";
    QTest::newRow("custom scheme too") << 2 << 7 << ""
                                       << "/out/trip_10.JPG";
    QTest::newRow("into a subfolder") << 0 << 0 << "2024"
                                      << "/out/2024/3_a.jpg";
    // A subfolder may have several levels: "/out/", then "2024/summer/", then the scheme 1 name
    // "3_2008-12-5.JPG".
    QTest::newRow("into a deeper subfolder") << 1 << 0 << "2024/summer"
                                             << "/out/2024/summer/3_2008-12-5.JPG";
    // Unlike a name, a subfolder may contain separators, so ".." has to be refused as a component
    // of it.
    QTest::newRow("a subfolder never climbs out") << 0 << 0 << "../elsewhere"
                                                  << "";
    QTest::newRow("nor starts at the root") << 0 << 0 << "/etc"
                                            << "";
}

void TestOutputNaming::sliceOfALargerList()
{
    QFETCH(int, scheme);
    QFETCH(int, firstNumber);
    QFETCH(QString, subFolder);
    QFETCH(QString, expected);
    NamingSettings settings{"/out", scheme, QStringLiteral("2008-12-5"), QStringLiteral("trip")};
    settings.FirstNumber = firstNumber;
    // SubFolders is looked up by position in the slice, not by the number in the name: the fourth
    // item belongs to entry 3 even when that entry is numbered 103.
    settings.SubFolders = {"", "", "", subFolder};
    const auto path = OutputPathOf(settings, 3, "/pics/a.jpg");
    // A missing path becomes an empty string here, which cannot be mistaken for a real one, since
    // those start with "/out/".
    QCOMPARE(path.value_or(QString()), expected);
}

void TestOutputNaming::shardSlices_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("count");

    QTest::newRow("even") << 9 << 3;
    // Ten entries over three shards have to come out as one slice of 4 and two of 3.
    QTest::newRow("uneven") << 10 << 3;
    // Two slices hold one entry each and the other three are empty, which still keeps the lengths
    // within one of each other.
    QTest::newRow("more shards than entries") << 2 << 5;
    QTest::newRow("one shard") << 7 << 1;
    QTest::newRow("empty list") << 0 << 4;
    // 64 times 15625 is 1000000, so three of the slices must take one entry more, 15626.
    QTest::newRow("large") << 1000003 << 64;
}

void TestOutputNaming::shardSlices()
{
    QFETCH(int, total);
    QFETCH(int, count);
    // In order, without gap or overlap, lengths within one of each other.
    int next = 0;
    // The starting values are the opposite extremes, so the first slice replaces both.
    int shortest = total, longest = 0;
    // Shard indexes count from 1 up to and including count.
    for (int index = 1; index <= count; ++index) {
        const EntrySlice slice = ShardSlice(total, index, count);
        // Each slice has to start where the one before ended. This holds for empty slices too,
        // whose start is still checked.
        QCOMPARE(slice.first, next);
        next += slice.count;
        shortest = qMin(shortest, slice.count);
        longest = qMax(longest, slice.count);
    }
    // No gaps between slices and an end at total together prove that each entry is in exactly one
    // slice.
    QCOMPARE(next, total);
    QVERIFY(longest - shortest <= 1);
    // An index outside 1 to count gives a default slice rather than a clamped one, so a wrong
    // index does not repeat another shard's work.
    QCOMPARE(ShardSlice(total, 0, count), EntrySlice());
    QCOMPARE(ShardSlice(total, count + 1, count), EntrySlice());
}

void TestOutputNaming::autoShardIndex_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<int>("index");

    // The enum is stored as int to fit the int column, and the test casts the result the same way
    // before comparing.
    const auto row = [](const char *name, const QStringList &environment, AutoShard::Error error,
                        const char *variable, int index) {
        QTest::newRow(name) << environment << int(error) << QString::fromLatin1(variable) << index;
    };
    // Of 8 shards.
    row("nothing set", {}, AutoShard::NotSet, "", 0);
    // An empty value is treated as if the variable were missing, not as a malformed number, and no
    // variable is named in the result.
    row("empty counts as unset", {"SLURM_ARRAY_TASK_ID="}, AutoShard::NotSet, "", 0);
    // The task numbers of Slurm and Kubernetes are taken as counting from 0, so the shard index is
    // the value plus 1: 0 gives 1, and 7 gives 8, the last of 8.
    row("Slurm from 0", {"SLURM_ARRAY_TASK_ID=0"}, AutoShard::None, "SLURM_ARRAY_TASK_ID", 1);
    row("Slurm last", {"SLURM_ARRAY_TASK_ID=7"}, AutoShard::None, "SLURM_ARRAY_TASK_ID", 8);
    // sbatch --array=1-8 counts from 1: its last task is past the count.
    row("Slurm past the count", {"SLURM_ARRAY_TASK_ID=8"}, AutoShard::OutOfRange,
        "SLURM_ARRAY_TASK_ID", 0);
    row("Kubernetes from 0", {"JOB_COMPLETION_INDEX=3"}, AutoShard::None, "JOB_COMPLETION_INDEX",
        4);
    // GNU parallel's sequence number already counts from 1 and is used unchanged, which makes 0
    // out of range for it but valid for the other two.
    row("GNU parallel from 1", {"PARALLEL_SEQ=1"}, AutoShard::None, "PARALLEL_SEQ", 1);
    row("GNU parallel last", {"PARALLEL_SEQ=8"}, AutoShard::None, "PARALLEL_SEQ", 8);
    row("GNU parallel zero", {"PARALLEL_SEQ=0"}, AutoShard::OutOfRange, "PARALLEL_SEQ", 0);
    row("GNU parallel past the count", {"PARALLEL_SEQ=9"}, AutoShard::OutOfRange, "PARALLEL_SEQ",
        0);
    // The losing variable is listed first, so the result shows a fixed order of preference and not
    // the order of the environment. The index is 2 + 1 = 3.
    row("Slurm before the others", {"PARALLEL_SEQ=5", "SLURM_ARRAY_TASK_ID=2"}, AutoShard::None,
        "SLURM_ARRAY_TASK_ID", 3);
    row("Kubernetes before GNU parallel", {"PARALLEL_SEQ=5", "JOB_COMPLETION_INDEX=0"},
        AutoShard::None, "JOB_COMPLETION_INDEX", 1);
    // Only bare digits count as a number. The value is refused for its form, although 1 itself
    // would be in range.
    row("a sign", {"SLURM_ARRAY_TASK_ID=+1"}, AutoShard::NotANumber, "SLURM_ARRAY_TASK_ID", 0);
    row("a space", {"JOB_COMPLETION_INDEX= 1"}, AutoShard::NotANumber, "JOB_COMPLETION_INDEX", 0);
    row("negative", {"PARALLEL_SEQ=-1"}, AutoShard::NotANumber, "PARALLEL_SEQ", 0);
    // Too long for an integer, but still made of digits only, so the error is the range and not
    // the form.
    row("digits without end", {"SLURM_ARRAY_TASK_ID=99999999999999999999999"},
        AutoShard::OutOfRange, "SLURM_ARRAY_TASK_ID", 0);
}

void TestOutputNaming::autoShardIndex()
{
    QFETCH(QStringList, environment);
    QFETCH(int, error);
    QFETCH(QString, variable);
    QFETCH(int, index);
    // The lookup is passed in as a function, so the rows do not touch the process's real
    // environment, where such variables may be set.
    const AutoShard shard = ResolveAutoShard(8, [&](const char *name) {
        // The "=" belongs to the prefix, so a name cannot match a longer one that merely begins
        // with it.
        const QString prefix = QLatin1StringView(name) + u'=';
        for (const QString &entry : environment) {
            if (entry.startsWith(prefix))
                return entry.mid(prefix.size()).toUtf8();
        }
        return QByteArray();
    });
    QCOMPARE(int(shard.error), error);
    QCOMPARE(shard.variable, variable);
    QCOMPARE(shard.index, index);
}

void TestOutputNaming::unknownSchemeGivesNoPath()
{
    // The values just outside the known schemes 0 to 2 on both sides, and one far beyond.
    for (const int scheme : {-1, 3, 100}) {
        QVERIFY(!IsKnownScheme(scheme));
        QVERIFY(!OutputPathOf({"/data/out", scheme, "d", "c"}, 0, "/pics/a.jpg"));
    }
    // Scheme 0 is known, so it is the empty folder that is refused here.
    QVERIFY(!OutputPathOf({"", 0, "d", "c"}, 0, "/pics/a.jpg"));
}

void TestOutputNaming::forbiddenCharacters()
{
    // These are the nine printable characters that Windows does not allow in file names. They are
    // forbidden on Linux as well, so names do not depend on the platform.
    const QString nine = QStringLiteral("\\/:*<>?\"|");
    for (const QChar c : nine)
        QVERIFY2(IsForbiddenNameChar(c), qPrintable(QString(c)));
    // Dots, spaces and the full-width look-alikes of ASCII signs must stay allowed.
    for (const QChar c : QStringLiteral("aZ09_-. 旅（）＋、"))
        QVERIFY2(!IsForbiddenNameChar(c), qPrintable(QString(c)));
    // Dropped characters leave nothing in their place: the ten letters close up.
    QCOMPARE(DropForbiddenNameChars(QStringLiteral("a\\b/c:d*e<f>g?h\"i|j")), "abcdefghij");
    QCOMPARE(DropForbiddenNameChars(QStringLiteral("旅行 2008")), "旅行 2008");
}

void TestOutputNaming::customFieldDropsTypedCharacters()
{
    QLineEdit edit;
    // setValidator does not take ownership. The field is given as the parent so that the validator
    // is deleted with it.
    edit.setValidator(new CustomNameValidator(&edit));
    edit.setMaxLength(kCustomTextMaxLength);
    QTest::keyClicks(&edit, QStringLiteral("trip"));
    QTest::keyClicks(&edit, QStringLiteral(":"));
    QCOMPARE(edit.text(), "trip");
    QTest::keyClicks(&edit, QStringLiteral("?"));
    QCOMPARE(edit.text(), "trip");
    // A dropped key must not move the cursor either.
    QCOMPARE(edit.cursorPosition(), 4);
    edit.setCursorPosition(2);
    // Typed between "tr" and "ip": the slash is dropped and the x goes in at position 2, so the
    // cursor ends at 3.
    QTest::keyClicks(&edit, QStringLiteral("/x"));
    QCOMPARE(edit.text(), "trxip");
    QCOMPARE(edit.cursorPosition(), 3);
}

void TestOutputNaming::customFieldDropsPastedCharacters()
{
    QLineEdit edit;
    edit.setValidator(new CustomNameValidator(&edit));
    edit.setText(QStringLiteral("ab"));
    edit.setCursorPosition(1);
    // A paste arrives as one edit, so several characters have to be dropped at once. Both slashes,
    // the colon and the bar go, which leaves "x..yz".
    QApplication::clipboard()->setText(QStringLiteral("x/../y:z|"));
    edit.paste();
    QCOMPARE(edit.text(), "ax..yzb");
    // The cursor moves by what was kept, not by what was pasted: 1 + 5 = 6.
    QCOMPARE(edit.cursorPosition(), 6);
}

void TestOutputNaming::nameTemplate_data()
{
    QTest::addColumn<QString>("pattern"); // "scheme N": no template, scheme N
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    // The schemes, templates underneath, give the names they always gave;
    // under another format their fixed extension follows it.
    QTest::newRow("scheme 0") << "scheme 0" << ".jpg" << 12 << "/p/beach.jpeg"
                              << "/out/12_beach.jpeg";
    QTest::newRow("scheme 1") << "scheme 1" << ".jpg" << 0 << "/p/a.jpg"
                              << "/out/0_2008-12-5.JPG";
    QTest::newRow("scheme 2") << "scheme 2" << ".jpg" << 3 << "/p/a.jpg"
                              << "/out/trip_3.JPG";
    // The fixed extension follows the output format but keeps its capitals.
    QTest::newRow("scheme 2 as WebP") << "scheme 2" << ".webp" << 3 << "/p/a.jpg"
                                      << "/out/trip_3.WEBP";
    // A JPEG extension no longer fits the new format, so the source's ".JPG" is replaced instead
    // of kept.
    QTest::newRow("scheme 0 as AVIF") << "scheme 0" << ".avif" << 1 << "/p/IMG.JPG"
                                      << "/out/1_IMG.avif";
    // The scheme's template written out: {ext} follows, after its ".JPG".
    QTest::newRow("scheme 1 written out") << SchemeTemplate(1, ".jpg") << ".jpg" << 0
                                          << "/p/a.jpg"
                                          << "/out/0_2008-12-5.JPG.jpg";
    // Without {ext}, the source's own extension follows.
    QTest::newRow("name alone") << "{name}" << ".jpg" << 5 << "/p/IMG_0001.JPG"
                                << "/out/IMG_0001.JPG";
    // Only the part after the last dot is the extension; "a.b" is the name.
    QTest::newRow("name with dots") << "{name}" << ".jpg" << 5 << "/p/a.b.jpeg"
                                    << "/out/a.b.jpeg";
    // The source's own extension is kept only if it suits the output format, and ".PNG" does not
    // suit a JPEG.
    QTest::newRow("PNG becomes .jpg") << "{name}" << ".jpg" << 0 << "/p/shot.PNG"
                                      << "/out/shot.jpg";
    QTest::newRow("as WebP") << "{name}" << ".webp" << 0 << "/p/IMG.JPG"
                             << "/out/IMG.webp";
    // The template places {ext} itself, so nothing more is added at the end, even though the name
    // then ends in ".small".
    QTest::newRow("ext in the middle") << "{name}{ext}.small" << ".jpg" << 0 << "/p/a.jpg"
                                       << "/out/a.jpg.small";
    QTest::newRow("taken and number") << "{taken}_{n}" << ".jpg" << 2 << "/p/a.jpg"
                                      << "/out/2024-05-01_123000_2.jpg";
    // Entry 1 has no time taken. The result has the zero-padded "2008-12-05" of TakenFallback, not
    // the "2008-12-5" that {date} would give.
    QTest::newRow("taken missing: the run's date") << "{taken}" << ".jpg" << 1 << "/p/a.jpg"
                                                   << "/out/2008-12-05.jpg";
    QTest::newRow("size") << "{name}_{w}x{h}" << ".jpg" << 2 << "/p/a.jpg"
                          << "/out/a_800x600.jpg";
    QTest::newRow("every field") << "{custom}-{date}-{n}-{name}-{w}" << ".jpg" << 2 << "/p/a.jpg"
                                 << "/out/trip-2008-12-5-2-a-800.jpg";
    // A value is never read as a template itself.
    QTest::newRow("braces in a name") << "{name}" << ".jpg" << 0 << "/p/{n}.jpg"
                                      << "/out/{n}.jpg";
    QTest::newRow("Chinese text") << "旅行_{n}" << ".jpg" << 7 << "/p/海滩.jpg"
                                  << "/out/旅行_7.jpg";
}

void TestOutputNaming::nameTemplate()
{
    QFETCH(QString, pattern);
    QFETCH(QString, extension);
    QFETCH(int, n);
    QFETCH(QString, source);

    NamingSettings settings{"/out", SchemeNumberAndName, QStringLiteral("2008-12-5"),
                            QStringLiteral("trip")};
    // "scheme " is seven characters long, so mid(7) is the scheme's number. In the other rows the
    // template takes precedence over the scheme set above.
    if (pattern.startsWith(QStringLiteral("scheme ")))
        settings.SchemeIndex = pattern.mid(7).toInt();
    else
        settings.Template = pattern;
    settings.Extension = extension;
    settings.TakenFallback = QStringLiteral("2008-12-05");
    // One item per entry: only entry 2 has a time taken and a size, so rows that use those values
    // have n = 2. Rows with a larger n lie past the end of this list and must still get a path.
    settings.Fields = {{}, {}, {QStringLiteral("2024-05-01_123000"), QSize(800, 600)}};
    const auto path = OutputPathOf(settings, n, source);
    QVERIFY(path);
    QTEST(*path, "expected");
}

// The fault is the offending piece of the template, and an empty string means that the template
// can be used.
void TestOutputNaming::templateFaults_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("fault");

    QTest::newRow("fine") << "{taken}_{n}_{w}x{h}{ext}" << "";
    QTest::newRow("plain text") << "photo" << "";
    // An unknown field is reported whole, with its braces, while a brace without a partner is
    // reported alone.
    QTest::newRow("unknown field") << "{name}_{size}" << "{size}";
    QTest::newRow("letter case counts") << "{N}" << "{N}";
    QTest::newRow("empty field") << "a{}" << "{}";
    QTest::newRow("unclosed") << "{name" << "{";
    // A second "{" before the closing brace makes the first one unclosed, so "{" is reported and
    // the inner {n} is not read as a field.
    QTest::newRow("nested") << "{na{n}me}" << "{";
    QTest::newRow("lone closing") << "name}" << "}";
    QTest::newRow("separator") << "{name}/x" << "/";
    QTest::newRow("colon") << "{n}:{name}" << ":";
    QTest::newRow("control") << "a\tb" << "\t";
}

void TestOutputNaming::templateFaults()
{
    QFETCH(QString, pattern);
    QFETCH(QString, fault);
    QCOMPARE(TemplateFault(pattern), fault);
}

void TestOutputNaming::sharedPaths_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("subFolders");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");

    const QStringList twins{"/a/x.jpg", "/b/y.jpg", "/c/x.jpg"};
    // Entries 0 and 2 both become "/out/x.jpg". In this table -1 stands for no shared path.
    QTest::newRow("one name from two folders") << "{name}" << twins << QStringList() << 0 << 2;
    QTest::newRow("the number tells them apart") << "{name}_{n}" << twins << QStringList() << -1
                                                 << -1;
    // The whole path is compared, not just the name: /out/a/x.jpg and /out/c/x.jpg do not clash.
    QTest::newRow("their own subfolders") << "{name}" << twins << QStringList{"a", "b", "c"} << -1
                                          << -1;
    QTest::newRow("same subfolder") << "{name}" << twins << QStringList{"a", "b", "a"} << 0 << 2;
    // JPEG keeps each photo's own extension: x.jpg and x.JPG differ.
    QTest::newRow("extensions differ") << "{name}" << QStringList{"/a/x.jpg", "/b/x.JPG"}
                                       << QStringList() << -1 << -1;
    // No entry has a size of its own here, so {w} gives the same text for both and the names are
    // equal.
    QTest::newRow("one size for all") << "{date}_{w}" << QStringList{"/a/x.jpg", "/b/y.jpg"}
                                      << QStringList() << 0 << 1;
    // An empty template means that the scheme applies, and scheme 1 starts each name with the
    // entry's number.
    QTest::newRow("scheme 1 never repeats") << "" << twins << QStringList() << -1 << -1;
}

void TestOutputNaming::sharedPaths()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, sources);
    QFETCH(QStringList, subFolders);
    QFETCH(int, first);
    QFETCH(int, second);

    NamingSettings settings{"/out", SchemeNumberAndDate, QStringLiteral("2008-12-5"), {}};
    settings.Template = pattern;
    settings.SubFolders = subFolders;
    QStringList paths;
    for (int n = 0; n < sources.size(); ++n)
        paths.append(OutputPathOf(settings, n, sources.at(n)).value_or(QString()));
    const auto shared = FirstSharedPath(paths);
    QCOMPARE(shared.has_value(), first >= 0);
    if (shared) {
        // The earlier entry comes first in the pair.
        QCOMPARE(shared->first, first);
        QCOMPARE(shared->second, second);
    }
    // This looks at the template alone, not at the photos: without {n} a repeat is possible, even
    // in rows where no two paths turn out equal. The empty pattern counts as one that may repeat.
    QCOMPARE(TemplateMayRepeat(pattern), !pattern.contains(QStringLiteral("{n}")));
}

void TestOutputNaming::takenText_data()
{
    QTest::addColumn<QByteArray>("exif");
    QTest::addColumn<QString>("expected");
    // The text has 19 characters, so a length of 20 takes in the literal's closing NUL. The colons
    // cannot stay in a file name: the date gets "-" and the time is closed up.
    QTest::newRow("with NUL") << QByteArray("2024:05:01 12:30:07", 20) << "2024-05-01_123007";
    // Zeros and blanks have the shape of a date but name no real one, so they give an empty text.
    QTest::newRow("unknown date") << QByteArray("0000:00:00 00:00:00") << "";
    QTest::newRow("blank") << QByteArray("                   ") << "";
    // A date without its time is not used in part; the result is empty.
    QTest::newRow("cut short") << QByteArray("2024:05:01") << "";
}

void TestOutputNaming::takenText()
{
    QFETCH(QByteArray, exif);
    QTEST(TakenText(exif), "expected");
}

// The QLineEdit and clipboard tests need an application object with widget support, which
// QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(TestOutputNaming)
#include "test_output_naming.moc"
