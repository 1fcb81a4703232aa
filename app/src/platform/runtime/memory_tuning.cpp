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
    // Big blocks (a stored catalogue of 20 MB, an M3U text of 40 MB) come from the heap
    // too, so that the next load reuses their pages instead of mapping fresh ones.
    ok &= mallopt(M_MMAP_MAX, 0) == 1;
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
    // With every block on the heap (no separate mappings), a block this large comes from the
    // heap's free end, or from a hole a freed catalogue left: where the next allocations land.
    const size_t size = std::min(bytes, kLargestMark);
    char* block = static_cast<char*>(std::malloc(size));
    if (!block) return;
    const uintptr_t from = std::max((uintptr_t(block) + kHugePage - 1) & ~(kHugePage - 1), markedUpTo);
    const uintptr_t to = (uintptr_t(block) + size) & ~(kHugePage - 1);
    if (to > from && ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) markedUpTo = to;
    std::free(block);
#else
    (void)bytes;
#endif
}
