// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion_cases.h"
#include "convert/conversion_job.h"
#include "convert_test_helpers.h"
#include "fixture_jpeg.h"
#include "imaging/image.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

using namespace convert;
using converttest::ageFiles;
using converttest::CaseFiles;
using converttest::ConversionCase;
using converttest::entriesOf;
using converttest::expectedJpeg;
using converttest::PreparedLog;
using converttest::readAll;
using converttest::sorted;
using imaging::Image;

namespace {

// Stands in for the main window: records every call, and checks that each
// one arrives on the UI thread.
class FakeHost : public ConversionHost {
public:
    // Handed out by readSettings() when the job asks. Tests fill it in before the run, and some
    // read its rule and quality back afterwards to compute the bytes an output must hold.
    ConversionSettings settings;
    // The list as the job sees it. entryPath() looks into it at the moment of the call, so a test
    // that changes it from onStep changes what the run finds at the positions still to come.
    QStringList entries;
    // Must be set before the job starts: stepProgress() and showReport() use it without a null
    // check. The job's constructor takes the host, so the pointer can only be filled in
    // afterwards.
    const ConversionJob *job = nullptr;
    std::function<void(int step)> onStep; // after step n (from 1)
    std::function<void(int n)> onEntry;   // before entry n is read; may throw

    QStringList calls;
    QStringList aheadReads;
    // Raised before onStep is called, so step n belongs to entry n - 1: the first call passes 1
    // while entry 0 is about to be read.
    int steps = 0;
    bool offUiThread = false;
    // Starts true and is only ever combined with &&, so a single step taken while the flag is down
    // leaves it false to the end.
    bool flagDuringSteps = true;
    // Starts true so that a check for false also fails when no report was shown at all.
    bool flagAtReport = true;
    QString reportText;
    QString reportDetails;

    void beginRun() override { record("beginRun"); }
    ConversionSettings readSettings() override
    {
        record("readSettings");
        return settings;
    }
    int entryCount() override
    {
        record("entryCount");
        return int(entries.size());
    }
    QStringList entryPaths() override
    {
        record("entryPaths");
        return entries;
    }
    void stepProgress() override
    {
        record("step");
        flagDuringSteps = flagDuringSteps && job->isConvertThreadRunning();
        ++steps;
        if (onStep)
            onStep(steps);
    }
    QString entryPath(int n) override
    {
        record(QStringLiteral("entry %1").arg(n));
        // Runs after the call was recorded, so an entry whose read throws still appears in
        // `calls`.
        if (onEntry)
            onEntry(n);
        // value() gives an empty string for a position beyond the list instead of failing.
        return entries.value(n);
    }
    // The look-ahead's reads, kept apart: how many there are depends on the
    // number of workers.
    QStringList entryPaths(int first, int count) override
    {
        // The empty text leaves `calls` alone but still has the thread checked, so look-ahead
        // reads are held to the UI thread too.
        record(QString());
        aheadReads.append(QStringLiteral("%1+%2").arg(first).arg(count));
        // mid() cuts the range at the end of the list: a request for 4 entries from position 8 of
        // 10 returns 2.
        return entries.mid(first, count);
    }
    void restoreIdle() override { record("restoreIdle"); }
    void showReport(const QString &text, const QString &details) override
    {
        record("showReport");
        flagAtReport = job->isConvertThreadRunning();
        reportText = text;
        reportDetails = details;
    }

private:
    void record(const QString &call)
    {
        if (!call.isEmpty())
            calls.append(call);
        // The application object lives in the main thread, which makes its thread the one to
        // compare with. Once a call came from elsewhere the flag stays set.
        offUiThread =
            offUiThread || QThread::currentThread() != QCoreApplication::instance()->thread();
    }
};

// The calls of a run that reaches `entries` entries of `count`.
QStringList expectedCalls(int count, int reached, bool report = true)
{
    // The four opening calls come once, then a pair for each entry reached, then the closing
    // calls. With one entry reached and no report that is beginRun, readSettings, entryCount,
    // entryPaths, step, entry 0, restoreIdle.
    QStringList calls{"beginRun", "readSettings", "entryCount", "entryPaths"};
    for (int n = 0; n < reached; ++n)
        calls << "step" << QStringLiteral("entry %1").arg(n);
    calls << "restoreIdle";
    if (report)
        calls << "showReport";
    Q_UNUSED(count);
    return calls;
}

// The date text is fixed, so names do not depend on the day of the test. The rule brings the
// longer side to 32: a 120 x 60 photo becomes 32 x 16.
ConversionSettings settingsFor(const QString &folder, int scheme = SchemeNumberAndName,
                               const QString &custom = {})
{
    ConversionSettings settings;
    settings.naming = {folder, scheme, QStringLiteral("2008-12-5"), custom};
    settings.rule = {SizeMode::LongerSide, 32, 32};
    settings.quality = 75;
    return settings;
}

// The outputs "n_pn.jpg" of entries `from` to `to`, sorted.
QStringList outputNames(int from, int to)
{
    // Both ends count: from 0 to 2 gives 0_p0.jpg, 1_p1.jpg and 2_p2.jpg. The names fit photos
    // from distinctPhotos() listed in their own order, where position and photo number agree.
    QStringList names;
    for (int n = from; n <= to; ++n)
        names += QStringLiteral("%1_p%1.jpg").arg(n);
    return sorted(names);
}

// Runs the job to its end; the report it finished with.
ConversionReport runToEnd(ConversionJob &job)
{
    // The spy has to be connected before start(), or a signal sent early would be missed and the
    // wait would run to its limit.
    QSignalSpy finished(&job, &ConversionJob::finished);
    // A refused start and a run that takes over a minute both end in a default-constructed report,
    // so callers notice through the counts and calls they compare.
    if (!job.start() || !finished.wait(60000))
        return {};
    return finished.first().first().value<ConversionReport>();
}

// A run with `workers` workers in which the host, at progress step `step`,
// waits until the entries `ahead` have been prepared ahead of the run and
// then does `action`.
struct RunWithLookAhead {
    // The order of these members matters: the job is built with the host and is destroyed first,
    // while the host and the log it may still use exist.
    FakeHost host;
    PreparedLog log;
    ConversionJob job{host};
    // Stays false unless the chosen step came and the wait succeeded. Tests check it so that they
    // cannot pass without the look-ahead having done the work they are about.
    bool aheadInTime = false;

    RunWithLookAhead(const ConversionSettings &settings, const QStringList &entries, int workers)
    {
        host.settings = settings;
        host.entries = entries;
        host.job = &job;
        // The worker count and the hook are set here, ahead of run(), so the log sees the first
        // prepared entry as well.
        job.setWorkerCount(workers);
        job.setPreparedHook(log.hook());
    }
    ConversionReport run(int step, const std::set<int> &ahead, const std::function<void()> &action)
    {
        // Capturing by copy stores `step`, `ahead` and `action` themselves, although two of them
        // came in as references. What `action` refers to in the test must still outlive the run.
        host.onStep = [=, this](int reached) {
            // The wait happens inside the host's progress call, so the run stands at this entry
            // until the others are ready. Only then does `action` change the list, the files or
            // the job.
            if (reached == step) {
                aheadInTime = log.waitFor(ahead);
                action();
            }
        };
        return runToEnd(job);
    }
};

} // namespace

// Drives the job through FakeHost alone, with no window. Each test builds its own host and job,
// and shares only the folders and photos that init() makes anew.
class TestConversionJob : public QObject {
    Q_OBJECT
private slots:
    void init();
    void sharedCases_data();
    void sharedCases();
    void stopForClosingShowsNoReport();
    void secondStartWhileBusyIsRefused();
    void destroyingTheJobEndsTheWorker();
    void windowSideFailureEndsTheRun();
    void damagedAndTooLargePhotosAreReported();
    void moreWorkersWriteWhatOneWrites_data();
    void moreWorkersWriteWhatOneWrites();
    void resortingDropsWorkForMovedEntries();
    void stopWithEntriesPreparedAhead();
    void closingWithEntriesPreparedAhead();
    void replacedPhotoIsConvertedFromTheNewFile();
    void reportText_data();
    void reportText();

private:
    // `count` photos of different sizes, an hour old, named p0.jpg, p1.jpg...
    QStringList distinctPhotos(int count);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_in;
    QString m_out;
    QStringList m_photos; // 64x48, 48x64, 100x100
};

// Qt Test calls this before every test function and every data row. Replacing m_dir deletes the
// previous folder, so no output of an earlier test can be mistaken for a new one.
void TestConversionJob::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir(m_dir->path()).mkdir(QStringLiteral("in"));
    QDir(m_dir->path()).mkdir(QStringLiteral("out"));
    m_in = m_dir->filePath(QStringLiteral("in"));
    m_out = m_dir->filePath(QStringLiteral("out"));
    testkit::JpegRecipe landscape;
    testkit::JpegRecipe portrait;
    portrait.width = 48;
    portrait.height = 64;
    testkit::JpegRecipe square;
    square.width = square.height = 100;
    // The names differ in more than the number: an upper-case extension, a name beyond ASCII with
    // .jpeg, and a plain one. Tests refer to the photos by their position here.
    m_photos = {testkit::writeJpeg(m_in, QStringLiteral("IMG_0001.JPG"), landscape),
                testkit::writeJpeg(m_in, QStringLiteral("竖幅.jpeg"), portrait),
                testkit::writeJpeg(m_in, QStringLiteral("square.jpg"), square)};
}

void TestConversionJob::sharedCases_data()
{
    converttest::addConversionCases();
}

// The cases the window is held to as well, run through the job alone; the
// calls it makes and where it makes them are checked for each.
void TestConversionJob::sharedCases()
{
    QFETCH(ConversionCase, conversionCase);
    const ConversionCase &c = conversionCase;
    CaseFiles files(c, m_dir->filePath(QStringLiteral("case")));
    FakeHost host;
    host.settings = settingsFor(files.outputFolder(), c.scheme, c.custom);
    host.settings.rule = c.rule;
    host.settings.quality = c.quality;
    host.entries = files.listed();
    QCOMPARE(host.entries.size(), c.photos.size());
    // Comes after the paths were copied to the host, so the job meets files that changed since
    // they were listed.
    QVERIFY(files.changeAfterListing());
    ConversionJob job(host);
    host.job = &job;
    // As "停止转换" answered with Yes does.
    host.onStep = [&](int step) {
        // Steps count from 1, so a case whose stopAtStep is 0 runs to its end. The request comes
        // before the entry is read, yet that entry counts as reached.
        if (step == c.stopAtStep)
            job.requestStop();
    };
    ConversionReport report;
    {
#ifdef Q_OS_UNIX
        // Made only for cases that ask for a limit. The object goes away with this block, before
        // the outcome is checked.
        std::optional<converttest::FileSizeLimit> limit;
        if (c.fileSizeLimit > 0) {
            limit.emplace(rlim_t(c.fileSizeLimit));
            QVERIFY(limit->isActive());
        }
#else
        if (c.fileSizeLimit > 0)
            QSKIP("needs a file size limit");
#endif
        report = runToEnd(job);
    }
    files.checkOutcome(host.reportText, host.reportDetails);
    // A failed check inside checkOutcome() leaves only that function. Without this test the run
    // would go on here and bury the first failure under later ones.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(host.calls, expectedCalls(int(c.photos.size()), c.reached()));
    QVERIFY(!host.offUiThread);
    QVERIFY(host.flagDuringSteps);
    QVERIFY(!host.flagAtReport);
    QVERIFY(!job.isBusy());
    // `count` is the length of the list even when the run was stopped; `begun` tells how far it
    // came.
    QCOMPARE(report.count, int(c.photos.size()));
    QCOMPARE(report.begun, c.reached());
    QCOMPARE(report.written, int(c.outputs.size()));
    QCOMPARE(report.failures.size(), c.failures.size());
    // Compared position by position, so the report must list failures in the order the case gives
    // them. The sizes were compared above, which keeps the index in range.
    for (int i = 0; i < c.failures.size(); ++i) {
        QCOMPARE(report.failures[i].index, c.failures[i].first);
        QCOMPARE(report.failures[i].reason, c.failures[i].second);
    }
}

void TestConversionJob::stopForClosingShowsNoReport()
{
    FakeHost host;
    host.settings = settingsFor(m_out);
    host.entries = m_photos;
    ConversionJob job(host);
    host.job = &job;
    // The request comes at step 1, before entry 0 has been read. That entry is still converted,
    // and entries 1 and 2 are not begun.
    host.onStep = [&](int) { job.requestStopForClose(); };
    runToEnd(job);
    QCOMPARE(host.calls, expectedCalls(3, 1, false));
    QCOMPARE(entriesOf(m_out), QStringList{"0_IMG_0001.JPG"});
    QVERIFY(!job.isConvertThreadRunning());
}

void TestConversionJob::secondStartWhileBusyIsRefused()
{
    FakeHost host;
    host.settings = settingsFor(m_out);
    host.entries = m_photos;
    ConversionJob job(host);
    host.job = &job;
    // Starts true, so the final check also fails if no step came. After the first refusal the &&
    // keeps start() from being called again, which lets the second run below go undisturbed.
    bool secondStart = true;
    host.onStep = [&](int) { secondStart = secondStart && job.start(); };
    QSignalSpy finished(&job, &ConversionJob::finished);
    QVERIFY(job.start());
    QVERIFY(job.isBusy());
    // Refused straight after the first start, before any event has been handled; the attempt in
    // onStep covers the middle of the run.
    QVERIFY(!job.start());
    QVERIFY(finished.wait(60000));
    QVERIFY(!secondStart);
    // The refused starts must leave no trace: one end signal and one beginRun for the three or
    // more attempts to start.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(host.calls.count("beginRun"), 1);
    // Idle again: a new run may start.
    QCOMPARE(runToEnd(job).written, 3);
}

// At program exit the job may be destroyed mid-run: the worker ends after the
// file in hand and the host is not called again.
void TestConversionJob::destroyingTheJobEndsTheWorker()
{
    FakeHost host;
    host.settings = settingsFor(m_out);
    // Thirty times the three photos makes 90 entries, enough that the run is still far from its
    // end when the job is destroyed after two steps.
    for (int i = 0; i < 30; ++i)
        host.entries += m_photos;
    auto job = std::make_unique<ConversionJob>(host);
    host.job = job.get();
    QVERIFY(job->start());
    // Waiting this way handles events, which the host's calls need to reach this thread. At step 2
    // entry 0 is done and entry 1 has begun.
    QVERIFY(QTest::qWaitFor([&] { return host.steps >= 2; }, 60000));
    job.reset();
    // Taken after the destructor has returned. Handling events next would deliver a call still
    // waiting for this thread, and the comparison would show it.
    const QStringList callsAtDestruction = host.calls;
    QCoreApplication::processEvents();
    QCOMPARE(host.calls, callsAtDestruction);
    QVERIFY(!host.calls.contains("restoreIdle"));
    QVERIFY(entriesOf(m_out).size() < 90);
}

void TestConversionJob::windowSideFailureEndsTheRun()
{
    // Memory running out on the UI thread while the worker waits there: the
    // worker is released, the window goes back to idle and the report says
    // why, instead of a run that never ends.
    FakeHost host;
    host.settings = settingsFor(m_out);
    host.entries = m_photos;
    // Entry 0 goes through and the failure comes with entry 1, which shows that work already done
    // is kept and counted.
    host.onEntry = [](int n) {
        if (n == 1)
            throw std::bad_alloc();
    };
    ConversionJob job(host);
    host.job = &job;
    const ConversionReport report = runToEnd(job);
    // "entry 1" is there because the host records before it throws. No step for entry 2 follows,
    // but restoreIdle and showReport still do, in that order.
    QCOMPARE(host.calls,
             QStringList({"beginRun", "readSettings", "entryCount", "entryPaths", "step", "entry 0",
                          "step", "entry 1", "restoreIdle", "showReport"}));
    QVERIFY(!host.offUiThread);
    QCOMPARE(report.written, 1);
    QCOMPARE(report.abortReason, QStringLiteral("内存不足"));
    QVERIFY(host.reportText.contains(QStringLiteral("转换因出错而中止：内存不足")));
    QVERIFY(!job.isBusy());
}

void TestConversionJob::damagedAndTooLargePhotosAreReported()
{
    // A photo cut short is written from what it holds and listed as such; a
    // progressive file claiming a huge frame is refused for its size.
    const QByteArray whole = testkit::makeJpeg(testkit::JpegRecipe{});
    // The first two thirds keep the start of the file with its headers, so the photo can be opened
    // but its image data ends early.
    const QString cut =
        testkit::writeFile(m_in, QStringLiteral("cut.jpg"), whole.left(whole.size() * 2 / 3));
    testkit::JpegRecipe progressive;
    progressive.progressive = true;
    progressive.colour = testkit::JpegRecipe::Colour::Rgb444;
    QByteArray huge = testkit::withFrameSize(testkit::makeJpeg(progressive), 16000, 16000);
    // JPEG blocks are 8 x 8 pixels, so the claimed frame has 2000 x 2000 = 4,000,000 of them per
    // full-size component; 4 << 20 adds 4,194,304 bytes.
    huge.append(QByteArray(4 << 20, '\0')); // enough bytes for the frame's blocks
    const QString large = testkit::writeFile(m_in, QStringLiteral("huge.jpg"), huge);

    FakeHost host;
    host.settings = settingsFor(m_out);
    // The intact photo comes last, so it is only written if the run carries on after the damaged
    // and the refused one.
    host.entries = {cut, large, m_photos[0]};
    ConversionJob job(host);
    host.job = &job;
    const ConversionReport report = runToEnd(job);
    // The damaged photo counts as written: it and the intact one make 2. It is listed under
    // `damaged`, not among the failures.
    QCOMPARE(report.written, 2);
    QCOMPARE(report.failures.size(), 1);
    QCOMPARE(report.failures[0].reason, ConvertFailure::TooLarge);
    QCOMPARE(report.damaged.size(), 1);
    QCOMPARE(report.damaged[0].sourcePath, cut);
    QVERIFY(QFile::exists(report.damaged[0].outputPath));
    QVERIFY(host.reportDetails.contains(QStringLiteral("图片太大，无法处理")));
    QVERIFY(host.reportDetails.contains(QStringLiteral("图片数据不完整或已损坏")));
}

// Widths grow by 8, so no two photos have the same size: number 0 is 40 x 30, number 5 is 80 x 30,
// number 6 is 88 x 34. That lets a result made from the wrong photo be told apart.
QStringList TestConversionJob::distinctPhotos(int count)
{
    QStringList photos;
    for (int i = 0; i < count; ++i) {
        testkit::JpegRecipe fixture;
        fixture.width = 40 + 8 * i;
        fixture.height = 30 + 4 * (i % 5);
        photos += testkit::writeJpeg(m_in, QStringLiteral("p%1.jpg").arg(i), fixture);
    }
    // An empty list tells the caller that the times could not be set; tests check for it before
    // they start a run.
    if (!ageFiles(photos))
        return {};
    return photos;
}

void TestConversionJob::moreWorkersWriteWhatOneWrites_data()
{
    QTest::addColumn<int>("workers");
    QTest::newRow("two workers") << 2;
    QTest::newRow("five workers") << 5;
}

// The same files, names and report with more workers as with one, across
// the decoder's routes and the failures.
void TestConversionJob::moreWorkersWriteWhatOneWrites()
{
    QFETCH(int, workers);
    QStringList entries = m_photos;
    const QList<testkit::JpegRecipe::Colour> colours{testkit::JpegRecipe::Colour::Gray,
                                                     testkit::JpegRecipe::Colour::Rgb444,
                                                     testkit::JpegRecipe::Colour::Cmyk};
    for (int i = 0; i < colours.size(); ++i) {
        testkit::JpegRecipe fixture;
        fixture.width = 120 - 10 * i;
        fixture.height = 90;
        fixture.colour = colours[i];
        // Gray and CMYK are progressive and the RGB one is not. The widths are 120, 110 and 100.
        fixture.progressive = i != 1;
        entries += testkit::writeJpeg(m_in, QStringLiteral("route%1.jpg").arg(i), fixture);
    }
    entries += testkit::writeFile(m_in, QStringLiteral("broken.jpg"), "not a photo");
    // Done before deleted.jpg joins the list, since that file is never created and has no time to
    // set.
    QVERIFY(ageFiles(entries));
    entries += m_in + QStringLiteral("/deleted.jpg");
    entries += m_photos[1]; // listed twice

    QStringList folders;
    QList<ConversionReport> reports;
    for (const int count : {1, workers}) {
        const QString folder = m_dir->filePath(QStringLiteral("out%1").arg(count));
        QVERIFY(QDir().mkpath(folder));
        FakeHost host;
        host.settings = settingsFor(folder);
        host.entries = entries;
        ConversionJob job(host);
        host.job = &job;
        job.setWorkerCount(count);
        reports += runToEnd(job);
        // Holds for any number of workers, because FakeHost keeps the look-ahead's reads out of
        // `calls`.
        QCOMPARE(host.calls, expectedCalls(entries.size(), entries.size()));
        folders += folder;
    }
    // The list has 9 entries: three photos, three routes, the broken file, the missing one and the
    // repeat. The broken and the missing one fail, so 7 are written; the repeat gets a number and
    // thus a file of its own.
    QCOMPARE(reports[0].written, int(entries.size()) - 2);
    QCOMPARE(reports[1].written, reports[0].written);
    QCOMPARE(reports[1].failures.size(), reports[0].failures.size());
    for (int i = 0; i < reports[0].failures.size(); ++i) {
        QCOMPARE(reports[1].failures[i].index, reports[0].failures[i].index);
        QCOMPARE(reports[1].failures[i].reason, reports[0].failures[i].reason);
    }
    const QStringList names = entriesOf(folders[0]);
    QCOMPARE(names.size(), entries.size() - 2);
    QCOMPARE(entriesOf(folders[1]), names);
    for (const QString &name : names)
        QVERIFY2(readAll(folders[1] + u'/' + name) == readAll(folders[0] + u'/' + name),
                 qPrintable(name));
}

// Re-sorting the list during a run after the entries ahead were prepared:
// each position is still converted from the photo standing there when the
// run reaches it.
void TestConversionJob::resortingDropsWorkForMovedEntries()
{
    const QStringList photos = distinctPhotos(6);
    QVERIFY(!photos.isEmpty());
    RunWithLookAhead r(settingsFor(m_out), photos, 4);
    const ConversionReport report = r.run(2, {1, 2, 3, 4, 5}, [&] {
        // Step 2 comes before entry 1 is read, so the new order already applies to it. Entry 0 is
        // done and keeps its place; 1 to 5 become p5, p4, p3, p2, p1, with p3 staying where it
        // was.
        std::reverse(r.host.entries.begin() + 1, r.host.entries.end());
    });
    QVERIFY(r.aheadInTime);
    QCOMPARE(report.written, 6);
    const QStringList names{"0_p0.jpg", "1_p5.jpg", "2_p4.jpg", "3_p3.jpg", "4_p2.jpg", "5_p1.jpg"};
    QCOMPARE(entriesOf(m_out), sorted(names));
    for (const QString &name : names) {
        // Drops the position and keeps the photo's own name: "1_p5.jpg" gives "p5.jpg".
        const QString source = m_in + u'/' + name.section(u'_', 1);
        QVERIFY2(readAll(m_out + u'/' + name) ==
                     PreparePhoto(source, r.host.settings.rule, r.host.settings.quality).jpeg,
                 qPrintable(name));
    }
}

// "停止转换" during entry 5 of 20 while entries 6 to 8 are already prepared:
// entries 0 to 5 are written and nothing else.
void TestConversionJob::stopWithEntriesPreparedAhead()
{
    const QStringList photos = distinctPhotos(20);
    QVERIFY(!photos.isEmpty());
    RunWithLookAhead r(settingsFor(m_out), photos, 4);
    // Step 6 is entry 5. Six entries are begun and finished, which leaves the 14 of 20 named in
    // the message; the prepared entries 6 to 8 count as not processed.
    const ConversionReport report = r.run(6, {6, 7, 8}, [&] { r.job.requestStop(); });
    QVERIFY(r.aheadInTime);
    QCOMPARE(r.host.calls, expectedCalls(20, 6));
    QCOMPARE(report.begun, 6);
    QCOMPARE(report.written, 6);
    QCOMPARE(entriesOf(m_out), outputNames(0, 5));
    QCOMPARE(r.host.reportText, "图片转换完成!\n转换已停止，14 张图片未处理。");
}

// Closing the window during entry 2 with later entries prepared: entries 0
// to 2 are written whole, no other file appears, no message is shown.
void TestConversionJob::closingWithEntriesPreparedAhead()
{
    const QStringList photos = distinctPhotos(10);
    QVERIFY(!photos.isEmpty());
    RunWithLookAhead r(settingsFor(m_out), photos, 4);
    r.run(3, {3, 4, 5}, [&] { r.job.requestStopForClose(); });
    QVERIFY(r.aheadInTime);
    QCOMPARE(r.host.calls, expectedCalls(10, 3, false));
    QCOMPARE(entriesOf(m_out), outputNames(0, 2));
    // A file that was cut off would be listed by name as well, so each one is also loaded.
    for (const QString &name : outputNames(0, 2))
        QVERIFY(!Image::load(m_out + u'/' + name).isNull());
}

// A photo replaced on disk after it was prepared ahead is converted from the
// new file.
void TestConversionJob::replacedPhotoIsConvertedFromTheNewFile()
{
    const QStringList photos = distinctPhotos(4);
    QVERIFY(!photos.isEmpty());
    RunWithLookAhead r(settingsFor(m_out), photos, 3);
    bool replaced = false;
    const ConversionReport report = r.run(2, {2}, [&] {
        testkit::JpegRecipe wide;
        wide.width = 120;
        wide.height = 60;
        const QString other = testkit::writeJpeg(m_dir->path(), QStringLiteral("new.jpg"), wide);
        // The old file is removed first because QFile::rename() does not replace an existing one.
        // The new photo was written outside the input folder until then.
        replaced = QFile::remove(photos[2]) && QFile::rename(other, photos[2]);
    });
    QVERIFY(r.aheadInTime);
    QVERIFY(replaced);
    QCOMPARE(report.written, 4);
    // The new photo is 120 x 60 and gives 32 x 16. The old p2 was 56 x 38 and would have come out
    // about 22 high, so the size alone shows which file was used.
    QCOMPARE(Image::load(m_out + QStringLiteral("/2_p2.jpg")).size(), QSize(32, 16));
    QCOMPARE(readAll(m_out + QStringLiteral("/2_p2.jpg")),
             PreparePhoto(photos[2], r.host.settings.rule, r.host.settings.quality).jpeg);
}

namespace {

ConversionReport reportOf(int count, int begun, int written)
{
    ConversionReport report;
    report.count = count;
    report.begun = begun;
    report.written = written;
    return report;
}

} // namespace

void TestConversionJob::reportText_data()
{
    QTest::addColumn<ConversionReport>("report");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");

    QTest::newRow("all written") << reportOf(5, 5, 5) << "图片转换完成!"
                                 << "";
    QTest::newRow("empty list") << reportOf(0, 0, 0) << "图片转换完成!"
                                << "";

    // One written and three failed make up the four begun. The details hold one line for each
    // failure with no line break after the last, and only the failed write names its output as
    // well.
    ConversionReport failed = reportOf(4, 4, 1);
    failed.failures = {
        {1, "/p/a.jpg", "/o/1_a.jpg", ConvertFailure::Undecodable},
        {2, "/p/long.jpg", "/o/2_long.jpg", ConvertFailure::ZeroSize},
        {3, "/p/b.jpg", "/o/3_b.jpg", ConvertFailure::CannotWrite},
    };
    QTest::newRow("failures") << failed << "图片转换完成!\n\n有 3 张图片未能转换。"
                              << QDir::toNativeSeparators("/p/a.jpg") + "：无法识别的图片\n" +
                                     QDir::toNativeSeparators("/p/long.jpg") + "：新尺寸为0\n" +
                                     QDir::toNativeSeparators("/p/b.jpg") + "：无法写入（" +
                                     QDir::toNativeSeparators("/o/3_b.jpg") + "）";

    ConversionReport guarded = reportOf(2, 2, 1);
    guarded.failures = {
        {0, "/o/trip_0.JPG", "/o/trip_0.JPG", ConvertFailure::WouldReplaceListedPhoto}};
    QTest::newRow("listed photo") << guarded << "图片转换完成!\n\n有 1 张图片未能转换。"
                                  << QDir::toNativeSeparators("/o/trip_0.JPG") +
                                         "：会覆盖列表中的原图（" +
                                         QDir::toNativeSeparators("/o/trip_0.JPG") + "）";

    // The unprocessed number is `count` less `begun`, 20 - 6 = 14. The failed entry was begun and
    // is not part of it.
    ConversionReport stopped = reportOf(20, 6, 5);
    stopped.failures = {{5, "/p/x.jpg", "/o/5_x.jpg", ConvertFailure::CannotCreateBitmap}};
    QTest::newRow("stopped with a failure")
        << stopped << "图片转换完成!\n\n有 1 张图片未能转换。\n转换已停止，14 张图片未处理。"
        << QDir::toNativeSeparators("/p/x.jpg") + "：新尺寸过大，无法创建图像";

    // All three count as written, so the text speaks of damaged data and not of photos that could
    // not be converted.
    ConversionReport damaged = reportOf(3, 3, 3);
    damaged.damaged = {{1, "/p/cut.jpg", "/o/1_cut.jpg", ConvertFailure::DamagedData}};
    QTest::newRow("written from damaged data")
        << damaged << "图片转换完成!\n\n有 1 张图片的数据不完整或已损坏，只写入了能恢复的部分。"
        << QDir::toNativeSeparators("/p/cut.jpg") +
               "：图片数据不完整或已损坏，只写入了能恢复的部分";

    // Fixes the order of the parts: failures, then the reason for the abort, then what was left,
    // here 4 - 2 = 2.
    ConversionReport aborted = reportOf(4, 2, 1);
    aborted.failures = {{0, "/p/big.jpg", "/o/0_big.jpg", ConvertFailure::TooLarge}};
    aborted.abortReason = "内存不足";
    QTest::newRow("too large, then aborted")
        << aborted
        << "图片转换完成!\n\n有 1 张图片未能转换。\n转换因出错而中止：内存不足\n转换已停止，2 "
           "张图片未处理。"
        << QDir::toNativeSeparators("/p/big.jpg") + "：图片太大，无法处理";
}

void TestConversionJob::reportText()
{
    QFETCH(ConversionReport, report);
    const ReportText text = FormatConversionReport(report);
    QTEST(text.text, "text");
    QTEST(text.details, "details");
}

// Runs with a QCoreApplication only, so these tests need no display and would show it if the job
// came to depend on widgets.
QTEST_GUILESS_MAIN(TestConversionJob)
#include "test_conversion_job.moc"
