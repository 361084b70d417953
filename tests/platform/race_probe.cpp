// SPDX-License-Identifier: GPL-3.0-or-later
// A data race on purpose, built only for the ThreadSanitizer run, where ctest
// expects it to fail: a worker of the background folder and a timer slot on
// the UI thread each write one int, and nothing orders the two writes. When
// it ends without a report, the sanitizer is blind to the races that matter,
// those between a worker and the UI thread (every UI-thread access has Qt's
// event loop below it, and a suppression matching any Qt frame would hide them).
#include "platform/background/owned_job.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <thread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int shared = 0;
    // Relaxed flags only say when to write; they order nothing.
    std::atomic<bool> workerWrote{false};
    std::atomic<bool> uiWrote{false};

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!workerWrote.load(std::memory_order_relaxed))
            return;
        shared = 2;
        uiWrote.store(true, std::memory_order_relaxed);
        poll.stop();
    });
    background::OwnedJob job(QStringLiteral("race probe"));
    QObject::connect(&job, &background::OwnedJob::finished, &app, &QCoreApplication::quit);
    job.start([&] {
        shared = 1;
        workerWrote.store(true, std::memory_order_relaxed);
        while (!uiWrote.load(std::memory_order_relaxed))
            std::this_thread::yield();
    });
    poll.start(1);
    return app.exec() == 0 && shared == 2 ? 0 : 1;
}
