#include "platform/runtime/memory_tuning.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
std::atomic<bool> applied{false};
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
    ok &= mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024) == 1;
    ok &= mallopt(M_TOP_PAD, 16 * 1024 * 1024) == 1;
    applied.store(ok);
    return ok;
#else
    return false;
#endif
}
