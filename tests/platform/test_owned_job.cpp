// SPDX-License-Identifier: GPL-3.0-or-later
// The owned job: one task on a thread of its own, its end reported on the
// owner's thread, and no thread outliving the job.
#include "platform/background/owned_job.h"
#include "test_helpers.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

using background::OwnedJob;
using testkit::waitUntil;

class TestOwnedJob : public QObject {
    Q_OBJECT
private slots:
    void finishedFollowsOnTheOwnersThread();
    void stopFlagEndsTheWork();
    void destroyedWhileWaitingForAHandOver();
};

void TestOwnedJob::finishedFollowsOnTheOwnersThread()
{
    OwnedJob job(QStringLiteral("test"));
    QThread *workedOn = nullptr;
    QThread *handedOverOn = nullptr;
    QThread *finishedOn = nullptr;
    bool runningAtFinish = true;
    connect(&job, &OwnedJob::finished, this, [&] {
        finishedOn = QThread::currentThread();
        runningAtFinish = job.isRunning();
    });
    QVERIFY(job.start([&] {
        workedOn = QThread::currentThread();
        job.handOver().call([&] { handedOverOn = QThread::currentThread(); });
    }));
    QVERIFY(job.isRunning());
    QVERIFY(!job.start([] {})); // one run at a time
    QVERIFY(waitUntil([&] { return finishedOn != nullptr; }));
    QCOMPARE(finishedOn, QThread::currentThread());
    QCOMPARE(handedOverOn, QThread::currentThread());
    QVERIFY(workedOn != QThread::currentThread());
    QVERIFY(!runningAtFinish);

    // Once finished, it runs again.
    QSignalSpy spy(&job, &OwnedJob::finished);
    QVERIFY(job.start([] {}));
    QVERIFY(spy.wait(10000));
}

void TestOwnedJob::stopFlagEndsTheWork()
{
    // The owner's own flag, raised by the job.
    std::atomic<bool> stop = false;
    OwnedJob job(QStringLiteral("test"), nullptr, &stop);
    std::atomic<bool> started = false;
    QSignalSpy spy(&job, &OwnedJob::finished);
    QVERIFY(job.start([&] {
        started = true;
        while (!job.isStopRequested())
            QThread::yieldCurrentThread();
    }));
    QVERIFY(waitUntil([&] { return started.load(); }));
    job.requestStop();
    QVERIFY(stop.load());
    QVERIFY(spy.wait(10000));
}

void TestOwnedJob::destroyedWhileWaitingForAHandOver()
{
    std::atomic<bool> waiting = false;
    std::atomic<bool> handedOver = true;
    std::atomic<bool> ended = false;
    {
        OwnedJob job(QStringLiteral("test"));
        connect(&job, &OwnedJob::finished, this, [] { QFAIL("finished from a job being destroyed"); });
        QVERIFY(job.start([&] {
            waiting = true;
            // Never run: the UI thread does not get back to its events.
            handedOver = job.handOver().call([] {});
            ended = true;
        }));
        // Without running events, so the hand-over stays pending. The worker
        // may not have posted it yet; either way the destructor releases the
        // worker and waits for its end.
        while (!waiting.load())
            QThread::yieldCurrentThread();
    }
    QVERIFY(ended.load());
    QVERIFY(!handedOver.load());
    QCoreApplication::processEvents();
}

QTEST_GUILESS_MAIN(TestOwnedJob)
#include "test_owned_job.moc"
