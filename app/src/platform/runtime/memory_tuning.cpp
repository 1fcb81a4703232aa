#include "platform/runtime/memory_tuning.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#endif

namespace {
std::atomic<bool> applied{false};

#if defined(__GLIBC__)
constexpr size_t kOwnMappingFrom = size_t(8) << 20;
constexpr int kDefaultMappingsAtMost = 65536;  // glibc's own
constexpr size_t kTrimThreshold = size_t(256) << 20;
constexpr size_t kTopPad = size_t(16) << 20;
// At most this much is marked at a time: the block borrowed below must go back to the top of
// the heap without making it large enough to be trimmed.
constexpr size_t kLargestMark = kTrimThreshold - 4 * kTopPad;
constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

std::mutex marking;
uintptr_t markedUpTo = 0;  // heap addresses below this were marked already
#endif
}  // namespace

bool MemoryTuning::apply() {
#if defined(__GLIBC__)
    if (applied.load()) return true;
    bool ok = true;
    // One arena: records decoded on a worker and freed on another thread go back to the
    // memory the next load allocates from, instead of staying behind in per-thread arenas.
    ok &= mallopt(M_ARENA_MAX, 1) == 1;
    // Blocks under 8 MiB come from the heap too, so that the next load reuses their pages
    // instead of mapping fresh ones. Larger ones (the text of a big catalogue or playlist, a
    // reply of that size) are mapped on their own and go back when freed: in the heap such a
    // block leaves a hole that the small allocations made meanwhile (records, strings, the
    // state a library sets up on first use) split, the next one of its size no longer fits,
    // and the heap grows by its size again. (A reload of 50,000 movies peaked 6 to 9 MB
    // higher that way, by how the holes fell.) A fixed threshold: glibc's own would follow
    // every such block freed, up to 32 MiB, and put them back in the heap.
    ok &= mallopt(M_MMAP_THRESHOLD, int(kOwnMappingFrom)) == 1;
    // Freed memory stays with the process for the next load unless far more than a big
    // load's worth is free at the top of the heap.
    ok &= mallopt(M_TRIM_THRESHOLD, int(kTrimThreshold)) == 1;
    ok &= mallopt(M_TOP_PAD, int(kTopPad)) == 1;
    applied.store(ok);
    return ok;
#else
    return false;
#endif
}

void MemoryTuning::expectLargeAllocations(size_t bytes) {
#if defined(__GLIBC__)
    if (!applied.load() || bytes == 0) return;
    const std::lock_guard<std::mutex> lock(marking);
    // Taken from the heap, a block this large comes from its free end, or from a hole a freed
    // catalogue left: where the next allocations land. A mapping of its own would mark nothing
    // they use, so for this one block there are none (another thread's large block made
    // meanwhile comes from the heap as well, which costs it nothing).
    const size_t size = std::min(bytes, kLargestMark);
    mallopt(M_MMAP_MAX, 0);
    char* block = static_cast<char*>(std::malloc(size));
    mallopt(M_MMAP_MAX, kDefaultMappingsAtMost);
    if (!block) return;
    const uintptr_t from = std::max((uintptr_t(block) + kHugePage - 1) & ~(kHugePage - 1), markedUpTo);
    const uintptr_t to = (uintptr_t(block) + size) & ~(kHugePage - 1);
    if (to > from && ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) markedUpTo = to;
    std::free(block);
#else
    (void)bytes;
#endif
}
