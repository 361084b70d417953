// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/background/worker_pool.h"

#include <algorithm>

namespace background {

WorkerPool::WorkerPool(const QString &name, int maxThreads)
{
    m_pool.setObjectName(name);
    m_pool.setMaxThreadCount(std::max(1, maxThreads));
}

WorkerPool::~WorkerPool()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void WorkerPool::start(std::function<void()> task)
{
    m_pool.start(std::move(task));
}

void WorkerPool::clear()
{
    m_pool.clear();
}

void WorkerPool::waitForDone()
{
    m_pool.waitForDone();
}

} // namespace background
