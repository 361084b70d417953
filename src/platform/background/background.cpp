// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/background/background.h"

#include "platform/cpu_limit.h"

#include <QThread>

#include <algorithm>

namespace background {

int idealThreadCount()
{
    // Read once: the limits do not change while the program runs.
    static const int count = [] {
        const int machine = std::max(1, QThread::idealThreadCount());
        return std::min(machine, platform::processCpuLimit().value_or(machine));
    }();
    return count;
}

} // namespace background
