// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cpu_limit.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <functional>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace platform {

namespace {

// Works out how many CPUs this process may use, as the smallest of its scheduler affinity and the
// quotas of its control groups. processCpuLimit() gathers the inputs, cgroupCpuLimit() turns each
// line of the group list into folders to search, and walkUp() reads the quota in each folder and
// its parents. An empty optional means no limit is known throughout, so files that are missing or
// do not parse simply drop out when tighter() combines the results.
std::optional<qint64> positiveNumber(const QByteArray &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

// Rounds up, so that a part of a CPU counts as a whole one: 150000 per 100000 gives (150000 +
// 99999) / 100000 = 2. The cap keeps a huge quotient within an int.
int wholeCpus(qint64 quota, qint64 period)
{
    return int(std::min<qint64>((quota + period - 1) / period, 1 << 20));
}

// An unreadable file gives an empty array, which both parsers below take as no limit.
QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

// The smaller of two limits, either of which may be missing.
std::optional<int> tighter(std::optional<int> a, std::optional<int> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

// `read(folder)` at the group's own folder under `mount` and each one above
// it up to the mount itself. A container sees its own group at the mount's
// top, whatever path the host gives it.
std::optional<int> walkUp(const QString &mount, QString path,
                          const std::function<std::optional<int>(const QString &)> &read)
{
    std::optional<int> limit;
    while (true) {
        limit = tighter(limit, read(mount + path));
        if (path.isEmpty() || path == u'/')
            return limit;
        // Cuts the last component: "/a/b" becomes "/a", then "", which reads the mount itself and
        // ends the loop. Without a slash lastIndexOf() gives -1, and the clamp to 0 still reaches
        // the empty path.
        path.truncate(std::max<qsizetype>(0, path.lastIndexOf(u'/')));
    }
}

} // namespace

std::optional<int> cpuLimitFromCpuMax(const QByteArray &cpuMax)
{
    const QList<QByteArray> fields = cpuMax.simplified().split(' ');
    if (fields.size() != 2 || fields.at(0) == "max")
        return std::nullopt;
    const auto quota = positiveNumber(fields.at(0));
    const auto period = positiveNumber(fields.at(1));
    if (!quota || !period)
        return std::nullopt;
    return wholeCpus(*quota, *period);
}

std::optional<int> cpuLimitFromCfs(const QByteArray &quota, const QByteArray &period)
{
    const auto q = positiveNumber(quota); // -1: no limit
    const auto p = positiveNumber(period);
    if (!q || !p)
        return std::nullopt;
    return wholeCpus(*q, *p);
}

std::optional<int> cgroupCpuLimit(const QByteArray &procSelfCgroup, const QString &root)
{
    std::optional<int> limit;
    // Lines "id:controllers:path"; v2's has no controllers.
    for (const QByteArray &line : procSelfCgroup.split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = line.indexOf(':', first + 1);
        if (first < 0 || second < 0)
            continue;
        // In "4:cpu,cpuacct:/a" the colons are at 1 and 13, so this takes the 11 characters
        // "cpu,cpuacct" and the path is "/a".
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const QString path = QString::fromUtf8(line.mid(second + 1));
        if (controllers.isEmpty()) {
            for (const QString &mount : {root, root + QStringLiteral("/unified")})
                limit = tighter(limit, walkUp(mount, path, [](const QString &folder) {
                                    return cpuLimitFromCpuMax(
                                        readSmallFile(folder + QStringLiteral("/cpu.max")));
                                }));
        } else if (controllers.split(',').contains("cpu")) {
            const QString named = root + u'/' + QString::fromUtf8(controllers);
            for (const QString &mount : {root + QStringLiteral("/cpu"), named}) {
                limit =
                    tighter(limit, walkUp(mount, path, [](const QString &folder) {
                                return cpuLimitFromCfs(
                                    readSmallFile(folder + QStringLiteral("/cpu.cfs_quota_us")),
                                    readSmallFile(folder + QStringLiteral("/cpu.cfs_period_us")));
                            }));
                // When "cpu" is the sole controller both mounts are the same folder, and stopping
                // here saves reading it twice.
                if (mount == named)
                    break;
            }
        }
    }
    return limit;
}

std::optional<int> processCpuLimit()
{
    std::optional<int> limit;
#ifdef Q_OS_LINUX
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the call fails, the limit stays empty and the control groups alone decide.
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        limit = CPU_COUNT(&set);
    limit = tighter(limit, cgroupCpuLimit(readSmallFile(QStringLiteral("/proc/self/cgroup")),
                                          QStringLiteral("/sys/fs/cgroup")));
#endif
    return limit;
}

} // namespace platform
