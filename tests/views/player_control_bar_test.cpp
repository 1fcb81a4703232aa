// The control bar over a fake player, in the application root: keys per kind of player, the
// watchdog's wiring, the marks over the video, the drawer, leaving, picture-in-picture.
#include "player_views_support.h"

#include "platform/media/video_seek_bar.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/side_drawer.h"
#include "views/widgets/channel_info_view.h"
#include "views/widgets/player_button.h"
#include "views/widgets/player_indicator_view.h"
#include "views/widgets/player_settings_drawer.h"
#include "views/widgets/player_status_view.h"
#include "views/widgets/programme_line.h"
#include "shared/widgets/check_item.h"
#include "views/widgets/set_subtitle_widget.h"

namespace playertest {
namespace {

ChannelModelPtr channel(const QString& id = QStringLiteral("8")) {
    auto c = std::make_shared<ChannelModel>();
    c->id = id;
    c->title = QStringLiteral("News 24");
    return c;
}

ContentModelPtr someMovie() {
    auto m = std::make_shared<ContentModel>();
    m->id = QStringLiteral("101");
    m->title = QStringLiteral("First");
    return m;
}

class PlayerControlBarTest : public PlayerViews {};

TEST_F(PlayerControlBarTest, KeysActOnThePlayer) {
    auto p = openBar(ContentsType::movie, someMovie());
    FakeMediaPlayer& player = *p->player;
    player.mutableState().duration = 600s;
    player.mutableState().position = 100s;
    player.calls.clear();

    press(p->bar, Qt::Key_Space);
    EXPECT_TRUE(p->bar->isPausedOrEnded());
    press(p->bar, Qt::Key_Right);
    press(p->bar, Qt::Key_Left);
    EXPECT_EQ(player.calls, (QStringList{"playOrPause", "seek 110000000", "seek 100000000"}));

    // Volume: up to 200 and down to 0, never beyond.
    struct Step {
        double from;
        int key;
        double to;
    };
    for (const Step& s : {Step{195, Qt::Key_Up, 200}, Step{200, Qt::Key_Up, 200}, Step{5, Qt::Key_Down, 0},
                          Step{0, Qt::Key_Down, 0}, Step{100, Qt::Key_Up, 110}}) {
        player.mutableState().volume = s.from;
        player.calls.clear();
        press(p->bar, s.key);
        EXPECT_EQ(player.state().volume, s.to) << s.from;
        EXPECT_EQ(player.calls.size(), s.from == s.to ? 0 : 1) << s.from;
        EXPECT_EQ(p->bar->volumeSlider()->value(), int(s.to));
    }
    // The buttons take the same bounds.
    player.mutableState().volume = 200;
    player.calls.clear();
    p->bar->volumeUp();
    EXPECT_TRUE(player.calls.isEmpty());
}

// A key held down, as a keyboard sends it: the press, its repeats, the release.
void hold(QWidget* target, int key, int repeats) {
    QTest::simulateEvent(target, true, key, Qt::NoModifier, QString(), false);
    for (int i = 0; i < repeats; ++i) {
        QTest::simulateEvent(target, false, key, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(target, true, key, Qt::NoModifier, QString(), true);
    }
    QTest::simulateEvent(target, false, key, Qt::NoModifier, QString(), false);
}

// Holding an arrow scrubs or turns the volume step after step; a held Space is one press.
TEST_F(PlayerControlBarTest, HeldKeys) {
    struct Case {
        int key;
        QStringList calls;
    };
    const Case cases[] = {
        {Qt::Key_Right, {"seek 110000000", "seek 120000000", "seek 130000000", "seek 140000000"}},
        {Qt::Key_Left, {"seek 90000000", "seek 80000000", "seek 70000000", "seek 60000000"}},
        {Qt::Key_Up, {"setVolume 110", "setVolume 120", "setVolume 130", "setVolume 140"}},
        {Qt::Key_Down, {"setVolume 90", "setVolume 80", "setVolume 70", "setVolume 60"}},
        {Qt::Key_Space, {"playOrPause"}},
    };
    auto p = openBar(ContentsType::movie, someMovie());
    FakeMediaPlayer& player = *p->player;
    for (const Case& c : cases) {
        player.mutableState().duration = 600s;
        player.mutableState().position = 100s;
        player.mutableState().volume = 100;
        player.calls.clear();
        hold(p->bar, c.key, 3);
        EXPECT_EQ(player.calls, c.calls) << c.key;
    }
}

TEST_F(PlayerControlBarTest, EscapePerKindAndMode) {
    // A live channel leaves at once.
    auto live = openBar(ContentsType::channel, channel());
    press(live->bar, Qt::Key_Escape);
    EXPECT_EQ(live->backs, 1);
    EXPECT_FALSE(live->bar->stopQuestion().isOpen());
    // ...and that Escape goes no further: the screen around does not take it as an exit.
    EXPECT_FALSE(live->outerKeys.contains(Qt::Key_Escape));
    // Other keys still reach the screens around, as every key does.
    press(live->bar, Qt::Key_Space);
    EXPECT_TRUE(live->outerKeys.contains(Qt::Key_Space));
    closeAll();

    // A movie asks first; No stays, Yes leaves.
    auto film = openBar(ContentsType::movie, someMovie());
    press(film->bar, Qt::Key_Escape);
    ASSERT_TRUE(film->bar->stopQuestion().isOpen());
    EXPECT_EQ(film->backs, 0);
    closeAll();

    // In picture-in-picture mode Escape does nothing and goes no further.
    auto pip = openBar(ContentsType::channel, channel());
    pip->bar->setPictureMode(true);
    press(pip->bar, Qt::Key_Escape);
    EXPECT_EQ(pip->backs, 0);
    EXPECT_TRUE(pip->bar->isPictureMode());
    EXPECT_FALSE(pip->outerKeys.contains(Qt::Key_Escape));
    pip->bar->setPictureMode(false);
    closeAll();

    // In the full-screen page Escape only leaves the page.
    auto full = openBar(ContentsType::movie, someMovie());
    full->view->enterFullScreen();
    ASSERT_TRUE(full->view->isFullScreen());
    full->bar->setFocus();
    press(full->bar, Qt::Key_Escape);
    EXPECT_FALSE(full->view->isFullScreen());
    EXPECT_FALSE(full->bar->stopQuestion().isOpen());
    EXPECT_EQ(full->backs, 0);
}

TEST_F(PlayerControlBarTest, PreviewDrawsOnlyTheMarksAndTakesNoKeysOrTaps) {
    auto p = openBar(ContentsType::channel, channel(), true);
    QTest::mouseMove(p->bar, p->bar->rect().center());
    p->bar->onHover();
    EXPECT_FALSE(p->bar->areControlsShown());
    p->page->setFocus();
    press(p->page, Qt::Key_Space);
    EXPECT_FALSE(p->player->calls.contains("playOrPause"));
    // The tap goes on to the screen around.
    struct PressSpy : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonPress) ++presses;
            return false;
        }
    } spy;
    p->view->installEventFilter(&spy);
    QTest::mouseClick(p->bar, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(spy.presses, 1);
    // The marks still show.
    p->player->mutableState().playing = false;
    for (int i = 0; i < 4; ++i) p->bar->runWatchdog();
    EXPECT_EQ(p->bar->statusView()->mark(), PlaybackInfo::StatusMark::noSignal);
}

TEST_F(PlayerControlBarTest, WatchdogOfEachBarDrivesItsOwnScreen) {
    auto front = openBar(ContentsType::channel, channel());
    auto hidden = openBar(ContentsType::channel, channel(QStringLiteral("9")));
    front->player->mutableState().playing = false;
    hidden->player->mutableState().playing = false;
    // The hidden one gives up; the one in front has all its retries left.
    for (int i = 0; i < 4; ++i) hidden->bar->runWatchdog();
    EXPECT_EQ(hidden->reloads, 3);
    EXPECT_EQ(hidden->bar->playerStatus(), PlayerStatus::error);
    EXPECT_EQ(hidden->bar->statusView()->mark(), PlaybackInfo::StatusMark::noSignal);
    front->bar->runWatchdog();
    EXPECT_EQ(front->reloads, 1);
    EXPECT_TRUE(front->bar->isWatchdogRunning());

    // Held paused by its owner, a stopped player is not reloaded.
    front->bar->setPausedByOwner(true);
    for (int i = 0; i < 10; ++i) front->bar->runWatchdog();
    EXPECT_EQ(front->reloads, 1);
    front->bar->setPausedByOwner(false);
    front->bar->runWatchdog();
    EXPECT_EQ(front->reloads, 2);

    // Another channel starts the count again.
    front->bar->resetWatchdog();
    EXPECT_EQ(front->bar->watchdog().retryCount(), 0);
}

TEST_F(PlayerControlBarTest, MarksOverTheVideo) {
    auto live = openBar(ContentsType::channel, channel());
    live->player->sendBuffering(true);
    EXPECT_EQ(live->bar->statusView()->mark(), PlaybackInfo::StatusMark::spinner);
    EXPECT_NE(live->bar->statusView()->spinner(), nullptr);
    live->player->mutableState().playing = true;
    live->player->mutableState().buffering = false;
    live->player->mutableState().duration = 5s;
    live->bar->runWatchdog();
    EXPECT_EQ(live->bar->statusView()->mark(), PlaybackInfo::StatusMark::none);
    closeAll();

    // A failed movie whose duration was known keeps its last picture.
    auto film = openBar(ContentsType::movie, someMovie());
    film->player->mutableState().playing = false;
    film->player->mutableState().duration = 600s;
    for (int i = 0; i < 5; ++i) film->bar->runWatchdog();
    EXPECT_EQ(film->bar->playerStatus(), PlayerStatus::error);
    EXPECT_EQ(film->bar->statusView()->mark(), PlaybackInfo::StatusMark::none);
}

TEST_F(PlayerControlBarTest, OverlayShowsOnMovementAndHidesOnLeaving) {
    auto p = openBar(ContentsType::movie, someMovie());
    EXPECT_FALSE(p->bar->isOverlayVisible());
    EXPECT_EQ(p->bar->cursor().shape(), Qt::BlankCursor);
    // Movement over a control counts as movement over the video.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p->bar->button(PlayerControlBar::Button::playPause), &move);
    EXPECT_TRUE(p->bar->isOverlayVisible());
    EXPECT_TRUE(p->bar->areControlsShown());
    EXPECT_NE(p->bar->cursor().shape(), Qt::BlankCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(p->bar, &leave);
    EXPECT_FALSE(p->bar->isOverlayVisible());
    EXPECT_FALSE(p->bar->areControlsShown());
    EXPECT_EQ(p->bar->cursor().shape(), Qt::BlankCursor);
}

TEST_F(PlayerControlBarTest, BarsDrawnPerKind) {
    struct Case {
        ContentsType kind;
        bool channelInfo, seekBar, episodes;
    };
    for (const Case& c : {Case{ContentsType::channel, true, false, false}, Case{ContentsType::program, true, true, false},
                          Case{ContentsType::movie, false, true, false}, Case{ContentsType::episod, false, true, true}}) {
        PlayerControlBar::Content content;
        if (c.kind == ContentsType::channel || c.kind == ContentsType::program) content = channel();
        else if (c.kind == ContentsType::movie) content = someMovie();
        else content = std::make_shared<EpisodModel>();
        auto p = openBar(c.kind, content);
        EXPECT_EQ(p->bar->channelInfoView() != nullptr, c.channelInfo) << int(c.kind);
        EXPECT_EQ(p->bar->seekBar() != nullptr, c.seekBar) << int(c.kind);
        EXPECT_EQ(p->bar->button(PlayerControlBar::Button::episodes) != nullptr, c.episodes) << int(c.kind);
        // The title is the item's for movies and episodes only.
        EXPECT_EQ(p->bar->title().isEmpty(), c.kind == ContentsType::channel || c.kind == ContentsType::program);
        closeAll();
    }
}

ProgramModelPtr programme(qint64 start, qint64 stop, const char* base64Title) {
    auto p = std::make_shared<ProgramModel>();
    p->startTimestamp = QString::number(start);
    p->stopTimestamp = QString::number(stop);
    p->title = QString::fromLatin1(base64Title);
    return p;
}

TEST_F(PlayerControlBarTest, LiveInformation) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    auto c = channel();
    // Running for a quarter of an hour of one hour, then the next one.
    c->programs = {programme(now - 900, now + 2700, "TmV3cw=="), programme(now + 2700, now + 6300, "V2VhdGhlcg==")};
    auto p = openBar(ContentsType::channel, c);
    p->player->sendVideoSize(1920, 1080);
    p->player->mutableState().duration = 3s;
    p->bar->runWatchdog();
    ChannelInfoView* info = p->bar->channelInfoView();
    EXPECT_EQ(info->title(), QStringLiteral("News 24"));
    EXPECT_TRUE(info->currentLine()->text().endsWith(QStringLiteral("   News")));
    EXPECT_TRUE(info->currentLine()->showsLiveMark());
    EXPECT_EQ(info->currentLine()->shownVideoSize(), QStringLiteral("1920 x 1080"));
    EXPECT_TRUE(info->nextLine()->text().endsWith(QStringLiteral("   Weather")));
    EXPECT_FALSE(info->nextLine()->showsLiveMark());
    EXPECT_EQ(p->bar->indicatorView()->mode(), PlaybackInfo::Indicator::progress);
    EXPECT_NEAR(p->bar->indicatorView()->share(), 0.25, 0.01);
    closeAll();

    // All ended: nothing running and nothing next; the "Live" mark over a full line.
    auto ended = channel(QStringLiteral("10"));
    ended->programs = {programme(now - 7200, now - 3600, "QQ=="), programme(now - 3600, now - 60, "Qg==")};
    auto q = openBar(ContentsType::channel, ended);
    q->bar->runWatchdog();
    EXPECT_EQ(q->bar->channelInfoView()->currentLine()->programme(), nullptr);
    EXPECT_EQ(q->bar->channelInfoView()->nextLine()->programme(), nullptr);
    q->bar->onHover();
    EXPECT_FALSE(q->bar->channelInfoView()->nextLine()->isVisible());
    EXPECT_EQ(q->bar->indicatorView()->mode(), PlaybackInfo::Indicator::liveMark);
}

TEST_F(PlayerControlBarTest, CatchUpInformationFromTheContentState) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto done = programme(now - 7200, now - 3600, "RWFybGllcg==");
    const auto onNow = programme(now - 600, now + 600, "Tm93");
    content()->updatePrograms({done, onNow});
    content()->selectProgram(0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return content()->state().selectedProgramIndex == 0; }));
    auto p = openBar(ContentsType::program, channel());
    p->player->mutableState().duration = 3600s;
    p->player->mutableState().position = 59s;
    p->bar->runWatchdog();
    EXPECT_EQ(p->bar->infoProgrammes().current, done);
    EXPECT_EQ(p->bar->infoProgrammes().next, onNow);
    // An ended programme has no badge; the catch-up shows positions.
    EXPECT_FALSE(p->bar->channelInfoView()->currentLine()->showsLiveMark());
    EXPECT_EQ(p->bar->indicatorView()->mode(), PlaybackInfo::Indicator::positions);
    EXPECT_EQ(p->bar->indicatorView()->leftText(), QStringLiteral("00 : 59"));
    EXPECT_EQ(p->bar->indicatorView()->rightText(), QStringLiteral("01 : 00 : 00"));
}

TEST_F(PlayerControlBarTest, SettingsDrawer) {
    getIt().get<StorageRepository>().saveCoreData(QStringLiteral("subtitle-size"), QStringLiteral("12"));
    getIt().get<StorageRepository>().saveCoreData(QStringLiteral("pip-position"), QStringLiteral("3"));
    auto p = openBar(ContentsType::movie, someMovie());
    // Stored size below 20 starts at 20; the stored bottom-left corner marks no row.
    EXPECT_EQ(p->bar->subtitleSize(), 20);
    EXPECT_EQ(p->bar->pipAlignment(), 3);
    for (DrawerChoiceRow* row : p->bar->settings()->cornerRows()) EXPECT_FALSE(row->isSelected());

    p->bar->openSettings();
    EXPECT_TRUE(p->bar->settingsDrawer()->isOpen());
    // Speed: the chosen rate goes to the player and closes the drawer.
    p->player->calls.clear();
    p->bar->choosePlayRate(2.0);
    EXPECT_EQ(p->player->calls, QStringList{"setRate 2"});
    EXPECT_FALSE(p->bar->settingsDrawer()->isOpen());
    EXPECT_TRUE(p->bar->settings()->rateRows()[2]->isSelected());
    // Corner: stored as its number.
    p->bar->choosePipCorner(1);
    EXPECT_EQ(getIt().get<StorageRepository>().getCoreData(QStringLiteral("pip-position")), QStringLiteral("1"));
    EXPECT_TRUE(p->bar->settings()->cornerRows()[1]->isSelected());
    // Subtitle size: 20 to 100 in steps of 8, stored as a real number; the drawer stays open.
    AppSlider* slider = p->bar->settings()->subtitleSlider();
    QList<int> reachable;
    for (int v = 0; v <= 120; ++v)
        if (!reachable.contains(slider->snapped(v))) reachable.append(slider->snapped(v));
    EXPECT_EQ(reachable, (QList<int>{20, 28, 36, 44, 52, 60, 68, 76, 84, 92, 100}));
    p->bar->openSettings();
    p->bar->chooseSubtitleSize(36);
    EXPECT_EQ(getIt().get<StorageRepository>().getCoreData(QStringLiteral("subtitle-size")), QStringLiteral("36.0"));
    EXPECT_EQ(p->bar->settings()->subtitleHeading(), QStringLiteral("Subtitle Size (36)"));
    EXPECT_TRUE(p->bar->settingsDrawer()->isOpen());
    // Labels of the speed rows.
    EXPECT_EQ(p->bar->settings()->rateRows()[0]->label(), QStringLiteral("x0.5"));
    EXPECT_EQ(p->bar->settings()->rateRows()[1]->label(), QStringLiteral("x1.0"));
}

TEST_F(PlayerControlBarTest, LeavingIn4to3GivesTheWindowItsSize) {
    auto p = openBar(ContentsType::channel, channel());
    p->bar->chooseAspect(1);
    p->bar->choosePlayRate(0.5);
    p->player->calls.clear();
    press(p->bar, Qt::Key_Escape);
    EXPECT_EQ(window.calls, (QStringList{"managedSize 1300x800", "managedAlignment center"}));
    EXPECT_EQ(p->player->calls, QStringList{"setRate 1"});
    EXPECT_EQ(p->backs, 1);
    closeAll();
    // With 16 : 9 the window stays as it is.
    window.calls.clear();
    auto q = openBar(ContentsType::channel, channel());
    press(q->bar, Qt::Key_Escape);
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(PlayerControlBarTest, PictureInPictureSequences) {
    getIt().get<StorageRepository>().saveCoreData(QStringLiteral("pip-position"), QStringLiteral("2"));
    QList<bool> changes;
    auto p = openBar(ContentsType::movie, someMovie());
    window.maximized = true;
    p->bar->setPictureMode(true);
    // A maximised window is restored before it shrinks.
    EXPECT_EQ(window.calls, (QStringList{"restore", "setMinimumSize 200x150", "setSize 350x220", "setAlignment topLeft",
                                         "setMaximumSize 1200x800", "show", "setTopmost on"}));
    EXPECT_TRUE(p->bar->pictureModeOverlay()->isVisible());
    EXPECT_FALSE(p->bar->areControlsShown());
    EXPECT_FALSE(p->bar->statusView()->isVisible());
    // The small window's button shows with the overlay only.
    EXPECT_FALSE(p->bar->button(PlayerControlBar::Button::pictureOut)->isVisible());
    p->bar->onHover();
    EXPECT_TRUE(p->bar->button(PlayerControlBar::Button::pictureOut)->isVisible());

    // A corner chosen now is for the next time: the small window stays where it is.
    window.calls.clear();
    p->bar->choosePipCorner(1);
    EXPECT_TRUE(window.calls.isEmpty());

    // Leaving gives back the maximised window that was there.
    qvtest::ViewsHarness::click(p->bar->button(PlayerControlBar::Button::pictureOut));
    EXPECT_FALSE(p->bar->isPictureMode());
    EXPECT_EQ(window.calls, (QStringList{"setMinimumSize 1300x800", "setSize 1300x800", "setAlignment center",
                                         "setMaximumSize 1920x1080", "maximize", "show", "setTopmost off"}));

    // A window that was not maximised is not maximised on leaving, on a large display too.
    window.calls.clear();
    window.maximized = false;
    window.large = true;
    window.display = QSize(2560, 1440);
    p->bar->setPictureMode(true);
    EXPECT_EQ(window.calls.first(), QStringLiteral("setMinimumSize 200x150"));
    EXPECT_TRUE(window.calls.contains("setAlignment topRight"));
    window.calls.clear();
    p->bar->setPictureMode(false);
    EXPECT_EQ(window.calls, (QStringList{"setMinimumSize 1590x890", "setSize 1590x890", "setAlignment center",
                                         "setMaximumSize 2560x1440", "show", "setTopmost off"}));
}

TEST_F(PlayerControlBarTest, TrackChooserAppliesTheChosenTrack) {
    auto p = openBar(ContentsType::movie, someMovie());
    p->player->mutableState().tracks.audio.append(MediaTrack{"1", "English", "eng"});
    p->player->mutableState().tracks.audio.append(MediaTrack{"2", "Francais", "fra"});
    p->player->calls.clear();
    p->bar->onHover();
    qvtest::ViewsHarness::click(p->bar->button(PlayerControlBar::Button::audio));
    auto* chooser = harness->topAs<QWidget>();
    ASSERT_NE(chooser, nullptr);
    auto* rows = chooser->findChild<SetSubtitleWidget*>();
    ASSERT_NE(rows, nullptr);
    qvtest::ViewsHarness::click(rows->rows()[3]);
    rows->setSubtitle();
    EXPECT_EQ(p->player->calls, QStringList{"setAudioTrack 2"});
    // Nothing to choose: a toast, no dialog.
    const int depth = root()->navigator()->depth();
    qvtest::ViewsHarness::click(p->bar->button(PlayerControlBar::Button::subtitle));
    EXPECT_EQ(root()->navigator()->depth(), depth);
}

}  // namespace
}  // namespace playertest
