// SPDX-License-Identifier: GPL-3.0-or-later
// The background worker's two lanes: the latest request wins, read-ahead
// runs behind it and is dropped by a new request or a cancel.
#include "platform/background/latest_request_worker.h"
#include "test_helpers.h"

#include <QStringList>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

using testkit::waitUntil;
using background::LatestRequestWorker;
using Delivery = LatestRequestWorker::Delivery;

namespace {

// Holds the worker thread inside a task until opened.
class Gate {
public:
    // Runs on the worker's thread, inside a task. Entry is announced before blocking, so the test
    // can tell a task that has started from one still queued. The gate never closes again, so a
    // wait after open() returns at once.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        // Waiting releases the mutex, which open() needs. The predicate covers both a spurious
        // wake-up and a gate opened before the task arrived.
        m_changed.wait(lock, [this] { return m_open; });
    }
    // Blocks the test's thread without a time limit and without running events. The flag stays
    // set, so an entry that came earlier also counts.
    void waitUntilEntered()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_entered; });
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        // Both waits share one condition variable, so everyone is woken and rechecks their own
        // flag.
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

} // namespace

class TestLatestRequestWorker : public QObject {
    Q_OBJECT
private slots:
    void readAheadRunsInOrderBehindTheRequest();
    void newRequestDropsWaitingWork();
    void runningReadAheadStillDelivers();
    void cancelDropsEverything();
    void waitForRequestRunsTheDeliveryAtOnce();
    void destroyedWhileWorking();
    void firstLookComesWhileTheRequestRuns();
    void firstLookCountsOnlyWhileItsRequestWaits();

private:
    // Idle means that the tasks are done, but a delivery may still be queued for this thread; the
    // extra event pass runs it before the caller compares results.
    static void settle(const LatestRequestWorker &worker)
    {
        QVERIFY(waitUntil([&] { return worker.isIdle(); }));
        QCoreApplication::processEvents();
    }
};

void TestLatestRequestWorker::readAheadRunsInOrderBehindTheRequest()
{
    LatestRequestWorker worker;
    QStringList ran; // worker thread, read after it is idle
    QStringList delivered;
    Gate gate;
    // Builds a task that logs its run on the worker thread and its delivery on this one. The name
    // is copied because the parameter is gone by the time the task runs.
    auto task = [&](const QString &name) {
        return [&, name]() -> Delivery {
            ran.append(name);
            return [&, name] { delivered.append(name); };
        };
    };
    // Builds the task and calls it on the spot, so "first ahead" is logged only after the gate
    // opens.
    worker.readAhead([&]() -> Delivery {
        gate.wait();
        return task("first ahead")();
    });
    gate.waitUntilEntered();
    worker.readAhead(task("second ahead"));
    worker.request(task("request")); // drops "second ahead", which had not started
    // Queued after the request, so the request's drop does not touch it and it runs behind.
    worker.readAhead(task("third ahead"));
    gate.open();
    settle(worker);
    QCOMPARE(ran, (QStringList{"first ahead", "request", "third ahead"}));
    QCOMPARE(delivered, (QStringList{"first ahead", "request", "third ahead"}));
    QVERIFY(!worker.isAwaitingRequest());
}

// Covers a replaced request in both states: the first is already running, so it completes but its
// delivery is discarded, while the second is replaced as it waits. Of three requests only the
// third delivers.
void TestLatestRequestWorker::newRequestDropsWaitingWork()
{
    LatestRequestWorker worker;
    QStringList delivered;
    Gate gate;
    worker.request([&]() -> Delivery {
        gate.wait();
        return [&] { delivered.append("superseded"); };
    });
    gate.waitUntilEntered();
    worker.request([&]() -> Delivery { return [&] { delivered.append("dropped"); }; });
    worker.request([&]() -> Delivery { return [&] { delivered.append("latest"); }; });
    gate.open();
    settle(worker);
    QCOMPARE(delivered, QStringList{"latest"});
}

// A request treats running read-ahead differently from a running request: the read-ahead already
// started keeps its delivery, which arrives before the request's.
void TestLatestRequestWorker::runningReadAheadStillDelivers()
{
    LatestRequestWorker worker;
    QStringList delivered;
    Gate gate;
    worker.readAhead([&]() -> Delivery {
        gate.wait();
        return [&] { delivered.append("ahead"); };
    });
    gate.waitUntilEntered();
    worker.request([&]() -> Delivery { return [&] { delivered.append("request"); }; });
    gate.open();
    settle(worker);
    QCOMPARE(delivered, (QStringList{"ahead", "request"}));
}

void TestLatestRequestWorker::cancelDropsEverything()
{
    LatestRequestWorker worker;
    QStringList delivered;
    Gate gate;
    worker.readAhead([&]() -> Delivery {
        gate.wait();
        return [&] { delivered.append("running ahead"); };
    });
    gate.waitUntilEntered();
    worker.request([&]() -> Delivery { return [&] { delivered.append("request"); }; });
    worker.readAhead([&]() -> Delivery { return [&] { delivered.append("queued ahead"); }; });
    // At this point one read-ahead is running, a request is waiting and another read-ahead is
    // queued behind it, so one call has to drop all three.
    worker.cancel();
    // Checked with the gate still closed: the request stops counting at the cancel, not when the
    // worker becomes free.
    QVERIFY(!worker.isAwaitingRequest());
    gate.open();
    settle(worker);
    QVERIFY(delivered.isEmpty());
}

void TestLatestRequestWorker::waitForRequestRunsTheDeliveryAtOnce()
{
    LatestRequestWorker worker;
    int delivered = 0;
    QVERIFY(!worker.waitForRequest(10)); // nothing asked for
    worker.request([&]() -> Delivery { return [&] { ++delivered; }; });
    QVERIFY(worker.waitForRequest(10000));
    // No events have run since the request, so a count of 1 shows that the delivery ran inside
    // waitForRequest().
    QCOMPARE(delivered, 1);
    settle(worker); // the queued delivery finds nothing left
    QCOMPARE(delivered, 1);

    // A task that throws delivers nothing but no longer counts as awaited.
    worker.request([]() -> Delivery { throw std::runtime_error("failed"); });
    // True here says that the request has ended, not that anything was delivered.
    QVERIFY(worker.waitForRequest(10000));
    QVERIFY(!worker.isAwaitingRequest());
}

void TestLatestRequestWorker::destroyedWhileWorking()
{
    std::atomic<bool> finished = false;
    Gate gate;
    {
        LatestRequestWorker worker;
        worker.request([&]() -> Delivery {
            gate.wait();
            finished = true;
            return [] { QFAIL("delivered after the worker was gone"); };
        });
        gate.waitUntilEntered();
        // The gate must open before the scope ends, since the task cannot finish while held and
        // the destructor is expected to wait for it.
        gate.open();
    }
    // Set by the task after the gate, so it holds here only if destruction waited for the task's
    // end.
    QVERIFY(finished);
    // Gives a delivery left in the event queue its chance to run and fail the test.
    QCoreApplication::processEvents();
}

void TestLatestRequestWorker::firstLookComesWhileTheRequestRuns()
{
    LatestRequestWorker worker;
    QStringList delivered;
    Gate gate;
    worker.request([&]() -> Delivery {
        gate.wait();
        return [&] { delivered.append("request"); };
    });
    worker.firstLook([&]() -> Delivery { return [&] { delivered.append("first look"); }; });
    // Delivered although the request still holds the other thread.
    QVERIFY(waitUntil([&] { return !delivered.isEmpty(); }));
    QCOMPARE(delivered, QStringList{"first look"});
    // A first look does not settle the request, which still counts as awaited.
    QVERIFY(worker.isAwaitingRequest());
    gate.open();
    settle(worker);
    QCOMPARE(delivered, (QStringList{"first look", "request"}));
}

void TestLatestRequestWorker::firstLookCountsOnlyWhileItsRequestWaits()
{
    LatestRequestWorker worker;
    QStringList ran; // either thread, read once idle
    std::mutex ranMutex;
    QStringList delivered;
    // A null gate lets the look run straight through. The log is locked because tasks may run on
    // either of two threads, and a name enters it only once its gate has opened.
    auto look = [&](const QString &name, Gate *gate) {
        return [&, name, gate]() -> Delivery {
            if (gate)
                gate->wait();
            std::lock_guard lock(ranMutex);
            ran.append(name);
            return [&, name] { delivered.append(name); };
        };
    };

    // The request's own delivery came first: its first look is not shown.
    Gate late;
    worker.request([&]() -> Delivery { return [&] { delivered.append("sharp"); }; });
    worker.firstLook(look("late look", &late));
    late.waitUntilEntered();
    // Delivers "sharp" on this thread while the look is still held at its gate, so the look
    // finishes too late to be shown.
    QVERIFY(worker.waitForRequest(10000));
    late.open();
    settle(worker);
    QCOMPARE(delivered, QStringList{"sharp"});

    // A new request drops the first look in progress and the one queued
    // behind it, which never runs.
    delivered.clear();
    Gate superseded;
    // An empty delivery: this request adds nothing to the list, leaving only what the looks and
    // the next request deliver.
    worker.request([&]() -> Delivery { return nullptr; });
    worker.firstLook(look("superseded look", &superseded));
    superseded.waitUntilEntered();
    worker.firstLook(look("queued look", nullptr));
    worker.request([&]() -> Delivery { return [&] { delivered.append("latest"); }; });
    superseded.open();
    settle(worker);
    QCOMPARE(delivered, QStringList{"latest"});
    QVERIFY(!ran.contains("queued look"));

    // None without a request waiting.
    worker.firstLook(look("no request", nullptr));
    settle(worker);
    QCOMPARE(delivered, QStringList{"latest"});
    // The look was refused outright, not run and then discarded.
    QVERIFY(!ran.contains("no request"));
}

// Deliveries need an event loop, which the core application provides without a display.
QTEST_GUILESS_MAIN(TestLatestRequestWorker)
#include "test_latest_request_worker.moc"
