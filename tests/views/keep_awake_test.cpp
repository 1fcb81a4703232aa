// The players and the display: awake while a movie or the live preview plays, asleep again
// once the user pauses or leaves, and a window sent to the background pauses the player for
// good: neither the screen nor its watchdog starts it again, only the user. The screen saver
// is faked; keys go through Qt to the focused widget.
#include "player_views_support.h"

#include "shared/widgets/yes_no_dialog_view.h"
#include "support/fake_display_awake.h"
#include "support/ui_harness.h"

namespace playertest {
namespace {

using qvtest::FakeDisplayAwake;

class KeepAwakeTest : public PlayerViews {
protected:
    void SetUp() override {
        PlayerViews::SetUp();
        QTest::mouseMove(root(), QPoint(-20, -20));
    }
    static void key(int k) {
        qvtest::UiHarness::key(k);
        qvtest::spin(10);
    }
    // The players tell no pause: the display follows within a second or so.
    static bool heldBecomes(const FakeDisplayAwake& awake, bool held) {
        return qvtest::waitUntil([&] { return awake.isHeld() == held; }, 3000);
    }
    // Away and back, as the window manager does it; the window is active again after.
    static void minimiseAndRestore(QWidget* window, const std::function<void()>& whileAway) {
        window->showMinimized();
        whileAway();
        window->showNormal();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // What would start the stream again: an open, a play.
    static QStringList starts(const FakeMediaPlayer& player) {
        QStringList out;
        for (const QString& call : player.calls)
            if (call.startsWith(QLatin1String("open ")) || call == QLatin1String("play") || call == QLatin1String("playOrPause"))
                out.append(call);
        return out;
    }
};

TEST_F(KeepAwakeTest, TheMoviePlayerHoldsTheDisplayWhileItPlaysAndTheBackgroundPausesItForGood) {
    FakeDisplayAwake awake;
    loadMovies();
    PlayerScreen* screen = openPlayer(ContentsType::movie, movie("101"));
    ASSERT_NE(screen, nullptr);
    FakeMediaPlayer& player = *players.last();
    player.mutableState().duration = MediaTime{600000000};
    player.sendPosition(MediaTime{5000000});
    ASSERT_TRUE(heldBecomes(awake, true));

    // The user's pause and play.
    key(Qt::Key_Space);
    EXPECT_TRUE(heldBecomes(awake, false));
    key(Qt::Key_Space);
    EXPECT_TRUE(heldBecomes(awake, true));

    // Minimised: paused at once, shown paused, the display free.
    PlayerControlBar* bar = screen->controlBar();
    minimiseAndRestore(screen->window(), [&] {
        EXPECT_TRUE(qvtest::waitUntil([&] { return !player.state().playing && bar->isPausedOrEnded(); }, 1000));
        EXPECT_TRUE(heldBecomes(awake, false));
    });
    // Back in front it stays paused, whatever its watchdog finds.
    player.calls.clear();
    for (int tick = 0; tick < 3; ++tick) bar->runWatchdog();
    qvtest::spin(1100);
    EXPECT_EQ(starts(player), QStringList());
    EXPECT_FALSE(player.state().playing);
    EXPECT_TRUE(bar->isPausedOrEnded());
    EXPECT_FALSE(awake.isHeld());

    // The user resumes it.
    key(Qt::Key_Space);
    EXPECT_TRUE(player.state().playing);
    EXPECT_FALSE(bar->isPausedOrEnded());
    EXPECT_TRUE(heldBecomes(awake, true));

    // Left with the keys (Escape, Yes): released with the player, which then goes.
    QPointer<FakeMediaPlayer> left(&player);
    key(Qt::Key_Escape);
    ASSERT_TRUE(qvtest::waitUntil([&] { return qobject_cast<YesNoDialogView*>(root()->navigator()->topPage()) != nullptr; }, 2000));
    key(Qt::Key_Return);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !left || left->isDisposed(); }, 2000));
    EXPECT_TRUE(heldBecomes(awake, false));
    EXPECT_EQ(awake.changes, (QStringList{"hold", "release", "hold", "release", "hold", "release"}));
}

TEST_F(KeepAwakeTest, AMovieThatEndsFreesTheDisplay) {
    FakeDisplayAwake awake;
    loadMovies();
    ASSERT_NE(openPlayer(ContentsType::movie, movie("104")), nullptr);
    FakeMediaPlayer& player = *players.last();
    player.mutableState().duration = MediaTime{600000000};
    player.sendPosition(MediaTime{599000000});
    ASSERT_TRUE(heldBecomes(awake, true));
    player.mutableState().position = player.state().duration;
    player.sendCompleted(true);
    EXPECT_TRUE(heldBecomes(awake, false));
}

}  // namespace
}  // namespace playertest
