// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/background/ui_hand_over.h"

#include "platform/background/posted_call.h"

#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>

namespace background {

struct UiHandOver::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool cancelled = false;
    bool failed = false;
    int waiting = 0; // workers in call(), their work posted
    QString failureText;

    // Runs `work`; an exception is noted instead of left to unwind through
    // the event loop, which would leave the worker waiting for ever.
    bool run(const std::function<void()> &work)
    {
        QString text;
        try {
            work();
            return true;
        } catch (const std::bad_alloc &) {
            text = QStringLiteral("内存不足");
        } catch (const std::exception &e) {
            text = QString::fromLocal8Bit(e.what());
        } catch (...) {
            text = QStringLiteral("未知错误");
        }
        std::lock_guard lock(mutex);
        if (!failed) {
            failed = true;
            failureText = text;
        }
        return false;
    }
};

UiHandOver::UiHandOver(QObject *context) : m_context(context), m_shared(std::make_shared<Shared>())
{}

UiHandOver::~UiHandOver()
{
    cancel();
}

bool UiHandOver::call(const std::function<void()> &work)
{
    QObject *context = m_context.data();
    if (!context || isCancelled())
        return false;
    if (QThread::currentThread() == context->thread())
        return m_shared->run(work);

    // The queued functor may outlive this call when it is cancelled, so the
    // state it shares with the waiting worker lives on the heap.
    struct Job {
        std::function<void()> work;
        bool started = false;
        bool done = false;
        bool succeeded = false;
    };
    auto job = std::make_shared<Job>(Job{work, false, false, false});
    std::shared_ptr<Shared> shared = m_shared;
    postCall(
        context,
        [job, shared] {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->cancelled)
                    return;
                job->started = true;
            }
            const bool succeeded = shared->run(job->work);
            std::lock_guard lock(shared->mutex);
            job->succeeded = succeeded;
            job->done = true;
            shared->changed.notify_all();
        });

    // Work that has started may refer to the caller's stack, so once it runs
    // the worker waits for its end even when cancelled meanwhile (it can be,
    // from a dialog the work shows); the UI thread never waits on the worker
    // while it runs the work, so this cannot deadlock.
    std::unique_lock lock(shared->mutex);
    ++shared->waiting;
    shared->changed.wait(lock, [&] { return job->done || (shared->cancelled && !job->started); });
    --shared->waiting;
    return job->done && job->succeeded;
}

bool UiHandOver::failed() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->failed;
}

QString UiHandOver::failureText() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->failureText;
}

void UiHandOver::cancel()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->cancelled = true;
    m_shared->changed.notify_all();
}

int UiHandOver::waitingWorkers() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->waiting;
}

bool UiHandOver::isCancelled() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->cancelled;
}

} // namespace background
