// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/jpeg_saving.h"
#include "convert_test_helpers.h"
#include "fixture_jpeg.h"
#include "imaging/encoders.h"
#include "imaging/image.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace convert;
using converttest::entriesOf;
using converttest::readAll;
using imaging::Image;

namespace {

// Takes the test pattern through Image::fromQImage, so the tests pass the saver the same Image
// type that they later load back from disk.
Image patternBitmap(int width, int height)
{
    return Image::fromQImage(testkit::testPattern(width, height));
}

} // namespace

// Each test works in a temporary folder of its own and checks a save from up to three sides: the
// SaveResult, the bytes now at the path, and the folder's full listing. The listing includes dot
// files, so a temporary file left behind fails the comparison even when the saved picture is
// right.
class TestJpegSaving : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot ending in _data first, then the test of the same name once for each row
    // it added.
    void writesTheJpegAtTheQuality_data();
    void writesTheJpegAtTheQuality();
    void replacesAnExistingFile();
    void missingFolderWritesNothing();
    void emptyImageLeavesTheExistingFile();
    void failedWriteLeavesTheExistingFile();
    void readOnlyFileIsNotReplaced();
    void linkInTheOutputFolderIsReplacedNotFollowed_data();
    void linkInTheOutputFolderIsReplacedNotFollowed();
    void systemReasonIsKept_data();
    void systemReasonIsKept();
    void replacingIsSaid();
    void leftoverTemporaryFilesAreRemoved();
};

void TestJpegSaving::writesTheJpegAtTheQuality_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("encoderQuality");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("75") << 75 << 75;
    QTest::newRow("100") << 100 << 100;
    // Qualities outside 0 to 100 are clamped, not refused: -5 must give the same bytes as 0, and
    // 150 the same as 100.
    QTest::newRow("below 0") << -5 << 0;
    QTest::newRow("above 100") << 150 << 100;
}

void TestJpegSaving::writesTheJpegAtTheQuality()
{
    QFETCH(int, quality);
    QFETCH(int, encoderQuality);
    QTemporaryDir dir;
    const Image bitmap = patternBitmap(80, 60);
    // Chinese characters and an upper-case extension check that the name reaches the disk
    // unchanged; the listing at the end compares it exactly.
    const QString path = dir.filePath(QStringLiteral("新图片.JPG"));
    const SaveResult result = SaveJpegWithQuality(bitmap, path, quality);
    QVERIFY2(result.ok(), qPrintable(result.detail));
    // Byte equality shows that the saver writes exactly the encoder's output, with the clamped
    // quality and nothing added or cut.
    QCOMPARE(readAll(path), imaging::encodeJpeg(bitmap, encoderQuality));
    QCOMPARE(Image::load(path).size(), QSize(80, 60));
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("新图片.JPG")});
}

void TestJpegSaving::replacesAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = testkit::writeFile(dir.path(), QStringLiteral("out.jpg"), "old content");
    const Image bitmap = patternBitmap(30, 20);
    QVERIFY(SaveJpegWithQuality(bitmap, path, 75));
    QCOMPARE(readAll(path), imaging::encodeJpeg(bitmap, 75));
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("out.jpg")});
}

void TestJpegSaving::missingFolderWritesNothing()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone/out.jpg"));
    SaveResult result = SaveJpegWithQuality(patternBitmap(30, 20), missing, 75);
    // The saver does not create the missing folder; it reports that the file could not be opened.
    QCOMPARE(result.error, SaveResult::OpenFailed);
    QVERIFY(!QFile::exists(missing));

    // A folder path that runs through a file cannot be written even by root.
    const QString file = testkit::writeFile(dir.path(), QStringLiteral("plain"), "x");
    result = SaveJpegWithQuality(patternBitmap(30, 20), file + QStringLiteral("/out.jpg"), 75);
    QVERIFY(!result.ok());
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("plain")});
}

void TestJpegSaving::emptyImageLeavesTheExistingFile()
{
    QTemporaryDir dir;
    const QString path = testkit::writeFile(dir.path(), QStringLiteral("out.jpg"), "keep me");
    const SaveResult result = SaveJpegWithQuality(Image(), path, 75);
    // A null image fails at the encoding step, and the file already at the path must survive that.
    QCOMPARE(result.error, SaveResult::EncodeFailed);
    QCOMPARE(readAll(path), QByteArray("keep me"));
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("out.jpg")});
}

// A write that fails half-way (here: the file size limit, as with a full
// disk) leaves the old file whole and no temporary file behind.
void TestJpegSaving::failedWriteLeavesTheExistingFile()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QByteArray old(100, 'o');
    const QString path = testkit::writeFile(dir.path(), QStringLiteral("out.jpg"), old);
    const Image bitmap = patternBitmap(400, 300);
    // Guards the test itself: were the encoded picture to fit into 4096 bytes, the save would
    // succeed under the limit and prove nothing.
    QVERIFY(imaging::encodeJpeg(bitmap, 95).size() > 4096);

    // Declared outside the block so that it outlives the limit object, which is destroyed at the
    // closing brace, before the files are read back and compared.
    SaveResult result;
    {
        const converttest::FileSizeLimit limit(4096);
        QVERIFY(limit.isActive());
        result = SaveJpegWithQuality(bitmap, path, 95);
    }

    QVERIFY(!result.ok());
    // The limit may be met while writing or only at the commit, so either error is accepted.
    QVERIFY(result.error == SaveResult::WriteFailed || result.error == SaveResult::CommitFailed);
    QCOMPARE(readAll(path), old);
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("out.jpg")});
#else
    QSKIP("needs a file size limit");
#endif
}

void TestJpegSaving::readOnlyFileIsNotReplaced()
{
#ifdef Q_OS_UNIX
    // Root passes the permission checks, so the read-only mode would not stop the save.
    if (geteuid() == 0)
        QSKIP("root may write any file");
#endif
    QTemporaryDir dir;
    const QString path = testkit::writeFile(dir.path(), QStringLiteral("out.jpg"), "read only");
    // Only the file is read-only, its folder stays writable. POSIX lets a rename replace such a
    // file, as that needs write permission on the folder alone, so the refusal has to come from
    // the saver looking at the file itself.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    const SaveResult result = SaveJpegWithQuality(patternBitmap(30, 20), path, 75);
    // Restored before the checks, because a failing QVERIFY or QCOMPARE returns from the function
    // at once.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!result.ok());
    QCOMPARE(readAll(path), QByteArray("read only"));
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("out.jpg")});
}

// Makes a main() without a GUI application, so no display is needed. The tests defined below it
// still run, since they are slots declared in the class.
QTEST_GUILESS_MAIN(TestJpegSaving)
#include "test_jpeg_saving.moc"

void TestJpegSaving::linkInTheOutputFolderIsReplacedNotFollowed_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("link to a file elsewhere") << true;
    // An existence check that follows links reports nothing at this path, although the link
    // occupies the name.
    QTest::newRow("dangling link") << false;
}

// `ln -s ~/victim out/0_a.JPG` must not make a save write into ~/victim.
void TestJpegSaving::linkInTheOutputFolderIsReplacedNotFollowed()
{
#ifndef Q_OS_UNIX
    QSKIP("symbolic links are made with POSIX calls here");
#else
    QFETCH(bool, targetExists);
    QTemporaryDir elsewhere, out;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    if (targetExists)
        testkit::writeFile(elsewhere.path(), QStringLiteral("victim"), "precious");
    const QString path = out.filePath(QStringLiteral("0_a.JPG"));
    // The first argument is the target, the second the link to create; the target need not exist.
    QVERIFY(QFile::link(victim, path));
    const Image bitmap = patternBitmap(30, 20);
    const SaveResult result = SaveJpegWithQuality(bitmap, path, 75);
    QVERIFY2(result.ok(), qPrintable(result.detail));
    // Holds for the dangling link too: the link counts as the thing replaced, whether or not its
    // target exists.
    QVERIFY(result.replacedExisting);
    // The link itself became the new file; its target is as it was.
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(readAll(path), imaging::encodeJpeg(bitmap, 75));
    // Following the link would have overwritten the victim in one row and created it in the other.
    if (targetExists)
        QCOMPARE(readAll(victim), QByteArray("precious"));
    else
        QVERIFY(!QFileInfo::exists(victim));
    QCOMPARE(entriesOf(out.path()), QStringList{QStringLiteral("0_a.JPG")});
#endif
}

void TestJpegSaving::systemReasonIsKept_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("missing folder") << "gone/out.jpg" << int(ENOENT);
    QTest::newRow("folder is a file") << "plain/out.jpg" << int(ENOTDIR);
    // Common file systems allow 255 bytes a name. This one has 304, and the next, with its
    // extension, 274.
    QTest::newRow("name too long") << QString(300, u'a') + ".jpg" << int(ENAMETOOLONG);
    // 90 Chinese characters: 90 to count, 270 bytes to store.
    QTest::newRow("name too long in bytes") << QString(90, QChar(0x7167)) + ".jpg"
                                            << int(ENAMETOOLONG);
    QTest::newRow("a folder has the name") << "folder" << int(EISDIR);
}

void TestJpegSaving::systemReasonIsKept()
{
#ifndef Q_OS_UNIX
    QSKIP("errno values are POSIX");
#else
    QFETCH(QString, name);
    QFETCH(int, error);
    QTemporaryDir dir;
    // The file and the folder are made for every row, so one expected listing serves them all.
    testkit::writeFile(dir.path(), QStringLiteral("plain"), "x");
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    const SaveResult result = SaveJpegWithQuality(patternBitmap(30, 20), dir.filePath(name), 75);
    QVERIFY(!result.ok());
    // Later system calls can overwrite errno, so the number must be taken where the save fails.
    QCOMPARE(result.systemError, error);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(entriesOf(dir.path()), (QStringList{QStringLiteral("folder"), QStringLiteral("plain")}));
#endif
}

void TestJpegSaving::replacingIsSaid()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.jpg"));
    SaveResult first = SaveJpegWithQuality(patternBitmap(30, 20), path, 75);
    QVERIFY(first.ok());
    QVERIFY(!first.replacedExisting);
    // The file keeps the permissions it had.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    SaveResult second = SaveJpegWithQuality(patternBitmap(30, 20), path, 75);
    QVERIFY(second.ok());
    QVERIFY(second.replacedExisting);
    // Qt also reports what the current user may do, in the 0x0700 bits, which the mask drops.
    // Owner read and write plus others' read is 0x6004; with the user bits it may read 0x6604, and
    // the mask brings it back to 0x6004.
    const QFile::Permissions modeBits(0x7077); // owner, group and others
    QCOMPARE(QFile::permissions(path) & modeBits,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("out.jpg")});
}

// A save killed before it could clean up (file systems without unnamed
// temporary files) leaves ".jpegbatch-XXXXXX.tmp"; the next run removes it,
// never a file another save is still writing, nor anything else.
void TestJpegSaving::leftoverTemporaryFilesAreRemoved()
{
#ifndef Q_OS_UNIX
    QSKIP("locks and FIFOs are POSIX here");
#else
    QTemporaryDir dir;
    const QString r = dir.path();
    testkit::writeFile(r, QStringLiteral(".jpegbatch-a1B2c3.tmp"), "left over");
    const QString busy = testkit::writeFile(r, QStringLiteral(".jpegbatch-xxxxxx.tmp"), "busy");
    // Five characters stand where the pattern has six, so the name does not match.
    testkit::writeFile(r, QStringLiteral(".jpegbatch-short.tmp"), "not ours");
    testkit::writeFile(r, QStringLiteral("photo.jpg"), "photo");
    // The name matches, but this is a FIFO. A plain open for reading would wait for a writer, so
    // the clean-up has to pass it over without hanging.
    QCOMPARE(::mkfifo(QFile::encodeName(r + "/.jpegbatch-fifo00.tmp").constData(), 0600), 0);
    QVERIFY(IsTemporaryFileName(QStringLiteral(".jpegbatch-a1B2c3.tmp")));
    QVERIFY(!IsTemporaryFileName(QStringLiteral(".jpegbatch-a1B2c3.tmp.jpg")));

    // A flock belongs to the open file description, so a second open conflicts with it even within
    // one process. This descriptor can therefore play the part of another save still running.
    const int fd = ::open(QFile::encodeName(busy).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    // Of the five entries only a1B2c3 is a regular file with a matching name and no lock on it,
    // hence 1.
    QCOMPARE(RemoveLeftoverTemporaryFiles(r), 1);
    ::close(fd);
    QCOMPARE(entriesOf(r), (QStringList{QStringLiteral(".jpegbatch-fifo00.tmp"),
                                        QStringLiteral(".jpegbatch-short.tmp"),
                                        QStringLiteral(".jpegbatch-xxxxxx.tmp"),
                                        QStringLiteral("photo.jpg")}));
#endif
}
