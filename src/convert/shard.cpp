// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/shard.h"

#include <QtGlobal>

namespace convert {

EntrySlice ShardSlice(int total, int index, int count)
{
    if (total <= 0 || count < 1 || index < 1 || index > count)
        return {};
    const auto boundary = [&](int i) { return int(qint64(total) * i / count); };
    const int first = boundary(index - 1);
    return {first, boundary(index) - first};
}

} // namespace convert
