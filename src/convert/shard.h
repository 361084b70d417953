// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace convert {

// The part of a list of `total` entries that shard `index` of `count`
// (1 <= index <= count) converts: contiguous slices in list order, their
// lengths differing by one at most, together the whole list once.
struct EntrySlice {
    int first = 0;
    int count = 0;

    bool operator==(const EntrySlice &) const = default;
};
[[nodiscard]] EntrySlice ShardSlice(int total, int index, int count);

} // namespace convert
