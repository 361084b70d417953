// SPDX-License-Identifier: GPL-3.0-or-later
// The save and wallpaper commands' worker.
#include "editor/cut_job.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace editor;

// start() runs a function on a worker thread and finished() carries its CutOutcome back through
// the event loop. The tests rely on that: until they let events run, nothing is delivered.
class TestCutJob : public QObject {
    Q_OBJECT
private slots:
    void deliversTheOutcomeOnItsThread();
    void oneCommandAtATime();
    void destructionWaitsAndDropsTheOutcome();
};

void TestCutJob::deliversTheOutcomeOnItsThread()
{
    CutJob job;
    QSignalSpy spy(&job, &CutJob::finished);
    std::thread::id workThread;
    QThread *deliveredOn = nullptr;
    connect(&job, &CutJob::finished, this, [&] { deliveredOn = QThread::currentThread(); });
    QVERIFY(job.start([&] {
        workThread = std::this_thread::get_id();
        return CutOutcome{CutFailure::CannotWrite, QStringLiteral("/x.JPG"), QSize(2, 1), {}};
    }));
    // Holds even if the work is already over, because the job stays busy until its outcome is
    // delivered and no events have run yet.
    QVERIFY(job.isBusy());
    QVERIFY(spy.wait(5000));
    QVERIFY(!job.isBusy());
    QVERIFY(workThread != std::this_thread::get_id());
    QCOMPARE(deliveredOn, QThread::currentThread());
    const auto outcome = spy.first().first().value<CutOutcome>();
    QCOMPARE(outcome.failure, CutFailure::CannotWrite);
    QCOMPARE(outcome.file, QStringLiteral("/x.JPG"));

    // And again, once the first has been delivered.
    QVERIFY(job.start([] { return CutOutcome{}; }));
    QVERIFY(spy.wait(5000));
    QVERIFY(spy.last().first().value<CutOutcome>().ok());
}

void TestCutJob::oneCommandAtATime()
{
    CutJob job;
    std::atomic<bool> release{false};
    QVERIFY(job.start([&] {
        // Holds the worker until the second start() has been tried, so the refusal does not depend
        // on timing.
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return CutOutcome{};
    }));
    bool secondRan = false;
    // A refused function is dropped, not queued: secondRan is still false after the first has
    // finished.
    QVERIFY(!job.start([&] {
        secondRan = true;
        return CutOutcome{};
    }));
    release = true;
    // Created after the release, yet it cannot miss the signal, which arrives only once wait()
    // runs the event loop.
    QSignalSpy spy(&job, &CutJob::finished);
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.size(), 1);
    QVERIFY(!secondRan);
}

// The editor may close while a save is under way: the job waits for it and
// nothing arrives afterwards.
void TestCutJob::destructionWaitsAndDropsTheOutcome()
{
    std::atomic<bool> done{false};
    int delivered = 0;
    auto job = std::make_unique<CutJob>();
    connect(job.get(), &CutJob::finished, this, [&] { ++delivered; });
    QVERIFY(job->start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = true;
        return CutOutcome{};
    }));
    // Must block until the work ends, since the worker still writes to `done` on this stack.
    job.reset();
    QVERIFY(done);
    // Gives an outcome left in the queue the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(delivered, 0);
}

QTEST_GUILESS_MAIN(TestCutJob)
#include "test_cut_job.moc"
