// The series detail page in the application root, against a panel at the loopback server:
// seasons and episodes from the details, the episode last watched, a late load of a closed
// page, a click on a tile, the season tabs, an M3U series through the opener, Escape.
#include "detail_views_support.h"

#include "platform/ui/navigation_flag.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/record_grid_view.h"
#include "shared/widgets/tab_strip.h"
#include "platform/ui/page_guard.h"
#include "views/contents/content_detail_pages.h"
#include "views/contents/series_detail_screen.h"
#include "views/contents/widgets/detail_header.h"
#include "views/contents/widgets/player_episod_list.h"

#include <QTest>

namespace detailtest {
namespace {

// Series `id`: season 1 with three episodes, season 2 with two ("<id>e1".."<id>e5"), and
// details naming no video stream.
QByteArray seriesDetails(const QString& id) {
    return QStringLiteral(R"({"info":{"plot":"Plot of %1","releaseDate":"2019-04-01","genre":"Drama","rating":"8",
        "youtube_trailer":"tr%1","cover":"http://covers.test/%1.jpg"},
      "seasons":[{"season_number":1,"name":"Season 1"},{"season_number":2,"name":"Season 2"}],
      "episodes":{
        "1":[{"id":"%1e1","season":1,"title":"One","container_extension":"mkv","info":{"duration_secs":2700,"overview":"o1"}},
             {"id":"%1e2","season":1,"title":"Two","container_extension":"mkv"},
             {"id":"%1e3","season":1,"title":"Three","container_extension":"mkv"}],
        "2":[{"id":"%1e4","season":2,"title":"Four","container_extension":"mp4"},
             {"id":"%1e5","season":2,"title":"Five","container_extension":"mp4"}]}})")
        .arg(id)
        .toUtf8();
}

// Collects the ids in list order, so each comparison also checks the order of the episodes; it
// dereferences every pointer, so the list must hold no null entries.
QStringList ids(const QList<EpisodModelPtr>& list) {
    QStringList out;
    for (const EpisodModelPtr& e : list) out.append(e->id);
    return out;
}

// Fixture helpers: open a series page on the host, wait for its load to finish, and click an
// episode tile by row.
class SeriesDetailScreenTest : public DetailViews {
protected:
    // Opens the page through SeriesDetailScreen::open and casts it; EXPECT rather than ASSERT is
    // used because the helper returns a value, so on a failed cast it returns null and the
    // callers' ASSERT_NE stops the test.
    SeriesDetailScreen* openSeries(const ContentModelPtr& series) {
        const PageHandle page = SeriesDetailScreen::open(host(), series);
        auto* screen = qobject_cast<SeriesDetailScreen*>(page.page());
        EXPECT_NE(screen, nullptr);
        if (screen) EXPECT_TRUE(QTest::qWaitForWindowExposed(screen->window()));
        return screen;
    }
    // True once isLoading() turns false; false if it is still loading when the 8000 wait ends.
    static bool loaded(SeriesDetailScreen* screen) {
        return qvtest::waitUntil([screen] { return !screen->isLoading(); }, 8000);
    }
    // Clicks the centre of the row's rectangle inside the viewport, where the grid takes its mouse
    // events.
    static void clickTile(RecordGridView* grid, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->rowRect(row).center());
    }
};

TEST_F(SeriesDetailScreenTest, SeasonsAndEpisodesFromThePanelsDetails) {
    serveDetails("get_series_info", "900", seriesDetails("900"));
    SeriesDetailScreen* screen = openSeries(item("900", "My Show"));
    ASSERT_NE(screen, nullptr);
    // The loading widget shows from the moment the page opens, before the reply is read.
    EXPECT_TRUE(screen->loadingWidget()->isVisible());
    shot(screen, "offscreen-series-loading");
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(detailRequests("get_series_info"), 1);
    settle(200);
    shot(screen, "offscreen-series-loaded");

    // The year "2019" is cut from releaseDate "2019-04-01" and "8" is the rating; "1 Language" and
    // "h264" are expected even though the details name no video stream.
    EXPECT_EQ(screen->header()->infoTexts(), (QStringList{"2019", ".", "1 Language", "h264", "8"}));
    EXPECT_EQ(screen->header()->plot(), "Plot of 900");
    EXPECT_EQ(screen->trailerKey(), "tr900");
    EXPECT_EQ(screen->coverImage(), "http://covers.test/900.jpg");

    // The first tab, no episode framed.
    EXPECT_EQ(screen->seasonTabs()->labels(), (QStringList{"Season 1", "Season 2"}));
    EXPECT_EQ(screen->seasonTabs()->currentIndex(), 0);
    EXPECT_EQ(ids(screen->shownEpisods()), (QStringList{"900e1", "900e2", "900e3"}));
    EXPECT_EQ(screen->episodGrid()->count(), 3);
    // A selected row of -1 means no tile is framed.
    EXPECT_EQ(screen->episodGrid()->selectedRow(), -1);

    // Play starts the first episode of the season and selects it.
    qvtest::ViewsHarness::click(screen->playButton());
    auto* player = topPage<PlayerScreen>();
    ASSERT_NE(player, nullptr);
    // The address joins the panel host, "series", the u/p segment, the episode id and its
    // container_extension, so 900e1 with "mkv" gives 900e1.mkv.
    EXPECT_EQ(openedByLast(), QStringList{"http://panel.example/series/u/p/900e1.mkv"});
    // The selection reaches the shared episodes state later than the click, so the test polls for
    // it.
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods()->state().selectedEpisodIndex == 0; }));
}

TEST_F(SeriesDetailScreenTest, OpensOnTheEpisodeLastWatched) {
    serveDetails("get_series_info", "900", seriesDetails("900"));
    // Entries read as series:episode-progress; the 901 entry belongs to another series, and of the
    // two 900 entries the test expects 900e5, which comes first in the string, to win over 900e1
    // even though 900e1 has the higher progress.
    store().saveStringData("continue-watch-episods", "901:901e2-0.30,900:900e5-0.40,900:900e1-0.80");
    SeriesDetailScreen* screen = openSeries(item("900", "My Show"));
    ASSERT_TRUE(loaded(screen));
    // 900e5 is in season 2, so the second tab opens and row 1 of {900e4, 900e5} is framed.
    EXPECT_EQ(screen->seasonTabs()->currentIndex(), 1);
    EXPECT_EQ(ids(screen->shownEpisods()), (QStringList{"900e4", "900e5"}));
    EXPECT_EQ(screen->episodGrid()->selectedRow(), 1);
    EXPECT_NEAR(screen->shownEpisods()[1]->progress, 0.40, 1e-9);
    shot(screen, "offscreen-series-resumed");
    qvtest::ViewsHarness::click(screen->playButton());
    ASSERT_NE(topPage<PlayerScreen>(), nullptr);
    // Season 2 episodes carry "mp4", so the URL ends in 900e5.mp4.
    EXPECT_EQ(openedByLast(), QStringList{"http://panel.example/series/u/p/900e5.mp4"});
}

// A page closed while its details are on their way leaves the episodes state alone: the next
// series' page shows its own episodes only, however late the first reply comes.
TEST_F(SeriesDetailScreenTest, ALateEpisodeLoadNeverLandsInTheNextSeriesPage) {
    // The trailing 500 holds back the reply for 900, so it arrives only after the page for 901 has
    // loaded.
    serveDetails("get_series_info", "900", seriesDetails("900"), 500);
    serveDetails("get_series_info", "901", seriesDetails("901"));
    SeriesDetailScreen* first = openSeries(item("900", "First"));
    // Closing only after the request has gone out makes sure the first reply is really on its way.
    ASSERT_TRUE(qvtest::waitUntil([&] { return detailRequests("get_series_info") == 1; }));
    first->goBack();
    // Deletes the closed page before the next one opens.
    qvtest::ViewsHarness::flushDeletes();
    SeriesDetailScreen* next = openSeries(item("901", "Next"));
    ASSERT_TRUE(loaded(next));
    // 800 is longer than the 500 delay, so by now the late reply for 900 has arrived.
    settle(800);
    // The shared state holds all five episodes of 901 and none of 900, while the page shows only
    // season 1.
    EXPECT_EQ(ids(episods()->state().episods), (QStringList{"901e1", "901e2", "901e3", "901e4", "901e5"}));
    EXPECT_EQ(ids(next->shownEpisods()), (QStringList{"901e1", "901e2", "901e3"}));
    EXPECT_EQ(toast(), "");
}

// The strip of the player marks the episode that plays, so a click selects it first.
TEST_F(SeriesDetailScreenTest, AClickOnATileSelectsThatEpisodeAndOpensOnePlayer) {
    serveDetails("get_series_info", "900", seriesDetails("900"));
    SeriesDetailScreen* screen = openSeries(item("900", "My Show"));
    ASSERT_TRUE(loaded(screen));
    RecordGridView* grid = screen->episodGrid();
    // The same tile is clicked twice; the depth of 2 and the single player made show that the
    // second click opens no second player.
    clickTile(grid, 2);
    clickTile(grid, 2);
    EXPECT_EQ(depth(), 2);
    EXPECT_EQ(players.made.size(), 1);
    EXPECT_EQ(openedByLast(), QStringList{"http://panel.example/series/u/p/900e3.mkv"});
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods()->state().selectedEpisodIndex == 2; }));
    // A strip of the player is built on the same episodes state, with a click callback that does
    // nothing, to check that its index follows the selected episode.
    PlayerEpisodList strip(episods(), [](int) {});
    strip.resize(1200, 240);
    strip.show();
    ASSERT_TRUE(qvtest::waitUntil([&] { return strip.index() == 2; }, 2000));

    // Back on the page the tile is framed, and tiles open again.
    topPage<PlayerScreen>()->controlBar()->goBackAction();
    qvtest::ViewsHarness::flushDeletes();
    // Returning from the player keeps row 2 framed.
    EXPECT_EQ(grid->selectedRow(), 2);
    clickTile(grid, 0);
    ASSERT_NE(topPage<PlayerScreen>(), nullptr);
    // The second player made shows that tiles open again after the return.
    EXPECT_EQ(players.made.size(), 2);
}

TEST_F(SeriesDetailScreenTest, ATabShowsItsSeasonWithTheGridAtItsTop) {
    // Season 1 gets 30 episodes, a1 to a30, with a comma before each one except the first; the
    // empty "seasons" list leaves every season without a name.
    QByteArray many = R"({"seasons":[],"episodes":{"1":[)";
    for (int i = 1; i <= 30; ++i) many += QStringLiteral(R"(%1{"id":"a%2","season":1})").arg(i > 1 ? "," : "").arg(i).toUtf8();
    many += R"(],"2":[{"id":"b1","season":2}],"3":[{"id":"c1","season":3},{"id":"c2","season":3}]}})";
    serveDetails("get_series_info", "900", many);
    SeriesDetailScreen* screen = openSeries(item("900", "Long"));
    ASSERT_TRUE(loaded(screen));
    // Seasons the panel does not describe are named with the localized word.
    EXPECT_EQ(screen->seasonTabs()->labels(), (QStringList{"Season 1", "Season 2", "Season 3"}));
    RecordGridView* grid = screen->episodGrid();
    EXPECT_EQ(grid->count(), 30);
    // Scrolling to the last row gives a nonzero offset, so the later reset to 0 can be observed.
    grid->scrollToRow(29);
    ASSERT_GT(grid->scrollOffset(), 0);
    TabStrip* tabs = screen->seasonTabs();
    // Clicks the third tab inside the tab row, in the row's own coordinates.
    QTest::mouseClick(tabs->row(), Qt::LeftButton, {}, tabs->tabRect(2).center());
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods()->state().selectedSeasonIndex == 2; }));
    EXPECT_EQ(ids(screen->shownEpisods()), (QStringList{"c1", "c2"}));
    EXPECT_EQ(tabs->currentIndex(), 2);
    ASSERT_TRUE(qvtest::waitUntil([&] { return grid->scrollOffset() == 0; }, 2000));
}

TEST_F(SeriesDetailScreenTest, AnM3uSeriesOpensWithItsEpisodesAtOnce) {
    // With the M3U flag set, the episodes come from the item itself rather than from
    // get_series_info.
    globals().isM3uPlaylist = true;
    ContentModelPtr series = item("Show:1", "M3U Show");
    // Two seasons with two episodes each, ids s1e1 to s2e2, each with its own m3uUrl.
    for (int s = 1; s <= 2; ++s) {
        auto season = std::make_shared<SeasonModel>();
        season->title = QStringLiteral("Season %1").arg(s);
        season->seasonNumber = QString::number(s);
        series->seasons.append(season);
        for (int e = 1; e <= 2; ++e) {
            auto episod = std::make_shared<EpisodModel>();
            episod->id = QStringLiteral("s%1e%2").arg(s).arg(e);
            episod->season = QString::number(s);
            episod->m3uUrl = QStringLiteral("http://m3u.example/%1.ts").arg(episod->id);
            series->episods.append(episod);
        }
    }
    // The screen that lists the series opens it through its navigation flag.
    auto* lister = new QWidget;
    lister->setFocusPolicy(Qt::StrongFocus);
    auto* flag = new NavigationFlag(lister);
    auto* guard = new PageGuard(lister);
    navigator()->push(lister);
    // Registers the factory that ContentDetailPages::open uses for the series kind.
    ContentDetailPages::setFactory(ContentsType::series, &SeriesDetailScreen::make);
    ContentDetailPages::Request request;
    request.kind = ContentsType::series;
    request.item = series;
    ContentDetailPages::open(lister, *flag, *guard, request);
    // The second open comes while the flag is held, and the depth of 2 checks that it pushes no
    // second page.
    ContentDetailPages::open(lister, *flag, *guard, request);
    ASSERT_TRUE(qvtest::waitUntil([&] { return topPage<SeriesDetailScreen>() != nullptr; }, 2000));
    settle(30);
    EXPECT_EQ(depth(), 2);
    SeriesDetailScreen* screen = topPage<SeriesDetailScreen>();
    // The episodes are already on the item, so the page never shows its loading state.
    EXPECT_FALSE(screen->isLoading());
    EXPECT_FALSE(screen->loadingWidget()->isVisible());
    EXPECT_EQ(screen->seasonTabs()->labels(), (QStringList{"Season 1", "Season 2"}));
    EXPECT_EQ(ids(screen->shownEpisods()), (QStringList{"s1e1", "s1e2"}));
    // The M3U item has no details, so the header shows no info texts.
    EXPECT_EQ(screen->header()->infoTexts(), QStringList{});
    EXPECT_EQ(detailRequests("get_series_info"), 0);
    shot(screen, "offscreen-series-m3u");
    clickTile(screen->episodGrid(), 1);
    // An M3U episode plays its own m3uUrl.
    EXPECT_EQ(openedByLast(), QStringList{"http://m3u.example/s1e2.ts"});

    // Back at the list, the flag is free again once the series page closed.
    topPage<PlayerScreen>()->controlBar()->goBackAction();
    qvtest::ViewsHarness::flushDeletes();
    // Closing the series page frees the flag and empties the shared episodes.
    screen->goBack();
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_TRUE(flag->isFree());
    EXPECT_TRUE(episods()->state().episods.isEmpty());
    // Removes the registered factories so later tests start without them.
    ContentDetailPages::clear();
}

TEST_F(SeriesDetailScreenTest, EscapeClosesAndEmptiesTheEpisodes) {
    serveDetails("get_series_info", "900", seriesDetails("900"));
    SeriesDetailScreen* screen = openSeries(item("900", "My Show"));
    ASSERT_TRUE(loaded(screen));
    ASSERT_FALSE(episods()->state().episods.isEmpty());
    // Keys go to the focus widget, so the test waits until the screen has focus.
    ASSERT_TRUE(qvtest::waitUntil([&] { return QApplication::focusWidget() == screen; }, 2000));
    // Other keys do nothing here.
    qvtest::ViewsHarness::key(Qt::Key_Return);
    qvtest::ViewsHarness::key(Qt::Key_Down);
    // Return and Down leave the page open: the depth stays 1.
    EXPECT_EQ(depth(), 1);
    qvtest::ViewsHarness::key(Qt::Key_Escape);
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_EQ(depth(), 0);
    // Closing returns the shared episodes state to INIT with no episodes.
    EXPECT_EQ(episods()->state().status, EpisodsProcessStatus::INIT);
    EXPECT_TRUE(episods()->state().episods.isEmpty());
}

TEST_F(SeriesDetailScreenTest, AnUnreadableReplyLeavesThePageWithoutSeasons) {
    // The test expects this reply to be reported as unreadable while its plot is still shown.
    serveDetails("get_series_info", "900",
                 R"({"info":{"plot":"kept","duration":"long"},"seasons":[],"episodes":{"1":[{"id":"x","season":1}]}})");
    SeriesDetailScreen* screen = openSeries(item("900", "Broken"));
    ASSERT_TRUE(loaded(screen));
    ASSERT_TRUE(qvtest::waitUntil([&] { return toast() == "Failed to load the details"; }, 3000));
    EXPECT_EQ(screen->header()->plot(), "kept");
    EXPECT_TRUE(screen->shownEpisods().isEmpty());
    EXPECT_TRUE(screen->seasonTabs()->labels().isEmpty());
    shot(screen, "offscreen-series-unreadable");
    // Play has nothing to play.
    qvtest::ViewsHarness::click(screen->playButton());
    EXPECT_EQ(depth(), 1);
    // With nothing to play, Play neither opens a page nor leaves navigation held.
    EXPECT_TRUE(screen->isNavigationFree());
}

}  // namespace
}  // namespace detailtest
