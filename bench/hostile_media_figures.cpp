// What hostile pictures and streams cost the player, against the stand-in's hostile routes.
//
// Part of qv-bench-hostile. Runs offscreen (QT_QPA_PLATFORM=offscreen), where the released
// player has no picture surface, or under a display, where it also frees a real render context
// on the UI thread:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/qv-bench-hostile
// Under Xvfb every repaint of the OpenGL view is software rendering (llvmpipe), and the
// view's repaint after the release is counted in dispose_ui_stall.
//
// Figures (each the median of QV_BENCH_RUNS fresh processes, default 5):
//   picture_endless_peak   MB of peak resident memory above idle while an endless picture
//                          is fetched and refused
//   pictures_large_peak    MB above idle while 8 tiles of 200 x 300 show 8 different
//                          5,500 x 5,500 PNGs fetched in parallel, until all are drawn
//   huge_frame_peak        MB above idle while a player opens a raw stream declaring
//                          16,000 x 16,000 frames, until it reads as failed
//   dispose_ui_stall       ms, the longest the UI thread went without turning its event loop
//                          from a player's dispose() to 1 s later, the player being still busy
//                          opening an HLS master playlist of 5,000 variants
//   dispose_call           ms, the dispose() call alone (render context freed, core handed
//                          to the release worker)
//   loading_ui_stall       ms, the same measure over the second before dispose(), while the
//                          playlist loads: what the machine itself adds
// "Idle" is the process's resident memory just before the step, with everything the step
// needs already made (the picture loader, its first small picture, the player); the peak is
// the memory map's high-water mark, reset at that moment.
#include "hostile_media_figures.h"

#include "bench_support.h"

#include "platform/media/mpv_media_player.h"
#include "platform/media/video_view.h"
#include "platform/net/image_loader.h"
#include "platform/net/network_image.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void spin(int ms) {
    waitUntil([] { return false; }, ms);
}

// From here on the high-water mark counts anew (Linux: "5" to clear_refs).
bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The project's stand-in services, stopped when the benchmark ends.
class Standin {
public:
    Standin() {
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(python, {qvbench::sourceDir() + QStringLiteral("/tools/standin/standin.py"), QStringLiteral("--port"),
                                QStringLiteral("0"), QStringLiteral("--quiet"), QStringLiteral("--time-limit"),
                                QStringLiteral("1800")});
        QByteArray out;
        waitUntil(
            [&] {
                process_.waitForReadyRead(20);
                out += process_.readAllStandardOutput();
                return out.contains('\n') || process_.state() == QProcess::NotRunning;
            },
            120000);
        const QByteArray line = out.left(out.indexOf('\n')).trimmed();
        if (line.startsWith("listening ")) base_ = QString::fromUtf8(line.mid(10));
    }
    ~Standin() {
        process_.kill();
        process_.waitForFinished(3000);
    }
    QString base() const { return base_; }

private:
    QProcess process_;
    QString base_;
};

// The loader with a fresh disk cache and the network stack warmed up by one small picture.
struct Loader {
    QTemporaryDir cache;
    explicit Loader(const QString& base) {
        ImageLoader::instance().setCacheDirectory(cache.path());
        bool done = false;
        QObject context;
        ImageLoader::instance().load(base + QStringLiteral("/t/p/w185/warm.png"), &context,
                                     [&](const QImage&) { done = true; });
        waitUntil([&] { return done; }, 10000);
        ImageLoader::instance().clearMemory();
    }
};

std::optional<double> endlessPicture(const QString& base) {
    Loader loader(base);
    spin(200);
    const double idle = qvbench::currentMemoryMb();
    if (!resetPeak()) return std::nullopt;
    std::optional<QImage> got;
    QObject context;
    ImageLoader::instance().load(base + QStringLiteral("/hostile/endless.png"), &context,
                                 [&](const QImage& image) { got = image; });
    if (!waitUntil([&] { return got.has_value(); }, 60000) || !got->isNull()) return std::nullopt;
    spin(300);
    return qvbench::peakMemoryMb() - idle;
}

std::optional<double> largePictures(const QString& base) {
    Loader loader(base);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    grid->setSpacing(8);
    QList<NetworkImage*> tiles;
    for (int i = 0; i < 8; ++i) {
        auto* tile = new NetworkImage;
        tile->setFixedSize(200, 300);
        grid->addWidget(tile, i / 4, i % 4);
        tiles.append(tile);
    }
    window.show();
    spin(300);
    const double idle = qvbench::currentMemoryMb();
    if (!resetPeak()) return std::nullopt;
    const QString run = QString::number(QCoreApplication::applicationPid());
    for (int i = 0; i < tiles.size(); ++i)
        tiles[i]->setUrl(base + QStringLiteral("/hostile/poster/%1-%2.png?w=5500&h=5500").arg(run).arg(i));
    const bool all = waitUntil(
        [&] {
            for (NetworkImage* tile : tiles)
                if (tile->state() != NetworkImage::State::loaded) return false;
            return true;
        },
        60000);
    if (!all) return std::nullopt;
    window.grab();  // every tile drawn
    spin(200);
    return qvbench::peakMemoryMb() - idle;
}

std::unique_ptr<MpvMediaPlayer> headlessPlayer() {
    MediaPlayerConfiguration config;
    config.videoOutput = QStringLiteral("null");
    config.audioOutput = QStringLiteral("null");
    return std::make_unique<MpvMediaPlayer>(config);
}

std::optional<double> hugeFrames(const QString& base) {
    auto player = headlessPlayer();
    if (!player->isValid()) return std::nullopt;
    spin(500);
    const double idle = qvbench::currentMemoryMb();
    if (!resetPeak()) return std::nullopt;
    player->open(Media{base + QStringLiteral("/hostile/huge.y4m?w=16000&h=16000"), {}});
    // Failed: neither playing nor buffering once the open is over.
    spin(500);
    if (!waitUntil([&] { return !player->state().playing && !player->state().buffering; }, 60000)) return std::nullopt;
    spin(500);
    const double peak = qvbench::peakMemoryMb() - idle;
    player->dispose();
    return peak;
}

// The longest gap between two turns of the event loop while armed.
class StallMonitor : public QObject {
public:
    StallMonitor() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (armed_) worst_ = std::max(worst_, since_.nsecsElapsed() / 1e6);
            since_.restart();
        });
        since_.start();
        timer_.start();
    }
    void arm() {
        worst_ = 0;
        since_.restart();
        armed_ = true;
    }
    double worst() const { return worst_; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    bool armed_ = false;
    double worst_ = 0;
};

struct DisposeFigures {
    double loading;  // the worst turn in the second before dispose(): what the machine adds
    double stall;
    double call;
};

std::optional<DisposeFigures> disposeStall(const QString& base) {
    MediaPlayerConfiguration config;
    config.audioOutput = QStringLiteral("null");
    const bool display = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!display) config.videoOutput = QStringLiteral("null");
    MpvMediaPlayer player(config);
    if (!player.isValid()) return std::nullopt;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VideoView(&player));
    window.resize(640, 360);
    window.show();
    spin(500);
    player.open(Media{base + QStringLiteral("/hostile/variants/5000.m3u8"), {}});
    spin(1500);
    if (!player.state().playing) return std::nullopt;  // must still be opening
    StallMonitor monitor;
    spin(50);
    monitor.arm();
    spin(1000);
    const double loading = monitor.worst();
    // The dispose() call itself stalls the turn it runs in: the monitor sees that gap too.
    monitor.arm();
    QElapsedTimer call;
    call.start();
    player.dispose();
    const double callMs = call.nsecsElapsed() / 1e6;
    spin(1000);
    const double worst = monitor.worst();
    waitUntil([] { return MpvMediaPlayer::releasesInProgress() == 0; }, 30000);
    return DisposeFigures{loading, worst, callMs};
}

// Prints "<figure> <value>" lines for one step.
int runOne(const QString& step, const QString& base) {
    QList<QPair<const char*, std::optional<double>>> values;
    if (step == QLatin1String("endless")) {
        values = {{"picture_endless_peak", endlessPicture(base)}};
    } else if (step == QLatin1String("large")) {
        values = {{"pictures_large_peak", largePictures(base)}};
    } else if (step == QLatin1String("huge")) {
        values = {{"huge_frame_peak", hugeFrames(base)}};
    } else if (step == QLatin1String("dispose")) {
        const auto stall = disposeStall(base);
        if (stall) {
            values = {{"dispose_ui_stall", stall->stall}, {"dispose_call", stall->call},
                      {"loading_ui_stall", stall->loading}};
        }
    }
    if (values.isEmpty()) return 1;
    for (const auto& [name, value] : values) {
        if (!value) return 1;
        std::printf("%s %.3f\n", name, *value);
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int hostileMediaStep(const QString& step, const QString& base) { return runOne(step, base); }

int hostileMediaFigures() {
    Standin standin;
    if (standin.base().isEmpty()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    const int runs = qEnvironmentVariableIntValue("QV_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("QV_BENCH_RUNS") : 5;
    struct Figure {
        const char* name;
        const char* step;
        const char* unit;
    };
    const Figure figures[] = {
        {"picture_endless_peak", "endless", "MB"},
        {"pictures_large_peak", "large", "MB"},
        {"huge_frame_peak", "huge", "MB"},
        {"dispose_ui_stall", "dispose", "ms"},
        {"dispose_call", "dispose", "ms"},
        {"loading_ui_stall", "dispose", "ms"},
    };
    QHash<QString, std::vector<double>> values;
    for (const char* step : {"endless", "large", "huge", "dispose"}) {
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--media-step"), QString::fromLatin1(step), standin.base()});
            if (!child.waitForFinished(180000) || child.exitCode() != 0) {
                std::fprintf(stderr, "%s: run %d failed\n", step, run + 1);
                continue;
            }
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parts = line.trimmed().split(' ');
                if (parts.size() == 2) values[QString::fromLatin1(parts[0])].push_back(parts[1].toDouble());
            }
        }
    }
    int failures = 0;
    for (const Figure& f : figures) {
        const std::vector<double>& got = values.value(QString::fromLatin1(f.name));
        if (got.empty()) {
            ++failures;
            continue;
        }
        std::fprintf(stderr, "%s runs:", f.name);
        for (double v : got) std::fprintf(stderr, " %.1f", v);
        std::fprintf(stderr, "\n");
        qvbench::figure(f.name, qvbench::median(got), f.unit);
    }
    return failures ? 1 : 0;
}
