#pragma once

#include "imaging/image.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace info {

// Makes preview thumbnails on one background thread, so that a slow photo
// (a large progressive JPEG without an embedded thumbnail) never holds up the
// window. Only the latest request counts: a new request replaces one that has
// not started, and the result of any earlier request is dropped, so rolling
// through a list decodes at most the photo in progress and the last one.
//
// Used from the thread the loader lives on; results arrive there through its
// event loop, or at once from waitForResult().
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(QObject *parent = nullptr);
    // Waits for a thumbnail in progress; never delivers it.
    ~ThumbnailLoader() override;

    // Starts a thumbnail of exactly `size` pixels of `photo` (an image loaded
    // from its file, handed over to the loader). Supersedes every earlier
    // request.
    void request(imaging::Image photo, QSize size);
    // Forgets the current request: nothing is delivered for it.
    void cancel();

    // Waits up to `milliseconds` for the current request's result and
    // delivers it at once if it comes in time. True when delivered. Returns
    // at once while the thread is still busy with an earlier request.
    bool waitForResult(int milliseconds);

    // A request is waiting for its result.
    [[nodiscard]] bool isAwaitingResult() const { return m_awaiting; }
    // The thread has no work queued or in progress. Results it has finished
    // may still wait in the event queue.
    [[nodiscard]] bool isIdle() const;

signals:
    // The current request's thumbnail; null when the photo could not be
    // decoded.
    void finished(const QImage &thumbnail);

private:
    struct Job {
        quint64 id = 0;
        imaging::Image photo;
        QSize size;
    };
    struct Result {
        quint64 id = 0;
        QImage thumbnail;
    };

    void run();
    void deliverQueued();
    // Takes the current request's result if it is there; with the lock held.
    std::optional<QImage> takeResultLocked();
    void deliver(const QImage &thumbnail);

    mutable std::mutex m_mutex;
    std::condition_variable m_workArrived;
    std::condition_variable m_resultArrived;
    std::optional<Job> m_job;       // next job, not started
    std::optional<Result> m_result; // latest finished job for the current request
    quint64 m_current = 0;          // id of the request that counts
    quint64 m_lastId = 0;
    bool m_working = false;
    quint64 m_workingId = 0;
    bool m_stop = false;
    bool m_awaiting = false; // UI side only
    std::thread m_thread;
};

} // namespace info
