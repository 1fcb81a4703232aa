// qv-bench-m3u FILE...: parses each M3U file into the six catalogue lists and prints
//   <file>: entries=<n> movie_categories=<n> series_categories=<n> channel_categories=<n>
//           movies=<n> series=<n> channels=<n> ms=<median> peak_mb=<n> ...
// on one line. `ms` is the median of several parses of the downloaded form (UTF-8 bytes),
// `text_ms` the same for the stored form (a QString already in memory), `first_ms` the very
// first parse of the file (fresh memory: page faults included, as in the player's one load). `peak_mb` is the
// highest resident memory above what the process held before the file was read, so it
// covers the file's bytes, one parse's transient memory and its records; `records_mb` is
// what one result holds once the parse is done.
#include "bench_support.h"
#include "repositories/m3u_parser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <malloc.h>
#include <fstream>
#include <string>

namespace {

constexpr int kRuns = 7;

// Resets the kernel's peak-RSS mark (VmHWM) so each file's peak is its own.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakSinceResetMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return qvbench::peakMemoryMb();
}

template <typename Parse>
double medianMs(Parse parse) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        {
            const M3uParser::Result result = parse();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    return qvbench::median(times);
}

}  // namespace

int main(int argc, char** argv) {
    // The player's heap settings: freed heap stays with the process between runs, so the
    // repeated runs time the parsing, not the kernel handing out fresh pages again
    // (first_ms shows that cost).
    qvbench::applyAppHeapSettings();
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: qv-bench-m3u FILE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        malloc_trim(0);  // the previous file's freed heap must not hide this file's memory
        const double baseMb = qvbench::currentMemoryMb();
        resetPeak();

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot read\n", argv[i]);
            return 1;
        }
        const QByteArray bytes = file.readAll();
        file.close();

        // Counts and resident size of one result, released before the timed runs.
        M3uParser::Result counts;
        double recordsMb = 0;
        double firstMs = 0;
        {
            const double beforeParseMb = qvbench::currentMemoryMb();
            QElapsedTimer timer;
            timer.start();
            M3uParser::Result kept = M3uParser::parseUtf8(bytes);
            firstMs = timer.nsecsElapsed() / 1e6;
            recordsMb = qvbench::currentMemoryMb() - beforeParseMb;
            counts.entries = kept.entries;
            counts.movieCategories.resize(kept.movieCategories.size());
            counts.seriesCategories.resize(kept.seriesCategories.size());
            counts.channelCategories.resize(kept.channelCategories.size());
            counts.movies.resize(kept.movies.size());
            counts.series.resize(kept.series.size());
            counts.channels.resize(kept.channels.size());
        }
        const double ms = medianMs([&] { return M3uParser::parseUtf8(bytes); });
        const double peakMb = peakSinceResetMb() - baseMb;

        double textMs = 0;
        {
            const QString text = QString::fromUtf8(bytes);
            textMs = medianMs([&] { return M3uParser::parse(text); });
        }

        std::printf(
            "%s: entries=%d movie_categories=%lld series_categories=%lld channel_categories=%lld movies=%lld "
            "series=%lld channels=%lld ms=%.1f peak_mb=%.1f file_mb=%.1f records_mb=%.1f text_ms=%.1f first_ms=%.1f\n",
            argv[i], counts.entries, static_cast<long long>(counts.movieCategories.size()),
            static_cast<long long>(counts.seriesCategories.size()), static_cast<long long>(counts.channelCategories.size()),
            static_cast<long long>(counts.movies.size()), static_cast<long long>(counts.series.size()),
            static_cast<long long>(counts.channels.size()), ms, peakMb, bytes.size() / (1024.0 * 1024.0), recordsMb,
            textMs, firstMs);
        std::fflush(stdout);
    }
    return 0;
}
