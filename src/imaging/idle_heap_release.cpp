// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/idle_heap_release.h"

#include "imaging/heap_reuse.h"

namespace imaging {

IdleHeapRelease::IdleHeapRelease(QObject *parent, int idleMs)
    : QObject(parent), m_lastSeen(heapWorkCount()), m_releaser(QStringLiteral("IdleHeapRelease"), 1)
{
    connect(&m_timer, &QTimer::timeout, this, &IdleHeapRelease::check);
    m_timer.start(idleMs);
}

void IdleHeapRelease::check()
{
    ++m_checks;
    const unsigned long long seen = heapWorkCount();
    // With idleMs 1000, work at 100 ms is noticed at 1000 and its heap released at 2000.
    if (seen != m_lastSeen) {
        m_lastSeen = seen; // still busy; look again next time
        m_released = false;
        return;
    }
    if (m_released)
        return;
    // Set before the release starts, so later idle checks return above until new work clears it:
    // one release per burst.
    m_released = true;
    ++m_releases;
    m_releaser.start([] { releaseFreedBlocks(); });
}

} // namespace imaging
