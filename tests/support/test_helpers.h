// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

namespace testkit {

// The whole file, or empty when it cannot be read.
QByteArray readAll(const QString &path);

// Every entry of a folder, hidden ones included, in sorted order.
QStringList entriesOf(const QString &folder);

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
// The same over one region of both images (255 when it does not fit).
double meanAbsoluteDifference(const QImage &a, const QImage &b, const QRect &region);

// Largest |a - b| of any channel of any pixel; 255 for different sizes.
int maxChannelDifference(const QImage &a, const QImage &b);

// Average colour of a region, each channel rounded.
QRgb meanColour(const QImage &image, const QRect &region);

// A folder open to everyone but writable by its owner only, and one nobody
// may write (see WithoutRootAccess).
inline constexpr QFile::Permissions kOpenFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
    QFile::ReadOther | QFile::ExeOther;
inline constexpr QFile::Permissions kReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadGroup | QFile::ExeGroup |
                                                      QFile::ReadOther | QFile::ExeOther;

// While it lives, file permissions hold for this process as for an ordinary
// user, even when it runs as root (it then takes the effective ids of
// "nobody"; files it reaches must be open to others). So a read-only folder
// is read-only in tests that run as root too. isActive() is false where
// that cannot be done.
class WithoutRootAccess {
public:
    WithoutRootAccess();
    ~WithoutRootAccess();
    WithoutRootAccess(const WithoutRootAccess &) = delete;
    WithoutRootAccess &operator=(const WithoutRootAccess &) = delete;

    [[nodiscard]] bool isActive() const { return m_active; }

private:
    bool m_active = false;
    bool m_switched = false;
};

} // namespace testkit
