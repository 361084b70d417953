// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/heap_reuse.h"

#include "imaging/decode_budget.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace imaging {

void keepFreedBlocksForReuse()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // glibc's largest allowed threshold; bigger blocks are still mapped
        // on their own and returned at once. Under a tight memory budget
        // less: freed heap kept for reuse is memory the budget does not see.
        const qint64 budget = decodeMemoryBudget();
        mallopt(M_MMAP_THRESHOLD, int(std::min<qint64>(32 * 1024 * 1024, budget / 32)));
        mallopt(M_TRIM_THRESHOLD, int(std::min<qint64>(256 * 1024 * 1024, budget / 4)));
        // One heap for all threads: a worker thread's own heaps are handed
        // back whole once empty, whatever the trim threshold says.
        mallopt(M_ARENA_MAX, 1);
    });
#endif
}

void releaseFreedBlocks()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {
std::atomic<unsigned long long> workCount{0};
} // namespace

void noteHeapWork()
{
    workCount.fetch_add(1, std::memory_order_relaxed);
}

unsigned long long heapWorkCount()
{
    return workCount.load(std::memory_order_relaxed);
}

namespace {
// Before main, so the policy holds before any thread allocates.
[[maybe_unused]] const bool appliedAtStart = (keepFreedBlocksForReuse(), true);
} // namespace

} // namespace imaging
