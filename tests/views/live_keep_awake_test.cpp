// The live preview and the display: awake while it plays, and the window's trip to the
// background pauses it until the user plays it again, though the preview otherwise plays by
// itself. Fake players, the screen saver faked.
#include "live_views_support.h"

#include "support/fake_display_awake.h"
#include "views/widgets/player_control_bar.h"

using namespace livetest;

namespace {

using qvtest::FakeDisplayAwake;

class LiveKeepAwakeTest : public LiveViews {};

TEST_F(LiveKeepAwakeTest, ThePreviewHoldsTheDisplayAndStaysPausedAfterTheBackground) {
    FakeDisplayAwake awake;
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    WatchedPlayer* player = livePlayer(screen);
    player->sendPosition(MediaTime{1000000});
    ASSERT_TRUE(qvtest::waitUntil([&] { return awake.isHeld(); }, 3000));

    QWidget* window = screen->window();
    player->calls.clear();
    window->showMinimized();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !player->state().playing; }, 1000));
    EXPECT_EQ(player->calls, QStringList{QStringLiteral("pause")});
    EXPECT_TRUE(qvtest::waitUntil([&] { return !awake.isHeld(); }, 3000));

    window->showNormal();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The stream stands still now: the preview's watchdog must not take it for a broken one.
    PlayerControlBar* bar = screen->channelPlayer()->controlBar();
    ASSERT_NE(bar, nullptr);
    for (int tick = 0; tick < 3; ++tick) bar->runWatchdog();
    qvtest::spin(1100);
    EXPECT_EQ(player->calls, QStringList{QStringLiteral("pause")});
    EXPECT_FALSE(player->state().playing);
    EXPECT_FALSE(awake.isHeld());
    EXPECT_EQ(awake.changes, (QStringList{QStringLiteral("hold"), QStringLiteral("release")}));
}

}  // namespace
