// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

namespace background {

// Runs `call` later on the thread `context` lives in, from that thread's
// event loop, unless `context` is gone by then; calls from one thread run in
// the order they were posted. As a queued QMetaObject::invokeMethod, with one
// difference: Qt would carry the call in memory the worker writes and the
// receiving thread reads with only Qt's own locks between them, which
// ThreadSanitizer cannot see (Qt is not built with it) and so reports as a
// race. Here the call waits in a queue under a lock of ours, and Qt's event
// only wakes the receiving thread.
void postCall(QObject *context, std::function<void()> call);

} // namespace background
