// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "imaging/jpeg_header.h"
#include "imaging/regular_file.h"
#include "platform/local_file_name.h"
#include "test_helpers.h"
#include "unusable_jpegs.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace testkit;
using imaging::Image;

// Writes image files, loads them with Image::load and checks what is known at each stage: the size
// and EXIF items straight after loading, the pixels once they are asked for. Qt Test runs each
// private slot as a test, and a slot ending in _data first fills the table whose rows its partner
// reads with QFETCH. Files go into one shared temporary folder unless a test needs a folder of its
// own, so a row that reuses a name overwrites the file of the row before. The later tests turn to
// the bounded whole-file reader, to blank bitmaps and to reduced decodes that cover a wanted size.
class TestImageLoad : public QObject {
    Q_OBJECT
private slots:
    void onlyRegularFilesAreOpened_data();
    void onlyRegularFilesAreOpened();
    void namesThatAreNotUtf8Load();
    void sizeComesFromTheHeader_data();
    void sizeComesFromTheHeader();
    void pixelsAreDecodedOnceWhenNeeded();
    void exifItemsInBothByteOrders_data();
    void exifItemsInBothByteOrders();
    void undecodableFilesGiveAnEmptyImage_data();
    void undecodableFilesGiveAnEmptyImage();
    void pixelBoundIsInclusive();
    void otherFormatsUnderAJpegName_data();
    void otherFormatsUnderAJpegName();
    void fileChangedAfterLoad_data();
    void fileChangedAfterLoad();
    void wholeFileWithinABound_data();
    void wholeFileWithinABound();
    void newBitmapFormatsAndBounds_data();
    void newBitmapFormatsAndBounds();
    void pixelsCoveringASize_data();
    void pixelsCoveringASize();

private:
    // Lives as long as the test object. No test may write missing.jpg here, because
    // pixelBoundIsInclusive relies on that name being absent.
    QTemporaryDir m_dir;
};

void TestImageLoad::sizeComesFromTheHeader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("progressive");
    QTest::newRow("Chinese name") << QStringLiteral("照片.jpg") << 123 << 45 << false;
    QTest::newRow("emoji and blanks") << QStringLiteral("假期 🌄 photo.JPEG") << 8 << 200 << false;
    QTest::newRow("one pixel") << QStringLiteral("dot.jpg") << 1 << 1 << false;
    QTest::newRow("progressive") << QStringLiteral("progressive.jpg") << 97 << 61 << true;
}

void TestImageLoad::sizeComesFromTheHeader()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, progressive);
    JpegRecipe fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.progressive = progressive;
    // One item is enough to make the fixture carry EXIF data, which the check of tag 272 below
    // needs.
    fixture.ifd0 = {asciiItem(272, "Model")};
    const QString path = writeJpeg(m_dir.path(), name, fixture);

    const Image image = Image::load(path);
    QCOMPARE(image.width(), width);
    QCOMPARE(image.height(), height);
    QVERIFY(image.propertyItem(272));
    QVERIFY(!image.hasDecodedPixels()); // size and EXIF come from the header
    // Asking for the pixels decodes them, so this has to stay after the hasDecodedPixels check.
    QCOMPARE(image.pixels().size(), QSize(width, height));
}

// Proves the caching in two ways: the second call works with the file gone, and it hands out the
// same memory as the first.
void TestImageLoad::pixelsAreDecodedOnceWhenNeeded()
{
    JpegRecipe fixture;
    fixture.width = 64;
    fixture.height = 48;
    const QString path = writeJpeg(m_dir.path(), QStringLiteral("once.jpg"), fixture);
    const Image image = Image::load(path);
    QVERIFY(!image.hasDecodedPixels());
    const QImage first = image.pixels();
    QVERIFY(image.hasDecodedPixels());
    // Kept: the file is no longer needed.
    QVERIFY(QFile::remove(path));
    const QImage second = image.pixels();
    // Compares addresses, not contents. QImage copies share their data, so equal pointers mean one
    // decode served both calls, and since first is still alive its memory cannot have been reused
    // for a new picture.
    QCOMPARE(second.constBits(), first.constBits());
}

void TestImageLoad::exifItemsInBothByteOrders_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("Intel") << false;
    QTest::newRow("Motorola") << true;
}

// The expected items are built without regard to bigEndian, so the Motorola row passes only if
// loading brings the values into the same byte order as the Intel row.
void TestImageLoad::exifItemsInBothByteOrders()
{
    QFETCH(bool, bigEndian);
    JpegRecipe fixture;
    // The explicit length keeps the two trailing zeros: six letters and two zeros make 8. Without
    // it the array would end at the first zero, and the check that padding survives loading would
    // test nothing.
    fixture.ifd0 = {asciiItem(272, QByteArray("Camera\0\0", 8))};
    fixture.exifIfd = {rationalItem(33434, {{1, 250}}), shortItem(34855, {400})};
    fixture.bigEndianExif = bigEndian;
    const Image image = Image::load(writeJpeg(m_dir.path(), QStringLiteral("exif.jpg"), fixture));
    QCOMPARE(image.propertyItem(272)->value, QByteArray("Camera\0\0", 8));
    QCOMPARE(*image.propertyItem(33434), rationalItem(33434, {{1, 250}}));
    QCOMPARE(*image.propertyItem(34855), shortItem(34855, {400}));
    // A tag that was not written gives a null result, not an empty item.
    QVERIFY(!image.propertyItem(33437));
}

// The error is either kNotRegularFile, for things that exist but are no plain file, or the errno
// value of the system. A folder belongs to the second group and reports EISDIR.
void TestImageLoad::onlyRegularFilesAreOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("FIFO") << "fifo" << imaging::kNotRegularFile;
    QTest::newRow("socket") << "socket" << imaging::kNotRegularFile;
    QTest::newRow("character device") << "device" << imaging::kNotRegularFile;
    QTest::newRow("folder named .jpg") << "folder" << int(EISDIR);
    // No branch of the test handles this kind, so nothing is created and the path stays absent.
    QTest::newRow("missing") << "missing" << int(ENOENT);
    QTest::newRow("link loop") << "loop" << int(ELOOP);
}

// A FIFO named *.jpg used to block the reader for good (and with it the
// window before its first paint, or a conversion's listing).
void TestImageLoad::onlyRegularFilesAreOpened()
{
#ifndef Q_OS_UNIX
    QSKIP("FIFOs and sockets are POSIX");
#else
    QFETCH(QString, kind);
    QFETCH(int, error);
    // A fresh folder for each row, since the rows put different kinds of object under the same
    // name, photo.jpg.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("photo.jpg"));
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == u"socket") {
        // The bind below is what creates the socket's entry in the folder. Closing the descriptor
        // leaves that entry behind for the load to find.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // Strictly less, to leave room for the terminating zero. The address was zeroed above, so
        // the copied name stays terminated.
        QVERIFY(size_t(name.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
    } else if (kind == u"device") {
        // An existing device is used because making a device node usually needs root. It also has
        // no end, so a reader that took it for a file would not finish.
        path = QStringLiteral("/dev/zero");
    } else if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("photo.jpg")));
    } else if (kind == u"loop") {
        // A link that points to itself can never be resolved, which the system reports as ELOOP.
        QVERIFY(QFile::link(path, path));
    }
    // The same path now goes through four entry points: Image::load, readJpegHeader,
    // openRegularFile and readRegularFile. All must refuse it, and the three that report a reason
    // must give the same one.
    const Image image = Image::load(path);
    QVERIFY(image.isNull());
    QCOMPARE(image.fileError(), error);
    QVERIFY(!imaging::readJpegHeader(path).isValid());
    QFile file;
    int why = 0;
    QVERIFY(!imaging::openRegularFile(path, file, &why));
    QCOMPARE(why, error);
    QVERIFY(!file.isOpen());
    const imaging::RegularFileBytes whole = imaging::readRegularFile(path, 1 << 20);
    QCOMPARE(whole.error, error);
    QVERIFY(whole.data.isEmpty());
#endif
}

void TestImageLoad::namesThatAreNotUtf8Load()
{
#ifndef Q_OS_UNIX
    QSKIP("names are bytes on Unix only");
#else
    QTemporaryDir dir;
    JpegRecipe recipe;
    recipe.width = 40;
    recipe.height = 30;
    // The byte 0xE9 followed by a dot is not valid UTF-8, so the name is put together as bytes and
    // the file written through C stdio, which takes them as they are.
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xe9.jpg";
    FILE *out = std::fopen(bytes.constData(), "wb");
    QVERIFY(out);
    const QByteArray jpeg = makeJpeg(recipe);
    QCOMPARE(std::fwrite(jpeg.constData(), 1, size_t(jpeg.size()), out), size_t(jpeg.size()));
    std::fclose(out);
    const QString path = platform::decodeLocalFileName(bytes);
    // Makes sure the decoded name really holds an escaped byte. Otherwise the load below would
    // prove nothing about such names.
    QVERIFY(platform::hasEscapedBytes(path));
    const Image image = Image::load(path);
    QCOMPARE(image.size(), QSize(40, 30));
    // Checked apart from the size, because getting the pixels can mean opening the file by this
    // name once more.
    QCOMPARE(image.pixels().size(), QSize(40, 30));
    ::unlink(bytes.constData()); // QTemporaryDir cannot name it
#endif
}

void TestImageLoad::undecodableFilesGiveAnEmptyImage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The decoder's own test takes its rows from the same list, so an entry added there must fail
    // both as a file and as a byte stream.
    for (const UnusableJpeg &unusable : unusableJpegs())
        QTest::newRow(unusable.name) << unusable.bytes;
}

void TestImageLoad::undecodableFilesGiveAnEmptyImage()
{
    QFETCH(QByteArray, bytes);
    const Image image = Image::load(writeFile(m_dir.path(), QStringLiteral("bad.jpg"), bytes));
    QVERIFY(image.isNull());
    QCOMPARE(image.width(), 0);
    QCOMPARE(image.height(), 0);
    QVERIFY(image.pixels().isNull());
    // Scaling nothing gives nothing: a null image yields a null thumbnail, not a blank one of 10 x
    // 10.
    QVERIFY(image.thumbnail(10, 10).isNull());
    QVERIFY(!image.propertyItem(272));
}

void TestImageLoad::pixelBoundIsInclusive()
{
    // Exactly 400 megapixels still loads (its size is known without decoding),
    // given data enough for its blocks.
    JpegRecipe fixture;
    // A real 16 x 16 JPEG whose frame header is then made to say 20000 x 20000, which is
    // 400,000,000 pixels. That is 2500 x 2500 = 6.25 million blocks for a full-size component, and
    // the 2 MiB of zeros appended give almost 2.7 bits for each of them.
    fixture.width = 16;
    fixture.height = 16;
    const QString path =
        writeFile(m_dir.path(), QStringLiteral("limit.jpg"),
                  withFrameSize(makeJpeg(fixture), 20000, 20000) + QByteArray(2 << 20, '\0'));
    const Image image = Image::load(path);
    // Stops at the size on purpose: at four bytes a pixel, the decoded picture would take 1.6 GB.
    QCOMPARE(image.size(), QSize(20000, 20000));
    QVERIFY(Image::load(m_dir.filePath(QStringLiteral("missing.jpg"))).isNull());
    QVERIFY(Image::load(m_dir.path()).isNull()); // a folder
}

void TestImageLoad::otherFormatsUnderAJpegName_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("corner");

    QImage source(30, 20, QImage::Format_RGB32);
    source.fill(qRgb(200, 40, 10));
    // One corner differs from the rest so that a picture read upside down is noticed, as BMP
    // usually stores its bottom row first. Both formats written here are lossless, so the colour
    // can be compared exactly.
    source.setPixel(0, 0, qRgb(0, 0, 255));
    const auto encoded = [&](const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        source.save(&buffer, format);
        return bytes;
    };
    QTest::newRow("PNG") << encoded("PNG") << QSize(30, 20) << qRgb(0, 0, 255);
    QTest::newRow("BMP") << encoded("BMP") << QSize(30, 20) << qRgb(0, 0, 255);
    // Qt writes no GIF; one red pixel, by hand.
    QTest::newRow("GIF") << QByteArray(
                                "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                                "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                                35)
                         << QSize(1, 1) << qRgb(255, 0, 0);
}

void TestImageLoad::otherFormatsUnderAJpegName()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QRgb, corner);
    // The name says JPEG whatever the bytes are, so the format has to be found from the contents.
    const QString path = writeFile(m_dir.path(), QStringLiteral("disguised.jpg"), bytes);

    const Image image = Image::load(path);
    QCOMPARE(image.size(), size);
    QVERIFY(!image.hasDecodedPixels());
    const QImage pixels = image.pixels();
    QCOMPARE(pixels.size(), size);
    QCOMPARE(pixels.pixel(0, 0), corner);
    // The thumbnail has the size asked for whatever the source: 30 x 20 is halved, while the
    // single GIF pixel is enlarged.
    QCOMPARE(image.thumbnail(15, 10).size(), QSize(15, 10));
    QVERIFY(image.propertyItems().isEmpty());
}

void TestImageLoad::fileChangedAfterLoad_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("pixelsOfTheLoad");
    QTest::newRow("small, read again") << false << false << false;
    // Read once: header and pixels come from the same bytes.
    QTest::newRow("small, kept since loading") << false << true << true;
    // Keep makes no difference to a file above the size limit, so the change on disk is noticed
    // here too.
    QTest::newRow("large, read again whatever is asked") << true << true << false;
}

void TestImageLoad::fileChangedAfterLoad()
{
    QFETCH(bool, large);
    QFETCH(bool, keep);
    QFETCH(bool, pixelsOfTheLoad);
    JpegRecipe fixture;
    fixture.width = large ? 400 : 40;
    fixture.height = large ? 300 : 30;
    fixture.quality = 100;
    if (large) {
        // Noise does not compress: well over the bytes kept from loading.
        fixture.pixels = QImage(fixture.width, fixture.height, QImage::Format_RGB32);
        // A fixed seed gives the same file, and so the same file size, on every run.
        QRandomGenerator noise(7);
        for (int y = 0; y < fixture.height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(fixture.pixels.scanLine(y));
            // The top byte of a Format_RGB32 pixel should be 0xFF, hence the OR on the random
            // value.
            for (int x = 0; x < fixture.width; ++x)
                line[x] = noise.generate() | 0xFF000000u;
        }
    }
    const QString path = writeJpeg(m_dir.path(), QStringLiteral("changing.jpg"), fixture);
    // Makes sure the fixture lies on the intended side of 65,536 bytes. With 400 x 300 = 120,000
    // noisy pixels, about 4.4 bits each are enough to pass it.
    QCOMPARE(QFileInfo(path).size() > 64 * 1024, large);
    // Taken from a separate Image, so that the one under test has not decoded anything when its
    // file changes.
    const QImage before = Image::load(path).pixels();
    const Image image =
        Image::load(path, keep ? Image::SmallFile::Keep : Image::SmallFile::ReadAgain);
    fixture.width += 10;
    // The old picture is dropped because it still has the old width. The file is rewritten 10
    // pixels wider, 50 x 30 or 410 x 300.
    fixture.pixels = QImage();
    writeJpeg(m_dir.path(), QStringLiteral("changing.jpg"), fixture);
    // The size reported at loading stands, whatever the file holds now.
    QCOMPARE(image.size(), QSize(large ? 400 : 40, large ? 300 : 30));
    if (pixelsOfTheLoad) {
        QCOMPARE(image.pixels(), before);
    } else {
        // Pixels of another size would not fit the size already reported.
        QVERIFY(image.pixels().isNull());
    }
}

void TestImageLoad::wholeFileWithinABound_data()
{
    QTest::addColumn<int>("fileBytes");
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("empty") << 0 << qint64(16) << false;
    QTest::newRow("below the bound") << 1000 << qint64(1001) << false;
    QTest::newRow("at the bound") << 1000 << qint64(1000) << false;
    QTest::newRow("one byte over") << 1001 << qint64(1000) << true;
    // Zero is a bound like others and does not mean unlimited: 5000 bytes exceed it.
    QTest::newRow("no bound") << 5000 << qint64(0) << true;
}

void TestImageLoad::wholeFileWithinABound()
{
    QFETCH(int, fileBytes);
    QFETCH(qint64, bound);
    QFETCH(bool, tooLarge);
    QByteArray bytes(fileBytes, Qt::Uninitialized);
    // Multiplying by 7 runs through all 256 byte values before repeating (byte 37 is 259, stored
    // as 3), so lost or shifted bytes show up in the comparison.
    for (int i = 0; i < fileBytes; ++i)
        bytes[i] = char(i * 7);
    const QString path = m_dir.filePath(QStringLiteral("bytes.bin"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    // QFile buffers its writes, so the file must be closed before it is read back through another
    // handle.
    out.close();
    const imaging::RegularFileBytes read = imaging::readRegularFile(path, bound);
    // Too large is an answer, not an error. A file of 1001 bytes with a bound of 1000 gives error
    // 0, tooLarge set, the true size 1001 and no data.
    QCOMPARE(read.error, 0);
    QCOMPARE(read.tooLarge, tooLarge);
    QCOMPARE(read.size, qint64(fileBytes));
    QCOMPARE(read.data, tooLarge ? QByteArray() : bytes);
}

void TestImageLoad::newBitmapFormatsAndBounds_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("made");
    QTest::newRow("32 bpp") << 800 << 600 << int(imaging::PixelFormat32bppRGB) << true;
    QTest::newRow("24 bpp") << 1024 << 768 << int(imaging::PixelFormat24bppRGB) << true;
    QTest::newRow("zero width") << 0 << 10 << int(imaging::PixelFormat32bppRGB) << false;
    QTest::newRow("negative") << 10 << -1 << int(imaging::PixelFormat32bppRGB) << false;
    // 1.6 billion pixels still fit a signed 32-bit int, so this row is refused by the bound and
    // not by an overflow.
    QTest::newRow("beyond the bound")
        << 40000 << 40000 << int(imaging::PixelFormat32bppRGB) << false;
    // The product of these sides, cut to 32 bits, is 1 and would look like a tiny bitmap. Times 3
    // bytes a pixel it exceeds a signed 64-bit integer as well.
    QTest::newRow("overflowing sides")
        << 2147483647 << 2147483647 << int(imaging::PixelFormat24bppRGB) << false;
    QTest::newRow("unknown format") << 10 << 10 << 12345 << false;
}

void TestImageLoad::newBitmapFormatsAndBounds()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, format);
    QFETCH(bool, made);
    const Image bitmap = Image::newBitmap(width, height, imaging::PixelFormat(format));
    QCOMPARE(!bitmap.isNull(), made);
    if (!made)
        return;
    QCOMPARE(bitmap.size(), QSize(width, height));
    // The format asked for is remembered, although the pixels come out as Format_RGB32 in both
    // cases.
    QCOMPARE(int(bitmap.pixelFormat()), format);
    const QImage pixels = bitmap.pixels();
    QCOMPARE(pixels.format(), QImage::Format_RGB32);
    // The last pixel is the one a short or missing clear would leave unset.
    QCOMPARE(pixels.pixel(width - 1, height - 1), qRgb(0, 0, 0));
    QVERIFY(bitmap.propertyItems().isEmpty());
}

void TestImageLoad::pixelsCoveringASize_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<int>("turn");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("decoded"); // in the current orientation
    QTest::addColumn<bool>("asPlanes");
    // 800 x 600 at 3/8 is 300 x 225, and 2/8 would give 200 x 150, which is too small.
    QTest::newRow("3/8 just covers")
        << QSize(800, 600) << 0 << QSize(300, 200) << QSize(300, 225) << true;
    QTest::newRow("a pixel more: 4/8")
        << QSize(800, 600) << 0 << QSize(301, 200) << QSize(400, 300) << true;
    QTest::newRow("the whole size: full decode")
        << QSize(800, 600) << 0 << QSize(800, 600) << QSize(800, 600) << false;
    // The minimum is given as the turned picture is seen. In the file's own orientation it is 300
    // x 200, so 3/8 is chosen again and its 300 x 225 turns into 225 x 300.
    QTest::newRow("turned a quarter: pixels")
        << QSize(800, 600) << 1 << QSize(200, 300) << QSize(225, 300) << false;
    // 203 x 157 at 3/8: 76.125 x 58.875 of a 77 x 59 frame.
    QTest::newRow("part blocks") << QSize(203, 157) << 0 << QSize(70, 50) << QSize(77, 59) << true;
    QTest::newRow("part blocks turned")
        << QSize(203, 157) << 1 << QSize(50, 70) << QSize(59, 77) << false;
}

// The finest DCT scale that covers a size, and the whole picture drawn from
// it at that size, turned as the image is.
void TestImageLoad::pixelsCoveringASize()
{
    QFETCH(QSize, photo);
    QFETCH(int, turn);
    QFETCH(QSize, minimum);
    QFETCH(QSize, decoded);
    QFETCH(bool, asPlanes);
    JpegRecipe fixture;
    fixture.pixels = QImage(photo, QImage::Format_RGB32);
    fixture.pixels.fill(Qt::blue);
    // A red top-left quarter, to see the turn.
    for (int y = 0; y < photo.height() / 2; ++y)
        for (int x = 0; x < photo.width() / 2; ++x)
            fixture.pixels.setPixel(x, y, qRgb(255, 0, 0));
    Image image = Image::load(writeJpeg(m_dir.path(), "covering.jpg", fixture));
    // Turned before the request, since both the minimum and the result refer to the current
    // orientation.
    image.rotateFlip(imaging::RotateFlipType(turn));
    const Image::Covering covering = image.pixelsCovering(minimum);
    QCOMPARE(bool(covering.planes), asPlanes);
    const QSize size =
        covering.planes ? QSize(covering.planes->planes[0].width, covering.planes->planes[0].height)
                        : covering.pixels.size();
    QCOMPARE(size, decoded);
    QVERIFY(covering.covers(minimum));
    // One column more than was decoded is no longer covered, which shows that covers compares with
    // the real size.
    QVERIFY(!covering.covers(decoded + QSize(1, 0)));
    // A reduced decode must not be kept as the image's own pixels, or later calls to pixels()
    // would get the small picture. Full pixels may be there only when the whole size was asked
    // for.
    QVERIFY(!image.hasDecodedPixels() || minimum == photo);

    const QImage drawn = covering.drawn(minimum);
    QCOMPARE(drawn.size(), minimum);
    // The red quarter ends up top left, or top right once turned, and blue
    // fills the opposite corner.
    const QPoint red = turn ? QPoint(minimum.width() * 3 / 4, minimum.height() / 4)
                            : QPoint(minimum.width() / 4, minimum.height() / 4);
    const QPoint blue = turn ? QPoint(minimum.width() / 4, minimum.height() * 3 / 4)
                             : QPoint(minimum.width() * 3 / 4, minimum.height() * 3 / 4);
    // The points lie in the middle of their quarters, away from the blurred edges: for 300 x 200
    // they are (75, 50) and (225, 150). The thresholds leave room for JPEG loss.
    QVERIFY(qRed(drawn.pixel(red)) > 200 && qBlue(drawn.pixel(red)) < 60);
    QVERIFY(qBlue(drawn.pixel(blue)) > 200 && qRed(drawn.pixel(blue)) < 60);
    // Against the full decode shrunk to the same size.
    Image full = Image::load(m_dir.filePath("covering.jpg"));
    full.rotateFlip(imaging::RotateFlipType(turn));
    const QImage reference =
        full.pixels().scaled(minimum, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The two ways of shrinking treat the colour edges differently, so a small mean difference is
    // allowed.
    QVERIFY2(meanAbsoluteDifference(drawn, reference) < 6,
             qPrintable(QString::number(meanAbsoluteDifference(drawn, reference))));
}

QTEST_GUILESS_MAIN(TestImageLoad)
#include "test_image_load.moc"
