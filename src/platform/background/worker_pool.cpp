// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/background/worker_pool.h"

#include <algorithm>

namespace background {

// Runs queued tasks in order of arrival on threads that are created on demand, up to a maximum of
// at least one. start() fills m_tasks and runTasks() empties it, with m_busy counting the tasks in
// progress; one mutex guards all three, and m_changed signals both new work and finished work.
WorkerPool::WorkerPool(const QString & /*name*/, int maxThreads)
    : m_maxThreads(std::max(1, maxThreads))
{}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.clear();
        m_closing = true;
    }
    m_changed.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void WorkerPool::start(std::function<void()> task)
{
    if (!task)
        return;
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
    // A thread more only when every one is busy.
    const int idle = int(m_threads.size()) - m_busy - int(m_tasks.size()) + 1;
    // The new task is already in the queue, hence the + 1 above. With 2 threads, 1 busy and
    // nothing else queued, 2 - 1 - 1 + 1 = 1 and the free thread takes it; with both busy the sum
    // is 0 and a thread is added.
    if (idle <= 0 && int(m_threads.size()) < m_maxThreads)
        m_threads.emplace_back([this] { runTasks(); });
    m_changed.notify_one();
}

void WorkerPool::clear()
{
    std::lock_guard lock(m_mutex);
    m_tasks.clear();
    m_changed.notify_all();
}

void WorkerPool::waitForDone()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_tasks.empty() && m_busy == 0; });
}

void WorkerPool::runTasks()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_closing || !m_tasks.empty(); });
        if (m_closing)
            return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        ++m_busy;
        lock.unlock();
        task();
        task = nullptr; // what the task held goes on this thread, before it counts as done
        lock.lock();
        --m_busy;
        m_changed.notify_all();
    }
}

} // namespace background
