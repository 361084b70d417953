// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QThreadPool>

#include <functional>

namespace background {

// Up to a given number of threads of one owner, for short tasks and for loops
// that wait on the owner's own condition (see background.h). The pool is the
// owner's member: its destructor drops the tasks not yet begun and waits for
// those in progress, so declare it after everything its tasks use. Tasks
// deliver nothing by themselves; they leave their results where the owner
// looks for them.
class WorkerPool {
public:
    WorkerPool(const QString &name, int maxThreads);
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // Queues `task`; it runs when a thread is free.
    void start(std::function<void()> task);
    // Drops the tasks not yet begun.
    void clear();
    // Waits for every task queued or in progress.
    void waitForDone();

private:
    QThreadPool m_pool;
};

} // namespace background
