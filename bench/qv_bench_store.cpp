// Local store figures: opening a box the size of a big cached catalogue, small and large puts,
// and the memory a compaction needs on top of the open box.
#include "bench_support.h"

#include "platform/store/box.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Text shaped like a panel's item array: ASCII JSON with a few accented titles.
QByteArray catalogueJson(qint64 bytes, int seed) {
    QByteArray out;
    out.reserve(bytes + 256);
    out += '[';
    for (int i = 0; out.size() < bytes; ++i) {
        out += "{\"num\":" + QByteArray::number(i) + ",\"name\":\"Movie " + QByteArray::number(i * 31 + seed) +
               (i % 7 == 0 ? " Caf\xc3\xa9" : "") + "\",\"stream_id\":" + QByteArray::number(100000 + i) +
               ",\"stream_icon\":\"http://img.example/p/" + QByteArray::number(i) +
               ".jpg\",\"rating\":\"7.1\",\"added\":\"1700000000\",\"category_id\":\"" +
               QByteArray::number(i % 300) + "\",\"container_extension\":\"mkv\"},";
    }
    out.back() = ']';
    return out;
}

// A data box of about `totalBytes` as a big panel account leaves it after a catalogue refresh
// that did not yet compact: two generations of the three item arrays and the category arrays,
// and the small keys (favourites, history, positions, orders) with a few overwrites each.
void buildDataBox(const QString& folder, const QString& name, qint64 totalBytes) {
    auto box = Box::open(folder, name);
    if (!box) {
        std::fprintf(stderr, "cannot create the box\n");
        std::exit(1);
    }
    const char* small[] = {"favorite-movies", "favorite-series", "favorite-channels", "favorite-episods",
                           "watched-movies", "watched-series", "watched-channels", "watched-episods",
                           "continue-watch-movies", "continue-watch-episods", "locked-movies", "locked-series",
                           "locked-channels", "category-order-channel", "category-order-movie",
                           "category-order-series", "user-agent", "saved-content-update-date"};
    for (int round = 0; round < 3; ++round) {
        for (const char* key : small) {
            QStringList ids;
            for (int i = 0; i < 150 + round; ++i) ids << QString::number(100000 + i * 13);
            box->put(QString::fromLatin1(key), ids.join(u','));
        }
    }
    const char* categories[] = {"saved-movie-categories", "saved-series-categories", "saved-channel-categories"};
    const char* items[] = {"saved-movies", "saved-series", "saved-channels"};
    const double shares[] = {0.55, 0.3, 0.15};
    for (int generation = 0; generation < 2; ++generation) {
        for (const char* key : categories) box->putUtf8(QString::fromLatin1(key), catalogueJson(120 * 1024, generation));
        const qint64 room = (totalBytes - box->fileSize()) / (2 - generation);
        for (int i = 0; i < 3; ++i)
            box->putUtf8(QString::fromLatin1(items[i]), catalogueJson(qint64(room * shares[i]) - 64, generation * 10 + i));
    }
}

void buildSmallFramesBox(const QString& folder, const QString& name, int frames) {
    auto box = Box::open(folder, name);
    for (int i = 0; i < frames; ++i)
        box->put(QStringLiteral("small-%1").arg(i), QStringLiteral("%1-0.42,%2-0.17,%3-0.99,").arg(i).arg(i * 3).arg(i * 7));
}

// What this machine charges for memory touched the first time (it bounds every big copy).
double freshMemoryRateGbs() {
    std::vector<double> rates;
    for (int run = 0; run < 3; ++run) {
        const size_t bytes = size_t(256) << 20;
        const auto start = Clock::now();
        std::unique_ptr<char[]> block(new char[bytes]);
        std::memset(block.get(), run + 1, bytes);
        rates.push_back(double(bytes) / (msSince(start) / 1000.0) / 1e9);
    }
    return qvbench::median(rates);
}

// Largest resident size seen while `work` runs, above the size just before it.
template <typename Work>
double peakExtraMb(Work work) {
    std::atomic<bool> done{false};
    std::atomic<double> peak{0};
    const double before = qvbench::currentMemoryMb();
    std::thread sampler([&] {
        while (!done.load()) {
            const double now = qvbench::currentMemoryMb();
            if (now > peak.load()) peak.store(now);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    work();
    const double after = qvbench::currentMemoryMb();
    done.store(true);
    sampler.join();
    return std::max(peak.load(), after) - before;
}

}  // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const QString folder = dir.path();
    constexpr qint64 kBoxBytes = 64LL << 20;
    constexpr int kRuns = 5;

    qvbench::figure("fresh_memory_rate", freshMemoryRateGbs(), "GB/s");

    // Opening a 64 MiB box.
    buildDataBox(folder, QStringLiteral("open"), kBoxBytes);
    const double fileBytes = double(QFileInfo(folder + QStringLiteral("/open.qvbox")).size());
    std::vector<double> openMs;
    double heapExtra = 0;
    for (int run = 0; run < kRuns; ++run) {
        const double before = qvbench::currentMemoryMb();
        const auto start = Clock::now();
        auto box = Box::open(folder, QStringLiteral("open"));
        openMs.push_back(msSince(start));
        if (!box || box->liveKeyCount() < 20) return 1;
        if (run == 0) heapExtra = qvbench::currentMemoryMb() - before;
    }
    const double openMedian = qvbench::median(openMs);
    qvbench::figure("open_64mib", openMedian, "ms");
    qvbench::figure("open_rate", fileBytes / (openMedian / 1000.0) / 1e9, "GB/s");
    qvbench::figure("open_64mib_resident_extra", heapExtra, "MB");

    // The cost per frame, from a box of nothing but small frames.
    {
        constexpr int kFrames = 70000;
        buildSmallFramesBox(folder, QStringLiteral("frames"), kFrames);
        std::vector<double> ms;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            auto box = Box::open(folder, QStringLiteral("frames"));
            ms.push_back(msSince(start));
            if (!box || box->liveKeyCount() != kFrames) return 1;
        }
        qvbench::figure("open_small_frame", qvbench::median(ms) * 1000.0 / kFrames, "us");
    }

    // 100,000 small puts over 5,000 keys (compactions included as they come).
    {
        auto box = Box::open(folder, QStringLiteral("small"));
        std::vector<double> us;
        us.reserve(100000);
        const auto all = Clock::now();
        for (int i = 0; i < 100000; ++i) {
            const QString key = QStringLiteral("continue-watch-%1").arg(i % 5000);
            const QString value = QStringLiteral("%1-%2.%3").arg(i).arg(i % 100).arg(i % 97);
            const auto start = Clock::now();
            box->put(key, value);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        const double totalMs = msSince(all);
        qvbench::figure("put_small_median", qvbench::median(us), "us");
        std::sort(us.begin(), us.end());
        qvbench::figure("put_small_p99", us[size_t(us.size() * 0.99)], "us");
        qvbench::figure("put_small_mean", totalMs * 1000.0 / 100000, "us");
    }

    // One 30 MB value.
    {
        auto box = Box::open(folder, QStringLiteral("large"));
        const QString value = QString::fromUtf8(catalogueJson(30'000'000, 7));
        std::vector<double> ms;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            box->put(QStringLiteral("saved-movies"), value);
            ms.push_back(msSince(start));
        }
        qvbench::figure("put_30mb", qvbench::median(ms), "ms");
        std::vector<double> getMs;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            const std::optional<QString> read = box->value(QStringLiteral("saved-movies"));
            getMs.push_back(msSince(start));
            if (read != value) return 1;
        }
        qvbench::figure("get_30mb", qvbench::median(getMs), "ms");
    }

    // Compaction of a 64 MiB box holding half of it in superseded copies, and of one twice that
    // size: streaming keeps the extra memory flat (the live values stay in the file either way).
    std::vector<std::pair<const char*, qint64>> sizes = {{"compaction_peak_extra", kBoxBytes},
                                                         {"compaction_peak_extra_128mib", 2 * kBoxBytes}};
    for (const auto& [figureName, bytes] : sizes) {
        std::vector<double> extra;
        std::vector<double> ms;
        const QString model = folder + QStringLiteral("/model.qvbox");
        buildDataBox(folder, QStringLiteral("model"), bytes);
        for (int run = 0; run < 3; ++run) {
            const QString name = QStringLiteral("compact%1").arg(run);
            if (!QFile::copy(model, folder + "/" + name + ".qvbox")) return 1;
            auto box = Box::open(folder, name);
            const auto start = Clock::now();
            extra.push_back(peakExtraMb([&] {
                if (!box->compact()) std::exit(1);
            }));
            ms.push_back(msSince(start));
            box.reset();
            QFile::remove(folder + "/" + name + ".qvbox");
        }
        QFile::remove(model);
        qvbench::figure(figureName, qvbench::median(extra), "MB");
        if (bytes == kBoxBytes) qvbench::figure("compaction_64mib", qvbench::median(ms), "ms");
    }
    return 0;
}
