// The movie and episode player over a fake player, in the application root: resume, the
// continue-watching rules, moving on, the end of an item, reload, the page's own choices.
#include "player_views_support.h"

#include "platform/media/video_subtitle_view.h"
#include "views/app.h"
#include "shared/widgets/bottom_sheet.h"
#include "views/contents/widgets/player_episod_item.h"
#include "views/contents/widgets/player_episod_list.h"

#include <QListView>
#include "views/widgets/background_widget.h"
#include "views/widgets/player_button.h"
#include "views/widgets/title_bar_area.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/styled_label.h"
#include "shared/widgets/yes_no_dialog_view.h"

namespace playertest {
namespace {

class PlayerScreenTest : public PlayerViews {
protected:
    StorageRepository& store() { return getIt().get<StorageRepository>(); }
    QString continueMovies() { return store().getStringData(QStringLiteral("continue-watch-movies")); }
    QString continueEpisods() { return store().getStringData(QStringLiteral("continue-watch-episods")); }
    // Lets the state holders finish the events the screen sent.
    static void settle() { qvtest::waitUntil([] { return false; }, 50); }
    static void at(FakeMediaPlayer& player, MediaTime position, MediaTime duration) {
        player.mutableState().duration = duration;
        player.sendPosition(position);
    }
};

TEST_F(PlayerScreenTest, OpensTheItemsStreamWithTheAgent) {
    loadMovies();
    PlayerScreen* screen = openPlayer(ContentsType::movie, movie("102"));
    ASSERT_NE(screen, nullptr);
    FakeMediaPlayer& player = *players.last();
    EXPECT_EQ(player.calls.value(0), QStringLiteral("open http://panel.example/movie/u/p/102.mkv http-user-agent=Quorvia Player"));
    EXPECT_EQ(player.calls.value(1), QStringLiteral("play"));
    EXPECT_EQ(player.calls.value(2), QStringLiteral("setSubtitleTrack auto"));
    // Watched from the start.
    settle();
    EXPECT_TRUE(movie("102")->watched);
    EXPECT_TRUE(store().getStringData(QStringLiteral("watched-movies")).contains(QStringLiteral("102")));
    // Closing the page releases the player at once.
    QPointer<FakeMediaPlayer> released = players.last();
    root()->navigator()->pop();
    ASSERT_FALSE(released.isNull());
    EXPECT_TRUE(released->isDisposed());
}

TEST_F(PlayerScreenTest, ResumeQuestionOncePerItem) {
    loadMovies();
    movie("101")->progress = 0.5;
    movie("102")->progress = 0.2;
    PlayerScreen* screen = openPlayer(ContentsType::movie, movie("101"));
    FakeMediaPlayer& player = *players.last();
    at(player, 1900ms, 7200s);
    EXPECT_FALSE(screen->resumeQuestion().isOpen());
    at(player, 2s, 7200s);
    ASSERT_TRUE(screen->resumeQuestion().isOpen());
    QWidget* dialog = screen->resumeQuestion().page();
    auto* question = qobject_cast<YesNoDialogView*>(dialog) ? qobject_cast<YesNoDialogView*>(dialog)
                                                            : dialog->findChild<YesNoDialogView*>();
    ASSERT_NE(question, nullptr);
    QStringList texts;
    for (const StyledLabel* label : question->findChildren<StyledLabel*>()) texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Resume playback from last position?\n01:00:00"))) << texts.join('|').toStdString();
    player.calls.clear();
    qvtest::ViewsHarness::click(question->yesButton());
    EXPECT_EQ(player.calls, QStringList{"seek 3600000000"});
    // Asked once.
    at(player, 3s, 7200s);
    EXPECT_FALSE(screen->resumeQuestion().isOpen());

    // The neighbour asks for itself; an item without progress never does.
    screen->onSkip(true);
    at(player, 5s, 1000s);
    ASSERT_TRUE(screen->resumeQuestion().isOpen());
    screen->resumeQuestion().close();
    screen->onSkip(true);
    at(player, 5s, 1000s);
    EXPECT_FALSE(screen->resumeQuestion().isOpen());
}

TEST_F(PlayerScreenTest, LeavingKeepsTheContinueWatchingEntry) {
    loadMovies();
    struct Case {
        MediaTime position, duration;
        QString stored;  // the list afterwards, starting from "101-0.90"
    };
    for (const Case& c : {Case{10s, 600s, "101-0.90"}, Case{11s, 42s, "101-0.26"}, Case{12s, 42s, ""},
                          // The duration is not known: the entry stays as it was.
                          Case{300s, 0s, "101-0.90"}}) {
        store().saveStringData(QStringLiteral("continue-watch-movies"), QStringLiteral("101-0.90"));
        PlayerScreen* screen = openPlayer(ContentsType::movie, movie("101"));
        FakeMediaPlayer& player = *players.last();
        at(player, c.position, c.duration);
        screen->controlBar()->goBackAction();
        settle();
        EXPECT_EQ(continueMovies(), c.stored) << c.position.count() << " of " << c.duration.count();
        closeAll();
    }
}

TEST_F(PlayerScreenTest, EpisodesKeepTheirEntryUnderTheSeriesKey) {
    loadSeries(2);
    PlayerScreen* screen = openPlayer(ContentsType::episod, episod(2));
    FakeMediaPlayer& player = *players.last();
    EXPECT_EQ(opened(player), QStringList{"http://panel.example/series/u/p/e3.mkv"});
    settle();
    EXPECT_TRUE(store().getStringData(QStringLiteral("watched-episods")).contains(QStringLiteral("900-e3")));
    at(player, 11s, 42s);
    screen->controlBar()->goBackAction();
    settle();
    // The stored list had one empty item, which the list rules keep.
    EXPECT_EQ(continueEpisods(), QStringLiteral("900:e3-0.26,"));
    closeAll();
    // Near its end an episode is left as it was.
    PlayerScreen* again = openPlayer(ContentsType::episod, episod(2));
    at(*players.last(), 40s, 42s);
    again->controlBar()->goBackAction();
    settle();
    EXPECT_EQ(continueEpisods(), QStringLiteral("900:e3-0.26,"));
}

TEST_F(PlayerScreenTest, MovingToTheNeighbouringMovie) {
    loadMovies();
    PlayerScreen* screen = openPlayer(ContentsType::movie, movie("101"));
    FakeMediaPlayer& player = *players.last();
    // Next skips the movie of the other category.
    at(player, 100s, 1000s);
    screen->controlBar()->onSkip(true);
    settle();
    EXPECT_EQ(screen->itemId(), QStringLiteral("102"));
    EXPECT_EQ(opened(player).last(), QStringLiteral("http://panel.example/movie/u/p/102.mkv"));
    EXPECT_EQ(screen->controlBar()->title(), QStringLiteral("Second"));
    EXPECT_TRUE(continueMovies().startsWith(QStringLiteral("101-0.10")));
    EXPECT_TRUE(movie("102")->watched);
    // The subtitle track is not set again.
    EXPECT_EQ(callsStartingWith(player, "setSubtitleTrack").size(), 1);

    screen->onSkip(false);
    EXPECT_EQ(screen->itemId(), QStringLiteral("101"));
    // At the ends nothing changes but the saved position.
    const int opens = opened(player).size();
    at(player, 200s, 1000s);
    screen->onSkip(false);
    settle();
    EXPECT_EQ(screen->itemId(), QStringLiteral("101"));
    EXPECT_EQ(opened(player).size(), opens);
    EXPECT_TRUE(continueMovies().startsWith(QStringLiteral("101-0.20")));
}

TEST_F(PlayerScreenTest, EpisodeStripChoosesAnEpisode) {
    loadSeries(7);
    PlayerScreen* screen = openPlayer(ContentsType::episod, episod(7));
    FakeMediaPlayer& player = *players.last();
    screen->controlBar()->onHover();
    qvtest::ViewsHarness::click(screen->controlBar()->button(PlayerControlBar::Button::episodes));
    ASSERT_TRUE(screen->controlBar()->episodeStrip().isOpen());
    auto* strip = qobject_cast<PlayerEpisodList*>(screen->controlBar()->episodeStrip().page()->findChild<PlayerEpisodList*>());
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return strip->index() == 7; }));
    // Episode 8 marked and episode 6 at the start of the list.
    EXPECT_EQ(strip->scrollTarget(), 5);
    EXPECT_EQ(strip->count(), 10);
    // The arrows only move the mark; Enter plays the marked episode and closes the strip.
    strip->setFocus();
    press(strip, Qt::Key_Left);
    press(strip, Qt::Key_Left);
    press(strip, Qt::Key_Left);
    EXPECT_EQ(strip->index(), 4);
    EXPECT_EQ(opened(player).size(), 1);
    press(strip, Qt::Key_Return);
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods()->state().selectedEpisodIndex == 4; }));
    EXPECT_EQ(opened(player).last(), QStringLiteral("http://panel.example/series/u/p/e5.mkv"));
    EXPECT_EQ(screen->controlBar()->title(), QStringLiteral("Episode 5"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return !screen->controlBar()->episodeStrip().isOpen(); }, 3000));

    // Escape closes a strip without changing anything.
    screen->controlBar()->selectEpisod();
    auto* second = screen->controlBar()->episodeStrip().page()->findChild<PlayerEpisodList*>();
    ASSERT_NE(second, nullptr);
    second->setFocus();
    press(second, Qt::Key_Escape);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !screen->controlBar()->episodeStrip().isOpen(); }, 3000));
    EXPECT_EQ(opened(player).size(), 2);

    // A position outside the season is ignored.
    screen->onSkip(true, 10);
    screen->onSkip(true, -3);
    EXPECT_EQ(opened(player).size(), 2);
    EXPECT_EQ(screen->itemId(), QStringLiteral("e5"));
}

TEST_F(PlayerScreenTest, StripWithoutASelectedEpisode) {
    loadSeries(-1);
    PlayerScreen* screen = openPlayer(ContentsType::episod, episod(0));
    screen->controlBar()->selectEpisod();
    auto* strip = screen->controlBar()->episodeStrip().page()->findChild<PlayerEpisodList*>();
    ASSERT_NE(strip, nullptr);
    qvtest::waitUntil([] { return false; }, 50);
    EXPECT_EQ(strip->index(), -1);
    strip->setFocus();
    // Enter with no mark only closes; Right marks the first tile.
    press(strip, Qt::Key_Right);
    EXPECT_EQ(strip->index(), 0);
    strip->selectEpisod(2);
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods()->state().selectedEpisodIndex == 2; }));
    EXPECT_EQ(opened(*players.last()).last(), QStringLiteral("http://panel.example/series/u/p/e3.mkv"));
}

TEST_F(PlayerScreenTest, EndOfAnItem) {
    // An episode goes on to the next one...
    loadSeries(0);
    PlayerScreen* screen = openPlayer(ContentsType::episod, episod(0));
    FakeMediaPlayer& player = *players.last();
    at(player, 40s, 42s);
    player.sendCompleted(true);
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods()->state().selectedEpisodIndex == 1; }));
    EXPECT_EQ(opened(player).last(), QStringLiteral("http://panel.example/series/u/p/e2.mkv"));
    EXPECT_FALSE(screen->controlBar()->isPausedOrEnded());
    // libmpv reports the end of the episode before once more right after the open: not this
    // episode's end. (It comes with the position of the one before, before any of its own.)
    player.mutableState().position = 41s;
    player.sendCompleted(true);
    settle();
    EXPECT_EQ(screen->itemId(), QStringLiteral("e2"));
    // ...unless the loop is on: the player repeats the media.
    screen->controlBar()->toggleLoop();
    EXPECT_EQ(callsStartingWith(player, "setPlaylistMode"), QStringList{"setPlaylistMode loop"});
    at(player, 41s, 42s);
    player.sendCompleted(true);
    EXPECT_EQ(screen->itemId(), QStringLiteral("e2"));
    closeAll();

    // A movie shows the play button, and play starts it from the beginning.
    loadMovies();
    store().saveStringData(QStringLiteral("continue-watch-movies"), QStringLiteral("103-0.50"));
    PlayerScreen* film = openPlayer(ContentsType::movie, movie("103"));
    FakeMediaPlayer& filmPlayer = *players.last();
    at(filmPlayer, 600s, 600s);
    filmPlayer.sendCompleted(true);
    settle();
    EXPECT_EQ(continueMovies(), QString());
    EXPECT_TRUE(film->controlBar()->isPausedOrEnded());
    EXPECT_EQ(film->controlBar()->button(PlayerControlBar::Button::playPause)->picture(), QStringLiteral("assets/images/ic_play.png"));
    filmPlayer.calls.clear();
    film->controlBar()->playOrPause();
    EXPECT_EQ(filmPlayer.calls, QStringList{"playOrPause"});
    EXPECT_EQ(film->itemId(), QStringLiteral("103"));
}

// At the end of its category or season there is nothing to move to: the item stays as it was,
// an ended or paused one is not taken for a stream that stopped and reloaded, and the panel
// is not asked for it again.
TEST_F(PlayerScreenTest, WithNothingToMoveToTheItemStaysAsItIs) {
    enum class Step { ends, next };
    struct Case {
        const char* name;
        ContentsType kind;
        bool paused;
        Step step;
        bool endedAfter;
    };
    const Case cases[] = {
        {"the season's last episode ends", ContentsType::episod, false, Step::ends, true},
        {"Next on the last movie while paused", ContentsType::movie, true, Step::next, true},
        {"Next on the last episode while it plays", ContentsType::episod, false, Step::next, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerScreen* screen = nullptr;
        if (c.kind == ContentsType::episod) {
            loadSeries(9);
            screen = openPlayer(ContentsType::episod, episod(9));
        } else {
            loadMovies();
            screen = openPlayer(ContentsType::movie, movie("104"));
        }
        ASSERT_NE(screen, nullptr);
        FakeMediaPlayer& player = *players.last();
        PlayerControlBar* bar = screen->controlBar();
        at(player, 1480s, 1500s);
        bar->runWatchdog();
        ASSERT_EQ(bar->playerStatus(), PlayerStatus::playing);
        if (c.paused) press(bar, Qt::Key_Space);
        if (c.step == Step::ends) {
            at(player, 1500s, 1500s);
            player.sendCompleted(true);
        } else {
            bar->onHover();
            qvtest::ViewsHarness::click(bar->button(PlayerControlBar::Button::next));
        }
        settle();
        // No spinner either: nothing new is being opened.
        EXPECT_EQ(bar->playerStatus(), PlayerStatus::playing);
        const QString item = screen->itemId();
        for (int tick = 0; tick < 3; ++tick) bar->runWatchdog();
        settle();
        EXPECT_EQ(opened(player).size(), 1);
        EXPECT_EQ(screen->itemId(), item);
        EXPECT_EQ(bar->isPausedOrEnded(), c.endedAfter);
        EXPECT_EQ(bar->button(PlayerControlBar::Button::playPause)->picture(),
                  c.endedAfter ? QStringLiteral("assets/images/ic_play.png") : QStringLiteral("assets/images/ic_pause.png"));
        closeAll();
    }
}

// The player cannot tell a server that went away mid-way from the end of the media: both
// reach the end of the data. With more than 30 s left it is a stopped stream, not the end.
TEST_F(PlayerScreenTest, AStreamThatBreaksOffIsReloadedNotEnded) {
    loadSeries(0);
    PlayerScreen* screen = openPlayer(ContentsType::episod, episod(0));
    FakeMediaPlayer& player = *players.last();
    at(player, 120s, 1500s);
    // On a busy machine the bar's own watchdog tick may come first; either way it opens once.
    player.calls.clear();
    player.sendCompleted(true);
    settle();
    // No move to the next episode, no "ended".
    EXPECT_EQ(screen->itemId(), QStringLiteral("e1"));
    EXPECT_EQ(episods()->state().selectedEpisodIndex, 0);
    EXPECT_FALSE(screen->controlBar()->isPausedOrEnded());
    // The watchdog finds it stopped and the stream opens again where it was.
    screen->controlBar()->runWatchdog();
    EXPECT_EQ(opened(player), QStringList{"http://panel.example/series/u/p/e1.mkv"});
    at(player, 1s, 1500s);
    EXPECT_EQ(callsStartingWith(player, "seek"), QStringList{"seek 120000000"});
}

// A media that ends long before its stated length has either broken off or holds less than
// it says. Reloads tell them apart, and there are no more of them than for a stall.
TEST_F(PlayerScreenTest, AnEndLongBeforeTheStatedLength) {
    loadMovies();
    enum class Outcome { ended, error, playing };
    struct Case {
        const char* name;
        MediaTime duration;
        QList<int> endsAt;  // seconds: where each play of the stream ends, the first one and after each reload
        int reloads;
        Outcome outcome;
    };
    const Case cases[] = {
        {"a file that ends 90 s early", 120s, {30, 30, 30, 30, 30}, 1, Outcome::ended},
        {"a stream that breaks off and plays on after each reload", 1500s, {300, 600, 900}, 3, Outcome::playing},
        {"a stream that breaks off and never gets back there", 1500s, {300, 100, 50, 20, 10, 5}, 3, Outcome::error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().saveStringData(QStringLiteral("continue-watch-movies"), QStringLiteral("101-0.10"));
        PlayerScreen* screen = openPlayer(ContentsType::movie, movie("101"));
        FakeMediaPlayer& player = *players.last();
        PlayerControlBar* bar = screen->controlBar();
        for (int end : c.endsAt) {
            // The stream plays up to there and ends; the watchdog reloads what stopped.
            at(player, std::chrono::seconds(end) - 1s, c.duration);
            at(player, std::chrono::seconds(end), c.duration);
            player.sendCompleted(true);
            settle();
            const qsizetype opens = opened(player).size();
            for (int tick = 0; tick < 2; ++tick) bar->runWatchdog();
            if (opened(player).size() == opens) break;
            // The reopened stream tells the old end once more before it plays.
            settle();
        }
        EXPECT_EQ(opened(player).size() - 1, c.reloads);
        for (int tick = 0; tick < 5; ++tick) bar->runWatchdog();
        EXPECT_EQ(opened(player).size() - 1, c.reloads);
        EXPECT_EQ(bar->isPausedOrEnded(), c.outcome == Outcome::ended);
        EXPECT_EQ(bar->playerStatus() == PlayerStatus::error, c.outcome == Outcome::error);
        // Seen to its end, the movie leaves continue-watching.
        settle();
        EXPECT_EQ(continueMovies().isEmpty(), c.outcome == Outcome::ended);
        closeAll();
    }
}

TEST_F(PlayerScreenTest, AFinishedMovieLeavesContinueWatchingOnce) {
    loadMovies();
    store().saveStringData(QStringLiteral("continue-watch-movies"), QStringLiteral("104-0.10"));
    PlayerScreen* screen = openPlayer(ContentsType::movie, movie("104"));
    FakeMediaPlayer& player = *players.last();
    at(player, 580s, 600s);
    screen->controlBar()->runWatchdog();
    settle();
    EXPECT_EQ(continueMovies(), QString());
    // Entered again (as another screen would), it is not taken out by later ticks or the end.
    store().saveStringData(QStringLiteral("continue-watch-movies"), QStringLiteral("104-0.97"));
    for (int i = 0; i < 5; ++i) {
        at(player, std::chrono::seconds(581 + i), 600s);
        screen->controlBar()->runWatchdog();
    }
    player.sendCompleted(true);
    settle();
    EXPECT_EQ(continueMovies(), QStringLiteral("104-0.97"));
}

// A reload goes back to where this item stopped: the seek goes out with the reopen (the player
// carries it out once the stream is loaded), and what the player still reports of the item
// before is no place to go back to.
TEST_F(PlayerScreenTest, AReloadGoesBackToWhereThisItemStopped) {
    loadSeries(0);
    struct Case {
        const char* name;
        bool afterAnAutomaticMove;  // the item came after the end of the one before
        MediaTime stoppedAt;        // where the item's own reports stopped; 0: it reported none
        QStringList seeks;
    };
    const Case cases[] = {
        {"stopped at 42 s", false, 42s, {"seek 42000000"}},
        {"stopped at 42 s after an automatic move", true, 42s, {"seek 42000000"}},
        {"stopped before its first report, after an automatic move", true, 0s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerScreen* screen = openPlayer(ContentsType::episod, episod(0));
        FakeMediaPlayer& player = *players.last();
        if (c.afterAnAutomaticMove) {
            at(player, 1490s, 1500s);
            player.sendCompleted(true);
            ASSERT_EQ(screen->itemId(), QStringLiteral("e2"));
            // The player tells the position and the end of the episode before once more.
            settle();
        }
        if (c.stoppedAt > 0s) at(player, c.stoppedAt, 1500s);
        // The stream stops: the watchdog's first tick asks for a reload.
        player.mutableState().playing = false;
        player.mutableState().buffering = false;
        player.calls.clear();
        screen->controlBar()->runWatchdog();
        EXPECT_EQ(opened(player).size(), 1);
        EXPECT_EQ(callsStartingWith(player, "seek"), c.seeks);
        // Reloaded, it reports its old place once more, then plays on from where it went back
        // to: nothing more is sought.
        settle();
        at(player, c.stoppedAt + 500ms, 1500s);
        at(player, c.stoppedAt + 1500ms, 1500s);
        EXPECT_EQ(callsStartingWith(player, "seek"), c.seeks);
        closeAll();
        loadSeries(0);
    }
}

// The question comes at 2 s of the item's own playing and points into the item's own length,
// whatever the player still said of the item before right after the move.
TEST_F(PlayerScreenTest, TheResumeQuestionAfterAnAutomaticMoveUsesTheNewItemsFigures) {
    loadSeries(0);
    episod(1)->progress = 0.5;
    PlayerScreen* screen = openPlayer(ContentsType::episod, episod(0));
    FakeMediaPlayer& player = *players.last();
    at(player, 2900ms, 3s);
    player.sendCompleted(true);
    ASSERT_EQ(screen->itemId(), QStringLiteral("e2"));
    settle();
    EXPECT_FALSE(screen->resumeQuestion().isOpen());
    at(player, 1s, 8s);
    EXPECT_FALSE(screen->resumeQuestion().isOpen());
    at(player, 2s, 8s);
    ASSERT_TRUE(screen->resumeQuestion().isOpen());
    auto* question = screen->resumeQuestion().page()->findChild<YesNoDialogView*>();
    if (!question) question = qobject_cast<YesNoDialogView*>(screen->resumeQuestion().page());
    ASSERT_NE(question, nullptr);
    QStringList texts;
    for (const StyledLabel* label : question->findChildren<StyledLabel*>()) texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Resume playback from last position?\n00:04"))) << texts.join('|').toStdString();
}

TEST_F(PlayerScreenTest, PageFollowsTheBarsChoices) {
    loadMovies();
    PlayerScreen* screen = openPlayer(ContentsType::movie, movie("101"));
    ASSERT_NE(screen->frame()->titleBar(), nullptr);
    EXPECT_TRUE(screen->frame()->titleBar()->isVisible());
    // Picture-in-picture hides the title bar.
    screen->controlBar()->setPictureMode(true);
    EXPECT_FALSE(screen->frame()->titleBar()->isVisible());
    screen->controlBar()->setPictureMode(false);
    EXPECT_TRUE(screen->frame()->titleBar()->isVisible());
    // The subtitle size goes to the video's subtitles.
    screen->controlBar()->chooseSubtitleSize(52);
    EXPECT_EQ(screen->videoView()->subtitleConfiguration().style.size, 52);
    // "4 : 3" narrows the picture to a 4:3 box over the full height.
    screen->controlBar()->chooseAspect(1);
    EXPECT_EQ(screen->videoView()->videoWidth(), qRound(App(screen).appHeight()));
    window.calls.clear();
    screen->controlBar()->goBackAction();
    EXPECT_EQ(screen->videoView()->videoWidth(), std::nullopt);
    EXPECT_EQ(window.calls, (QStringList{"managedSize 1300x800", "managedAlignment center"}));
}


// The strip and every tile in it, picture and title, inside the window: at the band heights the
// strip asks for where the window has room for them, smaller where it has not.
TEST_F(PlayerScreenTest, TheStripAndItsTilesFitTheWindow) {
    struct Case {
        QSize window;
        int band;  // the band's height where the window has room for it; 0: smaller
    };
    const Case cases[] = {
        {{1300, 800}, PlayerEpisodList::kHeight}, {{1920, 1080}, PlayerEpisodList::kLargeHeight},
        {{1590, 890}, PlayerEpisodList::kHeight}, {{1401, 1001}, PlayerEpisodList::kLargeHeight},
        {{1280, 720}, PlayerEpisodList::kHeight}, {{800, 500}, PlayerEpisodList::kHeight},
        {{600, 260}, 0},                          {{350, 220}, 0},
    };
    loadSeries(7);
    PlayerScreen* screen = openPlayer(ContentsType::episod, episod(7));
    QWidget* window = screen->window();
    const QFontMetrics title(PlayerEpisodItem(nullptr).titleFont());
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.window.width()).arg(c.window.height()).toStdString());
        window->setMinimumSize(0, 0);
        window->resize(c.window);
        QCoreApplication::processEvents();
        ASSERT_EQ(window->size(), c.window);
        screen->controlBar()->selectEpisod();
        const PageHandle sheet = screen->controlBar()->episodeStrip();
        ASSERT_TRUE(sheet.isOpen());
        auto* strip = sheet.page()->findChild<PlayerEpisodList*>();
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(qvtest::waitUntil([&] { return BottomSheet::of(strip)->isRaised(); }, 3000));
        QCoreApplication::processEvents();

        const QRect inWindow(QPoint(0, 0), c.window);
        const QRect band(strip->mapTo(window, QPoint(0, 0)), strip->size());
        EXPECT_TRUE(inWindow.contains(band)) << band.y() << "+" << band.height();
        EXPECT_EQ(band.bottom(), inWindow.bottom());
        if (c.band > 0) EXPECT_EQ(band.height(), c.band);
        QListView* list = strip->list();
        const QRect shown(list->viewport()->mapTo(window, QPoint(0, 0)), list->viewport()->size());
        int tiles = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QRect tile = list->visualRect(list->model()->index(row, 0));
            if (!tile.intersects(list->viewport()->rect())) continue;
            ++tiles;
            const QRect picture = strip->tiles()->pictureRect(tile).translated(shown.topLeft());
            const QRect text = strip->tiles()->titleRect(tile).translated(shown.topLeft());
            // Whole lines of the title, under a picture that shows, all of it above the button.
            EXPECT_GE(text.height(), title.height()) << "row " << row;
            EXPECT_GE(picture.height(), title.height()) << "row " << row;
            EXPECT_LE(picture.bottom(), text.top()) << "row " << row;
            EXPECT_GE(picture.top(), band.top()) << "row " << row;
            EXPECT_LE(text.bottom(), shown.bottom()) << "row " << row;
            EXPECT_LE(shown.bottom(), strip->closeButton()->mapTo(window, QPoint(0, 0)).y()) << "row " << row;
        }
        EXPECT_GT(tiles, 0);
        EXPECT_TRUE(inWindow.contains(QRect(strip->closeButton()->mapTo(window, QPoint(0, 0)), strip->closeButton()->size())));
        sheet.close();
        qvtest::ViewsHarness::flushDeletes();
    }
}

}  // namespace
}  // namespace playertest
