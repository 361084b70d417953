// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace platform {

// Asks for huge pages (Linux's transparent huge pages, which Debian grants on
// request) for the whole 2 MB pages inside a buffer of several megabytes: a
// photo's decoded planes, a file read whole. Touching them the first time
// then costs a fault per 2 MB instead of one per 4 KB: a process that
// converts a few large photos, as one shard of a list does, otherwise spends
// a third of its time on those faults. The buffer stays the allocator's; once
// freed, the memory keeps the advice for whatever reuses it.
void adviseHugePages(void *data, std::size_t bytes);

} // namespace platform
