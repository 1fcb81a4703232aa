// The player screen against the mpv command-line player, on the stand-in's streams, under a
// display: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/qv-bench-player
//
// Figures (medians of QV_BENCH_RUNS runs, default 7, ours and mpv interleaved run by run):
// - open_to_first_frame: from pushing a player screen for a movie's HLS stream (the stand-in's
//   VOD playlist of 2-second segments) to the end of the first paint that drew a frame of it
//   (the screen makes its libmpv player, view and control bar inside that span). mpv_first_frame: mpv --force-window=immediate on the same kind of
//   stream, from its log line "Done loading scripts." to "first video frame after restart
//   shown" (its initialisation done, the same span as in the zap benchmark).
// - seek_to_frame: in a player screen playing a ten-minute VOD HLS movie, from a seek 60 s
//   ahead to the first drawn frame at the new position. mpv_seek_to_frame: mpv started at that
//   position (--start), measured as above.
// - overlay_show: from a pointer movement over the playing video (controls hidden) to the end
//   of the paint that shows the control bar.
// Both players: libmpv's OpenGL renderer on Mesa, no sound device, no hardware decoding, the
// same demuxer, cache and network options, a fresh stream address per run.
#include "bench_support.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "platform/host/window_frame.h"
#include "platform/media/mpv_media_player.h"
#include "platform/media/mpv_video_surface.h"
#include "platform/media/video_view.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "views/contents/player_screen.h"
#include "views/widgets/player_control_bar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>

using namespace std::chrono_literals;

namespace {

using qvbench::waitUntil;

void spin(int ms) { waitUntil([] { return false; }, ms); }

const QStringList kSharedOptions = {
    QStringLiteral("--keep-open=yes"),           QStringLiteral("--idle=yes"),
    QStringLiteral("--ytdl=no"),                 QStringLiteral("--network-timeout=10"),
    QStringLiteral("--demuxer-max-bytes=33554432"), QStringLiteral("--demuxer-max-back-bytes=33554432"),
    QStringLiteral("--sub-visibility=no"),       QStringLiteral("--hwdec=no"),
    QStringLiteral("--ao=null"),                 QStringLiteral("--gpu-hwdec-interop=no"),
};

using qvbench::Standin;

// mpv on `url`, from "Done loading scripts." to its first shown frame, at the player's size
// and, when given, started at `start` seconds.
std::optional<double> mpvFirstFrame(const QString& url, std::optional<double> start = std::nullopt) {
    QStringList options = kSharedOptions;
    options.append(QStringLiteral("--geometry=1280x720"));
    if (start) options.append(QStringLiteral("--start=%1").arg(*start, 0, 'f', 3));
    return qvbench::mpvFirstFrameMs(url, QStringLiteral("Quorvia Player"), options);
}

// The application's services over a fresh store, a window with its navigator and the state
// holders, the way the player screen finds them in the program.
class PlayerHost {
public:
    PlayerHost() {
        globals().localDataPath = dir_.path();
        getIt().registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
        getIt().registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository; });
        getIt().registerLazySingleton<UtilRepository>([] { return new UtilRepository; });
        getIt().registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });
        getIt().registerLazySingleton<ContentRepository>([] { return new ContentRepository; });
        bool opened = false;
        [](bool& done) -> QCoro::Task<> {
            co_await getIt().get<StorageRepository>().initCoreStorage();
            done = co_await getIt().get<StorageRepository>().initDataStroage(QStringLiteral("1"));
        }(opened);
        waitUntil([&] { return opened; }, 10000);
        window_.resize(1280, 720);
        navigator_ = new Navigator(&window_);
        Navigator::setRoot(navigator_);
        content_ = new ContentBloc;
        episods_ = new EpisodsBloc;
        BlocProvider::provide(&window_, content_);
        BlocProvider::provide(&window_, episods_);
        WindowFrame::setFallbackWindow(&window_);
        PlayerScreen::setPlayerFactory([] {
            MediaPlayerConfiguration configuration;
            configuration.audioOutput = QStringLiteral("null");
            return new MpvMediaPlayer(configuration);
        });
        window_.show();
        waitUntil([&] { return window_.isVisible(); }, 5000);
        spin(300);
    }
    ~PlayerHost() {
        closeAll();
        delete content_;
        delete episods_;
        WindowFrame::setFallbackWindow(nullptr);
        PlayerScreen::setPlayerFactory({});
    }

    PlayerScreen* open(const ContentModelPtr& movie) {
        const PageHandle page = PlayerScreen::open(&window_, ContentsType::movie, movie);
        return qobject_cast<PlayerScreen*>(page.page());
    }
    void closeAll() {
        while (navigator_->depth() > 0) navigator_->pop();
        spin(200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QTemporaryDir dir_;
    QWidget window_;
    Navigator* navigator_ = nullptr;
    ContentBloc* content_ = nullptr;
    EpisodsBloc* episods_ = nullptr;
};

ContentModelPtr movie(const QString& id, const QString& extension) {
    auto m = std::make_shared<ContentModel>();
    m->id = id;
    m->extension = extension;
    m->title = id;
    return m;
}

MpvVideoSurface* surfaceOf(PlayerScreen* screen) {
    return qobject_cast<MpvVideoSurface*>(screen->videoView()->surface()->widget());
}

// Push to the first drawn frame of the movie's HLS stream.
std::optional<double> openOurs(PlayerHost& host, const QString& id) {
    std::optional<double> ms;
    QElapsedTimer clock;
    clock.start();
    PlayerScreen* screen = host.open(movie(id, QStringLiteral("m3u8")));
    if (!screen) return std::nullopt;
    MpvVideoSurface* surface = surfaceOf(screen);
    if (!surface) return std::nullopt;
    QObject::connect(surface, &MpvVideoSurface::frameDrawn, surface, [&] {
        if (!ms) ms = clock.nsecsElapsed() / 1e6;
    });
    waitUntil([&] { return ms.has_value(); }, 20000);
    host.closeAll();
    return ms;
}

struct SeekRun {
    std::optional<double> ours;
    double target = 0;
};

SeekRun seekOurs(PlayerHost& host, const QString& id) {
    SeekRun run;
    PlayerScreen* screen = host.open(movie(id, QStringLiteral("m3u8")));
    if (!screen) return run;
    MpvVideoSurface* surface = surfaceOf(screen);
    MediaPlayer* player = screen->player();
    if (!surface || !waitUntil([&] { return player->state().position > 1500ms; }, 20000)) {
        host.closeAll();
        return run;
    }
    const MediaTime target = player->state().position + 60s;
    run.target = target.count() / 1e6;
    QElapsedTimer clock;
    QObject::connect(surface, &MpvVideoSurface::frameDrawn, surface, [&] {
        if (!run.ours && player->state().position >= target - 100ms) run.ours = clock.nsecsElapsed() / 1e6;
    });
    clock.start();
    player->seek(target);
    waitUntil([&] { return run.ours.has_value(); }, 20000);
    host.closeAll();
    return run;
}

// Pointer movement over the playing video to the painted bar, `runs` times in one screen.
std::vector<double> overlayShow(PlayerHost& host, const QString& id, int runs) {
    std::vector<double> times;
    PlayerScreen* screen = host.open(movie(id, QStringLiteral("m3u8")));
    if (!screen) return times;
    PlayerControlBar* bar = screen->controlBar();
    if (!waitUntil([&] { return screen->player()->state().position > 500ms; }, 20000)) return times;
    struct PaintWatch : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) painted = true;
            return false;
        }
    } watch;
    bar->bottomBar()->installEventFilter(&watch);
    for (int i = 0; i < runs; ++i) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(bar, &leave);
        spin(150);
        watch.painted = false;
        const QPointF at(bar->width() / 2.0 + i, bar->height() / 2.0);
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton,
                                                         Qt::NoButton, Qt::NoModifier));
        if (waitUntil([&] { return watch.painted; }, 2000)) {
            // The paint's own work ends with this turn of the event loop.
            QCoreApplication::processEvents();
            times.push_back(clock.nsecsElapsed() / 1e6);
        }
    }
    host.closeAll();
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/qv-bench-player-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    qvbench::applyAppHeapSettings();
    QApplication app(argc, argv);
    MpvMediaPlayer::initializeFacility();
    if (!MpvVideoSurface::platformSupported()) {
        std::fprintf(stderr, "qv-bench-player needs a display: run it under xvfb-run\n");
        return 2;
    }
    Standin standin;
    if (standin.base().isEmpty()) {
        std::fprintf(stderr, "qv-bench-player: the stand-in services did not start\n");
        return 1;
    }
    const int runs = qEnvironmentVariableIntValue("QV_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("QV_BENCH_RUNS") : 7;
    PlayerHost host;
    int failures = 0;

    // Ours opens "<base>/movie/u/p/<id>.m3u8".
    globals().serverBaseUrl = standin.base();
    globals().serverUsername = QStringLiteral("u");
    globals().serverPassword = QStringLiteral("p");
    std::vector<double> oursOpen, mpvOpen, oursSeek, mpvSeek;
    for (int i = 0; i < runs; ++i) {
        if (auto ms = openOurs(host, QStringLiteral("600s-open-ours-%1").arg(i))) oursOpen.push_back(*ms);
        else ++failures;
        if (auto ms = mpvFirstFrame(standin.base() + QStringLiteral("/movie/u/p/600s-open-mpv-%1.m3u8").arg(i)))
            mpvOpen.push_back(*ms);
        else ++failures;

        const SeekRun seek = seekOurs(host, QStringLiteral("600s-ours-%1").arg(i));
        if (seek.ours) oursSeek.push_back(*seek.ours);
        else ++failures;
        const double target = seek.target > 0 ? seek.target : 61.5;
        if (auto ms = mpvFirstFrame(standin.base() + QStringLiteral("/movie/u/p/600s-mpv-%1.m3u8").arg(i), target))
            mpvSeek.push_back(*ms);
        else ++failures;
    }
    const std::vector<double> overlay = overlayShow(host, QStringLiteral("600s-overlay"), std::max(runs, 15));
    if (overlay.empty()) ++failures;

    const double open = qvbench::median(oursOpen), mpvOpenMs = qvbench::median(mpvOpen);
    const double seek = qvbench::median(oursSeek), mpvSeekMs = qvbench::median(mpvSeek);
    qvbench::figure("open_to_first_frame", open, "ms");
    qvbench::figure("mpv_first_frame", mpvOpenMs, "ms");
    if (mpvOpenMs > 0) qvbench::figure("open_ratio", open / mpvOpenMs, "x");
    qvbench::figure("seek_to_frame", seek, "ms");
    qvbench::figure("mpv_seek_to_frame", mpvSeekMs, "ms");
    if (mpvSeekMs > 0) qvbench::figure("seek_ratio", seek / mpvSeekMs, "x");
    qvbench::figure("overlay_show", qvbench::median(overlay), "ms");
    if (failures) std::fprintf(stderr, "qv-bench-player: %d runs without a result\n", failures);
    return failures ? 1 : 0;
}
