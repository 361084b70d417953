// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace background {

// Runs slow work for a window on a background thread, so that the window
// never waits for a decode (see background.h). Work comes in three lanes:
//
// - request(): what the window wants now. Only the latest request counts: a
//   new one replaces a request that has not started, drops all read-ahead
//   and first looks that have not started, and the delivery of any earlier
//   request is dropped.
// - firstLook(): a quick, rough result for the current request, on a second
//   thread (started when first needed) so that it never waits behind the
//   request. Delivered only while its request still waits for its own
//   delivery; a first look that has not started when the next request comes
//   is dropped, one in progress is not waited for.
// - readAhead(): work the window will likely want next, run in order when no
//   request is waiting. Its deliveries count until cancel().
//
// A task runs on a worker thread and returns its delivery, which runs on the
// thread the worker lives on: through its event loop, or at once from
// waitForRequest(). The destructor drops what has not started, waits for the
// tasks in progress and delivers nothing more.
class LatestRequestWorker : public QObject {
    Q_OBJECT
public:
    using Delivery = std::function<void()>;
    using Task = std::function<Delivery()>;

    explicit LatestRequestWorker(QObject *parent = nullptr);
    ~LatestRequestWorker() override;

    void request(Task task);
    // For the request made last; nothing happens when none waits.
    void firstLook(Task task);
    void readAhead(Task task);
    // Forgets the request, its first look and all read-ahead: nothing more is
    // delivered for any of them.
    void cancel();

    // Waits up to `milliseconds` for the current request's delivery and runs
    // it at once if it comes in time. True when delivered. Returns at once
    // while the thread is still busy with a superseded request, whose end
    // could not come soon.
    bool waitForRequest(int milliseconds);

    // Waits until the work queued so far in every lane has run. For work that
    // must not be dropped, before the worker goes.
    void finishQueuedWork();

    // A request is waiting for its delivery.
    [[nodiscard]] bool isAwaitingRequest() const { return m_awaiting; }
    // Nothing is queued or in progress. Deliveries may still wait in the
    // event queue.
    [[nodiscard]] bool isIdle() const;

private:
    struct Job {
        quint64 id = 0; // request id, or read-ahead generation
        Task task;
    };

    void run();
    void runFirstLooks();
    [[nodiscard]] bool isIdleLocked() const;
    void deliverRequestQueued();
    std::optional<Delivery> takeRequestResultLocked();
    void deliverRequest(const Delivery &delivery);

    mutable std::mutex m_mutex;
    std::condition_variable m_workArrived;
    std::condition_variable m_resultArrived;
    std::optional<Job> m_request;
    std::optional<Job> m_firstLook; // id: the request it belongs to
    std::deque<Job> m_readAhead;
    std::optional<std::pair<quint64, Delivery>> m_requestResult;
    quint64 m_current = 0;    // id of the request that counts
    quint64 m_lastId = 0;
    quint64 m_generation = 0; // read-ahead of older generations is dropped
    bool m_working = false;
    bool m_workingOnRequest = false;
    quint64 m_workingId = 0;
    bool m_lookingFirst = false; // a first look is in progress
    bool m_stop = false;
    bool m_awaiting = false; // owner's thread only
    std::thread m_thread;
    std::thread m_firstLookThread; // none until the first first look
};

} // namespace background
