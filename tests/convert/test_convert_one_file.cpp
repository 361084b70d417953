// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/convert_one_file.h"
#include "convert_test_helpers.h"
#include "fixture_jpeg.h"
#include "imaging/encoders.h"
#include "imaging/exif_orientation.h"
#include "imaging/image.h"
#include "imaging/jpeg_codec.h"
#include "imaging/regular_file.h"
#include "platform/local_file_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace convert;
using converttest::expectedJpeg;
using converttest::readAll;
using imaging::Image;
using imaging::InterpolationMode;

// One object serves all tests, so files written to m_dir stay there for the tests that follow.
// Names are therefore chosen per test, and a test that needs a folder of its own makes one.
class TestConvertOneFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void interpolationForQuality_data();
    void interpolationForQuality();
    void convertsWithTheQualitysFilter_data();
    void convertsWithTheQualitysFilter();
    void turnedUprightWithoutMetadata();
    void metadataOfTheNameNotItsTwin();
    void failures_data();
    void failures();
    void listedPhotoIsNeverReplaced_data();
    void listedPhotoIsNeverReplaced();
    void unlistedFileIsReplaced();
    void furtherSizesFromOneRead_data();
    void furtherSizesFromOneRead();

private:
    // Deletes the folder with its contents when the test object goes.
    QTemporaryDir m_dir;
    QString m_photo; // 64 x 48
};

void TestConvertOneFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The empty recipe gives the 64 x 48 photo on which the expected sizes below are based, such
    // as 40 x 30 and 20 x 15.
    m_photo = testkit::writeJpeg(m_dir.path(), QStringLiteral("photo.jpg"), {});
}

void TestConvertOneFile::interpolationForQuality_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("mode");
    // The rows sit on both sides of each boundary: low quality up to 50, nearest neighbour from 51
    // to 70, bicubic from 71.
    QTest::newRow("0") << 0 << int(imaging::InterpolationModeLowQuality);
    QTest::newRow("50") << 50 << int(imaging::InterpolationModeLowQuality);
    QTest::newRow("51") << 51 << int(imaging::InterpolationModeNearestNeighbor);
    QTest::newRow("60") << 60 << int(imaging::InterpolationModeNearestNeighbor);
    QTest::newRow("70") << 70 << int(imaging::InterpolationModeNearestNeighbor);
    QTest::newRow("71") << 71 << int(imaging::InterpolationModeHighQualityBicubic);
    QTest::newRow("75") << 75 << int(imaging::InterpolationModeHighQualityBicubic);
    QTest::newRow("100") << 100 << int(imaging::InterpolationModeHighQualityBicubic);
}

void TestConvertOneFile::interpolationForQuality()
{
    QFETCH(int, quality);
    QFETCH(int, mode);
    QCOMPARE(int(InterpolationModeForQuality(quality)), mode);
}

void TestConvertOneFile::convertsWithTheQualitysFilter_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("mode");
    QTest::newRow("default 75, bicubic") << 75 << int(imaging::InterpolationModeHighQualityBicubic);
    QTest::newRow("60, nearest neighbour") << 60 << int(imaging::InterpolationModeNearestNeighbor);
    QTest::newRow("50, low quality") << 50 << int(imaging::InterpolationModeLowQuality);
}

void TestConvertOneFile::convertsWithTheQualitysFilter()
{
    QFETCH(int, quality);
    QFETCH(int, mode);
    // The quality is part of the name, so no row can pass on a file left by another.
    const QString output = m_dir.filePath(QStringLiteral("out-%1.jpg").arg(quality));
    // The longer side goes from 64 to 40, a factor of 0.625, and 48 becomes 30. The source is in
    // the guard's list, but the output is another file, so the guard lets it through.
    const ConvertResult result =
        ConvertOneFile(m_photo, output, SizeRule{SizeMode::LongerSide, 40, 40}, quality,
                       ListedPhotoGuard({m_photo}));
    QVERIFY(result.ok());
    QCOMPARE(result.newSize, QSize(40, 30));
    QCOMPARE(int(result.interpolation), mode);
    QCOMPARE(Image::load(output).size(), QSize(40, 30));
    // Drawn with that filter and encoded at that quality, nothing else.
    QCOMPARE(readAll(output), expectedJpeg(m_photo, {40, 30}, InterpolationMode(mode), quality));
    // Proves that the filter can be seen in the bytes. If nearest neighbour and bicubic gave the
    // same file, the comparison above would hold whichever filter was used.
    if (mode == imaging::InterpolationModeNearestNeighbor) {
        QVERIFY(readAll(output) != expectedJpeg(m_photo, {40, 30},
                                                imaging::InterpolationModeHighQualityBicubic,
                                                quality));
    }
}

// Stored turned left (orientation 6): written upright, and sized as upright
// (50 % of 40 x 60), with none of the photo's EXIF.
void TestConvertOneFile::turnedUprightWithoutMetadata()
{
    testkit::JpegRecipe fixture;
    fixture.width = 60;
    fixture.height = 40;
    // Entries go into both directories, so the check for an output without any property covers
    // more than the orientation.
    fixture.ifd0 = {testkit::shortItem(274, {6}), testkit::asciiItem(272, "Camera")};
    fixture.exifIfd = {testkit::rationalItem(33434, {{1, 250}})};
    const QString source = testkit::writeJpeg(m_dir.path(), QStringLiteral("turned.jpg"), fixture);
    const QString output = m_dir.filePath(QStringLiteral("turned-out.jpg"));
    // The last argument is an empty guard: no photo is listed, so none is protected. Half of the
    // upright 40 x 60 is 20 x 30; sizing the stored 60 x 40 would give 30 x 20.
    const ConvertResult result =
        ConvertOneFile(source, output, SizeRule{SizeMode::Percent, 50, 50}, 75, {});
    QVERIFY(result.ok());
    QCOMPARE(result.newSize, QSize(20, 30));
    Image written = Image::load(output);
    QCOMPARE(written.size(), QSize(20, 30));
    QVERIFY(written.propertyItems().isEmpty());
    // The photo's first stored column is the output's first row.
    Image photo = Image::load(source);
    // The reference is turned by hand in the same way, then shrunk. Scaling and JPEG coding differ
    // slightly, so the pictures are compared by their mean difference and not byte for byte.
    photo.rotateFlip(imaging::Rotate90FlipNone);
    QVERIFY(testkit::meanAbsoluteDifference(written.pixels(),
                                            photo.pixels().scaled(20, 30, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation)) < 12);
}

// A name that is no valid UTF-8 ("caf\xE9.jpg") next to the file its text
// form would be written back as (U+FFFD's bytes): the metadata is the
// photo's own, never its twin's with its position.
void TestConvertOneFile::metadataOfTheNameNotItsTwin()
{
#ifdef Q_OS_UNIX
    // The byte 0xE9 followed by a dot is an incomplete UTF-8 sequence. decodeLocalFileName() gives
    // a text that encodeLocalFileName() can turn back into the file's real bytes.
    const QString path =
        platform::decodeLocalFileName(QFile::encodeName(m_dir.path()) + "/caf\xE9.jpg");
    // Qt's own encoding of the same text names a different file. The check after it makes sure of
    // that, as otherwise both photos would share one name and the test would prove nothing.
    const QByteArray twin = QFile::encodeName(path);
    QVERIFY(twin != platform::encodeLocalFileName(path));

    // Plain POSIX calls take the name as bytes; QFile would encode it again and could reach the
    // twin. True only if every byte was written and closing worked.
    const auto writeBytes = [](const QByteArray &name, const QByteArray &bytes) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool done = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) ==
                                         ssize_t(bytes.size());
        // close() stands first so that it runs even after a short write. If open() failed, closing
        // -1 fails too and the result is false.
        return ::close(fd) == 0 && done;
    };
    testkit::JpegRecipe own;
    own.ifd0 = {testkit::asciiItem(0x0110, "Own camera")};
    testkit::JpegRecipe other;
    // Where the twin was taken, as a photo's position might be written.
    other.ifd0 = {testkit::asciiItem(0x0110, "Twin camera"),
                  testkit::asciiItem(0x013B, "48.8584 N 2.2945 E")};
    // Both files exist and are valid, so reading the wrong one would not fail by itself; only the
    // camera name and the extra entry tell them apart.
    QVERIFY(writeBytes(platform::encodeLocalFileName(path), testkit::makeJpeg(own)));
    QVERIFY(writeBytes(twin, testkit::makeJpeg(other)));

    PhotoOptions options;
    options.keepMetadata = true;
    const PreparedPhoto prepared =
        PreparePhoto(path, SizeRule{SizeMode::LongerSide, 32, 32}, 75, options);
    QVERIFY(prepared.result.ok());
    QCOMPARE(prepared.result.metadataDropped.toInt(), 0);
    const QString written = m_dir.filePath(QStringLiteral("from-own.jpg"));
    // The result is saved under a plain name, so that loading it again does not depend on the name
    // handling under test.
    testkit::writeFile(m_dir.path(), QStringLiteral("from-own.jpg"), prepared.jpeg);
    const Image out = Image::load(written);
    // "Own camera" has ten characters; whatever the stored value holds after them, such as a
    // terminator, is ignored.
    QCOMPARE(out.propertyItem(0x0110)->value.left(10), QByteArray("Own camera"));
    // Only the twin carries this entry, so finding it would mean that its metadata had been taken.
    QVERIFY(!out.propertyItem(0x013B));
#else
    QSKIP("file names are bytes on Unix only");
#endif
}

void TestConvertOneFile::failures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("outputName");
    // Qt Test stores column values as QVariant, so SizeRule and ConvertFailure must be known to
    // Qt's meta-type system.
    QTest::addColumn<SizeRule>("rule");
    QTest::addColumn<ConvertFailure>("failure");

    QTest::newRow("not a photo") << "text.jpg"
                                 << "a.jpg" << SizeRule{SizeMode::LongerSide, 800, 800}
                                 << ConvertFailure::Undecodable;
    // Said with the system's reason (ENOENT), not as an unreadable photo.
    QTest::newRow("deleted after listing")
        << "missing.jpg"
        << "b.jpg" << SizeRule{SizeMode::LongerSide, 800, 800} << ConvertFailure::CannotRead;
    QTest::newRow("unknown rule") << "photo.jpg"
                                  << "c.jpg" << SizeRule{SizeMode::NoRule, 800, 800}
                                  << ConvertFailure::NoSize;
    // One percent of the height 48 is 0.48, which leaves 0 whether it is rounded or cut off.
    QTest::newRow("height 0") << "photo.jpg"
                              << "d.jpg" << SizeRule{SizeMode::Percent, 1, 1}
                              << ConvertFailure::ZeroSize;
    // 30000 x 20000 is 600 million pixels, about 2.4 GB at four bytes each.
    QTest::newRow("bitmap too large") << "photo.jpg"
                                      << "e.jpg" << SizeRule{SizeMode::ExactSize, 30000, 20000}
                                      << ConvertFailure::CannotCreateBitmap;
    // The folder "gone" is never made, and the conversion is expected to fail rather than create
    // it.
    QTest::newRow("folder missing")
        << "photo.jpg"
        << "gone/f.jpg" << SizeRule{SizeMode::LongerSide, 20, 20} << ConvertFailure::CannotWrite;
}

void TestConvertOneFile::failures()
{
    QFETCH(QString, source);
    QFETCH(QString, outputName);
    QFETCH(SizeRule, rule);
    QFETCH(ConvertFailure, failure);
    // Written anew for each row, though only the first one reads it: a file with a photo's name
    // but no JPEG data.
    testkit::writeFile(m_dir.path(), QStringLiteral("text.jpg"), "hello");
    const QString output = m_dir.filePath(outputName);
    const ConvertResult result = ConvertOneFile(m_dir.filePath(source), output, rule, 75, {});
    QCOMPARE(result.failure, failure);
    // No failure may leave an output behind, not even an empty one.
    QVERIFY(!QFile::exists(output));
}

void TestConvertOneFile::listedPhotoIsNeverReplaced_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("same path") << "same";
    QTest::newRow("other spelling") << "dots";
    QTest::newRow("symbolic link") << "symlink";
    QTest::newRow("hard link") << "hardlink";
}

void TestConvertOneFile::listedPhotoIsNeverReplaced()
{
    QFETCH(QString, how);
    // Each row gets a fresh folder, so links made under fixed names never meet those of another
    // row.
    QTemporaryDir dir;
    // The folder must really exist, because Unix resolves "sub/.." through it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString listed = testkit::writeJpeg(dir.path(), QStringLiteral("trip_0.JPG"), {});
    // Read before the conversion, to compare the photo's bytes afterwards.
    const QByteArray original = readAll(listed);

    QString output = listed;
    if (how == "dots") {
        // The same file under a different text, so comparing the path strings would not be enough.
        output = dir.path() + QStringLiteral("/sub/../trip_0.JPG");
    } else if (how == "symlink") {
        output = dir.filePath(QStringLiteral("link.jpg"));
        QVERIFY(QFile::link(listed, output));
    } else if (how == "hardlink") {
#ifdef Q_OS_UNIX
        // A hard link is a full name of its own, and resolving the path does not lead to the
        // listed one. Only the file's identity shows that both are the same.
        output = dir.filePath(QStringLiteral("hard.jpg"));
        QVERIFY(::link(QFile::encodeName(listed).constData(),
                       QFile::encodeName(output).constData()) == 0);
#else
        QSKIP("hard links are made with POSIX calls here");
#endif
    }

    // The output meets the second entry, not the photo being converted, so the guard has to look
    // beyond the current source.
    const ListedPhotoGuard guard({m_photo, listed});
    QVERIFY(guard.wouldReplaceListedPhoto(output));
    const ConvertResult result =
        ConvertOneFile(m_photo, output, SizeRule{SizeMode::LongerSide, 20, 20}, 75, guard);
    QCOMPARE(result.failure, ConvertFailure::WouldReplaceListedPhoto);
    QCOMPARE(readAll(listed), original);
}

void TestConvertOneFile::unlistedFileIsReplaced()
{
    const QString other = testkit::writeFile(m_dir.path(), QStringLiteral("other.jpg"), "old");
    // The second entry does not exist, and neither does new.jpg below. Two missing files must not
    // be taken for the same one.
    const ListedPhotoGuard guard({m_photo, m_dir.filePath(QStringLiteral("not-there.jpg"))});
    QVERIFY(!guard.wouldReplaceListedPhoto(other));
    QVERIFY(!guard.wouldReplaceListedPhoto(m_dir.filePath(QStringLiteral("new.jpg"))));
    // The three bytes "old" give way to a JPEG: 64 x 48 with the longer side at 20 is 20 x 15.
    QVERIFY(ConvertOneFile(m_photo, other, SizeRule{SizeMode::LongerSide, 20, 20}, 75, guard).ok());
    QCOMPARE(Image::load(other).size(), QSize(20, 15));
}

// No window is needed, so a QCoreApplication is enough and the test runs without a display. The
// class is already declared in full; its remaining slots may be defined below.
QTEST_GUILESS_MAIN(TestConvertOneFile)
void TestConvertOneFile::furtherSizesFromOneRead_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<SizeRule>("rule");
    QTest::addColumn<QList<SizeRule>>("further");
    QTest::addColumn<QList<QSize>>("sizes"); // the rule's, then each further one's
    // The own size's file as the photo alone gives it: drawn from the planes
    // a single draw decodes (a JPEG upright as stored, drawn smaller).
    QTest::addColumn<bool>("sameAsAlone");

    using M = SizeMode;
    // From 640 x 480, the box of 100 x 100 allows a factor of 0.15625, giving 100 x 75. Half the
    // size equals the first rule's 320 x 240, and it still gets an output of its own.
    QTest::newRow("three sizes") << 1 << SizeRule{M::LongerSide, 320, 320}
                                 << QList<SizeRule>{{M::FitBox, 100, 100}, {M::Percent, 50, 50}}
                                 << QList<QSize>{{320, 240}, {100, 75}, {320, 240}} << true;
    // Upright the photo is 480 x 640. The one-sided rule with 0 sets the width: 100 wide gives
    // 133.3, so 133 high. The exact size ignores the proportions.
    QTest::newRow("turned left: sized upright")
        << 6 << SizeRule{M::LongerSide, 320, 320}
        << QList<SizeRule>{{M::OneSide, 0, 100}, {M::ExactSize, 50, 40}}
        << QList<QSize>{{240, 320}, {100, 133}, {50, 40}} << false;
    // Here 800 x 600 exceeds the photo's 640 x 480, so the shared decode has to serve an
    // enlargement too. The one-sided rule with 1 sets the height: 30 high gives 40 wide.
    QTest::newRow("a further size larger than the photo")
        << 1 << SizeRule{M::LongerSide, 100, 100}
        << QList<SizeRule>{{M::LongerSide, 800, 800}, {M::OneSide, 1, 30}}
        << QList<QSize>{{100, 75}, {800, 600}, {40, 30}} << false;
}

// A photo's further sizes take no more reads than its own size alone and
// one decode, and each is the whole photo at its size.
void TestConvertOneFile::furtherSizesFromOneRead()
{
    QFETCH(int, orientation);
    QFETCH(SizeRule, rule);
    QFETCH(QList<SizeRule>, further);
    QFETCH(QList<QSize>, sizes);
    QFETCH(bool, sameAsAlone);

    testkit::JpegRecipe fixture;
    fixture.width = 640;
    fixture.height = 480;
    // Noise compresses badly, which keeps the file above the 64 KiB checked below.
    fixture.pixels = testkit::noisyPhoto(640, 480);
    fixture.ifd0 = {testkit::shortItem(274, {quint16(orientation)})};
    const QString source = testkit::writeJpeg(m_dir.path(), QStringLiteral("large.jpg"), fixture);
    QVERIFY(QFileInfo(source).size() > 64 * 1024);

    // The counters only make sense as differences, so each is noted just before the call it
    // measures.
    int opened = imaging::regularFilesOpened();
    const PreparedPhoto alone = PreparePhoto(source, rule, 90);
    // Measured instead of written down as a number: the claim is that further sizes add no reads,
    // whatever one size takes.
    const int readsAlone = imaging::regularFilesOpened() - opened;
    QVERIFY(alone.result.ok());

    PhotoOptions options;
    for (const SizeRule &size : further)
        options.also.append({size, QStringLiteral("_x")});
    opened = imaging::regularFilesOpened();
    const int decoded = imaging::jpegStreamsDecoded();
    const PreparedPhoto all = PreparePhoto(source, rule, 90, options);
    QCOMPARE(imaging::regularFilesOpened() - opened, readsAlone);
    QCOMPARE(imaging::jpegStreamsDecoded() - decoded, 1);
    if (sameAsAlone)
        QVERIFY(all.jpeg == alone.jpeg);

    // The reference is loaded after the counters were compared, so its own read and decode do not
    // disturb them.
    Image upright = Image::load(source);
    upright.rotateFlip(imaging::uprightTurnOf(orientation));
    const QImage photo = upright.pixels();
    QList<QByteArray> outputs{all.jpeg};
    QList<ConvertResult> results{all.result};
    // Checked before the loop, which uses one index for outputs, results and sizes; a surplus
    // output would run past the end of sizes.
    QCOMPARE(all.also.size(), further.size());
    for (const PreparedOutput &output : all.also) {
        outputs.append(output.jpeg);
        results.append(output.result);
    }
    // Index 0 is the photo's own size, and index k from 1 on is further[k - 1]. The index is also
    // the message of a failed check.
    for (qsizetype k = 0; k < outputs.size(); ++k) {
        QVERIFY2(results[k].ok(), qPrintable(QString::number(k)));
        QCOMPARE(results[k].newSize, sizes[k]);
        // Both pictures are brought to RGB32 scale by scale comparison, as a decoded JPEG may come
        // in another pixel format.
        const QImage written = QImage::fromData(outputs[k], "JPEG").convertToFormat(
            QImage::Format_RGB32);
        QCOMPARE(written.size(), sizes[k]);
        // The limit leaves room for JPEG loss and a different filter; a cropped or wrongly turned
        // picture should differ by far more.
        QVERIFY2(testkit::meanAbsoluteDifference(
                     written, photo.scaled(sizes[k], Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation)) < 12,
                 qPrintable(QString::number(k)));
    }
}

#include "test_convert_one_file.moc"
