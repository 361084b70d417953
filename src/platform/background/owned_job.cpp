#include "platform/background/owned_job.h"

#include <QThread>

namespace background {

OwnedJob::OwnedJob(const QString &name, QObject *parent, std::atomic<bool> *stop)
    : QObject(parent), m_stop(stop ? stop : &m_ownStop)
{
    setObjectName(name);
}

OwnedJob::~OwnedJob()
{
    if (!m_thread)
        return;
    abandon();
    m_thread->disconnect(this); // no finished() from a job being destroyed
    m_thread->wait();
}

bool OwnedJob::start(std::function<void()> work)
{
    if (m_thread || !work)
        return false;
    m_ownStop = false;
    m_thread.reset(QThread::create(std::move(work)));
    m_thread->setObjectName(objectName());
    connect(m_thread.get(), &QThread::finished, this, &OwnedJob::onThreadFinished,
            Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void OwnedJob::abandon()
{
    requestStop();
    m_handOver.cancel();
}

void OwnedJob::onThreadFinished()
{
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
    emit finished();
}

} // namespace background
