#include "platform/ui_hand_over.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

class TestUiHandOver : public QObject {
    Q_OBJECT
private slots:
    void handOverRunsOnTheContextThread();
    void cancelReleasesAWaitingWorker();
};

void TestUiHandOver::handOverRunsOnTheContextThread()
{
    QObject context;
    UiHandOver handOver(&context);
    QThread *ranOn = nullptr;
    bool returned = false;
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { returned = handOver.call([&] { ranOn = QThread::currentThread(); }); }));
    worker->start();
    QVERIFY(QTest::qWaitFor([&] { return worker->isFinished(); }, 10000));
    QVERIFY(returned);
    QCOMPARE(ranOn, QThread::currentThread());
}

void TestUiHandOver::cancelReleasesAWaitingWorker()
{
    QObject context;
    UiHandOver handOver(&context);
    std::atomic<bool> posted = false;
    bool ran = false;
    bool returned = true;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        posted = true;
        returned = handOver.call([&] { ran = true; });
    }));
    worker->start();
    // This thread does not run its event loop, so the worker stays waiting
    // until the hand-over is cancelled.
    while (!posted)
        QThread::msleep(1);
    QThread::msleep(20);
    handOver.cancel();
    QVERIFY(worker->wait(10000));
    QVERIFY(!returned);
    // The queued work is dropped, not run late.
    QCoreApplication::processEvents();
    QVERIFY(!ran);
    QVERIFY(!handOver.call([&] { ran = true; }));
}

QTEST_GUILESS_MAIN(TestUiHandOver)
#include "test_ui_hand_over.moc"
