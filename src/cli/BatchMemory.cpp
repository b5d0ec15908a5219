#include "cli/BatchMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace cli {

void growHeapForBatch(qint64 expectedBytes)
{
    constexpr qint64 kHugePage = qint64(2) << 20;
    // Smaller batches fault little; mallopt takes an int.
    const qint64 pad = std::min<qint64>(expectedBytes, qint64(1) << 30);
    if (pad < 8 * kHugePage)
        return;
    // Large buffers (the copy file itself) come from the heap too, and freed memory stays for the batch's
    // next allocations instead of going back to the system and faulting in again.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // An arena each for the threads that check entries ahead and write index records, so that they do not
    // wait on each other's allocations; the threads that write card files and commit share them.
    mallopt(M_ARENA_MAX, 3);
    mallopt(M_TRIM_THRESHOLD, int(pad));
    mallopt(M_TOP_PAD, int(pad));
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Larger than what the heap has free at its top, so the heap grows by the pad now.
    void* volatile probe = std::malloc(4 << 20);
    std::free(probe);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t start = (before + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    // Only a speed-up: where the system has no huge pages the heap works as before.
    if (before != std::uintptr_t(-1) && after > start)
        madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE);
}

} // namespace cli
