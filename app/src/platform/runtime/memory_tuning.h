#pragma once

// Process-wide settings of the C heap, applied once at start-up before the first big
// allocation. A catalogue load allocates a few hundred thousand small records next to
// buffers of tens of megabytes, then frees a previous load of the same shape. With the
// allocator's defaults those big buffers are mapped and unmapped anew on every load, freed
// memory is handed back to the system, and every thread draws on its own arena, so the next
// load pays again for fresh pages (on a virtual machine that is by far the largest cost of
// a load) and the process keeps one load's worth of freed memory per thread.
//
// The settings keep freed memory inside one heap for the next allocations. Only glibc has
// them; elsewhere `apply` does nothing.
class MemoryTuning {
public:
    // Idempotent; returns whether the settings were taken.
    static bool apply();
};
