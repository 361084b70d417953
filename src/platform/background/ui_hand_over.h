// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace background {

// Runs work of a worker thread on the thread of `context` (the UI thread) and
// waits for it, like a blocking queued call, but can be cancelled: after
// cancel() no pending or later call runs and every waiting worker returns at
// once. So the UI thread never has to wait for a worker that is itself
// waiting for the UI thread.
class UiHandOver {
public:
    explicit UiHandOver(QObject *context);
    ~UiHandOver();
    UiHandOver(const UiHandOver &) = delete;
    UiHandOver &operator=(const UiHandOver &) = delete;

    // From the worker: runs `work` on the context's thread and returns when
    // it has run to its end (true), or when the hand-over was cancelled or
    // the work threw (false; failed() tells the two apart).
    bool call(const std::function<void()> &work);

    // Whether a handed-over work threw (say, std::bad_alloc while adding a
    // file). The exception is caught on the context's thread and the worker
    // is released at once; later calls still run, so that the worker can
    // put the window back in order and say what happened.
    [[nodiscard]] bool failed() const;
    // The first failure in the user's words: "内存不足" for a failed
    // allocation, else the exception's own text. Empty without a failure.
    [[nodiscard]] QString failureText() const;

    // From the context's thread: refuses all further work and releases every
    // waiting worker.
    void cancel();
    [[nodiscard]] bool isCancelled() const;
    // Workers waiting in call() for their work to run; for tests.
    [[nodiscard]] int waitingWorkers() const;

private:
    struct Shared;
    QPointer<QObject> m_context;
    std::shared_ptr<Shared> m_shared;
};

} // namespace background
