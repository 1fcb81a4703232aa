// Catalogue loads through the content state holder, from LoadContents to the published
// loaded state:
//   panel_load    a 50,000 movies / 10,000 series / 20,000 channels panel account from its
//                 stored copies (the everyday start within the refresh period)
//   m3u_load      a 200,000-entry M3U playlist from its stored text
//   ui_max_stall  worst lateness of a 10 ms timer on the UI thread during one load
//   ui_max_busy   the most processor time the UI thread spent between two ticks of that timer
//   peak_memory   highest resident memory of the process
// Each figure but the memory is the median over several loads. The panel catalogue comes from the stand-in's
// generator (fetched once to fill the store), the playlist from bench/gen_m3u.py.
#include "bench_support.h"

#include "blocs/content/content_bloc.h"
#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/panel_address.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kRuns = 5;

void fail(const char* what) {
    std::fprintf(stderr, "qv-bench-load: %s\n", what);
    std::exit(1);
}

void run(QCoro::Task<> task) {
    QEventLoop loop;
    bool done = false;
    auto waiter = [](QCoro::Task<> t, bool& finished, QEventLoop& l) -> QCoro::Task<> {
        co_await t;
        finished = true;
        l.quit();
    };
    auto running = waiter(std::move(task), done, loop);
    if (!done) loop.exec();
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The worst lateness of a 10 ms timer on the UI thread since the last reset, and the most
// processor time the UI thread spent between two of its ticks: on a busy machine the first
// also counts the time other programs had the processor, the second only our own work.
class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            worst_ = std::max(worst_, clock_.nsecsElapsed() / 1e6 - 10.0);
            clock_.restart();
            const double cpu = threadCpuMs();
            busiest_ = std::max(busiest_, cpu - cpu_);
            cpu_ = cpu;
        });
    }
    void reset() {
        worst_ = busiest_ = 0;
        cpu_ = threadCpuMs();
        clock_.start();
        timer_.start();
    }
    double worstMs() const { return std::max(0.0, worst_); }
    double busiestMs() const { return busiest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double worst_ = 0;
    double busiest_ = 0;
    double cpu_ = 0;
};

struct LoadFigures {
    double ms;
    double stallMs;
    double busyMs;
};

// From LoadContents to the loaded state, and the UI thread's worst stall meanwhile.
LoadFigures timedLoad(ContentBloc& bloc, const QString& m3uUrl, StallProbe& stalls) {
    QEventLoop loop;
    QElapsedTimer clock;
    auto connection = bloc.listen(&loop, [&](const ContentState& s) {
        if (s.status == ContentProcessStatus::LOADED || s.status == ContentProcessStatus::FAILED) loop.quit();
    });
    stalls.reset();
    clock.start();
    bloc.loadContents(m3uUrl);
    loop.exec();
    const LoadFigures figures{clock.nsecsElapsed() / 1e6, stalls.worstMs(), stalls.busiestMs()};
    QObject::disconnect(connection);
    if (bloc.state().status != ContentProcessStatus::LOADED) fail("a load failed");
    // What the application's event loop does next: the helpers of the finished waits go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return figures;
}

QString startStandin(QProcess& process) {
    process.setWorkingDirectory(qvbench::sourceDir());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("python3"),
                  {QStringLiteral("tools/standin/standin.py"), QStringLiteral("--port"), QStringLiteral("0"),
                   QStringLiteral("--quiet"), QStringLiteral("--time-limit"), QStringLiteral("900"),
                   QStringLiteral("--panel-account"), QStringLiteral("big:pw:movies=50000,series=10000,channels=20000")});
    QByteArray line;
    while (!line.contains('\n') && process.waitForReadyRead(30000)) line += process.readAll();
    if (!line.startsWith("listening ")) fail("the stand-in did not start");
    return QString::fromLatin1(line.mid(10).trimmed());
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::applyAppHeapSettings();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("no temporary folder");
    globals().localDataPath = dir.path();

    auto* storage = new StorageRepository;
    getIt().replaceInstance<StorageRepository>(storage, true);
    getIt().replaceInstance<ContentRepository>(new ContentRepository, true);
    // The playback service's dialogs are not used here, but it takes them on creation.
    getIt().registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository; });
    getIt().registerLazySingleton<UtilRepository>([] { return new UtilRepository; });
    getIt().replaceInstance<PlayerRepository>(new PlayerRepository, true);
    run(storage->initCoreStorage());

    // The playlist file first, so that its generation is not in the figures.
    const QString m3uPath = dir.filePath(QStringLiteral("big.m3u"));
    if (QProcess::execute(QStringLiteral("python3"), {qvbench::sourceDir() + QStringLiteral("/bench/gen_m3u.py"), m3uPath,
                                                      QStringLiteral("--entries"), QStringLiteral("200000")}) != 0)
        fail("bench/gen_m3u.py failed");
    QFile m3uFile(m3uPath);
    if (!m3uFile.open(QIODevice::ReadOnly)) fail("no playlist file");
    const QByteArray m3uText = m3uFile.readAll();

    QProcess standin;
    const QString base = startStandin(standin);

    ContentBloc bloc;
    StallProbe stalls;
    std::vector<double> panel, m3u, stall, busy;

    // Panel account: the first load fetches and stores the six catalogues; the timed ones
    // read the stored copies.
    bool opened = false;
    run([&]() -> QCoro::Task<> { opened = co_await storage->initDataStroage(QStringLiteral("1")); }());
    if (!opened) fail("cannot open the data box");
    globals().apiBaseUrl = PanelAddress::apiBaseUrl(base, QStringLiteral("big"), QStringLiteral("pw"));
    timedLoad(bloc, QString(), stalls);
    if (bloc.state().movies.size() != 50000 || bloc.state().channels.size() != 20000) fail("unexpected catalogue sizes");
    for (int i = 0; i < kRuns; ++i) {
        const LoadFigures f = timedLoad(bloc, QString(), stalls);
        panel.push_back(f.ms);
        stall.push_back(f.stallMs);
        busy.push_back(f.busyMs);
    }

    // M3U playlist, from its stored text.
    run([&]() -> QCoro::Task<> { opened = co_await storage->initDataStroage(QStringLiteral("2")); }());
    if (!opened) fail("cannot open the data box");
    globals().isM3uPlaylist = true;
    storage->saveStringDataUtf8(QString::fromLatin1(ContentRepository::kM3uDataKey), m3uText);
    const QString url = base + QStringLiteral("/not-downloaded.m3u");
    for (int i = 0; i < kRuns; ++i) {
        const LoadFigures f = timedLoad(bloc, url, stalls);
        m3u.push_back(f.ms);
        stall.push_back(f.stallMs);
        busy.push_back(f.busyMs);
    }
    if (bloc.state().channels.isEmpty() || bloc.state().movies.isEmpty()) fail("the playlist gave no entries");

    qvbench::figure("panel_load", qvbench::median(panel), "ms");
    qvbench::figure("m3u_load", qvbench::median(m3u), "ms");
    qvbench::figure("ui_max_stall", qvbench::median(stall), "ms");
    qvbench::figure("ui_max_busy", qvbench::median(busy), "ms");
    qvbench::figure("peak_memory", qvbench::peakMemoryMb(), "MB");

    standin.terminate();
    standin.waitForFinished(3000);
    getIt().reset();
    return 0;
}
