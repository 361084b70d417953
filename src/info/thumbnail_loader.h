// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/image.h"

#include <QImage>
#include <QObject>
#include <QSize>

namespace background {
class LatestRequestWorker;
}

namespace info {

// Makes preview thumbnails on a background thread, so that a slow photo (a
// large progressive JPEG without an embedded thumbnail) never holds up the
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
    [[nodiscard]] bool isAwaitingResult() const;
    // The thread has no work queued or in progress. Results it has finished
    // may still wait in the event queue.
    [[nodiscard]] bool isIdle() const;

signals:
    // The current request's thumbnail; null when the photo could not be
    // decoded.
    void finished(const QImage &thumbnail);

private:
    background::LatestRequestWorker *m_worker;
};

} // namespace info
