// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace background {

// Up to a given number of threads of one owner, for short tasks and for loops
// that wait on the owner's own condition (see background.h). The pool is the
// owner's member: its destructor drops the tasks not yet begun and waits for
// those in progress, so declare it after everything its tasks use. Tasks
// deliver nothing by themselves; they leave their results where the owner
// looks for them. The threads are the standard library's, started as tasks
// come and joined by the destructor, so that every hand-over is ordered by
// locks a thread sanitizer sees.
class WorkerPool {
public:
    // `name` says whose threads they are, where the code creates them.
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
    void runTasks();

    const int m_maxThreads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_tasks;
    int m_busy = 0;
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};

} // namespace background
