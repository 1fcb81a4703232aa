// Zap time: from opening a live stream to its first picture on the screen, for our player and
// for the mpv command-line player, on the stand-in's live MPEG-TS and live HLS streams.
//
// Run under a display: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/qv-bench-zap
//
// Method, the same for both, interleaved run by run (QV_BENCH_RUNS, default 7; medians):
// - The same stand-in, a fresh stream address and connection per run, a 640 x 360 window on
//   the same X display, libmpv's OpenGL renderer ("gpu") on Mesa, no audio device (ao=null),
//   no hardware decoding, the same demuxer, cache and network options.
// - Ours: an MpvMediaPlayer with a shown VideoView whose OpenGL surface is up; the clock runs
//   from the open() call to the end of the first paint that drew a frame of the media
//   (QOpenGLWidget::frameSwapped after mpv rendered a present frame).
// - mpv: mpv --vo=gpu --gpu-context=x11egl --force-window=immediate with --msg-time; the
//   clock runs from its log line "Done loading scripts." (initialisation finished, the file's
//   opening starts right after) to "first video frame after restart shown" (the frame was
//   presented). --force-window=immediate makes mpv create its window and GL context before
//   that span, as ours exists before open().
#include "bench_support.h"

#include "platform/media/mpv_media_player.h"
#include "platform/media/mpv_video_surface.h"
#include "platform/media/video_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QVBoxLayout>

#include <clocale>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

const QString kAgent = QStringLiteral("Quorvia Player");
const QStringList kSharedOptions = {
    QStringLiteral("--keep-open=yes"),           QStringLiteral("--idle=yes"),
    QStringLiteral("--ytdl=no"),                 QStringLiteral("--network-timeout=10"),
    QStringLiteral("--demuxer-max-bytes=33554432"), QStringLiteral("--demuxer-max-back-bytes=33554432"),
    QStringLiteral("--sub-visibility=no"),       QStringLiteral("--hwdec=no"),
    QStringLiteral("--ao=null"),                 QStringLiteral("--gpu-hwdec-interop=no"),
};

std::optional<double> zapOurs(const QString& url) {
    MediaPlayerConfiguration config;
    config.audioOutput = QStringLiteral("null");
    MpvMediaPlayer player(config);
    if (!player.isValid()) return std::nullopt;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new VideoView(&player);
    layout->addWidget(view);
    window.resize(640, 360);
    window.show();
    auto* surface = qobject_cast<MpvVideoSurface*>(view->surface()->widget());
    if (!surface || !qvbench::waitUntil([&] { return surface->showsPicture(); }, 5000)) return std::nullopt;
    // Let the switch of libmpv's output to the new surface go through first.
    qvbench::waitUntil([] { return false; }, 200);

    std::optional<double> ms;
    QElapsedTimer clock;
    QObject::connect(surface, &MpvVideoSurface::frameDrawn, surface, [&] {
        if (!ms) ms = clock.nsecsElapsed() / 1e6;
    });
    clock.start();
    player.open(Media{url, {{QStringLiteral("http-user-agent"), kAgent}}});
    qvbench::waitUntil([&] { return ms.has_value(); }, 20000);
    player.dispose();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    // mpv's Wayland probe wants a private runtime folder.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/qv-bench-zap-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    QApplication app(argc, argv);
    MpvMediaPlayer::initializeFacility();
    if (!MpvVideoSurface::platformSupported()) {
        std::fprintf(stderr, "qv-bench-zap needs a display: run it under xvfb-run\n");
        return 2;
    }
    qvbench::Standin standin;
    if (standin.base().isEmpty()) {
        std::fprintf(stderr, "qv-bench-zap: the stand-in services did not start\n");
        return 1;
    }
    const int runs = std::max(1, qEnvironmentVariableIntValue("QV_BENCH_RUNS") ? qEnvironmentVariableIntValue("QV_BENCH_RUNS") : 7);

    struct Stream {
        const char* name;
        const char* extension;
    };
    int failures = 0;
    for (const Stream& stream : {Stream{"ts", "ts"}, Stream{"hls", "m3u8"}}) {
        std::vector<double> ours, theirs;
        for (int i = 0; i < runs; ++i) {
            const QString url = [&](const char* who) {
                return standin.base() + QStringLiteral("/live/bench/zap/%1-%2-%3.%4")
                                            .arg(QLatin1String(who), QLatin1String(stream.name))
                                            .arg(i)
                                            .arg(QLatin1String(stream.extension));
            }("ours");
            if (auto ms = zapOurs(url)) ours.push_back(*ms);
            else ++failures;
            QString mpvUrl = url;
            mpvUrl.replace(QLatin1String("/ours-"), QLatin1String("/mpv-"));
            if (auto ms = qvbench::mpvFirstFrameMs(mpvUrl, kAgent, kSharedOptions)) theirs.push_back(*ms);
            else ++failures;
        }
        const double oursMs = qvbench::median(ours);
        const double theirMs = qvbench::median(theirs);
        qvbench::figure(QStringLiteral("ours_%1").arg(QLatin1String(stream.name)).toLatin1().constData(), oursMs, "ms");
        qvbench::figure(QStringLiteral("mpv_%1").arg(QLatin1String(stream.name)).toLatin1().constData(), theirMs, "ms");
        if (theirMs > 0)
            qvbench::figure(QStringLiteral("ratio_%1").arg(QLatin1String(stream.name)).toLatin1().constData(),
                            oursMs / theirMs, "x");
    }
    if (failures) std::fprintf(stderr, "qv-bench-zap: %d runs without a first frame\n", failures);
    return failures ? 1 : 0;
}
