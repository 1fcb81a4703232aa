// A big panel account (50,000 movies, 10,000 series, 20,000 live channels) loaded the way the
// content state holder loads it: fetched from the stand-in panel, decoded into records and
// stored (a due load), and decoded from the stored copies (every start within the period).
//
//   json_mb          size of the six list replies
//   fetch_and_store  one due load, median of several
//   cached_path      one load from the stored copies, median of several
//   peak_memory      peak resident memory of a whole player-like process that does one due
//                    load and then one load from the stored copies (a first start and a
//                    reload), median of several such processes
//   peak_memory_repeated_loads      peak resident memory of this process after all of its
//                    loads (5 due, 9 cached): the heap's scattering over a long session
//   peak_memory_without_libraries   the same less the mapped library files

#include "bench_support.h"

#include "platform/net/http_client.h"
#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/panel_address.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <optional>

using namespace std::chrono_literals;

namespace {

template <typename T>
T await(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> result;
    auto runner = [](QCoro::Task<T> t, std::optional<T>& out, QEventLoop& l) -> QCoro::Task<> {
        out = co_await t;
        l.quit();
    };
    auto running = runner(std::move(task), result, loop);
    if (!result) loop.exec();
    return std::move(*result);
}

struct Loaded {
    QList<CategoryModelPtr> movieCategories, seriesCategories, channelCategories;
    QList<ContentModelPtr> movies, series;
    QList<ChannelModelPtr> channels;
    qsizetype items() const {
        return movieCategories.size() + seriesCategories.size() + channelCategories.size() + movies.size() + series.size() +
               channels.size();
    }
};

// Resident memory of mapped files (the libraries), in MiB.
double fileMemoryMb() { return std::max(0.0, qvbench::statusMb("RssFile")); }

// QV_BENCH_TRACE=1 prints the resident memory after each step on standard error.
void trace(const char* step) {
    static const bool on = qEnvironmentVariableIsSet("QV_BENCH_TRACE");
    if (!on) return;
    const struct mallinfo2 heap = mallinfo2();
    std::fprintf(stderr, "%-10s libraries %.1f MB, rss %.1f MB, peak %.1f MB, heap in use %.1f MB of %.1f MB\n", step,
                 fileMemoryMb(), qvbench::currentMemoryMb(), qvbench::peakMemoryMb(),
                 double(heap.uordblks + heap.hblkhd) / 1048576.0, double(heap.arena + heap.hblkhd) / 1048576.0);
}

// The six requests of one load, in the content state holder's order.
Loaded load(ContentRepository& repo) {
    Loaded l;
    trace("start");
    l.movieCategories = await(repo.getCategories(ContentsType::movie));
    l.seriesCategories = await(repo.getCategories(ContentsType::series));
    l.channelCategories = await(repo.getCategories(ContentsType::channel));
    l.movies = await(repo.getContents(ContentsType::movie));
    trace("movies");
    l.series = await(repo.getContents(ContentsType::series));
    trace("series");
    l.channels = await(repo.getChannels());
    trace("channels");
    return l;
}

// A store in `folder` and the bench account at the stand-in `base`, as the player has them
// after signing in.
StorageRepository* openStore(const QString& folder, const QString& base) {
    globals().localDataPath = folder;
    globals().apiBaseUrl = PanelAddress::apiBaseUrl(base, QStringLiteral("bench"), QStringLiteral("bench"));
    auto* storage = new StorageRepository;
    getIt().replaceInstance<StorageRepository>(storage, true);
    await([](StorageRepository* s) -> QCoro::Task<bool> {
        co_await s->initCoreStorage();
        co_return true;
    }(storage));
    return storage;
}

// The child: one due load into a fresh store, then one load from the stored copies; prints
// its peak resident memory.
int oneStart(const QString& base) {
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    StorageRepository* storage = openStore(dir.path(), base);
    if (!await(storage->initDataStroage(QStringLiteral("start")))) return 1;
    auto* repo = new ContentRepository;
    for (int load = 0; load < 2; ++load) {
        Loaded l = ::load(*repo);
        if (l.items() < 80000) return 1;
    }
    std::printf("peak %.3f\n", qvbench::peakMemoryMb());
    std::fflush(stdout);
    delete repo;
    getIt().reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::applyAppHeapSettings();
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--one-start") == 0) return oneStart(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;

    QProcess standIn;
    standIn.setWorkingDirectory(qvbench::sourceDir());
    standIn.setProgram(QStringLiteral("python3"));
    standIn.setArguments({"tools/standin/standin.py", "--port", "0", "--quiet", "--time-limit", "900", "--panel-account",
                          "bench:bench:movies=50000,series=10000,channels=20000,categories=40"});
    standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standIn.start();
    QByteArray first;
    QElapsedTimer started;
    started.start();
    while (!first.contains('\n') && standIn.state() != QProcess::NotRunning && started.elapsed() < 20000) {
        standIn.waitForReadyRead(200);
        first += standIn.readAll();
    }
    if (!first.startsWith("listening ")) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    const QString base = QString::fromLatin1(first.mid(10).trimmed());

    // The stand-in builds its replies on first use; that is not the player's time.
    HttpClient control(120s);
    const HttpResponse sizes = await(control.get(QUrl(base + "/_control/panel/size?user=bench")));
    simdjson::dom::parser parser;
    double jsonBytes = 0;
    for (auto [action, size] : parser.parse(sizes.body.constData(), size_t(sizes.body.size())).get_object())
        jsonBytes += double(size.get_int64().value_unsafe());
    const double jsonMb = jsonBytes / (1024.0 * 1024.0);

    StorageRepository* storage = openStore(dir.path(), base);
    auto* repo = new ContentRepository;

    constexpr int kFetchRuns = 5;
    constexpr int kCachedRuns = 9;
    std::vector<double> fetchMs;
    std::vector<double> cachedMs;
    qsizetype expected = 0;
    double firstLoadPeak = 0;
    for (int run = 0; run < kFetchRuns; ++run) {
        // A playlist seen for the first time: nothing stored, every catalogue fetched.
        const QString id = QStringLiteral("bench%1").arg(run);
        if (!await(storage->initDataStroage(id))) return 1;
        QElapsedTimer timer;
        timer.start();
        Loaded l = load(*repo);
        fetchMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (expected == 0) expected = l.items();
        if (l.items() != expected || l.items() < 80000) {
            std::fprintf(stderr, "fetch run %d gave %lld items\n", run, (long long)l.items());
            return 1;
        }
        if (run == 0) firstLoadPeak = qvbench::peakMemoryMb();
        // The previous catalogues go before the next load, as when the player replaces them.
        l = Loaded{};
        if (run + 1 < kFetchRuns) storage->closeDataBox(id);
    }
    for (int run = 0; run < kCachedRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        Loaded l = load(*repo);
        cachedMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (l.items() != expected) {
            std::fprintf(stderr, "cached run %d gave %lld items\n", run, (long long)l.items());
            return 1;
        }
        l = Loaded{};
    }

    const double repeatedPeak = qvbench::peakMemoryMb();
    const double repeatedWithoutLibraries = repeatedPeak - fileMemoryMb();

    // Fresh processes, as the player is at each start (the stand-in's replies are ready now).
    std::vector<double> startPeaks;
    for (int run = 0; run < 5; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one-start"), base});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "a one-start process failed\n");
            return 1;
        }
        const QByteArray out = child.readAllStandardOutput();
        if (!out.startsWith("peak ")) return 1;
        startPeaks.push_back(out.mid(5).trimmed().toDouble());
    }

    qvbench::figure("json_mb", jsonMb, "MB");
    qvbench::figure("fetch_and_store", qvbench::median(fetchMs), "ms");
    qvbench::figure("cached_path", qvbench::median(cachedMs), "ms");
    qvbench::figure("peak_memory", qvbench::median(startPeaks), "MB");
    qvbench::figure("peak_memory_first_load", firstLoadPeak, "MB");
    qvbench::figure("peak_memory_repeated_loads", repeatedPeak, "MB");
    qvbench::figure("peak_memory_without_libraries", repeatedWithoutLibraries, "MB");

    delete repo;
    getIt().reset();
    standIn.terminate();
    standIn.waitForFinished(3000);
    return 0;
}
