#pragma once

#include <QImage>
#include <QString>
#include <QTest>

#include <functional>

namespace testkit {

// Spins the event loop until `done` holds or `timeoutMs` passes.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// Empty when the images match within `tolerance` per channel; otherwise a
// description of the first pixel that differs.
QString compareImages(const QImage &actual, const QImage &expected, int tolerance);

// Mean of |a - b| over all channels, for "looks the same" checks.
double meanAbsoluteDifference(const QImage &a, const QImage &b);

} // namespace testkit
