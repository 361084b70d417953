// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/unreadable_folders.h"

#include <QTest>

#include <cerrno>

using namespace app;

// Checks the two texts made from a list of unreadable folders: the short notice and the fuller
// details. Each row of notice_data() pairs a list with both expected strings, and notice() runs
// once per row and compares them exactly, line breaks included. Details are expected only where
// the notice leaves something out, through a cut list or a shortened path; otherwise they are
// empty.
class TestUnreadableFolders : public QObject {
    Q_OBJECT
private slots:
    void notice_data();
    void notice();
};

namespace {

const QString kHead = QStringLiteral("有 %1 个文件夹无法读取，其中的图片未加入列表：");

// Gives /photos/1 up to /photos/count in that order, all with EACCES, so that rows built from it
// differ only in length. A count of 0 gives an empty list.
QList<UnreadableFolder> numbered(int count)
{
    QList<UnreadableFolder> folders;
    for (int i = 1; i <= count; ++i)
        folders.append({QStringLiteral("/photos/%1").arg(i), EACCES});
    return folders;
}

} // namespace

void TestUnreadableFolders::notice_data()
{
    QTest::addColumn<QList<UnreadableFolder>>("folders");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");

    QTest::newRow("none: no notice") << QList<UnreadableFolder>() << QString() << QString();
    QTest::newRow("one, with the system's reason")
        << QList<UnreadableFolder>{{"/photos/2019", EACCES}}
        << kHead.arg(1) + "\n/photos/2019（没有权限）" << QString();
    QTest::newRow("reasons of their own")
        << QList<UnreadableFolder>{{"/mnt/nas/a", EIO}, {"/photos/gone", ENOENT}}
        << kHead.arg(2) + "\n/mnt/nas/a（输入输出错误）\n/photos/gone（文件或目录不存在）"
        << QString();
    QTest::newRow("no reason known: none shown")
        << QList<UnreadableFolder>{{"/photos/x", 0}} << kHead.arg(1) + "\n/photos/x" << QString();
    // A name cannot add lines of its own to the notice, nor hide its bytes.
    QTest::newRow("line break and a byte that is not UTF-8, escaped")
        << QList<UnreadableFolder>{{QStringLiteral("/p/a\nb") + QChar(0xDCE9), EACCES}}
        << kHead.arg(1) + "\n/p/a\\nb\\xE9（没有权限）" << QString();
    QTest::newRow("five: all shown")
        << numbered(5)
        << kHead.arg(5) + "\n/photos/1（没有权限）\n/photos/2（没有权限）"
                          "\n/photos/3（没有权限）\n/photos/4（没有权限）"
                          "\n/photos/5（没有权限）"
        << QString();
    QTest::newRow("seven: five, then the rest in the details")
        << numbered(7)
        << kHead.arg(7) + "\n/photos/1（没有权限）\n/photos/2（没有权限）\n/photos/3（没有权限）"
                          "\n/photos/4（没有权限）\n/photos/5（没有权限）\n等"
        << "/photos/1（没有权限）\n/photos/2（没有权限）\n/photos/3（没有权限）"
           "\n/photos/4（没有权限）\n/photos/5（没有权限）\n/photos/6（没有权限）"
           "\n/photos/7（没有权限）";
    // Where it lies and which folder it is stay; the whole path is in the
    // details.
    const QString deep = "/home/user/" + QString(100, u'd') + "/相册/2019年夏天";
    // The path has 122 characters. The first 20 (11 of "/home/user/" and 9 d) and the last 39 (28
    // d and 11 of the folder names) stay around the ellipsis, 60 in all.
    QTest::newRow("long path shortened in the middle")
        << QList<UnreadableFolder>{{deep, EACCES}}
        << kHead.arg(1) + "\n/home/user/ddddddddd…" + QString(28, u'd') +
               "/相册/2019年夏天（没有权限）"
        << deep + "（没有权限）";
    // A character outside the BMP is never cut in two, at either end.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xB7");
    // Keeping 20 and 39 units, as in the row above, would split both emoji: the first takes UTF-16
    // units 19 and 20, and the last 39 units begin with the second half of the other. Both must
    // drop out whole, which leaves 19 and 38 units.
    const QString wide =
        "/" + QString(18, u'a') + emoji + QString(10, u'b') + emoji + QString(38, u'x');
    QTest::newRow("cut on whole characters")
        << QList<UnreadableFolder>{{wide, EACCES}}
        << kHead.arg(1) + "\n/" + QString(18, u'a') + "…" + QString(38, u'x') + "（没有权限）"
        << wide + "（没有权限）";
}

void TestUnreadableFolders::notice()
{
    QFETCH(QList<UnreadableFolder>, folders);
    QFETCH(QString, text);
    QFETCH(QString, details);
    QCOMPARE(UnreadableFoldersText(folders), text);
    QCOMPARE(UnreadableFoldersDetails(folders), details);
}

QTEST_GUILESS_MAIN(TestUnreadableFolders)
#include "test_unreadable_folders.moc"
