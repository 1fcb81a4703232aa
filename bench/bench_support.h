#pragma once

#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace qvbench {

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Prints one figure line: "<figure>: <value> <unit>".
inline void figure(const char* name, double value, const char* unit) {
    std::printf("%s: %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

// A memory figure of /proc/self/status ("VmHWM", "RssFile", ...) in MiB; -1 when absent.
double statusMb(const char* field);
// Peak resident memory of this process so far, in MiB.
double peakMemoryMb();
// Current resident memory, in MiB.
double currentMemoryMb();

// The heap settings the player applies at start-up (MemoryTuning), so that a benchmark
// measures the player's own allocation behaviour. Call first in main(). With the
// environment variable QV_BENCH_DEFAULT_HEAP set, the allocator keeps its defaults instead
// (for comparisons).
void applyAppHeapSettings();

QString sourceDir();
QString buildDir();

}  // namespace qvbench
