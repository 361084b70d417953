// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/background/worker_pool.h"

#include <QObject>
#include <QTimer>

namespace imaging {

// Gives the heap kept for reuse (see keepFreedBlocksForReuse) back to the
// system once a burst of work (a search, a walk through previews, the
// editor, a conversion) has been followed by a moment without any. Lives on
// the UI thread; the release itself runs on a thread of its own, so the UI
// never waits for it (only its destructor waits for a release in progress).
class IdleHeapRelease : public QObject {
    Q_OBJECT
public:
    // Idle means no noteHeapWork() for at least `idleMs` (up to twice that).
    explicit IdleHeapRelease(QObject *parent = nullptr, int idleMs = 1000);

    // How many looks at the heap work were taken, and how many releases
    // were started; for tests.
    [[nodiscard]] int checks() const { return m_checks; }
    [[nodiscard]] int releases() const { return m_releases; }

private:
    void check();

    QTimer m_timer;
    unsigned long long m_lastSeen = 0;
    bool m_released = true; // nothing to give back before any work
    int m_checks = 0;
    int m_releases = 0;
    background::WorkerPool m_releaser; // one thread
};

} // namespace imaging
