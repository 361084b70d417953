// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/background/owned_job.h"

#include "platform/background/posted_call.h"

namespace background {

OwnedJob::OwnedJob(const QString &name, QObject *parent, std::atomic<bool> *stop)
    : QObject(parent), m_stop(stop ? stop : &m_ownStop)
{
    setObjectName(name);
}

OwnedJob::~OwnedJob()
{
    if (!m_thread.joinable())
        return;
    abandon();
    // The end the worker may have posted goes with this object, unseen.
    m_thread.join();
}

bool OwnedJob::start(std::function<void()> work)
{
    if (m_thread.joinable() || !work)
        return false;
    m_ownStop = false;
    m_thread = std::thread([this, work = std::move(work)] {
        work();
        postCall(this, [this] { onWorkEnded(); });
    });
    return true;
}

void OwnedJob::abandon()
{
    requestStop();
    m_handOver.cancel();
}

void OwnedJob::onWorkEnded()
{
    if (!m_thread.joinable())
        return;
    // Joined here, the thread's last writes are seen by whoever finished()
    // reaches.
    m_thread.join();
    emit finished();
}

} // namespace background
