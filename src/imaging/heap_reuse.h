// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace imaging {

// Decoding photo after photo allocates and frees the same large blocks
// (coefficient buffers of progressive files, planes, pixels). By default the
// C library hands each such block back to the system when it is freed, and
// the next photo pays a page fault for every 4 KB it touches again; on the
// machines measured that cost as much as the decoding itself. This asks the
// allocator to serve blocks up to 32 MB from its heap and to keep up to
// 256 MB of freed heap for reuse (under a memory budget below 1 GiB, a 32nd
// and a quarter of the budget: the heap kept is memory the budget does not
// count). Process-wide, applied once; glibc only (elsewhere it does
// nothing).
void keepFreedBlocksForReuse();

// Hands the freed heap kept for reuse back to the system, for when a batch
// is over and the program sits idle.
void releaseFreedBlocks();

// Marks a moment of work on photos (each Image::load does), so that
// IdleHeapRelease can tell a burst of work from idleness.
void noteHeapWork();
[[nodiscard]] unsigned long long heapWorkCount();

} // namespace imaging
