// SPDX-License-Identifier: GPL-3.0-or-later
// A file's stamp changes whenever what is read from it could: a new length,
// a new write time, another file put in its place.
#include "platform/file_identity.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestFileStamp : public QObject {
    Q_OBJECT
private slots:
    void sameFileSameStamp();
    void changesAreSeen_data();
    void changesAreSeen();
    void missingFileHasNoStamp();
};

void TestFileStamp::sameFileSameStamp()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.jpg"));
    write(path, "abc");
    const std::optional<FileStamp> first = fileStampOf(path);
    QVERIFY(first);
    QCOMPARE(first->size, 3);
    QCOMPARE(fileStampOf(path), first);
    // Another name for the same file stamps alike.
    QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("link.jpg"))));
    QCOMPARE(fileStampOf(dir.filePath(QStringLiteral("link.jpg"))), first);
}

void TestFileStamp::changesAreSeen_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("longer") << "longer";
    QTest::newRow("same length, later time") << "touched";
    QTest::newRow("replaced by another file") << "replaced";
}

void TestFileStamp::changesAreSeen()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.jpg"));
    write(path, "abc");
    const std::optional<FileStamp> before = fileStampOf(path);
    QVERIFY(before);

    if (change == "longer") {
        write(path, "abcd");
    } else if (change == "touched") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60),
                                 QFileDevice::FileModificationTime));
    } else {
        // Written beside and renamed over, as a safe save does: same length,
        // and the time may well fall in the same tick.
        const QString other = dir.filePath(QStringLiteral("b.jpg"));
        write(other, "xyz");
        {
            QFile file(other);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QFileInfo(path).lastModified(),
                                     QFileDevice::FileModificationTime));
        }
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
    }
    const std::optional<FileStamp> after = fileStampOf(path);
    QVERIFY(after);
    QVERIFY(*after != *before);
}

void TestFileStamp::missingFileHasNoStamp()
{
    QTemporaryDir dir;
    QVERIFY(!fileStampOf(dir.filePath(QStringLiteral("none.jpg"))));
    QVERIFY(!fileStampOf(QString()));
}

QTEST_APPLESS_MAIN(TestFileStamp)
#include "test_file_stamp.moc"
