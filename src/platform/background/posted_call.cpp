// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/background/posted_call.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <deque>
#include <map>
#include <mutex>

namespace background {

namespace {

// Guards the mailboxes' list. A mailbox is made by the first thread that
// posts to it, so the thread it serves takes this lock before it opens the
// mailbox: the mailbox is then whole in its eyes.
std::mutex &mailboxesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The calls waiting for one thread. Each posted call posts one wake-up, so
// the calls interleave with the thread's other events as queued calls would.
class Mailbox : public QObject {
public:
    void post(QObject *context, std::function<void()> call)
    {
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back({QPointer<QObject>(context), std::move(call)});
        }
        QCoreApplication::postEvent(this, new QEvent(kWakeUp));
    }

protected:
    // The wake-ups are the only custom events a mailbox gets. The event
    // itself is not read here: Qt wrote it on the worker's thread.
    void customEvent(QEvent *) override
    {
        // Cheap: the list is locked only to find or make a mailbox.
        { std::lock_guard made(mailboxesMutex()); }
        Entry entry;
        {
            std::lock_guard lock(m_mutex);
            if (m_calls.empty())
                return;
            entry = std::move(m_calls.front());
            m_calls.pop_front();
        }
        if (entry.context)
            entry.call();
    }

private:
    static constexpr QEvent::Type kWakeUp = QEvent::User;
    struct Entry {
        QPointer<QObject> context;
        std::function<void()> call;
    };
    std::mutex m_mutex;
    std::deque<Entry> m_calls;
};

// One mailbox per receiving thread, made on first use and kept for the
// process (a thread's objects hand calls to it until the end).
Mailbox *mailboxOf(QThread *thread)
{
    // Never destroyed: a worker may still post while the process ends.
    static auto *mailboxes = new std::map<QThread *, Mailbox *>;
    std::lock_guard lock(mailboxesMutex());
    Mailbox *&mailbox = (*mailboxes)[thread];
    if (!mailbox) {
        mailbox = new Mailbox;
        mailbox->moveToThread(thread);
    }
    return mailbox;
}

} // namespace

void postCall(QObject *context, std::function<void()> call)
{
    if (!context || !call)
        return;
    mailboxOf(context->thread())->post(context, std::move(call));
}

} // namespace background
