// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/shard.h"

#include <QtGlobal>

namespace convert {

// Cuts a list into contiguous slices and reads a task's slice number from the environment.
// ResolveAutoShard returns a 1-based index, the form ShardSlice takes.
EntrySlice ShardSlice(int total, int index, int count)
{
    if (total <= 0 || count < 1 || index < 1 || index > count)
        return {};
    // Neighbours share a boundary, so no entry is lost or doubled: 10 entries in 3 shards cut at
    // 0, 3, 6 and 10. The 64-bit product cannot overflow.
    const auto boundary = [&](int i) { return int(qint64(total) * i / count); };
    const int first = boundary(index - 1);
    return {first, boundary(index) - first};
}

AutoShard ResolveAutoShard(int count, const std::function<QByteArray(const char *)> &environment)
{
    // The first non-empty variable decides; a bad value there ends the search with an error.
    for (const ShardIndexVariable &variable : kShardIndexVariables) {
        const QByteArray value = environment(variable.name);
        if (value.isEmpty())
            continue;
        AutoShard shard;
        shard.variable = QLatin1StringView(variable.name);
        shard.value = QString::fromLocal8Bit(value);
        shard.firstIndex = variable.firstIndex;
        // Plain digits only: "+1", " 1" or "0x1" is no index a scheduler gives.
        qint64 number = 0;
        for (const char c : value) {
            if (c < '0' || c > '9') {
                shard.error = AutoShard::NotANumber;
                return shard;
            }
            // Capped far above any count, however many digits follow.
            number = qMin(number * 10 + (c - '0'), qint64(1) << 40);
        }
        // Rebased to start at 1: with firstIndex 0 and count 4, "3" gives 4 and "4" gives 5, out
        // of range.
        const qint64 index = number - variable.firstIndex + 1;
        if (index < 1 || index > count) {
            shard.error = AutoShard::OutOfRange;
            return shard;
        }
        shard.error = AutoShard::None;
        shard.index = int(index);
        return shard;
    }
    return {};
}

} // namespace convert
