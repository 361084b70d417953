#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>

namespace testkit {

// Spins the event loop until `done` holds or `timeoutMs` passes.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// Types `text` over the whole text of a field (a line edit or a spin box),
// key by key, as a user who selects all and types would. The field need not
// have the focus, so no focus change happens.
inline void typeOver(QWidget *field, const QString &text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Empty when the images match within `tolerance` per channel; otherwise a
// description of the first pixel that differs.
QString compareImages(const QImage &actual, const QImage &expected, int tolerance);

// Mean of |a - b| over all channels, for "looks the same" checks.
double meanAbsoluteDifference(const QImage &a, const QImage &b);
// The same over one region of both images (255 when it does not fit).
double meanAbsoluteDifference(const QImage &a, const QImage &b, const QRect &region);

// Largest |a - b| of any channel of any pixel; 255 for different sizes.
int maxChannelDifference(const QImage &a, const QImage &b);

// Average colour of a region, each channel rounded.
QRgb meanColour(const QImage &image, const QRect &region);

} // namespace testkit
