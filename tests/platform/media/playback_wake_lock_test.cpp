// What the video views do for the display: awake while a player of theirs plays, released
// however it stops, and a window sent to the background pauses what plays in it. Fake players
// in plain windows, the screen saver faked.
#include "platform/media/fake_media_player.h"
#include "platform/media/video_view.h"
#include "support/fake_display_awake.h"
#include "support/test_support.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The players' pause comes with no event: the lock reads them once a second.
constexpr int kNoticeMs = 3000;

struct Window {
    Window() {
        widget = std::make_unique<QWidget>();
        widget->resize(640, 360);
        new QVBoxLayout(widget.get());
    }
    VideoView* addView(FakeMediaPlayer* player) {
        auto* view = new VideoView(player);
        widget->layout()->addWidget(view);
        return view;
    }
    void show() {
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }
    std::unique_ptr<QWidget> widget;
};

void play(FakeMediaPlayer& player) { player.open(Media{QStringLiteral("http://media.example/a.mp4"), {}}); }

bool heldBecomes(const qvtest::FakeDisplayAwake& awake, bool held) {
    return qvtest::waitUntil([&] { return awake.isHeld() == held; }, kNoticeMs);
}

TEST(PlaybackWakeLock, HeldWhilePlayingAndReleasedHoweverPlaybackStops) {
    struct Case {
        const char* name;
        std::function<void(Window&, FakeMediaPlayer&, QPointer<VideoView>&)> stop;
    };
    const Case cases[] = {
        {"paused", [](Window&, FakeMediaPlayer& p, QPointer<VideoView>&) { p.pause(); }},
        {"ended", [](Window&, FakeMediaPlayer& p, QPointer<VideoView>&) { p.sendCompleted(true); }},
        {"disposed", [](Window&, FakeMediaPlayer& p, QPointer<VideoView>&) { p.dispose(); }},
        {"view gone", [](Window&, FakeMediaPlayer&, QPointer<VideoView>& v) { delete v.data(); }},
        {"window closed", [](Window& w, FakeMediaPlayer&, QPointer<VideoView>&) { w.widget->close(); }},
        {"window gone", [](Window& w, FakeMediaPlayer&, QPointer<VideoView>&) { w.widget.reset(); }},
        {"window minimised", [](Window& w, FakeMediaPlayer&, QPointer<VideoView>&) { w.widget->showMinimized(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::FakeDisplayAwake awake;
        FakeMediaPlayer player;
        Window window;
        QPointer<VideoView> view = window.addView(&player);
        window.show();
        qvtest::spin(50);
        EXPECT_FALSE(awake.isHeld()) << "held before anything plays";
        play(player);
        player.sendPosition(MediaTime{1000000});
        ASSERT_TRUE(heldBecomes(awake, true));
        c.stop(window, player, view);
        EXPECT_TRUE(heldBecomes(awake, false));
        qvtest::spin(100);
        EXPECT_EQ(awake.changes, (QStringList{QStringLiteral("hold"), QStringLiteral("release")}));
    }
}

TEST(PlaybackWakeLock, HeldWhileAnyViewPlays) {
    qvtest::FakeDisplayAwake awake;
    FakeMediaPlayer first, second;
    Window window;
    window.addView(&first);
    window.addView(&second);
    window.show();
    play(first);
    play(second);
    ASSERT_TRUE(heldBecomes(awake, true));
    first.pause();
    qvtest::spin(1100);
    EXPECT_TRUE(awake.isHeld());
    second.sendCompleted(true);
    EXPECT_TRUE(heldBecomes(awake, false));
    // Playing again holds again.
    first.play();
    EXPECT_TRUE(heldBecomes(awake, true));
    EXPECT_EQ(awake.changes, (QStringList{QStringLiteral("hold"), QStringLiteral("release"), QStringLiteral("hold")}));
}

// The background pauses what plays in that window and says so; nothing plays again on its own
// when the window comes back, and a player already paused, or in another window, is left be.
TEST(PlaybackWakeLock, TheBackgroundPausesThePlayersOfItsWindowAndNothingResumesThem) {
    struct Case {
        const char* name;
        std::function<void(QWidget&)> away, back;
    };
    const Case cases[] = {
        {"minimised", [](QWidget& w) { w.showMinimized(); }, [](QWidget& w) { w.showNormal(); }},
        {"hidden", [](QWidget& w) { w.hide(); }, [](QWidget& w) { w.show(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::FakeDisplayAwake awake;
        FakeMediaPlayer playing, paused, elsewhere;
        Window window, other;
        VideoView* playingView = window.addView(&playing);
        VideoView* pausedView = window.addView(&paused);
        other.addView(&elsewhere);
        window.show();
        other.show();
        play(playing);
        play(paused);
        paused.pause();
        play(elsewhere);
        ASSERT_TRUE(heldBecomes(awake, true));
        for (FakeMediaPlayer* p : {&playing, &paused, &elsewhere}) p->calls.clear();
        QSignalSpy playingSaid(playingView, &VideoView::pausedInBackground);
        QSignalSpy pausedSaid(pausedView, &VideoView::pausedInBackground);

        c.away(*window.widget);
        ASSERT_TRUE(qvtest::waitUntil([&] { return playingSaid.count() == 1; }, kNoticeMs));
        EXPECT_EQ(playing.calls, QStringList{QStringLiteral("pause")});
        EXPECT_FALSE(playing.state().playing);
        EXPECT_TRUE(paused.calls.isEmpty());
        EXPECT_EQ(pausedSaid.count(), 0);
        EXPECT_TRUE(elsewhere.calls.isEmpty());
        EXPECT_TRUE(elsewhere.state().playing);
        // The other window still plays.
        EXPECT_TRUE(awake.isHeld());

        c.back(*window.widget);
        qvtest::spin(1100);
        EXPECT_EQ(playing.calls, QStringList{QStringLiteral("pause")});
        EXPECT_TRUE(paused.calls.isEmpty());
        EXPECT_EQ(playingSaid.count(), 1);
        elsewhere.pause();
        EXPECT_TRUE(heldBecomes(awake, false));
    }
}

// Picture-in-picture puts the window in front of the others: a change of its flags hides and
// shows it again at once, which is no trip to the background.
TEST(PlaybackWakeLock, AlwaysOnTopIsNotTheBackground) {
    qvtest::FakeDisplayAwake awake;
    FakeMediaPlayer player;
    Window window;
    QSignalSpy said(window.addView(&player), &VideoView::pausedInBackground);
    window.show();
    play(player);
    ASSERT_TRUE(heldBecomes(awake, true));
    player.calls.clear();
    for (const bool onTop : {true, false}) {
        window.widget->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        window.widget->show();
        qvtest::spin(200);
    }
    EXPECT_TRUE(player.calls.isEmpty());
    EXPECT_EQ(said.count(), 0);
    EXPECT_TRUE(awake.isHeld());
    EXPECT_EQ(awake.changes, QStringList{QStringLiteral("hold")});
}

}  // namespace
