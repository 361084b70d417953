// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/background/ui_hand_over.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

using background::UiHandOver;

namespace {

// A worker thread of the test's own, joined (which a thread sanitizer
// sees) whatever the test's end: a hand-over still waiting is cancelled.
class Worker {
public:
    Worker(UiHandOver &handOver, std::function<void()> work)
        : m_handOver(handOver), m_thread([this, work = std::move(work)] {
              work();
              m_finished = true;
          })
    {}
    ~Worker()
    {
        m_handOver.cancel();
        join();
    }
    // Runs this thread's event loop until the work has ended.
    bool finishes()
    {
        const bool finished = QTest::qWaitFor([this] { return m_finished.load(); }, 10000);
        if (!finished)
            m_handOver.cancel();
        join();
        return finished;
    }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    UiHandOver &m_handOver;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace

class TestUiHandOver : public QObject {
    Q_OBJECT
private slots:
    void handOverRunsOnTheContextThread();
    void cancelReleasesAWaitingWorker();
    void throwingWorkReleasesTheWorker_data();
    void throwingWorkReleasesTheWorker();
};

void TestUiHandOver::handOverRunsOnTheContextThread()
{
    QObject context;
    UiHandOver handOver(&context);
    QThread *ranOn = nullptr;
    bool returned = false;
    Worker worker(handOver, [&] { returned = handOver.call([&] { ranOn = QThread::currentThread(); }); });
    QVERIFY(worker.finishes());
    QVERIFY(returned);
    QCOMPARE(ranOn, QThread::currentThread());
}

void TestUiHandOver::cancelReleasesAWaitingWorker()
{
    QObject context;
    UiHandOver handOver(&context);
    bool ran = false;
    bool returned = true;
    Worker worker(handOver, [&] { returned = handOver.call([&] { ran = true; }); });
    // This thread does not run its event loop, so the worker stays waiting
    // until the hand-over is cancelled.
    QDeadlineTimer deadline(10000);
    while (handOver.waitingWorkers() == 0 && !deadline.hasExpired())
        QThread::msleep(1);
    QCOMPARE(handOver.waitingWorkers(), 1);
    handOver.cancel();
    worker.join();
    QVERIFY(!returned);
    // The queued work is dropped, not run late.
    QCoreApplication::processEvents();
    QVERIFY(!ran);
    QVERIFY(!handOver.call([&] { ran = true; }));
}

void TestUiHandOver::throwingWorkReleasesTheWorker_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("allocation failed") << 0 << QStringLiteral("内存不足");
    QTest::newRow("standard exception") << 1 << QStringLiteral("list broke");
    QTest::newRow("anything else") << 2 << QStringLiteral("未知错误");
}

void TestUiHandOver::throwingWorkReleasesTheWorker()
{
    // Work that throws on the UI thread (std::bad_alloc while adding a file,
    // say) must neither leave the worker waiting nor unwind through the
    // event loop; the worker learns of it and can still hand over the work
    // that puts the window back in order.
    QFETCH(int, kind);
    QObject context;
    UiHandOver handOver(&context);
    bool first = true, second = false, ranAfter = false;
    Worker worker(handOver, [&] {
        first = handOver.call([kind] {
            if (kind == 0)
                throw std::bad_alloc();
            if (kind == 1)
                throw std::runtime_error("list broke");
            throw 42;
        });
        second = handOver.call([&] { ranAfter = true; });
    });
    QVERIFY(worker.finishes());
    QVERIFY(!first);
    QVERIFY(second && ranAfter);
    QVERIFY(handOver.failed());
    QVERIFY(!handOver.isCancelled());
    QTEST(handOver.failureText(), "text");
    // Called on the UI thread itself, a throwing work is caught the same way.
    UiHandOver local(&context);
    QVERIFY(!local.call([] { throw std::bad_alloc(); }));
    QCOMPARE(local.failureText(), QStringLiteral("内存不足"));
}

QTEST_GUILESS_MAIN(TestUiHandOver)
#include "test_ui_hand_over.moc"
