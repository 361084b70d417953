// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/folder_walk.h"
#include "fixture_jpeg.h"
#include "ordinary_user.h"
#include "platform/local_file_name.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace app;

using namespace testkit;

namespace {

// Builds whatever a path needs before writing a one-byte file at its end: for r/Sub1/deep/g.jpg it
// makes r/Sub1/deep and then writes g.jpg there. Tests can therefore list file paths alone and in
// whatever order suits them.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(QFileInfo(path).absolutePath(), QFileInfo(path).fileName(), "x");
}

// Collects the reported paths in the order they arrive, made relative to root so that tests can
// compare them with short literals. The optional callback gets the full path after it has been
// recorded, so a file whose callback sets stop is still in the result. No handler for unreadable
// folders is passed here; tests that need one call WalkFolderTree directly.
QStringList walk(const QString &root, std::atomic<bool> &stop,
                 const std::function<void(const QString &)> &also = {})
{
    QStringList seen;
    WalkFolderTree(root, stop, [&](const QString &path) {
        seen.append(QDir(root).relativeFilePath(path));
        if (also)
            also(path);
    });
    return seen;
}

} // namespace

// Each test builds a small tree in its own temporary folder, runs WalkFolderTree over it and
// compares the exact list of reported paths, so an extra, missing or misplaced entry fails. Tests
// that depend on links, FIFOs, permission bits or raw byte names run on Unix only and skip
// elsewhere. A slot ending in _data supplies the rows for the test of the same name.
class TestFolderWalk : public QObject {
    Q_OBJECT
private slots:
    void depthFirstFilesBeforeFolders();
    void hiddenEntriesAreSkipped();
    void linksToFoldersAreNotFollowed();
    void specialFilesAreSkipped();
    void unreadableFolderGivesNothing();
    void foldersThatCannotBeReadAreReported();
    void foldersClosedToTheUserAreReported_data();
    void foldersClosedToTheUserAreReported();
    void namesKeepTheirBytes_data();
    void namesKeepTheirBytes();
    void skippedFoldersAreNotEntered();
    void stopEndsAfterTheFileInHand();
};

void TestFolderWalk::depthFirstFilesBeforeFolders()
{
    QTemporaryDir dir;
    const QString r = dir.path();
    // The files are created in a different order from the one expected. folder.jpg is a folder
    // with a picture's name, so it belongs after z.jpg among the subfolders. It also shows the
    // case rule: by plain character codes Sub1 would come before folder.jpg, since a capital S
    // sorts ahead of a small f.
    for (const char *p : {"b.jpg", "A.jpg", "c.txt", "sub2/d.jpg", "Sub1/f.jpg", "Sub1/e.JPEG",
                          "Sub1/deep/g.jpg", "文件夹/照片.jpg", "folder.jpg/h.jpg", "z.jpg"})
        touch(r + u'/' + QString::fromUtf8(p));
    std::atomic<bool> stop = false;
    // Files of a folder first (sorted ignoring case), then each subfolder whole.
    const QStringList expected = {"A.jpg",
                                  "b.jpg",
                                  "c.txt",
                                  "z.jpg",
                                  "folder.jpg/h.jpg",
                                  "Sub1/e.JPEG",
                                  "Sub1/f.jpg",
                                  "Sub1/deep/g.jpg",
                                  "sub2/d.jpg",
                                  QString::fromUtf8("文件夹/照片.jpg")};
    QCOMPARE(walk(r, stop), expected);
    // A root given with its closing separator walks the same.
    QCOMPARE(walk(r + u'/', stop), expected);
}

void TestFolderWalk::hiddenEntriesAreSkipped()
{
    QTemporaryDir dir;
    const QString r = dir.path();
    // c.jpg has an ordinary name and drops out only because its folder starts with a dot. In sub,
    // the hidden .d.jpg must not take its neighbour e.jpg with it.
    for (const char *p : {"a.jpg", ".b.jpg", ".hidden/c.jpg", "sub/.d.jpg", "sub/e.jpg"})
        touch(r + u'/' + QString::fromUtf8(p));
    std::atomic<bool> stop = false;
    QCOMPARE(walk(r, stop), QStringList({"a.jpg", "sub/e.jpg"}));
}

void TestFolderWalk::linksToFoldersAreNotFollowed()
{
#ifndef Q_OS_UNIX
    QSKIP("symbolic links are made with POSIX calls here");
#else
    QTemporaryDir dir;
    const QString r = dir.path();
    touch(r + "/a.jpg");
    touch(r + "/sub/b.jpg");
    // A loop back to the root and a link to a folder elsewhere.
    QVERIFY(QFile::link(r, r + "/sub/loop"));
    // This second folder has to outlive the walk. If it were gone by then, the link to it would be
    // broken and would test something else.
    QTemporaryDir other;
    touch(other.path() + "/elsewhere.jpg");
    QVERIFY(QFile::link(other.path(), r + "/away"));
    // A link to a file is a file.
    QVERIFY(QFile::link(r + "/a.jpg", r + "/sub/link.jpg"));
    std::atomic<bool> stop = false;
    // Following sub/loop would list a.jpg again as sub/loop/a.jpg, and so on round the loop. The
    // link to a file is reported under its own name, not that of its target.
    QCOMPARE(walk(r, stop), QStringList({"a.jpg", "sub/b.jpg", "sub/link.jpg"}));
#endif
}

void TestFolderWalk::specialFilesAreSkipped()
{
#ifndef Q_OS_UNIX
    QSKIP("FIFOs are a POSIX thing");
#else
    QTemporaryDir dir;
    const QString r = dir.path();
    touch(r + "/a.jpg");
    // Reading a FIFO would block the search for ever.
    QCOMPARE(::mkfifo(QFile::encodeName(r + "/pipe.jpg").constData(), 0600), 0);
    // missing.jpg is never created, so the link exists with nothing behind it.
    QVERIFY(QFile::link(r + "/missing.jpg", r + "/broken.jpg"));
    std::atomic<bool> stop = false;
    QCOMPARE(walk(r, stop), QStringList({"a.jpg"}));
#endif
}

void TestFolderWalk::unreadableFolderGivesNothing()
{
#ifndef Q_OS_UNIX
    QSKIP("permissions are set with POSIX calls here");
#else
    if (::geteuid() == 0)
        QSKIP("root reads every folder");
    QTemporaryDir dir;
    const QString r = dir.path();
    touch(r + "/a/x.jpg");
    touch(r + "/b/y.jpg");
    // An empty permission set takes away reading, writing and entering, for the owner too.
    QVERIFY(QFile::setPermissions(r + "/a", QFileDevice::Permissions()));
    std::atomic<bool> stop = false;
    const QStringList seen = walk(r, stop);
    // The rights are given back before the comparison, because a failing QCOMPARE returns at once
    // and QTemporaryDir could not then empty the folder.
    QFile::setPermissions(r + "/a",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(seen, QStringList({"b/y.jpg"}));
#endif
}

void TestFolderWalk::foldersThatCannotBeReadAreReported()
{
    QTemporaryDir dir;
    const QString r = dir.path();
    touch(r + "/a.jpg");
    touch(r + "/b/y.jpg");
    touch(r + "/c/z.jpg");
    std::atomic<bool> stop = false;
    QStringList seen;
    QList<QPair<QString, int>> unreadable;
    // A folder that goes away between its listing and its turn, and a
    // starting folder that is not there: both said, the walk going on.
    WalkFolderTree(
        r, stop,
        [&](const QString &path) {
            // Files come before subfolders, so b has not had its turn when a.jpg is reported.
            // Removing it here makes the walk meet a folder that has just vanished.
            seen.append(QDir(r).relativeFilePath(path));
            if (path.endsWith("a.jpg"))
                QDir(r + "/b").removeRecursively();
        },
        [&](const QString &folder, int error) { unreadable.append({folder, error}); });
    QCOMPARE(seen, QStringList({"a.jpg", "c/z.jpg"}));
    // The handler gets the folder's full path and the errno value, once for the folder.
    QCOMPARE(unreadable, (QList<QPair<QString, int>>{{r + "/b", ENOENT}}));

    unreadable.clear();
    WalkFolderTree(r + "/none", stop, [](const QString &) {},
                   [&](const QString &folder, int error) { unreadable.append({folder, error}); });
    QCOMPARE(unreadable, (QList<QPair<QString, int>>{{r + "/none", ENOENT}}));

#ifdef Q_OS_UNIX
    // An if rather than QSKIP, so that running as root leaves out this part alone and the test
    // still counts for the checks above.
    if (::geteuid() != 0) {
        // b was removed earlier, which leaves c as the one folder that can fail.
        QVERIFY(QFile::setPermissions(r + "/c", QFileDevice::Permissions()));
        unreadable.clear();
        WalkFolderTree(
            r, stop, [](const QString &) {},
            [&](const QString &folder, int error) { unreadable.append({folder, error}); });
        QFile::setPermissions(r + "/c", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
        QCOMPARE(unreadable, (QList<QPair<QString, int>>{{r + "/c", EACCES}}));
    }
#endif
}

void TestFolderWalk::foldersClosedToTheUserAreReported_data()
{
    // The flags travel as a plain int and are turned back into QFileDevice::Permissions in the
    // test.
    QTest::addColumn<int>("permissions");
    QTest::newRow("closed to everyone") << int(QFileDevice::Permissions());
    // Its names can be read, but not what they are: none is offered.
    QTest::newRow("listed, not entered") << int(QFileDevice::ReadOwner);
    // The right to enter lets a known path inside be reached, but listing the names needs the
    // right to read.
    QTest::newRow("entered, not listed") << int(QFileDevice::ExeOwner);
}

void TestFolderWalk::foldersClosedToTheUserAreReported()
{
#ifndef Q_OS_UNIX
    QSKIP("permissions are set with POSIX calls here");
#else
    QFETCH(int, permissions);
    // Locals are destroyed in reverse order: the guard reopens b, then the temporary folder is
    // removed, and this object goes last.
    const OrdinaryUser user;
    if (!user.active())
        QSKIP("root cannot act as an ordinary user here, and root reads every folder");
    QTemporaryDir dir;
    const QString r = dir.path();
    for (const char *p : {"a.jpg", "b/x.jpg", "b/inner/y.jpg", "c/z.jpg"})
        touch(r + u'/' + QString::fromUtf8(p));
    // Set up before the rights are taken away, and run on an early return from a failed check as
    // well, so that b can be emptied in every case.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(r + "/b", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
    });
    QVERIFY(QFile::setPermissions(r + "/b", QFileDevice::Permissions(permissions)));
    std::atomic<bool> stop = false;
    QStringList seen;
    QList<QPair<QString, int>> unreadable;
    WalkFolderTree(
        r, stop, [&](const QString &path) { seen.append(QDir(r).relativeFilePath(path)); },
        [&](const QString &folder, int error) {
            unreadable.append({folder, error});
        });
    QCOMPARE(seen, QStringList({"a.jpg", "c/z.jpg"}));
    // One entry is expected for b alone, in all three rows: b/inner must not be reported
    // separately, even where its name can be listed.
    QCOMPARE(unreadable, (QList<QPair<QString, int>>{{r + "/b", EACCES}}));
#endif
}

void TestFolderWalk::namesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("name");
    // A hex escape runs on for as long as hex digits follow. In these names a dot, a y or another
    // backslash ends it; a letter from a to f straight after would be swallowed into the byte.
    QTest::newRow("Latin-1 e acute") << QByteArray("caf\xe9.jpg");
    QTest::newRow("cut UTF-8 sequence") << QByteArray("a\xe5\x9b.jpg");
    // A lenient decoder would read these two bytes as a slash and split the name into a folder and
    // a file.
    QTest::newRow("overlong slash") << QByteArray("x\xc0\xafy.jpg");
    QTest::newRow("valid Chinese") << QByteArray("\xe7\x85\xa7\xe7\x89\x87.jpg");
    // The three bytes work out to U+DCE9, half of a surrogate pair on its own, which strict UTF-8
    // does not allow.
    QTest::newRow("escape-range text") << QByteArray("\xed\xb3\xa9.jpg"); // a UTF-8 surrogate
    // U+1F4F7 is D83D DCF7 in UTF-16: its second half lies in the escapes' range.
    QTest::newRow("camera emoji") << QByteArray("\xf0\x9f\x93\xb7.jpg");
    QTest::newRow("camera emoji, then a lone byte") << QByteArray("\xf0\x9f\x93\xb7\xe9.jpg");
}

void TestFolderWalk::namesKeepTheirBytes()
{
#ifndef Q_OS_UNIX
    QSKIP("names are bytes on Unix only");
#else
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    // The path is put together as bytes and opened with fopen, since a trip through QString could
    // already change a name that is not valid UTF-8.
    const QByteArray full = QFile::encodeName(dir.path()) + '/' + name;
    FILE *raw = std::fopen(full.constData(), "w");
    QVERIFY(raw);
    std::fputs("x", raw);
    std::fclose(raw);
    std::atomic<bool> stop = false;
    QStringList found;
    WalkFolderTree(dir.path(), stop, [&](const QString &path) { found.append(path); });
    QCOMPARE(found.size(), 1);
    // The very bytes come back, so the file can be opened by its name.
    QCOMPARE(platform::encodeLocalFileName(found.first()), full);
    // The other direction has to agree too, so that a path decoded from bytes equals the one the
    // walk reports.
    QCOMPARE(platform::decodeLocalFileName(full), found.first());
    ::unlink(full.constData()); // QTemporaryDir cannot name it
#endif
}

void TestFolderWalk::skippedFoldersAreNotEntered()
{
    QTemporaryDir dir;
    const QString r = dir.path();
    for (const char *p : {"a.jpg", "out/0_a.jpg", "out/deeper/1_b.jpg", "sub/b.jpg"})
        touch(r + u'/' + QString::fromUtf8(p));
    std::atomic<bool> stop = false;
    QStringList seen;
    // The empty braces stand for the unreadable-folder handler. The last callback compares full
    // paths and is true for r/out alone, so out/deeper/1_b.jpg stays away only because its parent
    // is never entered.
    WalkFolderTree(
        r, stop, [&](const QString &path) { seen.append(QDir(r).relativeFilePath(path)); }, {},
        [&](const QString &folder) { return folder == r + "/out"; });
    QCOMPARE(seen, QStringList({"a.jpg", "sub/b.jpg"}));
}

void TestFolderWalk::stopEndsAfterTheFileInHand()
{
    QTemporaryDir dir;
    const QString r = dir.path();
    for (const char *p : {"a.jpg", "b.jpg", "c.jpg", "sub/d.jpg"})
        touch(r + u'/' + QString::fromUtf8(p));
    // Once set, the flag is not put back, so the second walk below starts with it already true.
    std::atomic<bool> stop = false;
    const QStringList seen = walk(r, stop, [&](const QString &path) {
        if (path.endsWith("b.jpg"))
            stop = true;
    });
    QCOMPARE(seen, QStringList({"a.jpg", "b.jpg"}));
    // A stop requested before the walk starts lists nothing.
    QCOMPARE(walk(r, stop), QStringList());
}

// Nothing here needs a display, so the test runs on a core application without a GUI. The moc
// include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFolderWalk)
#include "test_folder_walk.moc"
