// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_helpers.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace testkit {

// Gives tests their file reading, folder listing, image comparison and a way to shed root's
// rights. The image functions convert to RGB32 first, so pictures of different formats can be
// compared channel by channel. The difference measures answer 255 for input they cannot compare,
// so a check for a small difference fails instead of passing by accident. WithoutRootAccess
// changes the ids of the whole process, from its constructor to its destructor.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sorted here so that a test can compare the result with a fixed list, whatever order the file
// system or the locale gives.
QStringList entriesOf(const QString &folder)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                 QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}

// Stops at the first differing pixel, going row by row from the top left. Two null images have
// equal sizes and no pixels, so they count as a match.
QString compareImages(const QImage &actual, const QImage &expected, int tolerance)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = e.pixel(x, y);
            // A difference equal to the tolerance still passes: with tolerance 2, red 10 matches
            // 12 but not 13.
            if (std::abs(qRed(p) - qRed(q)) > tolerance ||
                std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                return QStringLiteral("pixel %1,%2 is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(p & 0xFFFFFF, 6, 16, QChar('0'))
                    .arg(q & 0xFFFFFF, 6, 16, QChar('0'));
        }
    }
    return {};
}

double meanAbsoluteDifference(const QImage &a, const QImage &b)
{
    // The sizes are equal by the time isNull is asked, so testing one image covers both.
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    return meanAbsoluteDifference(a, b, a.rect());
}

double meanAbsoluteDifference(const QImage &a, const QImage &b, const QRect &region)
{
    // The region must lie wholly inside both images; unlike in meanColour it is not clipped.
    if (a.isNull() || b.isNull() || region.isEmpty() || !a.rect().contains(region) ||
        !b.rect().contains(region))
        return 255.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = region.top(); row <= region.bottom(); ++row) {
        for (int col = region.left(); col <= region.right(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Divided by channels as well as pixels: in a 2x1 region where one pixel differs by 30 in red
    // alone, the result is 30 / (3 * 2 * 1) = 5.
    return sum / (3.0 * region.width() * region.height());
}

int maxChannelDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

QRgb meanColour(const QImage &image, const QRect &region)
{
    const QRect r = region.intersected(image.rect());
    // 0 has alpha 0, while a real average from qRgb has alpha 255, so an empty region can be told
    // from a black one.
    if (r.isEmpty())
        return 0;
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    // 64 bits, because a bright channel passes the int range after about 8.4 million pixels (255
    // each).
    qint64 red = 0, green = 0, blue = 0;
    for (int row = r.top(); row <= r.bottom(); ++row) {
        for (int col = r.left(); col <= r.right(); ++col) {
            const QRgb p = x.pixel(col, row);
            red += qRed(p);
            green += qGreen(p);
            blue += qBlue(p);
        }
    }
    const double n = double(r.width()) * r.height();
    return qRgb(int(std::lround(red / n)), int(std::lround(green / n)), int(std::lround(blue / n)));
}

WithoutRootAccess::WithoutRootAccess()
{
#ifdef Q_OS_UNIX
    // An ordinary user has nothing to give up: active, but not switched, so the destructor leaves
    // the ids alone.
    if (::geteuid() != 0) {
        m_active = true;
        return;
    }
    constexpr uid_t kNobody = 65534;
    // The group goes first; once the effective user is no longer root, the switch to a foreign
    // group would be refused.
    if (::setegid(kNobody) != 0)
        return;
    if (::seteuid(kNobody) != 0) {
        // Half a switch must not remain, so the group is put back before giving up with isActive()
        // false.
        if (::setegid(0) != 0)
            qFatal("cannot take back the group id");
        return;
    }
    m_active = m_switched = true;
#endif
}

WithoutRootAccess::~WithoutRootAccess()
{
#ifdef Q_OS_UNIX
    // Without root's ids back, every later test would run crippled.
    if (m_switched && (::seteuid(0) != 0 || ::setegid(0) != 0))
        qFatal("cannot take back root's ids");
#endif
}

} // namespace testkit
