// The video view drawing real frames with libmpv's OpenGL renderer (needs a display: xvfb-run).
#include "media_standin.h"

#include "platform/media/mpv_library.h"
#include "platform/media/mpv_media_player.h"
#include "platform/media/mpv_video_surface.h"
#include "platform/media/video_view.h"
#include "support/test_support.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>

using namespace std::chrono_literals;

namespace {

// Yields null when the view's surface widget is not an MpvVideoSurface, so waitForFrames returns
// false instead of spying on a missing object.
MpvVideoSurface* glSurface(VideoView& view) { return qobject_cast<MpvVideoSurface*>(view.surface()->widget()); }

// The test picture is colour bars and a moving pattern: a drawn frame is mostly bright and
// has several distinct colours; a black or blank view has neither.
bool showsTestPicture(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    int bright = 0, samples = 0;
    std::set<int> hues;
    // One pixel is sampled per 8×8 block, 4 px in from its corner; a 640×360 view gives 80 × 45 =
    // 3600 samples.
    for (int y = 4; y < image.height(); y += 8) {
        for (int x = 4; x < image.width(); x += 8) {
            const QColor c = image.pixelColor(x, y);
            ++samples;
            if (c.value() > 60) ++bright;
            // Only saturated and bright pixels count as colour; hslHue()/30 puts the hue into one
            // of twelve 30-degree bins, so two shades of one bar land in the same bin.
            if (c.saturation() > 120 && c.value() > 60) hues.insert(c.hslHue() / 30);
        }
    }
    // With 3600 samples, more than 1200 must be bright and at least three hue bins must appear; an
    // empty grab has no samples and fails.
    return samples && bright > samples / 3 && hues.size() >= 3;
}

// A 640×360 top-level window whose only child is the view, with no margins, so a grab of the view
// covers the whole picture; `at` lets a second window sit beside the first.
struct Window {
    QWidget window;
    VideoView* view;
    Window(MediaPlayer* player, QPoint at = {0, 0}) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new VideoView(player);
        layout->addWidget(view);
        window.setGeometry(QRect(at, QSize(640, 360)));
    }
};

// Each test gets its own MpvMediaPlayer with audioOutput set to "null", and opens its media from
// the shared MediaStandin.
class MediaVideoDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops the test before any player is made when MediaStandin read no base URL, since every
        // test here opens media from it.
        ASSERT_FALSE(MediaStandin::shared().base().isEmpty());
        MediaPlayerConfiguration config;
        config.audioOutput = QStringLiteral("null");
        player = std::make_unique<MpvMediaPlayer>(config);
        ASSERT_TRUE(player->isValid());
    }
    void open() {
        player->open(Media{MediaStandin::shared().url(QStringLiteral("/live/user/pass/8.ts")),
                           {{QStringLiteral("http-user-agent"), QStringLiteral("Quorvia Player")}}});
    }
    // The spy is created inside the call, so only frames drawn after it count: the default of 3
    // means three fresh frameDrawn signals within 10 s, not earlier ones.
    static bool waitForFrames(VideoView& view, int frames = 3) {
        MpvVideoSurface* surface = glSurface(view);
        if (!surface) return false;
        QSignalSpy drawn(surface, &MpvVideoSurface::frameDrawn);
        return qvtest::waitUntil([&] { return drawn.count() >= frames; }, 10000);
    }
    // Held in a unique_ptr so a test can destroy the player while its view still exists.
    std::unique_ptr<MpvMediaPlayer> player;
};

}  // namespace

TEST_F(MediaVideoDisplay, DrawsRealFramesOfTheTestPicture) {
    Window w(player.get());
    w.window.show();
    ASSERT_NE(glSurface(*w.view), nullptr) << "a display platform gets the OpenGL surface";
    open();
    ASSERT_TRUE(waitForFrames(*w.view));
    EXPECT_TRUE(showsTestPicture(w.view));
    // The picture moves.
    const QImage first = w.view->grab().toImage();
    ASSERT_TRUE(waitForFrames(*w.view, 10));
    EXPECT_NE(w.view->grab().toImage(), first);
}

TEST_F(MediaVideoDisplay, AMediaOpenedBeforeTheViewIsShownAppearsWhenItIs) {
    Window w(player.get());
    open();
    // Playback passes 500 ms while the window has never been shown, so the player has been running
    // with no surface drawing it.
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().position > 500ms; }, 10000));
    w.window.show();
    ASSERT_TRUE(waitForFrames(*w.view));
    EXPECT_TRUE(showsTestPicture(w.view));
}

TEST_F(MediaVideoDisplay, ThePictureMovesToTheNewestViewAndBack) {
    Window a(player.get());
    a.window.show();
    open();
    ASSERT_TRUE(waitForFrames(*a.view));

    // The second window is placed at x 660, beside the first, and is the newest view of the
    // player.
    auto b = std::make_unique<Window>(player.get(), QPoint(660, 0));
    b->window.show();
    ASSERT_TRUE(waitForFrames(*b->view));
    EXPECT_TRUE(showsTestPicture(b->view));
    EXPECT_TRUE(glSurface(*b->view)->showsPicture());
    // Only one surface shows the picture at a time: the newest view takes it from the older one.
    EXPECT_FALSE(glSurface(*a.view)->showsPicture());

    // Destroying the newer window must hand the picture back to the first view, which then draws
    // fresh frames.
    b.reset();
    ASSERT_TRUE(waitForFrames(*a.view));
    EXPECT_TRUE(glSurface(*a.view)->showsPicture());
    EXPECT_TRUE(showsTestPicture(a.view));
}

TEST_F(MediaVideoDisplay, FullScreenPageKeepsThePicture) {
    Window w(player.get());
    w.window.resize(800, 450);
    w.window.show();
    open();
    ASSERT_TRUE(waitForFrames(*w.view));
    // Entering full screen moves the view into a page, and frames must keep arriving after the
    // move.
    w.view->enterFullScreen();
    ASSERT_TRUE(waitForFrames(*w.view));
    EXPECT_TRUE(showsTestPicture(w.view));
    w.view->exitFullScreen();
    ASSERT_TRUE(waitForFrames(*w.view));
    EXPECT_TRUE(showsTestPicture(w.view));
}

TEST_F(MediaVideoDisplay, DisposingWithARedrawPendingIsSafe) {
    Window w(player.get());
    w.window.show();
    open();
    ASSERT_TRUE(waitForFrames(*w.view));
    MpvVideoSurface* surface = glSurface(*w.view);
    // Queues a repaint that only runs once the event loop spins, which is after dispose() has run.
    surface->update();
    player->dispose();
    // Lets the pending redraw run against a disposed player; the surface must then show no
    // picture.
    qvtest::spin(300);
    EXPECT_FALSE(surface->showsPicture());
    EXPECT_FALSE(showsTestPicture(w.view));

    // The player object itself may go before its view.
    player.reset();
    // With the player object gone, an update and a resize still send paint and resize events to
    // the surface.
    surface->update();
    w.window.resize(500, 300);
    qvtest::spin(100);
    EXPECT_FALSE(showsTestPicture(w.view));
}

namespace {
// Counts and slows libmpv's render-context calls for one test, through the loaded entry points.
struct RenderContextCalls {
    // The wrappers are capture-less lambdas turned into plain function pointers, so they can reach
    // the counters and the saved originals only through statics.
    static inline std::atomic<int> created{0};
    static inline std::atomic<QThread*> freedOn{nullptr};
    static inline decltype(&::mpv_render_context_create) create = nullptr;
    static inline decltype(&::mpv_render_context_free) free = nullptr;
    // Writes through MpvLibrary::get(), so the wrapped entry points apply to every user of the
    // library until the destructor restores them.
    MpvLibrary* library = const_cast<MpvLibrary*>(MpvLibrary::get());
    // Resets the counters and saves the original entry points before installing the wrappers; the
    // destructor writes the saved ones back.
    RenderContextCalls() {
        created = 0;
        freedOn = nullptr;
        create = library->renderContextCreate;
        free = library->renderContextFree;
        library->renderContextCreate = [](mpv_render_context** made, mpv_handle* handle, mpv_render_param* params) {
            ++created;
            return create(made, handle, params);
        };
        // As slow as a core that is busy opening a stream when asked to stop its video output.
        library->renderContextFree = [](mpv_render_context* context) {
            // Records the calling thread so the test can tell where the free ran; the 300 ms sleep
            // would show up as a UI stall if it ran there.
            freedOn = QThread::currentThread();
            QThread::msleep(300);
            free(context);
        };
    }
    ~RenderContextCalls() {
        library->renderContextCreate = create;
        library->renderContextFree = free;
    }
};
}  // namespace

// Freeing a render context waits until the core has stopped its video output; dispose() leaves
// that wait to another thread, and the view goes black at once.
TEST_F(MediaVideoDisplay, DisposeFreesTheRenderContextOffTheUiThread) {
    Window w(player.get());
    w.window.show();
    open();
    ASSERT_TRUE(waitForFrames(*w.view));
    // Waits for releases left by earlier players to finish, so the count checked after dispose()
    // belongs to this player alone.
    ASSERT_TRUE(qvtest::waitUntil([] { return MpvMediaPlayer::releasesInProgress() == 0; }, 20000));
    // Installed after frames appear, so the wrapped free that runs is the one dispose() causes.
    RenderContextCalls calls;
    player->dispose();
    // The 300 ms sleep in the wrapped free keeps exactly this one release running when dispose()
    // returns.
    EXPECT_EQ(MpvMediaPlayer::releasesInProgress(), 1) << "the release goes on after dispose() returned";
    qvtest::spin(100);
    // After 100 ms, well inside the 300 ms free, the view already shows no picture.
    EXPECT_FALSE(showsTestPicture(w.view));
    ASSERT_TRUE(qvtest::waitUntil([] { return MpvMediaPlayer::releasesInProgress() == 0; }, 20000));
    ASSERT_NE(RenderContextCalls::freedOn.load(), nullptr);
    EXPECT_NE(RenderContextCalls::freedOn.load(), QThread::currentThread());
}

// Views of one window share their GL objects: the picture passes between them (a preview and
// its full-screen page) without a new render context, and without freeing one.
TEST_F(MediaVideoDisplay, ThePicturePassesBetweenViewsOfOneWindowWithOneRenderContext) {
    // Installed before the first view exists, so its one render context is counted.
    RenderContextCalls calls;
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* first = new VideoView(player.get());
    layout->addWidget(first);
    window.resize(1000, 300);
    window.show();
    open();
    ASSERT_TRUE(waitForFrames(*first));
    // Added to the layout of an already shown window, so the second view appears in the same
    // window as the first.
    auto* second = new VideoView(player.get());
    layout->addWidget(second);
    ASSERT_TRUE(waitForFrames(*second));
    EXPECT_TRUE(glSurface(*second)->showsPicture());
    EXPECT_FALSE(glSurface(*first)->showsPicture());
    EXPECT_TRUE(showsTestPicture(second));
    delete second;
    ASSERT_TRUE(waitForFrames(*first));
    EXPECT_TRUE(showsTestPicture(first));
    // Exactly one create and no free at all: freedOn stays null only if the wrapped free was never
    // called.
    EXPECT_EQ(RenderContextCalls::created.load(), 1);
    EXPECT_EQ(RenderContextCalls::freedOn.load(), nullptr);
}
