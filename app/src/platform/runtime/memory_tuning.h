#pragma once

#include <cstddef>

// Process-wide settings of the C heap, applied once at start-up before the first big
// allocation. A catalogue load allocates a few hundred thousand small records next to
// buffers of tens of megabytes, then frees a previous load of the same shape. With the
// allocator's defaults those big buffers are mapped and unmapped anew on every load, freed
// memory is handed back to the system, and every thread draws on its own arena, so the next
// load pays again for fresh pages (on a virtual machine that is by far the largest cost of
// a load) and the process keeps one load's worth of freed memory per thread.
//
// The settings keep freed memory inside one heap for the next allocations, all but the very
// largest blocks: in the heap, those leave holes that the next block of their size no longer
// fits into. Only glibc has them; elsewhere `apply` does nothing.
//
// A catalogue load also faults in every page its records land on; the first load of a process
// lands on fresh pages only, one fault per 4 KiB (on a virtual machine tens of microseconds
// each: most of a first load's time). `expectLargeAllocations` marks the heap the next `bytes`
// will grow into for transparent huge pages, a fault per 2 MiB. Only loads of that size call
// it, so a process that never loads a big catalogue keeps the memory it had to the page.
class MemoryTuning {
public:
    // Idempotent; returns whether the settings were taken.
    static bool apply();
    // Thread-safe; does nothing without `apply`, for heap already marked, or where the
    // system has no such pages.
    static void expectLargeAllocations(size_t bytes);
};
