// SPDX-License-Identifier: GPL-3.0-or-later
// The memory budget of decoding, the check of a file's data against its
// frame, what a decode reports, and the heap given back when idle.
#include "fixture_jpeg.h"
#include "imaging/decode_budget.h"
#include "imaging/heap_reuse.h"
#include "imaging/idle_heap_release.h"
#include "imaging/image.h"
#include "imaging/jpeg_codec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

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
    void cgroupLimit_data();
    void cgroupLimit();
    void oneBudgetForAllDecodes();
    void decodesWaitForRoom();
    void manyScansOverALargeFrameAreRefused();
    void conversionScaleWithinBudget_data();
    void conversionScaleWithinBudget();
    void conversionsHoldTheirShareUntilWritten();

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
    // Two looks at an idle heap: nothing was done yet.
    QTRY_VERIFY(release.checks() >= 2);
    QCOMPARE(release.releases(), 0);
    noteHeapWork();
    QTRY_COMPARE(release.releases(), 1);
    // Once per burst: two more looks give nothing back again.
    const int looked = release.checks();
    QTRY_VERIFY(release.checks() >= looked + 2);
    QCOMPARE(release.releases(), 1);
    (void)Image::load(writeFile(m_dir.path(), "burst.jpg", makeJpeg(JpegRecipe{})));
    QTRY_COMPARE(release.releases(), 2);
}

void TestDecodeBudget::cgroupLimit_data()
{
    QTest::addColumn<QByteArray>("selfCgroup");
    QTest::addColumn<QStringList>("files"); // "path=content" under the root
    QTest::addColumn<qint64>("limit");

    QTest::newRow("v2, own limit") << QByteArray("0::/app.slice/run.scope\n")
                                   << QStringList{"app.slice/run.scope/memory.max=536870912"}
                                   << qint64(536870912);
    QTest::newRow("v2, unlimited") << QByteArray("0::/app.slice\n")
                                   << QStringList{"app.slice/memory.max=max"} << qint64(0);
    QTest::newRow("v2, a parent's limit is lower")
        << QByteArray("0::/a/b\n")
        << QStringList{"a/b/memory.max=max", "a/memory.max=268435456"} << qint64(268435456);
    QTest::newRow("v2, in a container") << QByteArray("0::/\n")
                                        << QStringList{"memory.max=1073741824"}
                                        << qint64(1073741824);
    QTest::newRow("v1") << QByteArray("12:pids:/x\n4:cpu,memory:/docker/abc\n")
                        << QStringList{"memory/docker/abc/memory.limit_in_bytes=402653184"}
                        << qint64(402653184);
    QTest::newRow("v1, no limit")
        << QByteArray("4:memory:/\n")
        << QStringList{"memory/memory.limit_in_bytes=9223372036854771712"} << qint64(0);
    QTest::newRow("no cgroup file system") << QByteArray("0::/x\n") << QStringList{} << qint64(0);
}

void TestDecodeBudget::cgroupLimit()
{
    QFETCH(QByteArray, selfCgroup);
    QFETCH(QStringList, files);
    QFETCH(qint64, limit);
    QTemporaryDir root;
    for (const QString &file : files) {
        const QString path = root.filePath(file.section(u'=', 0, 0));
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.section(u'=', 1).toUtf8() + "\n");
    }
    QCOMPARE(cgroupMemoryLimit(root.path(), selfCgroup), limit);
}

void TestDecodeBudget::oneBudgetForAllDecodes()
{
    setDecodeMemoryBudget(100 * 1024 * 1024);
    const qint64 before = decodeMemoryInUse();
    {
        const DecodeReservation first(60 * 1024 * 1024);
        QVERIFY(first.granted());
        QCOMPARE(decodeMemoryInUse(), before + 60 * 1024 * 1024);
        // More than the whole budget: refused at once, never waited for.
        const DecodeReservation huge(101 * 1024 * 1024);
        QVERIFY(!huge.granted());
        // A thumbnail's share does not wait behind large decodes.
        const DecodeReservation small(kSmallDecodeBytes);
        QVERIFY(small.granted());
    }
    QCOMPARE(decodeMemoryInUse(), before);

    // A photo whose decode alone exceeds the budget is refused as too large.
    setDecodeMemoryBudget(2 * 1024 * 1024);
    JpegRecipe recipe;
    recipe.width = 1200;
    recipe.height = 900;
    recipe.progressive = true;
    DecodeStatus status = DecodeStatus::Clean;
    QVERIFY(decodeJpeg(makeJpeg(recipe), 1, &status).isNull());
    QCOMPARE(status, DecodeStatus::TooLarge);
}

// Six decodes on six threads, each of them over half the budget: all are
// done, never two at once.
void TestDecodeBudget::decodesWaitForRoom()
{
    JpegRecipe recipe;
    recipe.width = 1600;
    recipe.height = 1200;
    recipe.progressive = true;
    const QByteArray jpeg = makeJpeg(recipe);
    HeaderParse state;
    const qint64 cost =
        jpegDecodeMemory(parseJpegHeader(jpeg, &state), jpeg.size(), 1, DecodeOutput::Rgb32);
    QVERIFY(cost > kSmallDecodeBytes);
    setDecodeMemoryBudget(cost * 3 / 2);
    resetPeakDecodeMemory();

    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> decoded{0};
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back(QThread::create([&] {
            DecodeStatus status = DecodeStatus::Failed;
            if (decodeJpeg(jpeg, 1, &status).size() == QSize(1600, 1200) &&
                status == DecodeStatus::Clean)
                ++decoded;
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(120000));
    QCOMPARE(decoded.load(), 6);
    QCOMPARE(peakDecodeMemoryInUse(), cost);
    QCOMPARE(decodeMemoryInUse(), 0);
}

// 100 scans over a 4096 x 4096 frame: a minute of work for a hostile file of
// a few hundred scans, refused before any of it is done.
void TestDecodeBudget::manyScansOverALargeFrameAreRefused()
{
    QFile file(QStringLiteral(JPEGBATCH_HOSTILE_FIXTURES "/progressive_4096x4096_100_scans.jpg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const JpegHeader header = parseJpegHeader(data);
    QVERIFY(header.progressive);
    QCOMPARE(scanWork(data, header), qint64(100) * 512 * 512);
    QVERIFY(tooMuchScanWork(data, header));
    QElapsedTimer timer;
    timer.start();
    DecodeStatus status = DecodeStatus::Clean;
    QVERIFY(decodeJpeg(data, 1, &status).isNull());
    QCOMPARE(status, DecodeStatus::TooManyScans);
    QVERIFY(decodeJpegPlanes(data, 8, {}, &status) == std::nullopt);
    qInfo("refused in %lld ms", timer.elapsed());

    // A progressive photo as libjpeg writes it passes over its frame a few
    // times only.
    JpegRecipe recipe;
    recipe.width = 2048;
    recipe.height = 1536;
    recipe.progressive = true;
    const QByteArray photo = makeJpeg(recipe);
    const JpegHeader photoHeader = parseJpegHeader(photo);
    const qint64 mostBlocks = qint64(256 * 192) * 3; // three full-size components
    QVERIFY(scanWork(photo, photoHeader) <= 8 * mostBlocks);
    QVERIFY(!tooMuchScanWork(photo, photoHeader));
}

void TestDecodeBudget::conversionScaleWithinBudget_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<QSize>("output"); // stored orientation
    QTest::addColumn<bool>("turned");
    QTest::addColumn<double>("budgetMb");
    QTest::addColumn<int>("denominator"); // 0: refused
    // A 24 MP photo (6000 x 4000, 4:2:0) to 800 px, which the draw decodes
    // at 1/2: a 24 MB picture.
    const QSize small(800, 533);
    QTest::newRow("usual scale fits") << false << small << false << 1024.0 << 2;
    QTest::newRow("coarser scale when the usual does not fit") << false << small << false << 16.0 << 4;
    QTest::newRow("turned: the picture held twice") << false << small << true << 40.0 << 4;
    QTest::newRow("coarsest that still covers the output")
        << false << QSize(700, 466) << false << 4.0 << 8;
    QTest::newRow("refused: 1/8 no longer covers 800 px") << false << small << false << 4.0 << 0;
    // A progressive stream keeps all its coefficients at any scale (72 MB).
    QTest::newRow("progressive: coefficients at every scale")
        << true << small << false << 64.0 << 0;
    QTest::newRow("progressive within a larger budget") << true << small << false << 128.0 << 2;
    // 24 MP to 5000 px at full scale: the decode, or the bitmap and its
    // encoding, never both.
    QTest::newRow("large output, full scale") << false << QSize(5000, 3333) << false << 200.0 << 1;
}

void TestDecodeBudget::conversionScaleWithinBudget()
{
    QFETCH(bool, progressive);
    QFETCH(QSize, output);
    QFETCH(bool, turned);
    QFETCH(double, budgetMb);
    QFETCH(int, denominator);
    const JpegHeader header = parseJpegHeader(claiming(Colour::Rgb420, progressive, 6000, 4000));
    QVERIFY(header.isValid());
    const int preferred = output.width() * 2 > 3000 ? 1 : 2;
    const qint64 budget = qint64(budgetMb * 1e6);
    QCOMPARE(reductionWithinBudget(header, 0, preferred, output, turned, true, budget),
             denominator);
    if (denominator > 0) {
        const qint64 cost = conversionMemory(header, 0, denominator, output, turned, true);
        QVERIFY(cost <= budget);
        // Never less than the decode itself, nor than the new bitmap.
        QVERIFY(cost >= jpegDecodeMemory(header, 0, denominator, DecodeOutput::Rgb32));
        QVERIFY(cost >= qint64(output.width()) * output.height() * 4);
    }
}

// Reserve, wait and release over the whole of a conversion: its decode
// counted once, its encoded file kept until written, and a conversion
// granted whenever nothing but such files holds the budget.
void TestDecodeBudget::conversionsHoldTheirShareUntilWritten()
{
    constexpr qint64 MB = 1024 * 1024;
    setDecodeMemoryBudget(100 * MB);
    QCOMPARE(decodeMemoryInUse(), 0);
    resetPeakDecodeMemory();

    auto first = std::make_unique<ConversionReservation>(60 * MB);
    QVERIFY(first->granted());
    {
        // This thread's decode takes its room from the conversion...
        const DecodeReservation decode(50 * MB);
        QVERIFY(decode.granted());
        QCOMPARE(decodeMemoryInUse(), 60 * MB);
        // ...and what goes beyond it is counted, never waited for.
        const DecodeReservation larger(70 * MB);
        QVERIFY(larger.granted());
        QCOMPARE(decodeMemoryInUse(), 70 * MB);
    }
    QCOMPARE(decodeMemoryInUse(), 60 * MB);
    QVERIFY(!ConversionReservation(101 * MB).granted());

    // A second conversion waits while the first holds its share.
    std::atomic<bool> secondGranted{false};
    std::unique_ptr<ConversionReservation> second;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        second = std::make_unique<ConversionReservation>(60 * MB);
        secondGranted = second->granted();
    }));
    thread->start();
    QTRY_COMPARE(reservationsWaiting(), 1);
    QVERIFY(!secondGranted);
    // Done but for its encoded file: room for the second.
    first->keepOnly(5 * MB);
    QVERIFY(thread->wait(10000));
    QVERIFY(secondGranted);
    QCOMPARE(decodeMemoryInUse(), 65 * MB);
    // Decodes of this thread are its own again.
    {
        const DecodeReservation decode(20 * MB);
        QCOMPARE(decodeMemoryInUse(), 85 * MB);
    }

    // Only finished files hold the budget: the next conversion goes ahead of
    // them even where it does not fit beside them (the run writes them only
    // after it).
    second->keepOnly(50 * MB);
    QCOMPARE(decodeMemoryInUse(), 55 * MB);
    {
        const ConversionReservation third(90 * MB);
        QVERIFY(third.granted());
        QCOMPARE(decodeMemoryInUse(), 145 * MB);
    }
    second.reset();
    first.reset();
    QCOMPARE(decodeMemoryInUse(), 0);
    QCOMPARE(peakDecodeMemoryInUse(), 145 * MB);
}

QTEST_GUILESS_MAIN(TestDecodeBudget)
#include "test_decode_budget.moc"
