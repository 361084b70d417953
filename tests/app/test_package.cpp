// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package as a user gets it: built by cpack from this build,
// checked by lintian as a distribution would, unpacked into a folder of its
// own, its desktop files checked by the desktop's own validators and its
// program started from there.
#include "fixture_jpeg.h"
#include "test_helpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace testkit;

namespace {

// The id names the desktop entry, the icon and the metainfo file alike, and the entry's Icon key
// must equal it too, so the tests build those paths from this one constant.
const QString kId = QStringLiteral(JPEGBATCH_APP_ID);

// A status of -1 stands for every run without a normal exit, so a comparison with 0 fails for a
// crash just as for an error code.
struct Result {
    int status = -1;
    QString output; // standard output and error together
};

// Runs a program to its end and blocks meanwhile. Failures come back in the Result rather than as
// a test failure, so each caller has to check the status or the output itself.
Result run(const QString &program, const QStringList &arguments, const QString &folder = {},
           const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(env);
    // With no folder given, the child keeps the test's own working directory.
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Result result;
    // The limit is 300000 ms, five minutes. A program that could not be started also ends up in
    // this branch, since there is nothing to wait for.
    if (!process.waitForFinished(300000)) {
        process.kill();
        // Reaps the killed child before the QProcess goes out of scope.
        process.waitForFinished();
        result.output = QStringLiteral("%1 did not end").arg(program);
        return result;
    }
    // An exit code means something only after a normal exit; a crash is mapped to -1 so that it
    // cannot pass for 0.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// The keys of a desktop entry file and their values, as written.
QMap<QString, QString> desktopEntryValues(const QString &path)
{
    QMap<QString, QString> values;
    for (const QByteArray &line : readAll(path).split('\n')) {
        // The first equals sign splits the line, so a value may hold more of them. "Name[zh_CN]=x"
        // gives the key "Name[zh_CN]", which keeps translations apart from the plain key.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && !line.startsWith('#'))
            values.insert(QString::fromUtf8(line.left(equals)),
                          QString::fromUtf8(line.mid(equals + 1)));
    }
    // Group headers are not tracked: if a key occurs twice, even in different groups, the last
    // value wins.
    return values;
}

// Lists files by their path relative to the root, hidden ones included and folders left out, so
// that an exact comparison also notices a stray file.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order; sorting makes the list comparable.
    files.sort();
    return files;
}

} // namespace

// Qt Test calls initTestCase first and skips the tests if it fails. It builds and unpacks the
// package once and sets m_deb and m_root, which the tests then only read, so they do not depend on
// each other's order. Whatever a test creates belongs in m_work beside the unpacked root, not
// inside it, or the exact file list would no longer match.
class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void packageHoldsTheProgramAndItsDesktopFiles();
    void lintianFindsNoErrorOrWarning();
    void copyrightIsMachineReadable();
    void changelogIsThisRelease();
    void manualPageHasEveryOptionOfHelp();
    void dependenciesAreComputedAndNameTheFont();
    void desktopEntryIsValid();
    void metainfoIsValid();
    void installedProgramRuns();

private:
    // Holds the package, the unpacked tree and the converted photos, and removes them all when the
    // test object is destroyed.
    QTemporaryDir m_work;
    QString m_deb;
    // Stands in for "/" of an installed system: paths such as /usr/bin are appended to it.
    QString m_root;
};

void TestPackage::initTestCase()
{
    // test.sh installs these (scripts/common.sh).
    for (const char *tool :
         {"dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate", "appstreamcli", "lintian"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);

    // The -B folder keeps the finished package out of the build folder, so a package left there by
    // an earlier build cannot be picked up.
    const Result packed = run(QStringLiteral(JPEGBATCH_CPACK),
                              {"--config", QStringLiteral(JPEGBATCH_BUILD_DIR "/CPackConfig.cmake"),
                               "-G", "DEB", "-B", m_work.filePath("package")},
                              QStringLiteral(JPEGBATCH_BUILD_DIR));
    QVERIFY2(packed.status == 0, qPrintable(packed.output));
    const QStringList debs = QDir(m_work.filePath("package")).entryList({"*.deb"}, QDir::Files);
    // Exactly one package must come out; debs.first() below relies on the list not being empty.
    QCOMPARE(debs.size(), 1);
    // The architecture is left open but the version is not: jpegbatch_1.20_amd64.deb matches,
    // jpegbatch_1.20-1_amd64.deb does not.
    QVERIFY2(
        QRegularExpression("^jpegbatch_1\\.20_[a-z0-9]+\\.deb$").match(debs.first()).hasMatch(),
        qPrintable(debs.first()));
    m_deb = m_work.filePath("package/" + debs.first());
    m_root = m_work.filePath("root");
    // Option -x only extracts the files. It runs no maintainer scripts, needs no root rights and
    // leaves the system's package database alone.
    const Result unpacked = run("dpkg-deb", {"-x", m_deb, m_root});
    QVERIFY2(unpacked.status == 0, qPrintable(unpacked.output));
}

void TestPackage::packageHoldsTheProgramAndItsDesktopFiles()
{
    // The expected list must stay in sorted order, as filesUnder returns it. A newly installed
    // file has to be added at its sorted place.
    QCOMPARE(filesUnder(m_root),
             (QStringList{"usr/bin/jpegbatch", "usr/share/applications/" + kId + ".desktop",
                          "usr/share/doc/jpegbatch/changelog.gz", "usr/share/doc/jpegbatch/copyright",
                          "usr/share/icons/hicolor/scalable/apps/" + kId + ".svg",
                          "usr/share/man/man1/jpegbatch.1.gz",
                          "usr/share/man/zh_CN/man1/jpegbatch.1.gz",
                          "usr/share/metainfo/" + kId + ".metainfo.xml"}));
    QVERIFY(QFileInfo(m_root + "/usr/bin/jpegbatch").isExecutable());
    // dpkg-deb ends the value with a line break. The status needs no check of its own, because an
    // error message would not equal the expected text.
    QCOMPARE(run("dpkg-deb", {"-f", m_deb, "Package"}).output, QStringLiteral("jpegbatch\n"));
    QCOMPARE(run("dpkg-deb", {"-f", m_deb, "Version"}).output, QStringLiteral("1.20\n"));
    // The icon is an SVG drawing of its own.
    const QByteArray icon =
        readAll(m_root + "/usr/share/icons/hicolor/scalable/apps/" + kId + ".svg");
    QVERIFY(icon.contains("<svg") && icon.contains("</svg>"));
}

void TestPackage::lintianFindsNoErrorOrWarning()
{
    // No tag is suppressed.
    const Result checked =
        run("lintian", {"--fail-on", "error,warning", "--tag-display-limit", "0", m_deb});
    // The findings are collected so that a failure shows just these lines and not lintian's whole
    // output.
    QStringList findings;
    for (const QString &line : checked.output.split(u'\n')) {
        if (line.startsWith(QLatin1StringView("E: ")) || line.startsWith(QLatin1StringView("W: ")))
            findings.append(line);
    }
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(u'\n')));
    // Also catches a lintian run that failed without printing an error or warning tag.
    QVERIFY2(checked.status == 0, qPrintable(checked.output));
}

void TestPackage::copyrightIsMachineReadable()
{
    const QByteArray copyright = readAll(m_root + "/usr/share/doc/jpegbatch/copyright");
    QVERIFY(copyright.startsWith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    // The leading line breaks tie each field to the start of a line, so the same words inside a
    // paragraph do not count.
    for (const char *part : {"\nUpstream-Name: jpegbatch\n", "\nFiles: *\n", "\nLicense: GPL-3+\n",
                             "or\n (at your option) any later version.",
                             "/usr/share/common-licenses/GPL-3"})
        QVERIFY2(copyright.contains(part), part);
}

void TestPackage::changelogIsThisRelease()
{
    const QString path = m_root + "/usr/share/doc/jpegbatch/changelog.gz";
    // Compressed without a name or a time in it, so that builds are alike.
    const QByteArray gz = readAll(path);
    // A gzip header is 10 bytes long; this check keeps the reads at fixed offsets below within the
    // data.
    QVERIFY(gz.size() > 10);
    // The two gzip magic bytes, then 8 for the deflate method.
    QCOMPARE(gz.left(3), QByteArray("\x1f\x8b\x08"));
    // Bit 0x08 of the flag byte says that an original file name follows the header.
    QCOMPARE(gz.at(3) & 0x08, 0);                     // no file name
    // Bytes 4 to 7 hold the modification time; zero means none is recorded.
    QCOMPARE(gz.mid(4, 4), QByteArray(4, '\0'));      // no time
    const Result text = run("gzip", {"-dc", path});
    QCOMPARE(text.status, 0);
    QVERIFY2(text.output.startsWith(QStringLiteral("jpegbatch (1.20) unstable; urgency=")),
             qPrintable(text.output));
}

void TestPackage::manualPageHasEveryOptionOfHelp()
{
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    // Lets the program start on a machine without a display.
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    const Result help = run(m_root + "/usr/bin/jpegbatch", {"--help"}, {}, offscreen);
    QCOMPARE(help.status, 0);
    const Result page = run("gzip", {"-dc", m_root + "/usr/share/man/man1/jpegbatch.1.gz"});
    QCOMPARE(page.status, 0);
    QVERIFY(page.output.startsWith(QStringLiteral(".TH JPEGBATCH 1 ")));
    QVERIFY(page.output.contains(QStringLiteral("\n.SH NAME\njpegbatch \\- ")));
    // Takes the name without its argument: "--longest N" gives "--longest".
    QRegularExpression optionName(QStringLiteral("--[a-z][a-z-]*"));
    int options = 0;
    for (const auto &match : optionName.globalMatch(help.output)) {
        QString roff = match.captured();
        // The page writes hyphens as \- so that roff prints plain minus signs: "--longest" becomes
        // "\-\-longest".
        roff.replace(u'-', QStringLiteral("\\-"));
        // With the font marks on both sides the whole name has to match, so a longer option cannot
        // stand in for a shorter one. The check goes one way: an option found only in the page is
        // not noticed.
        QVERIFY2(page.output.contains(QStringLiteral("\\fB") + roff + QStringLiteral("\\fR")),
                 qPrintable(match.captured()));
        ++options;
    }
    // Without a lower bound, a help text in which the pattern finds nothing would pass the loop
    // unchecked. Repeated mentions count as well.
    QVERIFY(options >= 10);

    // The page for Chinese locales in the program's own texts.
    const Result chinese =
        run("gzip", {"-dc", m_root + "/usr/share/man/zh_CN/man1/jpegbatch.1.gz"});
    QCOMPARE(chinese.status, 0);
    QVERIFY2(chinese.output.contains(QStringLiteral("\n.SH 用法\n")), qPrintable(chinese.output));
}

void TestPackage::dependenciesAreComputedAndNameTheFont()
{
    const Result depends = run("dpkg-deb", {"-f", m_deb, "Depends"});
    QCOMPARE(depends.status, 0);
    // The libraries come from dpkg-shlibdeps, with their versions.
    for (const char *package :
         {"fonts-arphic-uming", "libqt6widgets6 (>=", "libqt6gui6 (>=", "libqt6core6 (>=",
          "libturbojpeg0 (>=", "libexif12 (>=", "libc6 (>="})
        QVERIFY2(depends.output.contains(QLatin1StringView(package)), qPrintable(depends.output));
}

void TestPackage::desktopEntryIsValid()
{
    const QString path = m_root + "/usr/share/applications/" + kId + ".desktop";
    const Result checked = run("desktop-file-validate", {path});
    // The validator can print warnings or hints and still exit with 0, so its output must be empty
    // too.
    QVERIFY2(checked.status == 0 && checked.output.isEmpty(), qPrintable(checked.output));

    const QMap<QString, QString> entry = desktopEntryValues(path);
    QCOMPARE(entry.value("Name"), QStringLiteral("岚舸JPEG文件批量缩放器"));
    QCOMPARE(entry.value("Exec"), QStringLiteral("jpegbatch %F"));
    QCOMPARE(entry.value("MimeType"), QStringLiteral("image/jpeg;"));
    QCOMPARE(entry.value("Categories"), QStringLiteral("Graphics;Photography;"));
    // A bare name, not a path: the icon theme lookup finds the SVG file installed under the same
    // id.
    QCOMPARE(entry.value("Icon"), kId);
    // Chinese texts with English fallbacks.
    for (const QString &key : {QStringLiteral("GenericName"), QStringLiteral("Comment")}) {
        // value() gives an empty string for an absent key, so a missing text and an empty one both
        // fail.
        QVERIFY2(!entry.value(key).isEmpty(), qPrintable(key));
        QVERIFY2(!entry.value(key + "[zh_CN]").isEmpty(), qPrintable(key));
    }
}

void TestPackage::metainfoIsValid()
{
    const QString path = m_root + "/usr/share/metainfo/" + kId + ".metainfo.xml";
    // With --no-net the links in the file are not fetched, so the result does not depend on a
    // connection.
    const Result checked = run("appstreamcli", {"validate", "--no-net", path});
    QVERIFY2(checked.status == 0, qPrintable(checked.output));
    // The metadata, the desktop entry and the icon together, as a software
    // centre finds them.
    const Result tree = run("appstreamcli", {"validate-tree", "--no-net", m_root});
    QVERIFY2(tree.status == 0, qPrintable(tree.output));

    const QByteArray xml = readAll(path);
    for (const char *part :
         {"<id>" JPEGBATCH_APP_ID "</id>",
          "<launchable type=\"desktop-id\">" JPEGBATCH_APP_ID ".desktop</launchable>",
          "<release version=\"1.20\"", "<content_rating type=\"oars-1.1\"",
          "main_window.png</image>", "<description>"})
        QVERIFY2(xml.contains(part), part);
}

void TestPackage::installedProgramRuns()
{
    const QString program = m_root + "/usr/bin/jpegbatch";
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    const Result version = run(program, {"--version"}, {}, offscreen);
    QCOMPARE(version.status, 0);
    QCOMPARE(version.output, QStringLiteral("jpegbatch 1.20\n"));

    // A conversion from the installed program.
    JpegRecipe recipe;
    recipe.width = 120;
    recipe.height = 90;
    const QString photos = m_work.filePath("photos");
    QDir().mkpath(photos);
    writeJpeg(photos, "a.jpg", recipe);
    const Result converted =
        run(program, {"--convert", "--longest", "60", "-o", m_work.filePath("out"), photos}, {},
            offscreen);
    QVERIFY2(converted.status == 0, qPrintable(converted.output));
    // Numbering starts at 0 and the photo's own name follows, so the only input, a.jpg, becomes
    // 0_a.jpg.
    QVERIFY(QFile::exists(m_work.filePath("out/0_a.jpg")));

    // The window, offscreen, with a photo named as "Open with" names it: it
    // comes up and stays until it is closed.
    QProcess window;
    window.setProcessEnvironment(offscreen);
    window.setProcessChannelMode(QProcess::MergedChannels);
    window.start(program, {photos + "/a.jpg"});
    // Needed before the next check: waitForFinished also returns false for a program that never
    // started, which would look like a window that stays open.
    QVERIFY(window.waitForStarted());
    // Here a timeout is the success, so a passing test always takes the full 3 seconds. If the
    // program ends early, its output is shown.
    QVERIFY2(!window.waitForFinished(3000), qPrintable(QString::fromLocal8Bit(window.readAll())));
    window.kill();
    // Waits until the process is really gone before its QProcess object and, later, the folder
    // with the photo are removed.
    window.waitForFinished();
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
