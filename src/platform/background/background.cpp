// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/background/background.h"

#include <QThread>

#include <algorithm>

namespace background {

int idealThreadCount()
{
    return std::max(1, QThread::idealThreadCount());
}

} // namespace background
