// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

namespace testkit {

// Handles every event already posted to this thread (queued calls, timers
// of no delay), so that a check that nothing happened comes after all that
// was set off before it, without waiting for a time to pass. Only for a
// state in which no other thread can post any more.
inline void handlePostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace testkit
