#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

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
    // it has run (true) or when the hand-over was cancelled (false).
    bool call(const std::function<void()> &work);

    // From the context's thread: refuses all further work and releases every
    // waiting worker.
    void cancel();
    [[nodiscard]] bool isCancelled() const;

private:
    struct Shared;
    QPointer<QObject> m_context;
    std::shared_ptr<Shared> m_shared;
};
