// SPDX-License-Identifier: GPL-3.0-or-later
// Files made to hurt: each one converted, as the batch job does, must end in
// an error or an honest report (written, or written from damaged data),
// within the memory budget and without a crash or hang.
#include "convert/convert_one_file.h"
#include "fixture_jpeg.h"
#include "imaging/decode_budget.h"
#include "imaging/image.h"
#include "info/preview_info.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace convert;
using namespace testkit;
using Colour = JpegRecipe::Colour;

namespace {

enum class Outcome { Written, WrittenDamaged, Undecodable, TooLarge };

// A TIFF structure ("Exif\0\0" first) from little-endian 16- and 32-bit words.
class TiffWriter {
public:
    TiffWriter() { m_bytes = QByteArray("Exif\0\0II*\0", 10); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
    }
    // One IFD entry.
    void entry(quint16 tag, quint16 type, quint32 count, quint32 value)
    {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A good photo whose APP1 segment holds `body`.
QByteArray withApp1(const QByteArray &body)
{
    JpegRecipe recipe;
    recipe.rawApp1 = body;
    return makeJpeg(recipe);
}

QByteArray withEmptyApp1()
{
    QByteArray jpeg = makeJpeg(JpegRecipe{});
    jpeg.insert(2, "\xFF\xE1\x00\x02", 4);
    return jpeg;
}

QByteArray exifOffsetsPastTheEnd()
{
    TiffWriter t;
    t.u32(8);
    t.u16(3);
    t.entry(272, 2, 200, 0xFFFFFF00u);  // Model, far beyond the data
    t.entry(33437, 5, 1, 0x7FFFFFF0u);  // FNumber, likewise
    t.entry(0x8769, 4, 1, 0xFFFFFFF0u); // EXIF IFD past the end
    t.u32(0x00FFFFFFu);                 // next IFD past the end
    return t.bytes();
}

QByteArray exifSelfReferencing()
{
    TiffWriter t;
    t.u32(8);
    t.u16(2);
    t.entry(0x8769, 4, 1, 8); // the EXIF IFD is IFD0 itself
    t.entry(272, 2, 4, 0x00414141u);
    t.u32(8); // and so is the next one
    return t.bytes();
}

QByteArray exifDeeplyChained()
{
    // 2000 IFDs, each pointing to the next both as its EXIF IFD and as its
    // next IFD.
    TiffWriter t;
    t.u32(8);
    constexpr int kDepth = 2000;
    constexpr quint32 kIfdSize = 2 + 2 * 12 + 4;
    for (int i = 0; i < kDepth; ++i) {
        const quint32 next = i + 1 < kDepth ? 8 + (i + 1) * kIfdSize : 0;
        t.u16(2);
        t.entry(0x8769, 4, 1, next);
        t.entry(33434, 5, 1, next);
        t.u32(next);
    }
    return t.bytes();
}

QByteArray randomBytes(int size, quint32 seed, bool withStartMarker)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(seed);
    for (char &c : bytes)
        c = char(random.bounded(256));
    if (withStartMarker)
        bytes.replace(0, 2, "\xFF\xD8");
    return bytes;
}

QByteArray pngBytes()
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small photo that claims a width x height frame, progressive or not.
QByteArray hugeClaim(Colour colour, bool progressive, int width, int height, int padding = 0)
{
    JpegRecipe recipe;
    recipe.width = 16;
    recipe.height = 16;
    recipe.colour = colour;
    recipe.progressive = progressive;
    QByteArray jpeg = withFrameSize(makeJpeg(recipe), width, height);
    jpeg.append(QByteArray(padding, '\0'));
    return jpeg;
}

} // namespace

Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(testkit::JpegRecipe::Colour)

class TestHostileInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachFileGetsAnErrorOrAnHonestReport_data();
    void eachFileGetsAnErrorOrAnHonestReport();
    void keptReproducersStayHarmless();
    void cameraPhotosFitTheBudget_data();
    void cameraPhotosFitTheBudget();

private:
    QTemporaryDir m_dir;
};

void TestHostileInput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Small, so that anything let through is cheap; what the default budget
    // lets through is shown by cameraPhotosFitTheBudget.
    imaging::setDecodeMemoryBudget(256 << 20);
}

void TestHostileInput::cleanupTestCase()
{
    imaging::setDecodeMemoryBudget(0);
}

void TestHostileInput::eachFileGetsAnErrorOrAnHonestReport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Outcome>("outcome");

    JpegRecipe baselineRecipe;
    baselineRecipe.pixels = noisyPhoto(96, 64);
    const QByteArray baseline = makeJpeg(baselineRecipe);
    JpegRecipe progressiveRecipe = baselineRecipe;
    progressiveRecipe.progressive = true;
    const QByteArray progressive = makeJpeg(progressiveRecipe);
    const qsizetype baselineScan = baseline.indexOf("\xFF\xDA");
    const qsizetype progressiveScan = progressive.indexOf("\xFF\xDA");

    QTest::newRow("empty") << QByteArray() << Outcome::Undecodable;
    QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2) << Outcome::Undecodable;
    QTest::newRow("cut inside the header")
        << baseline.left(baselineScan / 2) << Outcome::Undecodable;
    QTest::newRow("cut inside the scan header")
        << baseline.left(baselineScan + 6) << Outcome::Undecodable;
    QTest::newRow("baseline cut at a third")
        << baseline.left(baseline.size() / 3) << Outcome::WrittenDamaged;
    QTest::newRow("baseline cut before its end marker")
        << baseline.chopped(40) << Outcome::WrittenDamaged;
    QTest::newRow("progressive cut after its first scan")
        << progressive.left(progressive.indexOf("\xFF\xDA", progressiveScan + 2) + 20)
        << Outcome::WrittenDamaged;
    QTest::newRow("progressive cut at two thirds")
        << progressive.left(progressive.size() * 2 / 3) << Outcome::WrittenDamaged;
    QByteArray corrupt = baseline;
    for (qsizetype i = baselineScan + 40; i < baselineScan + 90 && i < corrupt.size(); ++i)
        corrupt[i] = char(0xFF ^ corrupt[i]);
    QTest::newRow("corrupt scan data") << corrupt << Outcome::WrittenDamaged;
    QTest::newRow("random bytes") << randomBytes(6000, 7, false) << Outcome::Undecodable;
    QTest::newRow("random bytes after a start marker")
        << randomBytes(6000, 8, true) << Outcome::Undecodable;
    QTest::newRow("PNG named .jpg") << pngBytes() << Outcome::Written;
    QTest::newRow("text named .jpg") << QByteArray("just some text\n") << Outcome::Undecodable;
    QTest::newRow("GIF cut short named .jpg")
        << QByteArray("GIF89a\x10\x00\x10\x00", 10) << Outcome::Undecodable;

    // Frames of 400 megapixels in 150-odd bytes: the data cannot hold them.
    for (Colour colour : {Colour::Gray, Colour::Rgb420, Colour::Cmyk}) {
        const QString name = colour == Colour::Gray     ? "grey"
                             : colour == Colour::Rgb420 ? "colour"
                                                        : "CMYK";
        for (bool isProgressive : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2 claiming 20000x20000")
                                         .arg(isProgressive ? "progressive" : "baseline", name)))
                << hugeClaim(colour, isProgressive, 20000, 20000) << Outcome::Undecodable;
        // With bytes enough for one bit a block, a progressive one is refused
        // for the coefficients libjpeg would hold, however small the decode.
        QTest::newRow(
            qPrintable(QStringLiteral("progressive %1 claiming 20000x20000, padded").arg(name)))
            << hugeClaim(colour, true, 20000, 20000, 8 << 20) << Outcome::TooLarge;
    }
    QTest::newRow("frame beyond the pixel bound, padded")
        << hugeClaim(Colour::Gray, false, 30000, 20000, 10 << 20) << Outcome::TooLarge;

    QTest::newRow("EXIF offsets past the end")
        << withApp1(exifOffsetsPastTheEnd()) << Outcome::Written;
    QTest::newRow("EXIF IFD referring to itself")
        << withApp1(exifSelfReferencing()) << Outcome::Written;
    QTest::newRow("EXIF IFDs chained 2000 deep")
        << withApp1(exifDeeplyChained()) << Outcome::Written;
    QTest::newRow("empty APP1 segment") << withEmptyApp1() << Outcome::Written;
    QTest::newRow("APP1 with a bare EXIF signature")
        << withApp1(QByteArray("Exif\0\0", 6)) << Outcome::Written;
}

void TestHostileInput::eachFileGetsAnErrorOrAnHonestReport()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Outcome, outcome);
    const QString source = writeFile(m_dir.path(), QStringLiteral("hostile.jpg"), bytes);
    const QString output = m_dir.filePath(QStringLiteral("out.jpg"));
    QFile::remove(output);

    // The default rule and quality of the batch job.
    const ConvertResult result =
        ConvertOneFile(source, output, {SizeMode::LongerSide, 800, 0}, 75, {});
    switch (outcome) {
    case Outcome::Written:
    case Outcome::WrittenDamaged:
        QVERIFY2(result.ok(), qPrintable(QString::number(int(result.failure))));
        QCOMPARE(result.damagedSource, outcome == Outcome::WrittenDamaged);
        QVERIFY(!imaging::Image::load(output).isNull());
        break;
    case Outcome::Undecodable:
        QCOMPARE(result.failure, ConvertFailure::Undecodable);
        QVERIFY(!QFile::exists(output));
        break;
    case Outcome::TooLarge:
        QCOMPARE(result.failure, ConvertFailure::TooLarge);
        QVERIFY(!QFile::exists(output));
        break;
    }
    // The preview's reading of the same file stays harmless too.
    const imaging::Image photo = imaging::Image::load(source);
    if (const auto layout = info::LayOutPreview(photo); layout && !layout->thumbnail.isEmpty())
        (void)photo.thumbnail(layout->thumbnail.width(), layout->thumbnail.height());
}

void TestHostileInput::keptReproducersStayHarmless()
{
    // Inputs the fuzzers once found troublesome (tests/fixtures/hostile):
    // whatever each gives, it gives without harm.
    const QDir kept(QStringLiteral(JPEGBATCH_HOSTILE_FIXTURES));
    const QStringList names = kept.entryList(QDir::Files);
    for (const QString &name : names) {
        const QString source = kept.filePath(name);
        const QString output = m_dir.filePath(QStringLiteral("kept.jpg"));
        const ConvertResult result =
            ConvertOneFile(source, output, {SizeMode::LongerSide, 800, 0}, 75, {});
        QVERIFY2(result.ok() || !QFile::exists(output), qPrintable(name));
        QFile::remove(output);
        const imaging::Image photo = imaging::Image::load(source);
        (void)photo.thumbnail(40, 30);
        (void)photo.propertyItems().tags();
    }
}

void TestHostileInput::cameraPhotosFitTheBudget_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<Colour>("colour");
    QTest::newRow("24 MP baseline 4:2:0") << 6000 << 4000 << false << Colour::Rgb420;
    QTest::newRow("24 MP progressive 4:2:0") << 6000 << 4000 << true << Colour::Rgb420;
    QTest::newRow("50 MP baseline 4:2:2") << 8688 << 5792 << false << Colour::Rgb422;
    QTest::newRow("50 MP progressive 4:2:0") << 8688 << 5792 << true << Colour::Rgb420;
    QTest::newRow("50 MP progressive 4:4:4") << 8688 << 5792 << true << Colour::Rgb444;
}

void TestHostileInput::cameraPhotosFitTheBudget()
{
    // The default budget refuses no ordinary camera photo, not even at full
    // scale, and the editor's reduced decodes take far less.
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, progressive);
    QFETCH(Colour, colour);
    imaging::setDecodeMemoryBudget(0);
    JpegRecipe recipe;
    recipe.width = 16;
    recipe.height = 16;
    recipe.colour = colour;
    recipe.progressive = progressive;
    const QByteArray header = withFrameSize(makeJpeg(recipe), width, height);
    const imaging::JpegHeader parsed = imaging::parseJpegHeader(header);
    QVERIFY(parsed.isValid());
    // A camera file of such a photo holds some 3 bits a pixel.
    const qint64 fileBytes = qint64(width) * height * 3 / 8;
    const qint64 budget = std::min<qint64>(imaging::decodeMemoryBudget(), 1 << 30);
    const qint64 full =
        imaging::jpegDecodeMemory(parsed, fileBytes, 1, imaging::DecodeOutput::Rgb32);
    const qint64 reduced =
        imaging::jpegDecodeMemory(parsed, fileBytes, 4, imaging::DecodeOutput::Rgb32);
    QVERIFY2(full <= budget, qPrintable(QStringLiteral("%1 MB").arg(full >> 20)));
    QVERIFY(reduced < full);
    QVERIFY(imaging::codedDataCanHoldFrame(parsed, fileBytes));
    imaging::setDecodeMemoryBudget(256 << 20);
}

QTEST_GUILESS_MAIN(TestHostileInput)
#include "test_hostile_input.moc"
