#include "info/thumbnail_loader.h"

#include <QMetaObject>

#include <chrono>

namespace info {

ThumbnailLoader::ThumbnailLoader(QObject *parent) : QObject(parent)
{
    m_thread = std::thread([this] { run(); });
}

ThumbnailLoader::~ThumbnailLoader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_job.reset();
    }
    m_workArrived.notify_one();
    m_thread.join();
}

void ThumbnailLoader::request(imaging::Image photo, QSize size)
{
    {
        std::lock_guard lock(m_mutex);
        m_current = ++m_lastId;
        m_job = Job{m_current, std::move(photo), size};
        m_result.reset();
    }
    m_awaiting = true;
    m_workArrived.notify_one();
}

void ThumbnailLoader::cancel()
{
    std::lock_guard lock(m_mutex);
    m_current = ++m_lastId;
    m_job.reset();
    m_result.reset();
    m_awaiting = false;
}

bool ThumbnailLoader::waitForResult(int milliseconds)
{
    if (!m_awaiting)
        return false;
    std::optional<QImage> result;
    {
        std::unique_lock lock(m_mutex);
        // Behind a superseded job the result cannot come soon.
        if (m_working && m_workingId != m_current)
            return false;
        m_resultArrived.wait_for(lock, std::chrono::milliseconds(qMax(0, milliseconds)),
                                 [this] { return m_result && m_result->id == m_current; });
        result = takeResultLocked();
    }
    if (!result)
        return false;
    deliver(*result);
    return true;
}

bool ThumbnailLoader::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return !m_job && !m_working;
}

void ThumbnailLoader::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_workArrived.wait(lock, [this] { return m_stop || m_job; });
            if (m_stop)
                return;
            job = std::move(*m_job);
            m_job.reset();
            m_working = true;
            m_workingId = job.id;
        }
        QImage thumbnail;
        try {
            thumbnail = job.photo.thumbnail(job.size.width(), job.size.height()).pixels();
        } catch (...) {
            // The imaging layer reports failures as empty results; whatever
            // slips through must not end the thread. A null picture is a
            // failed thumbnail.
            thumbnail = QImage();
        }
        job.photo = imaging::Image();

        std::lock_guard lock(m_mutex);
        if (job.id == m_current) {
            m_result = Result{job.id, std::move(thumbnail)};
            m_resultArrived.notify_all();
            // Posted before the thread counts as idle, so that whoever saw it
            // idle finds the delivery in the event queue.
            QMetaObject::invokeMethod(this, &ThumbnailLoader::deliverQueued, Qt::QueuedConnection);
        }
        m_working = false;
    }
}

void ThumbnailLoader::deliverQueued()
{
    std::optional<QImage> result;
    {
        std::lock_guard lock(m_mutex);
        result = takeResultLocked();
    }
    if (result)
        deliver(*result);
}

std::optional<QImage> ThumbnailLoader::takeResultLocked()
{
    if (!m_result || m_result->id != m_current)
        return std::nullopt;
    QImage thumbnail = std::move(m_result->thumbnail);
    m_result.reset();
    return thumbnail;
}

void ThumbnailLoader::deliver(const QImage &thumbnail)
{
    m_awaiting = false;
    emit finished(thumbnail);
}

} // namespace info
