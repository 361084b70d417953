// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/thumbnail_loader.h"

#include "platform/background/latest_request_worker.h"

#include <memory>

namespace info {

ThumbnailLoader::ThumbnailLoader(QObject *parent)
    : QObject(parent), m_worker(new background::LatestRequestWorker(this))
{
}

ThumbnailLoader::~ThumbnailLoader()
{
    delete m_worker; // its thread ends before this object is gone
}

void ThumbnailLoader::request(imaging::Image photo, QSize size)
{
    auto held = std::make_shared<imaging::Image>(std::move(photo));
    m_worker->request([this, held, size]() -> background::LatestRequestWorker::Delivery {
        QImage thumbnail = held->thumbnail(size.width(), size.height()).pixels();
        *held = imaging::Image(); // the photo's memory goes back on this thread
        // A null picture is a failed thumbnail.
        return [this, thumbnail] { emit finished(thumbnail); };
    });
}

void ThumbnailLoader::cancel()
{
    m_worker->cancel();
}

bool ThumbnailLoader::waitForResult(int milliseconds)
{
    return m_worker->waitForRequest(milliseconds);
}

bool ThumbnailLoader::isAwaitingResult() const
{
    return m_worker->isAwaitingRequest();
}

bool ThumbnailLoader::isIdle() const
{
    return m_worker->isIdle();
}

} // namespace info
