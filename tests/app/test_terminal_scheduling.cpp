// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as a scheduler runs it: shards that take their index
// from the environment, a report that is whole or says it is not and never
// harms what has its name. The program as a process.
#include "fixture_jpeg.h"
#include "test_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "program_run.h"

using namespace testkit;

namespace {

// The scheduler variables, none set unless `environment` sets it.
QProcessEnvironment schedulerEnvironment(const QStringList &environment)
{
    QProcessEnvironment env = withoutDisplay();
    for (const char *name : {"SLURM_ARRAY_TASK_ID", "JOB_COMPLETION_INDEX", "PARALLEL_SEQ"})
        env.remove(QString::fromLatin1(name));
    for (const QString &entry : environment) {
        const qsizetype equals = entry.indexOf(u'=');
        env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return env;
}

// The program run by bash as `script` says ("$0" the program, "$@" the
// arguments), in `folder`.
Run runInShell(const QString &script, const QStringList &arguments, const QString &folder,
               const QStringList &environment = {})
{
    QProcess process;
    process.setProcessEnvironment(schedulerEnvironment(environment));
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("/bin/bash"),
                  QStringList{"-c", script, QStringLiteral(JPEGBATCH_PROGRAM)} + arguments);
    return finish(process);
}

Run runDirectly(const QStringList &arguments, const QString &folder,
                const QStringList &environment = {})
{
    return runInShell(QStringLiteral(R"(exec "$0" "$@")"), arguments, folder, environment);
}

// `count` small photos p0.jpg... in `folder`.
void writePhotos(const QString &folder, int count, const QString &stem = QStringLiteral("p"))
{
    QDir().mkpath(folder);
    JpegRecipe recipe;
    recipe.width = 64;
    recipe.height = 48;
    const QByteArray photo = makeJpeg(recipe);
    for (int i = 0; i < count; ++i)
        writeFile(folder, stem + QString::number(i) + QStringLiteral(".jpg"), photo);
}

QList<QJsonObject> reportLines(const QString &path)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : readAll(path).split('\n')) {
        if (!line.isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

} // namespace

class TestTerminalScheduling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void shards_data();
    void shards();
    void reportTarget_data();
    void reportTarget();
    void dryRunPlans_data();
    void dryRunPlans();
    void bytesOfNamesKeptEverywhere();
    void keepTreeFolderThatCannotBeMade_data();
    void keepTreeFolderThatCannotBeMade();
    void messagesInTheLocaleEncoding();
    void tooManyScansSaysSo();
    void tightMemoryBudgetConvertsEveryPhoto();
};

void TestTerminalScheduling::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(JPEGBATCH_PROGRAM)));
}

void TestTerminalScheduling::shards_data()
{
    QTest::addColumn<int>("photos"); // p0.jpg... in "in"
    QTest::addColumn<QString>("shard");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QStringList>("written");

    // More shards than photos: a part with nothing in it is no failure.
    QTest::newRow("empty part") << 3 << "5/8" << QStringList() << 0
                                << QString::fromUtf8("第 5/8 段没有图片：整个列表只有 3 张。")
                                << QStringList();
    // The first part is empty too when the photos are fewer than the parts.
    QTest::newRow("empty first part") << 3 << "1/8" << QStringList() << 0
                                      << QString::fromUtf8("第 1/8 段没有图片") << QStringList();
    QTest::newRow("whole list empty") << 0 << "2/4" << QStringList() << 3
                                      << QString::fromUtf8("没有可转换的图片") << QStringList();
    // Of 5 photos in 3 parts: p0 p1 | p2 p3 | p4... cut at 5 * i / 3.
    QTest::newRow("Slurm counts from 0")
        << 5 << "auto/3" << QStringList{"SLURM_ARRAY_TASK_ID=1"} << 0
        << QString::fromUtf8("--shard auto：SLURM_ARRAY_TASK_ID=1（从 0 起数），转换第 2/3 段")
        << QStringList{"1_p1.jpg", "2_p2.jpg"};
    QTest::newRow("Kubernetes counts from 0")
        << 5 << "auto/3" << QStringList{"JOB_COMPLETION_INDEX=2"} << 0
        << QString::fromUtf8("JOB_COMPLETION_INDEX=2（从 0 起数），转换第 3/3 段")
        << QStringList{"3_p3.jpg", "4_p4.jpg"};
    QTest::newRow("GNU parallel counts from 1")
        << 5 << "auto/3" << QStringList{"PARALLEL_SEQ=1"} << 0
        << QString::fromUtf8("PARALLEL_SEQ=1（从 1 起数），转换第 1/3 段")
        << QStringList{"0_p0.jpg"};
    QTest::newRow("auto, nothing set")
        << 5 << "auto/3" << QStringList() << 2
        << QString::fromUtf8("jpegbatch：--shard auto/3 从 SLURM_ARRAY_TASK_ID、"
                             "JOB_COMPLETION_INDEX 或 PARALLEL_SEQ 取得段号，但它们都没有设置")
        << QStringList();
    // sbatch --array=1-3 with auto/3: the last task is past the count.
    QTest::newRow("auto, past the count")
        << 5 << "auto/3" << QStringList{"SLURM_ARRAY_TASK_ID=3"} << 2
        << QString::fromUtf8("--shard auto/3：SLURM_ARRAY_TASK_ID=“3”不是 0 到 2 之间的整数")
        << QStringList();
    QTest::newRow("auto, not a number")
        << 5 << "auto/3" << QStringList{"PARALLEL_SEQ=1x"} << 2
        << QString::fromUtf8("--shard auto/3：PARALLEL_SEQ=“1x”不是 1 到 3 之间的整数")
        << QStringList();
    // An empty part found through the scheduler.
    QTest::newRow("auto, empty part")
        << 2 << "auto/4" << QStringList{"JOB_COMPLETION_INDEX=2"} << 0
        << QString::fromUtf8("第 3/4 段没有图片：整个列表只有 2 张。") << QStringList();
}

void TestTerminalScheduling::shards()
{
    QFETCH(int, photos);
    QFETCH(QString, shard);
    QFETCH(QStringList, environment);
    QFETCH(int, status);
    QFETCH(QString, says);
    QFETCH(QStringList, written);

    QTemporaryDir dir;
    writePhotos(dir.filePath("in"), photos);
    const Run run = runDirectly({"--convert", "--longest", "32", "--shard", shard, "--report",
                                 "reports/r.jsonl", "-o", "out", "in"},
                                dir.path(), environment);
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + u' ' + run.err));
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QCOMPARE(entriesOf(dir.filePath("out")), written);
    // A run that went ahead leaves a report of its part, empty or not.
    if (status != 2) {
        QVERIFY(QFileInfo(dir.filePath("reports/r.jsonl")).isFile());
        QCOMPARE(reportLines(dir.filePath("reports/r.jsonl")).size(), written.size());
    } else {
        QVERIFY(!QFile::exists(dir.filePath("reports")));
    }
}

void TestTerminalScheduling::reportTarget_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    // What must be as it was afterwards: "path=content" ("" for none), and
    // whether the report must be there, whole.
    QTest::addColumn<QString>("untouched");
    QTest::addColumn<bool>("reportWritten");

    const QString refused = QString::fromUtf8(
        "jpegbatch：--report 的“r.jsonl”是%1，不是普通文件：报告只写成普通文件或新的文件名");
    // Refused before anything is converted: nothing written through the
    // link, nothing put in the place of the FIFO, device or folder.
    QTest::newRow("symbolic link to a file")
        << R"(echo precious > victim && ln -s victim r.jsonl && exec "$0" "$@")"
        << "r.jsonl" << 2 << refused.arg(QString::fromUtf8("符号链接")) << "victim=precious\n"
        << false;
    QTest::newRow("symbolic link to nowhere")
        << R"(ln -s nowhere r.jsonl && exec "$0" "$@")"
        << "r.jsonl" << 2 << refused.arg(QString::fromUtf8("符号链接")) << "nowhere=" << false;
    // Opening a FIFO for writing would wait for a reader for ever.
    QTest::newRow("FIFO") << R"(mkfifo r.jsonl && exec "$0" "$@")"
                          << "r.jsonl" << 2 << refused.arg(QString::fromUtf8("命名管道")) << ""
                          << false;
    QTest::newRow("a copy of /dev/null")
        << R"(mknod r.jsonl c 1 3 2>/dev/null || mkfifo r.jsonl; exec "$0" "$@")"
        << "r.jsonl" << 2 << QString() << "" << false;
    QTest::newRow("folder") << R"(mkdir r.jsonl && exec "$0" "$@")"
                            << "r.jsonl" << 2 << refused.arg(QString::fromUtf8("目录")) << ""
                            << false;
    // A regular file is replaced whole; a new name in a new folder is made.
    QTest::newRow("an earlier report") << R"(echo old > r.jsonl && exec "$0" "$@")"
                                       << "r.jsonl" << 0 << ""
                                       << "" << true;
    QTest::newRow("new folder") << R"(exec "$0" "$@")"
                                << "reports/1/r.jsonl" << 0 << ""
                                << "" << true;
    // A write that fails halfway: the file size limit (the program keeps
    // going past SIGXFSZ, as past a full disk). The outputs are small
    // enough to pass, the report is not; the earlier report stays whole.
    QTest::newRow("file size limit")
        << R"(echo old > r.jsonl && trap '' XFSZ && ulimit -f 1 && exec "$0" "$@")"
        << "r.jsonl" << 1 << QString::fromUtf8("无法写入报告：r.jsonl：文件太大 [EFBIG]")
        << "r.jsonl=old\n"
        << false;
    // A full file system, where the machine lets the test mount one.
    QTest::newRow("full file system")
        << R"(exec unshare -m bash -c 'mount -t tmpfs -o size=16k tmpfs full 2>/dev/null || exit 77
              cat /dev/zero > full/filler 2>/dev/null; exec "$0" "$@"' "$0" "$@")"
        << "full/r.jsonl" << 1
        << QString::fromUtf8("无法写入报告：full/r.jsonl：磁盘空间已满 [ENOSPC]") << "" << false;
    QTest::newRow("a file in the way of its folder")
        << R"(echo x > reports && exec "$0" "$@")"
        << "reports/r.jsonl" << 1
        << QString::fromUtf8("无法写入报告：reports/r.jsonl：路径中有一项不是目录 [ENOTDIR]")
        << "reports=x\n"
        << false;
}

void TestTerminalScheduling::reportTarget()
{
#ifndef Q_OS_UNIX
    QSKIP("needs bash and POSIX file types");
#else
    QFETCH(QString, script);
    QFETCH(QString, report);
    QFETCH(int, status);
    QFETCH(QString, says);
    QFETCH(QString, untouched);
    QFETCH(bool, reportWritten);

    QTemporaryDir dir;
    QDir(dir.path()).mkdir("full");
    // Long names: the report's lines pass the size limit the outputs do not.
    writePhotos(dir.filePath("in"), 8, QString(60, u'n'));
    const Run run = runInShell(
        script, {"--convert", "--longest", "8", "--report", report, "-o", "out", "in"}, dir.path());
    if (run.status == 77)
        QSKIP("no file system of its own can be mounted here");
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + u' ' + run.err));
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    if (!untouched.isEmpty()) {
        const QString path = untouched.section(u'=', 0, 0);
        const QString content = untouched.section(u'=', 1);
        if (content.isEmpty())
            QVERIFY(!QFileInfo::exists(dir.filePath(path)));
        else
            QCOMPARE(QString::fromUtf8(readAll(dir.filePath(path))), content);
    }
    // Refused before the run: nothing converted. Otherwise every photo is.
    QCOMPARE(entriesOf(dir.filePath("out")).size(), status == 2 ? 0 : 8);
    const QFileInfo info(dir.filePath(report));
    // What had the name still has it.
    if (status == 2)
        QVERIFY(info.isSymLink() || !info.isFile());
    if (reportWritten) {
        QVERIFY(info.isFile() && !info.isSymLink());
        const QList<QJsonObject> lines = reportLines(info.filePath());
        QCOMPARE(lines.size(), 8);
        for (const QJsonObject &line : lines)
            QCOMPARE(line.value("status").toString(), QStringLiteral("written"));
    }
    // No temporary file left beside it.
    for (const QString &name : entriesOf(info.path()))
        QVERIFY2(!name.startsWith(QLatin1StringView(".jpegbatch-")), qPrintable(name));
#endif
}

void TestTerminalScheduling::dryRunPlans_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    QTest::newRow("to a file") << R"("$0" "$@" > plan)" << 0 << "";
    // A plan that cannot be written is a failure, with the system's reason.
    QTest::newRow("to a full device")
        << R"("$0" "$@" > /dev/full)" << 1
        << QString::fromUtf8("无法写出计划：标准输出：磁盘空间已满 [ENOSPC]");
}

void TestTerminalScheduling::dryRunPlans()
{
#ifndef Q_OS_UNIX
    QSKIP("needs bash and /dev/full");
#else
    QFETCH(QString, script);
    QFETCH(int, status);
    QFETCH(QString, says);

    QTemporaryDir dir;
    writePhotos(dir.filePath("in"), 1);
    // Names a terminal would act on: ESC, a line break, a turn of direction.
    QFile::copy(dir.filePath("in/p0.jpg"), dir.filePath(QString::fromUtf8("in/a\x1b[31m.jpg")));
    QFile::copy(dir.filePath("in/p0.jpg"), dir.filePath(QString::fromUtf8("in/b\nc.jpg")));
    QFile::copy(dir.filePath("in/p0.jpg"), dir.filePath(QString::fromUtf8("in/d\u202Egpj.jpg")));
    const Run run = runInShell(
        script,
        {"--convert", "--dry-run", "--longest", "32", "--report", "r.jsonl", "-o", "out", "in"},
        dir.path());
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + u' ' + run.err));
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QVERIFY(!QFile::exists(dir.filePath("out")));
    if (status == 0) {
        QCOMPARE(QString::fromUtf8(readAll(dir.filePath("plan"))),
                 QString::fromUtf8("in/a\\u001b[31m.jpg → out/0_a\\u001b[31m.jpg  32×24\n"
                                   "in/b\\nc.jpg → out/1_b\\nc.jpg  32×24\n"
                                   "in/d\\u202egpj.jpg → out/2_d\\u202egpj.jpg  32×24\n"
                                   "in/p0.jpg → out/3_p0.jpg  32×24\n"));
    }
    // The report plans the same, whatever became of standard output.
    const QList<QJsonObject> lines = reportLines(dir.filePath("r.jsonl"));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1).value("input").toString(), QStringLiteral("in/b\nc.jpg"));
    QCOMPARE(lines.at(1).value("output").toString(), QStringLiteral("out/1_b\nc.jpg"));
    for (const QJsonObject &line : lines) {
        QCOMPARE(line.value("status").toString(), QStringLiteral("planned"));
        QVERIFY(line.value("reason").isNull());
    }
#endif
}

void TestTerminalScheduling::bytesOfNamesKeptEverywhere()
{
#ifndef Q_OS_UNIX
    QSKIP("names are bytes on Unix only");
#else
    QTemporaryDir dir;
    writePhotos(dir.filePath("in"), 2);
    // A Latin-1 "é" in a subfolder's and a photo's name, stray bytes in the
    // output folder's and the report's; --keep-tree carries the first into
    // the output's path.
    const Run run = runInShell(
        R"sh(mkdir "in/$(printf 'sub\351')" && mv in/p0.jpg "in/$(printf 'sub\351/caf\351.jpg')" &&
             "$0" "$@" --report "$(printf 'r\376.jsonl')" -o "$(printf 'out\377')" in &&
             ls -b "$(printf 'out\377')" "$(printf 'out\377/sub\351')" && ls -b | grep '^r' &&
             cat "$(printf 'r\376.jsonl')" > report)sh",
        {"--convert", "--keep-tree", "--longest", "32"}, dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("out\\377:\n0_p1.jpg\nsub\\351\n\n"
                                     "out\\377/sub\\351:\n1_caf\\351.jpg\nr\\376.jsonl\n"));
    // Each name as text a JSON reader takes, and its bytes beside it where
    // the text cannot hold them.
    const QList<QJsonObject> lines = reportLines(dir.filePath("report"));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).value("input").toString(), QStringLiteral("in/p1.jpg"));
    QCOMPARE(lines.at(0).value("output").toString(), QString::fromUtf8("out\uFFFD/0_p1.jpg"));
    QVERIFY(!lines.at(0).contains("input_bytes"));
    QCOMPARE(QByteArray::fromBase64(lines.at(0).value("output_bytes").toString().toLatin1()),
             QByteArray("out\xff/0_p1.jpg"));
    QCOMPARE(lines.at(1).value("input").toString(),
             QString::fromUtf8("in/sub\uFFFD/caf\uFFFD.jpg"));
    QCOMPARE(QByteArray::fromBase64(lines.at(1).value("input_bytes").toString().toLatin1()),
             QByteArray("in/sub\xe9/caf\xe9.jpg"));
    QCOMPARE(QByteArray::fromBase64(lines.at(1).value("output_bytes").toString().toLatin1()),
             QByteArray("out\xff/sub\xe9/1_caf\xe9.jpg"));
    QCOMPARE(lines.at(1).value("status").toString(), QStringLiteral("written"));
    // QTemporaryDir cannot name them.
    QProcess::execute(QStringLiteral("/bin/rm"), {"-rf", "--", dir.path()});
#endif
}

void TestTerminalScheduling::keepTreeFolderThatCannotBeMade_data()
{
    QTest::addColumn<QString>("script"); // $o: the output folder; $s: the subfolder
    QTest::addColumn<QString>("subFolder");
    QTest::addColumn<QString>("tag");

    // The photos: in/p1.jpg and in/$s/p0.jpg.
    QTest::newRow("a file in the way") << R"(o=out; mkdir -p $o && echo x > $o/$s)"
                                       << "s"
                                       << "[ENOTDIR]";
    // The output folder is deep: its own photo fits in PATH_MAX, the
    // subfolder's does not.
    QTest::newRow("past PATH_MAX")
        << R"(o=o; for i in $(seq 16); do o=$o/$(printf 'd%.0s' $(seq 250)); done)"
        << QString(250, u's') << "[ENAMETOOLONG]";
}

void TestTerminalScheduling::keepTreeFolderThatCannotBeMade()
{
#ifndef Q_OS_UNIX
    QSKIP("needs bash");
#else
    QFETCH(QString, script);
    QFETCH(QString, subFolder);
    QFETCH(QString, tag);

    QTemporaryDir dir;
    writePhotos(dir.filePath("in"), 2);
    QVERIFY(QDir(dir.filePath("in")).mkdir(subFolder));
    QVERIFY(QFile::rename(dir.filePath("in/p0.jpg"), dir.filePath("in/" + subFolder + "/p0.jpg")));
    // A temporary file a killed run left in a subfolder that can be made.
    QVERIFY(QDir(dir.filePath("in")).mkdir("t"));
    QVERIFY(QFile::copy(dir.filePath("in/p1.jpg"), dir.filePath("in/t/p2.jpg")));
    const Run run = runInShell(QStringLiteral("s=%1; ").arg(subFolder) + script + QStringLiteral(R"(
            mkdir -p $o/t && echo left > $o/t/.jpegbatch-Ab12Cd.tmp &&
            "$0" "$@" -o $o in; status=$?; cd $o && find . -type f | sort; exit $status)"),
                               {"--convert", "--keep-tree", "--longest", "32"}, dir.path());
    QVERIFY2(run.status == 1, qPrintable(QString::number(run.status) + u' ' + run.err));
    // The others written, the leftover gone.
    QCOMPARE(run.out, QStringLiteral("./0_p1.jpg\n") +
                          (subFolder == u's' ? QStringLiteral("./s\n") : QString()) +
                          QStringLiteral("./t/2_p2.jpg\n"));
    // The folder said once, with the system's reason; its photo failed.
    QVERIFY2(run.err.contains(QStringLiteral("无法建立新图片的存放目录：")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("/%1：").arg(subFolder)), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("已写入 2 张，1 张未能转换。")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("失败：in/%1/p0.jpg：无法写入").arg(subFolder)),
             qPrintable(run.err));
    QCOMPARE(run.err.count(tag), 2);
#endif
}

void TestTerminalScheduling::messagesInTheLocaleEncoding()
{
#ifndef Q_OS_UNIX
    QSKIP("locales are Unix ones here");
#else
    // A GB18030 locale of the test's own, where the system can make one.
    QTemporaryDir locales;
    // (Status 1: made, with warnings.)
    const int made =
        QProcess::execute(QStringLiteral("localedef"),
                          {"-i", "zh_CN", "-f", "GB18030", locales.filePath("zh_CN.GB18030")});
    if (made < 0 || made > 1 || !QFile::exists(locales.filePath("zh_CN.GB18030/LC_CTYPE")))
        QSKIP("no GB18030 locale can be made here (localedef, the zh_CN source)");
    QTemporaryDir dir;
    writePhotos(dir.filePath("in"), 1);
    for (const char *lang : {"LANG", "LC_ALL"}) {
        const Run run = runInShell(
            QStringLiteral(R"("$0" "$@" 2> err; s=$?; iconv -f GB18030 -t UTF-8 err; exit $s)"),
            {"--convert", "--longest", "32", "-o", QStringLiteral("out-") + QLatin1StringView(lang),
             "in", "missing.jpg"},
            dir.path(), {"LOCPATH=" + locales.path(), QLatin1StringView(lang) + "=zh_CN.GB18030"});
        QCOMPARE(run.status, 1);
        // Read back through iconv: GB18030 on the terminal, Chinese texts,
        // nothing of Qt's own complaints about the locale.
        QCOMPARE(run.out, QString::fromUtf8("[1/1] in/p0.jpg\n"
                                            "图片转换完成! 已写入 1 张，1 张未能转换。\n"
                                            "失败：missing.jpg：文件或目录不存在 [missing]\n"));
        QVERIFY(readAll(dir.filePath("err")) != run.out.toUtf8());
    }
#endif
}

void TestTerminalScheduling::tooManyScansSaysSo()
{
    // 100 scans over a 4096 x 4096 frame: refused for its scans, not its size.
    QTemporaryDir dir;
    const Run run = runDirectly(
        {"--convert", "-o", "out",
         QStringLiteral(JPEGBATCH_HOSTILE_FIXTURES "/progressive_4096x4096_100_scans.jpg")},
        dir.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("：图片的扫描太多，无法处理 [too-many-scans]")),
             qPrintable(run.err));
}

void TestTerminalScheduling::tightMemoryBudgetConvertsEveryPhoto()
{
    // Under an 8 MB budget the usual decode of each of these photos for
    // 400 px (a 2400 x 1800 one at 1/2, a progressive 1200 x 900 one whole)
    // does not fit: each is decoded at the next coarser scale, which still
    // covers 400 px, and the four workers take turns.
    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.pixels = noisyPhoto(2400, 1800);
    recipe.width = 2400;
    recipe.height = 1800;
    const QByteArray large = makeJpeg(recipe);
    recipe.pixels = noisyPhoto(1200, 900);
    recipe.width = 1200;
    recipe.height = 900;
    recipe.progressive = true;
    const QByteArray progressive = makeJpeg(recipe);
    QVERIFY(QDir(dir.path()).mkdir("photos"));
    for (int i = 0; i < 6; ++i)
        writeFile(dir.filePath("photos"), QStringLiteral("p%1.jpg").arg(i),
                  i % 3 == 2 ? progressive : large);
    const Run run = runDirectly({"--convert", "--jobs", "4", "--longest", "400", "--report",
                                 "report.json", "-o", "out", "photos"},
                                dir.path(), {"JPEGBATCH_DECODE_BUDGET_MB=8"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QList<QJsonObject> lines = reportLines(dir.filePath("report.json"));
    QCOMPARE(lines.size(), 6);
    for (const QJsonObject &line : lines)
        QCOMPARE(line.value("status").toString(), QStringLiteral("written"));
    for (const QFileInfo &output : QDir(dir.filePath("out")).entryInfoList(QDir::Files)) {
        const QImage written(output.filePath());
        QCOMPARE(qMax(written.width(), written.height()), 400);
    }
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files).size(), 6);
}

QTEST_GUILESS_MAIN(TestTerminalScheduling)
#include "test_terminal_scheduling.moc"
