// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// How many processors the program may keep busy, where something limits it:
// the CPUs its affinity mask allows, and no more than its control group's
// CPU quota (rounded up), as a container's CPU limit or a scheduler's
// allocation sets it. Nothing where neither can be read.
[[nodiscard]] std::optional<int> processCpuLimit();

// The parts, for tests. A cgroup v2 "cpu.max" file ("max 100000" for no
// limit, "150000 100000" for 1.5 CPUs) and cgroup v1's two files
// ("cpu.cfs_quota_us" -1 for none): the limit in whole CPUs, rounded up;
// nothing when there is none or the text is not one.
[[nodiscard]] std::optional<int> cpuLimitFromCpuMax(const QByteArray &cpuMax);
[[nodiscard]] std::optional<int> cpuLimitFromCfs(const QByteArray &quota, const QByteArray &period);
// The smallest limit on the process's control group and those above it, with
// `procSelfCgroup` the text of /proc/self/cgroup and the hierarchies mounted
// under `root` (/sys/fs/cgroup): v2's at the root itself (or "unified"), v1's
// cpu controller at "cpu" or its own name ("cpu,cpuacct").
[[nodiscard]] std::optional<int> cgroupCpuLimit(const QByteArray &procSelfCgroup,
                                                const QString &root);

} // namespace platform
