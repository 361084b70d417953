// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/default_suffix.h"

namespace platform {

QString WithDefaultSuffix(const QString &path, const QString &suffix)
{
    // Qt gives paths with "/" on every platform.
    if (path.isEmpty() || suffix.isEmpty() || path.endsWith(u'/'))
        return path;
    if (path.indexOf(u'.', path.lastIndexOf(u'/') + 1) >= 0)
        return path;
    return path + u'.' + suffix;
}

} // namespace platform
