// Hostile servers against the player's requests (the servers run on a thread of their own):
//   endless_reply_peak      peak resident memory while an endless reply from the maker's API is
//                           refused (its limit and the idle memory before it are printed too)
//   endless_catalogue_peak  the same for an endless panel catalogue, whose limit is 512 MB
//   drip_to_failure         seconds from a request to the maker's API that answers one byte a
//                           second until that request fails
//   guide_100k_ui_stall     worst lateness of a 1 ms timer on the UI thread while a
//                           100,000-entry programme guide (about 30 MB) is fetched and read
//                           (guide_100k_ui_busy: the most processor time the UI thread spent
//                           between two ticks; guide_100k_read: the whole request)
//   picture_endless_peak, pictures_large_peak, huge_frame_peak, dispose_ui_stall: hostile
//                           pictures and streams against the stand-in (hostile_media_figures.cpp)
// Each figure is the median of several runs (the drip runs three requests at once).
#include "bench_support.h"
#include "hostile_media_figures.h"

#include "platform/media/mpv_media_player.h"
#include "platform/net/http_client.h"
#include "platform/runtime/env_reader.h"
#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/panel_address.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "support/loopback_server.h"
#include "support/loopback_server_thread.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "qv-bench-hostile: %s\n", what);
    std::exit(1);
}

template <typename T>
T await(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> result;
    auto waiter = [](QCoro::Task<T> t, std::optional<T>& out, QEventLoop& l) -> QCoro::Task<> {
        out = co_await t;
        l.quit();
    };
    auto running = waiter(std::move(task), result, loop);
    if (!result) loop.exec();
    return std::move(*result);
}

// Peak resident memory counts from here on (the kernel's high-water mark is reset).
void resetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1) fail("cannot reset the peak memory");
}

QByteArray guideReply(int entries) {
    QByteArray json = R"({"epg_listings":[)";
    json.reserve(qsizetype(entries) * 260);
    for (int i = 0; i < entries; ++i) {
        if (i) json += ',';
        const int hour = (i / 2) % 24, minute = (i % 2) * 30;
        json += QStringLiteral(R"({"id":"%1","epg_id":"63","title":"VGl0bGUgb2YgdGhlIHByb2dyYW1tZQ==","lang":"en",)"
                               R"("start":"2025-06-%2 %3:%4:00","end":"2025-06-%2 %3:%5:59","description":)"
                               R"("RGVzY3JpcHRpb24gb2YgdGhlIHByb2dyYW1tZSwgYSBsaW5lIG9yIHR3bw==","channel_id":"c.1",)"
                               R"("start_timestamp":"1","stop_timestamp":"2","now_playing":0,"has_archive":%6})")
                    .arg(i)
                    .arg(10 + (i / 48) % 18)
                    .arg(hour, 2, 10, QChar(u'0'))
                    .arg(minute, 2, 10, QChar(u'0'))
                    .arg(minute + 29, 2, 10, QChar(u'0'))
                    .arg(i % 3 == 0 ? 1 : 0)
                    .toUtf8();
    }
    return json + "]}";
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The worst gap between two ticks of a 1 ms timer, minus the millisecond itself.
class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            worst_ = std::max(worst_, clock_.nsecsElapsed() / 1e6 - 1.0);
            clock_.restart();
            const double cpu = threadCpuMs();
            busiest_ = std::max(busiest_, cpu - cpu_);
            cpu_ = cpu;
        });
    }
    // The most processor time the UI thread spent between two ticks: on a loaded machine the
    // stall also counts the time other programs had the processor.
    double busiest() const { return busiest_; }
    void start() {
        worst_ = 0;
        busiest_ = 0;
        cpu_ = threadCpuMs();
        clock_.start();
        timer_.start();
    }
    double stop() {
        timer_.stop();
        return std::max(worst_, clock_.nsecsElapsed() / 1e6 - 1.0);
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double worst_ = 0;
    double busiest_ = 0;
    double cpu_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    qvbench::applyAppHeapSettings();
    QApplication app(argc, argv);
    MpvMediaPlayer::initializeFacility();
    if (argc == 4 && std::string_view(argv[1]) == "--media-step")
        return hostileMediaStep(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    MyHttpOverrides::install();
    if (argc == 4 && std::string_view(argv[1]) == "--endless") {
        // One endless reply refused with the limits of the maker's API or of a catalogue;
        // prints the idle memory and the peak memory, in MB.
        const HttpLimits limits = std::string_view(argv[2]) == "maker"
                                      ? HttpLimits{PlaylistRepository::kReplyLimitBytes, PlaylistRepository::kRequestDeadline}
                                      : ContentRepository::defaultLimits(ContentRepository::RequestKind::catalogue);
        HttpClient client(std::chrono::seconds(60));
        // The network's own start-up is part of the idle process, not of the reply.
        await(client.get(QUrl(QString::fromLocal8Bit(argv[3]).section(u'/', 0, 2) + "/warm-up")));
        const double idle = qvbench::currentMemoryMb();
        resetPeakMemory();
        const HttpResponse r = await(client.get(QUrl(QString::fromLocal8Bit(argv[3])), {}, limits));
        if (r.ok || !r.tooLarge) fail("an endless reply was not refused");
        std::printf("%.3f %.3f\n", idle, qvbench::peakMemoryMb());
        return 0;
    }
    // The hostile servers, on a thread of their own so that serving costs the UI thread nothing.
    const QByteArray guide = guideReply(100000);
    LoopbackServerThread servers([guide](LoopbackServer& server) {
        server.route("GET", "/endless", LoopbackServer::Reply::endlessBody(true));
        server.route("GET", "/endless-unframed", LoopbackServer::Reply::endlessBody(false));
        server.route("*", "/api/parent-control/update", LoopbackServer::Reply::drip(QByteArray(200, ' ') + "{}", 1, 1000));
        server.route("GET", "/player_api.php", LoopbackServer::Reply{200, guide});
    });
    const QString base = servers.base();

    QTemporaryDir dir;
    globals().localDataPath = dir.path();
    auto* storage = new StorageRepository;
    getIt().replaceInstance<StorageRepository>(storage, true);
    await([storage]() -> QCoro::Task<bool> {
        co_await storage->initCoreStorage();
        co_return co_await storage->initDataStroage(QStringLiteral("7"));
    }());
    const auto env = EnvReader::load(qvbench::sourceDir() + QStringLiteral("/app/assets/env.default"));
    QString why;
    const auto settings = env ? MakerApiSettings::fromEnv(*env, &why) : std::nullopt;
    if (!settings) fail("cannot read the codec settings");
    getIt().replaceInstance<DataEncodeRepository>(new DataEncodeRepository(*settings), true);

    // Endless replies, each refused in a fresh process of its own (a process's heap keeps what
    // it once held): the maker's API limit, then a panel catalogue's.
    {
        auto runChild = [&](const char* kind, int runs, const char* figure) {
            std::vector<double> peaks, idles;
            for (int i = 0; i < runs; ++i) {
                QProcess child;
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--endless"), QString::fromLatin1(kind), base + (i % 2 ? "/endless-unframed" : "/endless")});
                if (!child.waitForFinished(120000) || child.exitCode() != 0) fail("an endless-reply child failed");
                const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
                idles.push_back(values.value(0).toDouble());
                peaks.push_back(values.value(1).toDouble());
            }
            const HttpLimits limits = std::string_view(kind) == "maker"
                                          ? HttpLimits{PlaylistRepository::kReplyLimitBytes, PlaylistRepository::kRequestDeadline}
                                          : ContentRepository::defaultLimits(ContentRepository::RequestKind::catalogue);
            const std::string name(figure);
            qvbench::figure((name + "_limit").c_str(), limits.maxBodyBytes / 1048576.0, "MB");
            qvbench::figure((name + "_idle").c_str(), qvbench::median(idles), "MB");
            qvbench::figure((name + "_peak").c_str(), qvbench::median(peaks), "MB");
        };
        runChild("maker", 7, "endless_reply");
        runChild("catalogue", 3, "endless_catalogue");
    }

    // A big guide while the UI thread's timer ticks.
    {
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(base, QStringLiteral("u"), QStringLiteral("p"));
        ContentRepository repo;
        StallProbe probe;
        std::vector<double> stalls, busies, reads;
        // The network's first request in a process sets itself up on the UI thread: not the
        // guide's doing.
        await(repo.getDetails(ContentsType::movie, QStringLiteral("warm-up")));
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            probe.start();
            ProgramGuide guide = await(repo.getPrograms(QStringLiteral("1")));
            stalls.push_back(probe.stop());
            busies.push_back(probe.busiest());
            reads.push_back(double(clock.elapsed()));
            if (guide.programs.size() != 100000) fail("the guide did not arrive whole");
        }
        qvbench::figure("guide_100k_read", qvbench::median(reads), "ms");
        qvbench::figure("guide_100k_ui_stall", qvbench::median(stalls), "ms");
        qvbench::figure("guide_100k_ui_busy", qvbench::median(busies), "ms");
    }

    // The maker's API dripping one byte a second: three requests at once, each timed to its
    // failure.
    if (!qEnvironmentVariableIsSet("QV_BENCH_SKIP_DRIP")) {
        globals().deviceApiUrl = base + QStringLiteral("/api/");
        PlaylistRepository repo;
        std::vector<double> seconds;
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        std::vector<QCoro::Task<>> running;
        for (int i = 0; i < 3; ++i) {
            running.push_back([](PlaylistRepository& r, QElapsedTimer& c, std::vector<double>& out, QEventLoop& l) -> QCoro::Task<> {
                const bool ok = co_await r.updatePin(QStringLiteral("1234"));
                if (ok) fail("a dripping reply was accepted");
                out.push_back(c.elapsed() / 1000.0);
                if (out.size() == 3) l.quit();
            }(repo, clock, seconds, loop));
        }
        if (seconds.size() < 3) loop.exec();
        qvbench::figure("drip_to_failure", qvbench::median(seconds), "s");
    }

    return hostileMediaFigures();
}
