// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/background/latest_request_worker.h"

#include "platform/background/posted_call.h"

#include <chrono>

namespace background {

// Runs tasks on background threads and hands each task's delivery back to the owner's thread.
// request(), firstLook() and readAhead() store a numbered job under m_mutex and signal
// m_workArrived; run() takes a request before any read-ahead, while runFirstLooks() serves first
// looks on a second thread. Finished work is checked against m_current or m_generation, so raising
// those numbers is how request() and cancel() make running work obsolete. A request's result is
// parked in m_requestResult, where either the posted call or waitForRequest() takes it, whichever
// comes first.
LatestRequestWorker::LatestRequestWorker(QObject *parent) : QObject(parent)
{
    m_thread = std::thread([this] { run(); });
}

LatestRequestWorker::~LatestRequestWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_request.reset();
        m_firstLook.reset();
        m_readAhead.clear();
    }
    // Both threads may be asleep on this condition, so waking just one could leave a join below
    // waiting without end.
    m_workArrived.notify_all();
    m_thread.join();
    if (m_firstLookThread.joinable())
        m_firstLookThread.join();
}

void LatestRequestWorker::request(Task task)
{
    std::optional<Job> replaced;
    std::optional<Job> droppedLook;
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_current = ++m_lastId;
        replaced.swap(m_request);
        m_request = Job{m_current, std::move(task)};
        droppedLook.swap(m_firstLook);
        // m_generation is left alone, so a read-ahead already running or already posted still
        // delivers; only cancel() ends those.
        dropped.swap(m_readAhead);
        m_requestResult.reset();
    }
    m_awaiting = true;
    m_workArrived.notify_all();
    // The dropped tasks and whatever they hold go here, outside the lock.
}

void LatestRequestWorker::firstLook(Task task)
{
    if (!m_awaiting)
        return;
    std::optional<Job> replaced;
    {
        std::lock_guard lock(m_mutex);
        replaced.swap(m_firstLook);
        m_firstLook = Job{m_current, std::move(task)};
        if (!m_firstLookThread.joinable())
            m_firstLookThread = std::thread([this] { runFirstLooks(); });
    }
    m_workArrived.notify_all();
}

void LatestRequestWorker::readAhead(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_readAhead.push_back(Job{m_generation, std::move(task)});
    }
    m_workArrived.notify_all();
}

void LatestRequestWorker::cancel()
{
    std::optional<Job> dropped;
    std::optional<Job> droppedLook;
    std::deque<Job> droppedAhead;
    {
        std::lock_guard lock(m_mutex);
        // The new number belongs to no request: if request 5 is running, m_current becomes 6, and
        // run() finds 5 != 6 at the end and keeps no result.
        m_current = ++m_lastId;
        ++m_generation;
        dropped.swap(m_request);
        droppedLook.swap(m_firstLook);
        droppedAhead.swap(m_readAhead);
        m_requestResult.reset();
    }
    m_awaiting = false;
}

bool LatestRequestWorker::waitForRequest(int milliseconds)
{
    if (!m_awaiting)
        return false;
    std::optional<Delivery> result;
    {
        std::unique_lock lock(m_mutex);
        // m_workingId holds a generation while a read-ahead runs, so it can be compared with
        // m_current only when m_workingOnRequest is set. A read-ahead in progress is waited for
        // within the time limit.
        if (m_working && m_workingOnRequest && m_workingId != m_current)
            return false;
        m_resultArrived.wait_for(lock, std::chrono::milliseconds(qMax(0, milliseconds)), [this] {
            return m_requestResult && m_requestResult->first == m_current;
        });
        result = takeRequestResultLocked();
    }
    if (!result)
        return false;
    // The lock is released by now, so the delivery may call back into this worker, for example
    // request(), without blocking on m_mutex.
    deliverRequest(*result);
    return true;
}

void LatestRequestWorker::finishQueuedWork()
{
    std::unique_lock lock(m_mutex);
    m_resultArrived.wait(lock, [this] { return isIdleLocked(); });
}

bool LatestRequestWorker::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return isIdleLocked();
}

bool LatestRequestWorker::isIdleLocked() const
{
    // run() and runFirstLooks() empty a slot and set their busy flag in one locked step, so a job
    // cannot slip between the two and look finished.
    return !m_request && !m_firstLook && m_readAhead.empty() && !m_working && !m_lookingFirst;
}

void LatestRequestWorker::run()
{
    for (;;) {
        Job job;
        bool isRequest = false;
        {
            std::unique_lock lock(m_mutex);
            m_workArrived.wait(lock, [this] { return m_stop || m_request || !m_readAhead.empty(); });
            if (m_stop)
                return;
            isRequest = m_request.has_value();
            if (isRequest) {
                job = std::move(*m_request);
                m_request.reset();
            } else {
                job = std::move(m_readAhead.front());
                m_readAhead.pop_front();
            }
            m_working = true;
            m_workingOnRequest = isRequest;
            m_workingId = job.id;
        }
        Delivery delivery;
        try {
            delivery = job.task();
        } catch (...) {
            // Tasks report failures in what they deliver; whatever slips
            // through must not end the thread. It delivers nothing.
            delivery = nullptr;
        }
        job.task = nullptr; // what the task held is let go on this thread

        std::lock_guard lock(m_mutex);
        if (isRequest && job.id == m_current) {
            // An empty delivery is stored as well, so that a task that threw or returned nothing
            // still ends the wait and clears m_awaiting.
            m_requestResult.emplace(job.id, std::move(delivery));
            m_resultArrived.notify_all();
            // Posted before the thread counts as idle, so that whoever saw it
            // idle finds the delivery in the event queue.
            postCall(this, [this] { deliverRequestQueued(); });
        } else if (!isRequest && job.id == m_generation && delivery) {
            const quint64 generation = job.id;
            postCall(
                this,
                [this, generation, delivery = std::move(delivery)] {
                    bool current;
                    {
                        std::lock_guard lock(m_mutex);
                        // Checked again on the owner's thread, since cancel() may have run after
                        // the call was posted.
                        current = generation == m_generation;
                    }
                    if (current)
                        delivery();
                });
        }
        m_working = false;
        m_resultArrived.notify_all();
    }
}

void LatestRequestWorker::runFirstLooks()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_workArrived.wait(lock, [this] { return m_stop || m_firstLook; });
            if (m_stop)
                return;
            job = std::move(*m_firstLook);
            m_firstLook.reset();
            m_lookingFirst = true;
        }
        Delivery delivery;
        try {
            delivery = job.task();
        } catch (...) {
            delivery = nullptr; // a first look is optional; the request follows
        }
        job.task = nullptr;

        std::lock_guard lock(m_mutex);
        if (delivery && job.id == m_current) {
            const quint64 id = job.id;
            postCall(
                this,
                [this, id, delivery = std::move(delivery)] {
                    bool current;
                    {
                        std::lock_guard lock(m_mutex);
                        current = id == m_current;
                    }
                    // Not after the request's own delivery.
                    if (current && m_awaiting)
                        delivery();
                });
        }
        m_lookingFirst = false;
        m_resultArrived.notify_all();
    }
}

// May find nothing, because waitForRequest() took the result or a newer request cleared it. If
// request 8 finished before the call posted for 7 runs, that call delivers 8, and the call posted
// for 8 then finds nothing.
void LatestRequestWorker::deliverRequestQueued()
{
    std::optional<Delivery> result;
    {
        std::lock_guard lock(m_mutex);
        result = takeRequestResultLocked();
    }
    if (result)
        deliverRequest(*result);
}

std::optional<LatestRequestWorker::Delivery> LatestRequestWorker::takeRequestResultLocked()
{
    if (!m_requestResult || m_requestResult->first != m_current)
        return std::nullopt;
    Delivery delivery = std::move(m_requestResult->second);
    m_requestResult.reset();
    return delivery;
}

void LatestRequestWorker::deliverRequest(const Delivery &delivery)
{
    // Cleared before the delivery runs, because the delivery may call request(), which sets it
    // again; clearing it afterwards would lose the new request's wait.
    m_awaiting = false;
    if (delivery)
        delivery();
}

} // namespace background
