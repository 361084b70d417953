// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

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

// A shard's index as a scheduler hands it to each of its tasks, for
// "--shard auto/N": the count is written once in the script, the index
// comes from the first of these variables that is set (an empty one counts
// as unset). Slurm and Kubernetes count from 0, GNU parallel from 1.
struct ShardIndexVariable {
    const char *name;
    int firstIndex;
};
inline constexpr ShardIndexVariable kShardIndexVariables[] = {
    {"SLURM_ARRAY_TASK_ID", 0},
    {"JOB_COMPLETION_INDEX", 0},
    {"PARALLEL_SEQ", 1},
};

struct AutoShard {
    enum Error { None, NotSet, NotANumber, OutOfRange };
    Error error = NotSet;
    // The variable read and its value (for None, NotANumber, OutOfRange).
    QString variable;
    QString value;
    int firstIndex = 0;
    int index = 0; // 1 to count when there is no error
};

// `environment` gives a variable's value, empty when it is not set.
[[nodiscard]] AutoShard
ResolveAutoShard(int count, const std::function<QByteArray(const char *)> &environment);

} // namespace convert
