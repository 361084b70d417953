#include "convert/jpeg_saving.h"
#include "convert_test_helpers.h"
#include "fixture_jpeg.h"
#include "imaging/encoders.h"
#include "imaging/image.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace convert;
using converttest::entriesOf;
using converttest::readAll;
using imaging::Image;

namespace {

Image patternBitmap(int width, int height)
{
    return Image::fromQImage(testkit::testPattern(width, height));
}

} // namespace

class TestJpegSaving : public QObject {
    Q_OBJECT
private slots:
    void writesTheJpegAtTheQuality_data();
    void writesTheJpegAtTheQuality();
    void replacesAnExistingFile();
    void missingFolderWritesNothing();
    void emptyImageLeavesTheExistingFile();
    void failedWriteLeavesTheExistingFile();
    void readOnlyFileIsNotReplaced();
};

void TestJpegSaving::writesTheJpegAtTheQuality_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("encoderQuality");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("75") << 75 << 75;
    QTest::newRow("100") << 100 << 100;
    QTest::newRow("below 0") << -5 << 0;
    QTest::newRow("above 100") << 150 << 100;
}

void TestJpegSaving::writesTheJpegAtTheQuality()
{
    QFETCH(int, quality);
    QFETCH(int, encoderQuality);
    QTemporaryDir dir;
    const Image bitmap = patternBitmap(80, 60);
    const QString path = dir.filePath(QStringLiteral("新图片.JPG"));
    const SaveResult result = SaveJpegWithQuality(bitmap, path, quality);
    QVERIFY2(result.ok(), qPrintable(result.detail));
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
    QVERIFY(imaging::encodeJpeg(bitmap, 95).size() > 4096);

    SaveResult result;
    {
        const converttest::FileSizeLimit limit(4096);
        QVERIFY(limit.isActive());
        result = SaveJpegWithQuality(bitmap, path, 95);
    }

    QVERIFY(!result.ok());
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
    if (geteuid() == 0)
        QSKIP("root may write any file");
#endif
    QTemporaryDir dir;
    const QString path = testkit::writeFile(dir.path(), QStringLiteral("out.jpg"), "read only");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    const SaveResult result = SaveJpegWithQuality(patternBitmap(30, 20), path, 75);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!result.ok());
    QCOMPARE(readAll(path), QByteArray("read only"));
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("out.jpg")});
}

QTEST_GUILESS_MAIN(TestJpegSaving)
#include "test_jpeg_saving.moc"
