// The memory budget of decoding, the check of a file's data against its
// frame, what a decode reports, and the heap given back when idle.
#include "fixture_jpeg.h"
#include "imaging/decode_budget.h"
#include "imaging/heap_reuse.h"
#include "imaging/idle_heap_release.h"
#include "imaging/image.h"
#include "imaging/jpeg_codec.h"

#include <QTemporaryDir>
#include <QTest>

using namespace imaging;
using namespace testkit;
using Colour = JpegRecipe::Colour;

Q_DECLARE_METATYPE(testkit::JpegRecipe::Colour)
Q_DECLARE_METATYPE(imaging::DecodeStatus)

namespace {

// A 16 x 16 file whose frame header claims `width` x `height`.
QByteArray claiming(Colour colour, bool progressive, int width, int height)
{
    JpegRecipe recipe;
    recipe.width = recipe.height = 16;
    recipe.colour = colour;
    recipe.progressive = progressive;
    return withFrameSize(makeJpeg(recipe), width, height);
}

} // namespace

class TestDecodeBudget : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setDecodeMemoryBudget(0); }

    void defaultBudget();
    void costFollowsWhatLibjpegAllocates_data();
    void costFollowsWhatLibjpegAllocates();
    void dataMustBeAbleToHoldTheFrame();
    void decodesSayHowTheyWent_data();
    void decodesSayHowTheyWent();
    void imageKeepsWhatItsDecodesMet();
    void heapIsGivenBackWhenIdle();

private:
    QTemporaryDir m_dir;
};

void TestDecodeBudget::defaultBudget()
{
    QVERIFY(decodeMemoryBudget() > 0);
    QVERIFY(decodeMemoryBudget() <= qint64(1) << 30);
    setDecodeMemoryBudget(12345);
    QCOMPARE(decodeMemoryBudget(), 12345);
    setDecodeMemoryBudget(0);
    QVERIFY(decodeMemoryBudget() > 12345);
}

void TestDecodeBudget::costFollowsWhatLibjpegAllocates_data()
{
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<double>("megabytes"); // libjpeg's buffers and ours, roughly
    // A 20000 x 20000 progressive frame, decoded at 1/8, still holds
    // 2 bytes a pixel a component of coefficients.
    QTest::newRow("progressive grey, 1/8") << Colour::Gray << true << 8 << 800.0 + 25;
    QTest::newRow("progressive CMYK, 1/8") << Colour::Cmyk << true << 8 << 3200.0 + 25;
    QTest::newRow("progressive 4:2:0, 1/8") << Colour::Rgb420 << true << 8 << 1200.0 + 25;
    // Baseline needs no coefficient buffer: only the output and rows.
    QTest::newRow("baseline 4:2:0, 1/8") << Colour::Rgb420 << false << 8 << 25.0;
    QTest::newRow("baseline 4:2:0, full") << Colour::Rgb420 << false << 1 << 1600.0;
}

void TestDecodeBudget::costFollowsWhatLibjpegAllocates()
{
    QFETCH(Colour, colour);
    QFETCH(bool, progressive);
    QFETCH(int, denominator);
    QFETCH(double, megabytes);
    const JpegHeader header = parseJpegHeader(claiming(colour, progressive, 20000, 20000));
    QVERIFY(header.isValid());
    QCOMPARE(header.multiScan(), progressive);
    const double cost = double(jpegDecodeMemory(header, 0, denominator, DecodeOutput::Rgb32)) / 1e6;
    QVERIFY2(cost >= megabytes && cost <= megabytes * 1.1 + 4, qPrintable(QString::number(cost)));
}

void TestDecodeBudget::dataMustBeAbleToHoldTheFrame()
{
    // About 150 bytes cannot hold the scans of 400 megapixels: refused at
    // once, before any memory is taken, whatever the budget.
    const QByteArray tiny = claiming(Colour::Gray, true, 20000, 20000);
    const JpegHeader header = parseJpegHeader(tiny);
    QVERIFY(!codedDataCanHoldFrame(header, tiny.size() - header.firstScan));
    DecodeStatus status = DecodeStatus::Clean;
    QVERIFY(decodeJpeg(tiny, 8, &status).isNull());
    QCOMPARE(status, DecodeStatus::Failed);
    const Image image = Image::load(writeFile(m_dir.path(), "tiny.jpg", tiny));
    QVERIFY(image.isNull());
    QCOMPARE(image.decodeStatus(), DecodeStatus::Failed);

    // One bit a block is the least a Huffman-coded stream can spend.
    const qint64 blocks = 2500LL * 2500;
    QVERIFY(codedDataCanHoldFrame(header, blocks / 8));
    QVERIFY(!codedDataCanHoldFrame(header, blocks / 8 - 1));
    // Arithmetic coding has no such floor.
    JpegRecipe arithmetic;
    arithmetic.arithmetic = true;
    const JpegHeader arith = parseJpegHeader(withFrameSize(makeJpeg(arithmetic), 20000, 20000));
    QVERIFY(arith.arithmetic);
    QVERIFY(codedDataCanHoldFrame(arith, 10));
}

void TestDecodeBudget::decodesSayHowTheyWent_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<DecodeStatus>("status");
    JpegRecipe recipe;
    recipe.pixels = noisyPhoto(96, 64);
    const QByteArray whole = makeJpeg(recipe);
    recipe.progressive = true;
    const QByteArray progressive = makeJpeg(recipe);
    QTest::newRow("whole") << whole << qint64(0) << DecodeStatus::Clean;
    QTest::newRow("whole progressive") << progressive << qint64(0) << DecodeStatus::Clean;
    QTest::newRow("cut short") << whole.left(whole.size() / 2) << qint64(0)
                               << DecodeStatus::Damaged;
    QTest::newRow("progressive cut short")
        << progressive.left(progressive.size() * 2 / 3) << qint64(0) << DecodeStatus::Damaged;
    QTest::newRow("over the budget") << whole << qint64(4096) << DecodeStatus::TooLarge;
    QTest::newRow("not a JPEG") << QByteArray("no JPEG here") << qint64(0) << DecodeStatus::Failed;
}

void TestDecodeBudget::decodesSayHowTheyWent()
{
    QFETCH(QByteArray, data);
    QFETCH(qint64, budget);
    QFETCH(DecodeStatus, status);
    setDecodeMemoryBudget(budget);
    DecodeStatus got = DecodeStatus::Failed;
    const QImage image = decodeJpeg(data, 1, &got);
    QCOMPARE(got, status);
    QCOMPARE(image.isNull(), status == DecodeStatus::TooLarge || status == DecodeStatus::Failed);
    DecodeStatus planes = DecodeStatus::Clean;
    const auto decoded = decodeJpegPlanes(data, 1, {}, &planes);
    // Planes come from clean streams only; a refusal for size says so.
    QCOMPARE(bool(decoded), status == DecodeStatus::Clean);
    if (status == DecodeStatus::TooLarge)
        QCOMPARE(planes, DecodeStatus::TooLarge);
}

void TestDecodeBudget::imageKeepsWhatItsDecodesMet()
{
    JpegRecipe recipe;
    recipe.pixels = noisyPhoto(96, 64);
    const QByteArray whole = makeJpeg(recipe);
    const Image good = Image::load(writeFile(m_dir.path(), "good.jpg", whole));
    QVERIFY(!good.pixels().isNull());
    QCOMPARE(good.decodeStatus(), DecodeStatus::Clean);

    // A cut file loads (its header is whole); its pixels are what the data
    // holds, and the image says they are incomplete.
    const Image cut = Image::load(writeFile(m_dir.path(), "cut.jpg", whole.left(whole.size() / 2)));
    QCOMPARE(cut.decodeStatus(), DecodeStatus::Clean);
    QVERIFY(!cut.thumbnail(48, 32).isNull());
    QCOMPARE(cut.decodeStatus(), DecodeStatus::Damaged);

    // Loaded within the budget, then a full decode beyond it: the image says
    // why there are no pixels.
    const Image big = Image::load(writeFile(m_dir.path(), "big.jpg", whole));
    setDecodeMemoryBudget(40000);
    QVERIFY(big.pixels().isNull());
    QCOMPARE(big.decodeStatus(), DecodeStatus::TooLarge);
    // Not even its smallest decode fits: refused at load.
    setDecodeMemoryBudget(4096);
    const Image refused = Image::load(writeFile(m_dir.path(), "refused.jpg", whole));
    QVERIFY(refused.isNull());
    QCOMPARE(refused.decodeStatus(), DecodeStatus::TooLarge);
    QVERIFY(Image::newBitmap(64, 64, PixelFormat32bppRGB).isNull());
}

void TestDecodeBudget::heapIsGivenBackWhenIdle()
{
    IdleHeapRelease release(nullptr, 20);
    QTest::qWait(100);
    QCOMPARE(release.releases(), 0); // nothing was done yet
    noteHeapWork();
    QTRY_COMPARE(release.releases(), 1);
    QTest::qWait(100);
    QCOMPARE(release.releases(), 1); // once per burst
    (void)Image::load(writeFile(m_dir.path(), "burst.jpg", makeJpeg(JpegRecipe{})));
    QTRY_COMPARE(release.releases(), 2);
}

QTEST_GUILESS_MAIN(TestDecodeBudget)
#include "test_decode_budget.moc"
