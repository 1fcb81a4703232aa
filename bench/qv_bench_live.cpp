// The live TV screen over the stand-in's 20,000-channel panel account, in a window under a
// display, with real libmpv (run it under xvfb-run -a -s "-screen 0 1920x1080x24").
//
// Figures, medians of QV_BENCH_RUNS runs (default 7; the category switch takes 20 times as many):
//   category_switch       a click on a category row to the end of the paint of the new channel list
//   category_switch_p99   the same, 99th percentile
//   channel_switch        a click on another channel's row to the first picture of its stream in
//                         the preview
//   mpv_first_frame       the mpv command-line player on the same stream addresses, same run
//                         (from the start of its open to its first presented frame)
//   mpv_switch            the same mpv playing the channel that played before, for as long as
//                         ours did, then told to load the new one (from that command to its
//                         first presented frame): a switch, which closes the stream before,
//                         where mpv_first_frame is an open
//   fullscreen_next       in full screen, a click on the player's Next to the first picture of the
//                         next channel, while the panel answers every guide request 5 s late
//   category_switch_without_preview
//                         category_switch with the auto-play setting off: the preview is a black
//                         box and the window is drawn without OpenGL (for comparison)
//   catchup_grid          a guide reply of 2,000 recordings of one day to the end of the paint of
//                         the catch-up screen's grid (catchup_grid_bench.h)
//
// Inputs are real mouse events on the rows and buttons; a picture counts once the video view has
// presented a frame of the new stream (its size known again after the switch). Each screen
// figure has its own function below; another one (the catch-up grid) adds a function and a line
// in main().
#include "bench_support.h"
#include "catchup_grid_bench.h"

#include "blocs/content/content_bloc.h"
#include "platform/media/mpv_media_player.h"
#include "platform/media/mpv_video_surface.h"
#include "platform/media/video_view.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/panel_address.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_constants.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/category_item.h"
#include "shared/widgets/category_list.h"
#include "views/channels/channels_screen.h"
#include "views/channels/widgets/channel_list.h"
#include "views/channels/widgets/channel_player.h"
#include "views/widgets/player_button.h"
#include "views/widgets/player_control_bar.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>

namespace {

// The live screen's player as the benchmark makes it: its buffer, no sound device (like mpv's).
const QStringList kMpvOptions = {
    QStringLiteral("--keep-open=yes"),           QStringLiteral("--idle=yes"),
    QStringLiteral("--ytdl=no"),                 QStringLiteral("--network-timeout=10"),
    QStringLiteral("--demuxer-max-bytes=67108864"), QStringLiteral("--demuxer-max-back-bytes=67108864"),
    QStringLiteral("--sub-visibility=no"),       QStringLiteral("--hwdec=no"),
    QStringLiteral("--ao=null"),                 QStringLiteral("--gpu-hwdec-interop=no"),
};

// Returns from main() so that the stand-in stops with it.
int fail(const char* what) {
    std::fprintf(stderr, "qv-bench-live: %s\n", what);
    return 1;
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

// A left click as the window system delivers it: press and release on the same spot.
void click(QWidget* target, QPoint at) {
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Notes that a widget has been painted since the last reset.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// The live screen in a window over the stand-in's account, its catalogue loaded.
class LiveBench {
public:
    bool setUp(const QString& base) {
        if (!dir_.isValid()) return false;
        globals().localDataPath = dir_.path();
        auto* storage = new StorageRepository;
        getIt().replaceInstance<StorageRepository>(storage, true);
        getIt().replaceInstance<ContentRepository>(new ContentRepository, true);
        getIt().registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository; });
        getIt().registerLazySingleton<UtilRepository>([] { return new UtilRepository; });
        getIt().replaceInstance<PlayerRepository>(new PlayerRepository, true);
        run(storage->initCoreStorage());
        bool opened = false;
        run([&]() -> QCoro::Task<> { opened = co_await storage->initDataStroage(QStringLiteral("1")); }());
        if (!opened) return false;
        globals().isM3uPlaylist = false;
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(base, QStringLiteral("big"), QStringLiteral("pw"));
        globals().serverBaseUrl = base;
        globals().serverUsername = QStringLiteral("big");
        globals().serverPassword = QStringLiteral("pw");

        bloc_ = new ContentBloc;
        bloc_->loadContents();
        if (!qvbench::waitUntil([&] { return bloc_->state().status == ContentProcessStatus::LOADED; }, 300000)) return false;
        if (bloc_->state().channels.size() != 20000) return false;
        CategoryItem::setCountSource([this] { return bloc_->state().counts; });

        // Sound goes nowhere, as for mpv; the picture path is the player's own.
        ChannelPlayer::setPlayerFactory([](const MediaPlayerConfiguration& configuration) {
            MediaPlayerConfiguration silent = configuration;
            silent.audioOutput = QStringLiteral("null");
            return static_cast<MediaPlayer*>(new MpvMediaPlayer(silent));
        });
        return openScreen(true) && screen_->channels().size() == 20000;
    }

    // The screen in a new window. Without the preview (the auto-play setting off) the window
    // never shows a video view, so it is drawn without OpenGL.
    bool openScreen(bool preview) {
        delete window_;
        getIt().get<StorageRepository>().saveCoreData(QStringLiteral("channel-auto-play"), QLatin1String(preview ? "1" : "0"));
        window_ = new QWidget;
        window_->resize(1600, 900);
        BlocProvider::provide(window_, bloc_);
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(0, 0, 0, 0);
        screen_ = new ChannelsScreen([] {}, window_);
        layout->addWidget(screen_);
        window_->show();
        if (!qvbench::waitUntil([&] { return !screen_->channels().isEmpty() && screen_->channelPlayer(); }, 10000)) return false;
        return !preview || qvbench::waitUntil([&] { return surface() && surface()->showsPicture(); }, 10000);
    }
    ~LiveBench() {
        delete window_;
        ChannelPlayer::setPlayerFactory({});
        CategoryItem::setCountSource({});
        delete bloc_;
    }

    ChannelsScreen* screen() const { return screen_; }
    MpvVideoSurface* surface() const {
        ChannelPlayer* player = screen_->channelPlayer();
        return player ? qobject_cast<MpvVideoSurface*>(player->videoView()->surface()->widget()) : nullptr;
    }

    // From `input` to the end of the next paint of `widget`.
    static double timeToPaint(QWidget* widget, const std::function<void()>& input) {
        PaintWatch watch(widget);
        QElapsedTimer clock;
        clock.start();
        input();
        // Events are handled in turn: once the paint was seen, this returns after it ended.
        while (!watch.painted && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents);
        return clock.nsecsElapsed() / 1e6;
    }

    // From `input` (which opens another stream) to the first presented frame of that stream.
    std::optional<double> timeToNewFrame(const std::function<void()>& input) {
        MpvVideoSurface* view = surface();
        MediaPlayer* player = screen_->player();
        if (!view || !player) return std::nullopt;
        std::optional<double> ms;
        QElapsedTimer clock;
        // Until the new stream started, the player knows no picture size: frames drawn before
        // that belong to the stream that was left.
        const auto connection = QObject::connect(view, &MpvVideoSurface::frameDrawn, view, [&] {
            if (!ms && player->state().width) ms = clock.nsecsElapsed() / 1e6;
        });
        clock.start();
        input();
        qvbench::waitUntil([&] { return ms.has_value(); }, 20000);
        QObject::disconnect(connection);
        return ms;
    }

    static void settle(int ms) { qvbench::waitUntil([] { return false; }, ms); }

private:
    QTemporaryDir dir_;
    ContentBloc* bloc_ = nullptr;
    QWidget* window_ = nullptr;
    ChannelsScreen* screen_ = nullptr;
};

// Category rows in turn (the fixed ones and those whose title would ask for the PIN left out,
// "ALL" now and then): each click shows another list of up to 20,000 channels.
std::vector<double> categorySwitches(LiveBench& bench, int count) {
    CategoryList* list = bench.screen()->categoryList();
    QList<int> rows;
    for (int row = 0; row < bench.screen()->categories().size(); ++row) {
        const CategoryModelPtr& c = bench.screen()->categories()[row];
        if (c->id == QLatin1String("all") || (row >= 3 && !UtilRepository::isAdult(c->title))) rows.append(row);
    }
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const int row = rows[(i * 7) % rows.size()];
        if (row == bench.screen()->selectedCategoryIndex()) continue;
        list->scrollToRow(row);
        LiveBench::settle(20);
        const QPoint at = list->rowRect(row).center();
        times.push_back(LiveBench::timeToPaint(bench.screen()->channelList()->viewport(), [&] { click(list->viewport(), at); }));
        // The list scrolls to its top 50 ms later, animated over 100 ms.
        LiveBench::settle(200);
    }
    return times;
}

// A click on the row of a channel other than the one playing, then the mpv command line on the
// same channel's stream, opened and switched to; the picture has 1.5 s to settle between
// switches.
struct SwitchFigures {
    std::vector<double> ours, mpvOpen, mpvSwitch;
};
SwitchFigures channelSwitches(LiveBench& bench, const QString& base, int count) {
    SwitchFigures figures;
    constexpr int kSettleMs = 1500;
    const auto address = [&](const ChannelModelPtr& channel) { return base + QStringLiteral("/live/big/pw/%1.ts").arg(channel->id); };
    ChannelList* list = bench.screen()->channelList();
    for (int i = 0; i < count; ++i) {
        const int row = 1 + (i % 8);
        list->scrollToRow(0);
        LiveBench::settle(50);
        const ChannelModelPtr channel = list->channelAt(row);
        const ChannelModelPtr before = bench.screen()->currentChannel();
        if (!channel || !before || channel == before) continue;
        const QPoint at = list->rowRect(row).center();
        if (auto ms = bench.timeToNewFrame([&] { click(list->viewport(), at); })) figures.ours.push_back(*ms);
        LiveBench::settle(kSettleMs);
        if (auto ms = qvbench::mpvFirstFrameMs(address(channel), AppConstants::USER_AGENT, kMpvOptions))
            figures.mpvOpen.push_back(*ms);
        if (auto ms = qvbench::mpvSwitchMs(address(before), address(channel), AppConstants::USER_AGENT, kMpvOptions, kSettleMs))
            figures.mpvSwitch.push_back(*ms);
    }
    return figures;
}

// In full screen, the player's Next with its bar shown, as a user presses it.
std::vector<double> fullScreenNexts(LiveBench& bench, int count) {
    ChannelsScreen* screen = bench.screen();
    screen->onPreviewTap();
    LiveBench::settle(1500);
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        PlayerControlBar* bar = screen->channelPlayer()->controlBar();
        if (!bar || !screen->inFullScreen()) break;
        bar->onHover();
        LiveBench::settle(50);
        PlayerButton* next = bar->button(PlayerControlBar::Button::next);
        if (auto ms = bench.timeToNewFrame([&] { click(next, next->rect().center()); })) times.push_back(*ms);
        LiveBench::settle(1500);
    }
    screen->leaveFullScreen();
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::applyAppHeapSettings();
    // mpv's Wayland probe wants a private runtime folder.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/qv-bench-live-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    QApplication app(argc, argv);
    MpvMediaPlayer::initializeFacility();
    if (!MpvVideoSurface::platformSupported()) {
        std::fprintf(stderr, "qv-bench-live needs a display: run it under xvfb-run\n");
        return 2;
    }
    const int runs = std::max(1, qEnvironmentVariableIntValue("QV_BENCH_RUNS") ? qEnvironmentVariableIntValue("QV_BENCH_RUNS") : 7);

    // First, on its own loopback panel and store (it leaves the service locator empty again).
    catchupGridFigure(runs + 2);

    qvbench::Standin standin({QStringLiteral("--panel-account"),
                              QStringLiteral("big:pw:movies=10,series=5,channels=20000,pictures=standin,seed=7")});
    if (standin.base().isEmpty()) return fail("the stand-in services did not start");
    LiveBench bench;
    if (!bench.setUp(standin.base())) return fail("the live screen did not come up with 20,000 channels");
    LiveBench::settle(2000);

    const std::vector<double> categories = categorySwitches(bench, 20 * runs);
    qvbench::figure("category_switch", qvbench::median(categories), "ms");
    qvbench::figure("category_switch_p99", qvbench::percentile(categories, 0.99), "ms");

    const SwitchFigures switches = channelSwitches(bench, standin.base(), runs);
    const std::vector<double>& ours = switches.ours;
    qvbench::figure("channel_switch", qvbench::median(ours), "ms");
    qvbench::figure("mpv_first_frame", qvbench::median(switches.mpvOpen), "ms");
    qvbench::figure("mpv_switch", qvbench::median(switches.mpvSwitch), "ms");

    // Every guide answer comes 5 s late from here on.
    if (!standin.post(QStringLiteral("/_control/panel/fault"), R"({"action": "get_simple_data_table", "delay": 5})"))
        return fail("the stand-in took no fault");
    const std::vector<double> nexts = fullScreenNexts(bench, runs);
    qvbench::figure("fullscreen_next", qvbench::median(nexts), "ms");

    // The category switch again in a window without a video view: what drawing the window
    // through OpenGL (for the preview) adds to every change of the lists.
    if (!bench.openScreen(false)) return fail("the live screen did not come up again");
    LiveBench::settle(1000);
    const std::vector<double> withoutPreview = categorySwitches(bench, 20 * runs);
    qvbench::figure("category_switch_without_preview", qvbench::median(withoutPreview), "ms");

    const int missing = int(runs - ours.size()) + int(runs - switches.mpvOpen.size()) +
                        int(runs - switches.mpvSwitch.size()) + int(runs - nexts.size());
    if (missing > 0) std::fprintf(stderr, "qv-bench-live: %d runs without a first frame\n", missing);
    return missing > 0 ? 1 : 0;
}
