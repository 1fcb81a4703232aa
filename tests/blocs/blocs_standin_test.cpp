// The two state holders against the stand-in panel and M3U services: an independent
// implementation of the wire formats, with the shapes real panels send.

#include "bloc_fixture.h"
#include "category_count_check.h"
#include "support/standin_process.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"

#include <QSet>

namespace {

class StandinBlocTest : public BlocFixture {
protected:
    // Started once per suite, not once per test, so every test talks to the same process. The
    // sizes given here (300 movies, 40 series, 200 channels) are the ones the tests assert on.
    static void SetUpTestSuite() {
        standin = new qvtest::StandinProcess(QStringList{"--panel-account", "plain:pw:movies=300,series=40,channels=200,categories=9",
                                      "--panel-account",
                                      "quirks:qpw:movies=60,series=20,channels=50,ids=mixed,added-empty,empty-objects,"
                                      "episodes-array,video-array,nulls,text-html,separators"});
    }
    // Deleting and nulling the pointer lets a later suite start a process of its own.
    static void TearDownTestSuite() {
        delete standin;
        standin = nullptr;
    }
    void SetUp() override {
        BlocFixture::SetUp();
        // An empty base means the process never came up; this stops each test at once with a clear
        // message instead of letting every request fail.
        ASSERT_FALSE(standin->base().isEmpty()) << "the stand-in did not start";
    }
    void useStandinAccount(const QString& user, const QString& password) {
        globals().isM3uPlaylist = false;
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(standin->base(), user, password);
    }
    // Only LOADED ends the wait, so a load that ends FAILED runs into the 15-second limit and
    // fails the assertion.
    static void load(ContentBloc& bloc, const QString& m3uUrl = {}) {
        bloc.loadContents(m3uUrl);
        ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == ContentProcessStatus::LOADED; }, 15000));
    }
    // Every category left in a list is a fixed one or one that an item of the kind uses.
    template <typename Ptr>
    static void expectOnlyUsedCategories(const QList<CategoryModelPtr>& categories, const QList<Ptr>& items) {
        // A set, so an id shared by many items is held once.
        QSet<QString> used;
        for (const Ptr& item : items) used.insert(item->categoryId);
        // Indexes 0 to 2 hold the fixed categories, which no item needs to use, so the check
        // starts at index 3. Fewer than three entries means the fixed ones are missing.
        ASSERT_GE(categories.size(), 3);
        for (qsizetype i = 3; i < categories.size(); ++i)
            EXPECT_TRUE(used.contains(categories[i]->id)) << categories[i]->id.toStdString();
    }
    // Owned by the fixture, created in SetUpTestSuite and deleted in TearDownTestSuite.
    static qvtest::StandinProcess* standin;
};
qvtest::StandinProcess* StandinBlocTest::standin = nullptr;

// Marks sent through the bloc on a panel catalogue must be on the records again after a second
// load, and the kept counts must agree with them.
TEST_F(StandinBlocTest, PanelAccountLoadsAndItsMarksSurviveAReload) {
    useStandinAccount("plain", "pw");
    ContentBloc bloc;
    load(bloc);
    const ContentState& s = bloc.state();
    ASSERT_EQ(s.movies.size(), 300);
    ASSERT_EQ(s.series.size(), 40);
    ASSERT_EQ(s.channels.size(), 200);
    expectOnlyUsedCategories(s.movieCategories, s.movies);
    expectOnlyUsedCategories(s.seriesCategories, s.series);
    expectOnlyUsedCategories(s.channelCategories, s.channels);

    // Indexes 7, 3 and 11 lie inside the sizes asserted just above.
    const QString movie = s.movies[7]->id, series = s.series[3]->id, channel = s.channels[11]->id;
    bloc.liked(ContentsType::movie, movie, true);
    bloc.addToContinueMovies(movie, 0.3);
    bloc.watched(ContentsType::series, series);
    bloc.liked(ContentsType::channel, channel, true);
    bloc.watched(ContentsType::channel, channel);
    // s refers to the bloc's live state, whose records are shared pointers changed in place, so
    // the wait can watch the marks land on them.
    ASSERT_TRUE(qvtest::waitUntil([&] { return s.channels[11]->watched && s.channels[11]->liked && s.movies[7]->progress > 0; }));

    // The second load builds new records, and their marks can only come from what was stored.
    load(bloc);
    const ContentState& again = bloc.state();
    ASSERT_EQ(again.movies.size(), 300);
    EXPECT_TRUE(again.movies[7]->liked);
    EXPECT_DOUBLE_EQ(again.movies[7]->progress, 0.3);
    EXPECT_TRUE(again.series[3]->watched);
    EXPECT_TRUE(again.channels[11]->liked && again.channels[11]->watched);
    int marked = 0;
    // Each movie adds 0, 1 or 2: one for liked and one for progress above zero. Only movie 7 was
    // marked, liked and given 0.3, so the total is 2, and no other movie picked up a mark.
    for (const ContentModelPtr& m : again.movies) marked += m->liked + (m->progress > 0);
    EXPECT_EQ(marked, 2);
    // The marks read back from the store are counted with the catalogue.
    expectCountsMatchAScan(again);
    // Only channel 11 was liked, so the channel favourites count is 1.
    EXPECT_EQ(again.counts.count("favorites", ContentsType::channel, false), 1);
    // With the catch-up filter on, "all" counts only channels with tvArchived set. A result
    // strictly between 0 and 200 means some channels have catch-up and some do not.
    EXPECT_GT(again.counts.count("all", ContentsType::channel, true), 0);
    EXPECT_LT(again.counts.count("all", ContentsType::channel, true), 200);
}

// The counts kept with the state must equal a full scan after the load, after each kind of mark,
// and must drop to zero on clear.
TEST_F(StandinBlocTest, CategoryCountsAreThoseOfAScanAndFollowTheMarks) {
    useStandinAccount("plain", "pw");
    ContentBloc bloc;
    load(bloc);
    const ContentState& s = bloc.state();
    // More than six entries means at least four real categories after the three fixed ones, so
    // index 4 used below is a real category.
    ASSERT_GT(s.movieCategories.size(), 6);
    expectCountsMatchAScan(s);
    EXPECT_EQ(s.counts.count("all", ContentsType::movie, false), 300);
    // The sort orders come with the catalogue, for the lists it publishes.
    EXPECT_TRUE(s.sortKeys.movies.covers(s.movies));
    EXPECT_TRUE(s.sortKeys.series.covers(s.series));

    // Sends one event, waits for its final status, then checks the counts against a scan and
    // checks that the movie sort keys still cover the movie list.
    const auto mark = [&](auto send, ContentProcessStatus result) {
        send();
        ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == result; }));
        expectCountsMatchAScan(bloc.state());
        EXPECT_TRUE(bloc.state().sortKeys.movies.covers(bloc.state().movies));
    };
    using S = ContentProcessStatus;
    mark([&] { bloc.liked(ContentsType::channel, s.channels[3]->id, true); }, S::LIKED);
    EXPECT_EQ(bloc.state().counts.count("favorites", ContentsType::channel, false), 1);
    EXPECT_EQ(bloc.state().counts.count("favorites", ContentsType::channel, true), 1);  // channel 3 has catch-up
    mark([&] { bloc.watched(ContentsType::channel, s.channels[7]->id); }, S::WATCHED);
    mark([&] { bloc.liked(ContentsType::series, s.series[2]->id, true); }, S::LIKED);
    mark([&] { bloc.watched(ContentsType::movie, s.movies[0]->id); }, S::WATCHED);
    // Adding to and removing from continue-watching both end with WATCHED.
    mark([&] { bloc.addToContinueMovies(s.movies[1]->id, 0.5); }, S::WATCHED);
    EXPECT_EQ(bloc.state().counts.count("continue-watching", ContentsType::movie, false), 1);
    mark([&] { bloc.removeFromContinueMovies(s.movies[1]->id); }, S::WATCHED);
    EXPECT_EQ(bloc.state().counts.count("continue-watching", ContentsType::movie, false), 0);
    // Clearing movie history empties "recent" for movies. Channel 7, marked watched above, still
    // counts under "recent" for channels.
    mark([&] { bloc.clearLocalContent(nullptr, ContentsType::movie, {}); }, S::CLEARED);
    EXPECT_EQ(bloc.state().counts.count("recent", ContentsType::movie, false), 0);
    EXPECT_EQ(bloc.state().counts.count("recent", ContentsType::channel, false), 1);

    // Taken from the loaded state before clear, so the id is still at hand after the lists are
    // emptied.
    const QString someCategory = s.movieCategories[4]->id;
    ASSERT_GT(s.counts.count(someCategory, ContentsType::movie, false), 0);
    // The counts are read straight after clear with no wait; the test relies on clear being
    // applied at once.
    bloc.clear();
    EXPECT_EQ(bloc.state().counts.count("all", ContentsType::movie, false), 0);
    EXPECT_EQ(bloc.state().counts.count(someCategory, ContentsType::movie, false), 0);
    EXPECT_EQ(bloc.state().counts.count("favorites", ContentsType::channel, false), 0);
}

// For an M3U playlist, marks are stored against entry positions and must return when the same
// playlist is loaded again from the stored text.
TEST_F(StandinBlocTest, M3uPlaylistLoadsAndItsMarksFollowEntryPositions) {
    globals().isM3uPlaylist = true;
    // The same URL serves both loads below, so the second load reads the same playlist.
    const QString url = standin->base() + "/m3u/generated.m3u?channels=40&movies=25&series=4&seed=5";
    ContentBloc bloc;
    load(bloc, url);
    const ContentState& s = bloc.state();
    ASSERT_EQ(s.channels.size(), 40);
    ASSERT_EQ(s.movies.size(), 25);
    // Series are only checked as at least four.
    ASSERT_GE(s.series.size(), 4);
    expectOnlyUsedCategories(s.channelCategories, s.channels);
    expectOnlyUsedCategories(s.movieCategories, s.movies);
    expectOnlyUsedCategories(s.seriesCategories, s.series);

    // Kept from the first load, so the episodes bloc works on that record and its episode list.
    const ContentModelPtr show = s.series[1];
    ASSERT_FALSE(show->episods.isEmpty());
    bloc.liked(ContentsType::channel, s.channels[2]->id, true);
    bloc.watched(ContentsType::movie, s.movies[4]->id);
    ASSERT_TRUE(qvtest::waitUntil([&] { return s.movies[4]->watched; }));

    // The episodes of an M3U series are the parser's, marks included.
    EpisodsBloc episods;
    // A null argument and an empty reply: the episodes come from the series record itself, as the
    // equality check below shows.
    episods.loadEpisods(nullptr, show, JsonReply{});
    ASSERT_EQ(episods.state().status, EpisodsProcessStatus::LOADED);
    EXPECT_EQ(episods.state().episods, show->episods);
    // Built as the series id, a dash and the episode id, which is the key form that watched takes
    // here.
    const QString episodKey = show->id + "-" + show->episods[0]->id;
    episods.watched(nullptr, episodKey);
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods.state().status == EpisodsProcessStatus::WATCHED; }));

    load(bloc, url);  // from the stored text
    const ContentState& again = bloc.state();
    EXPECT_TRUE(again.channels[2]->liked);
    // Its neighbour stays unliked, so the like landed only on position 2.
    EXPECT_FALSE(again.channels[3]->liked);
    EXPECT_TRUE(again.movies[4]->watched);
    EXPECT_TRUE(again.series[1]->episods[0]->watched);
    expectCountsMatchAScan(again);
}

// Series details must load from both account shapes: seasons ascending, every episode counted
// under a season, each tied to its series.
TEST_F(StandinBlocTest, SeriesDetailsLoadInBothShapesPanelsSend) {
    struct Case {
        const char* user;
        const char* password;
    };
    for (const Case& c : {Case{"plain", "pw"}, Case{"quirks", "qpw"}}) {  // object / array of arrays
        SCOPED_TRACE(c.user);
        useStandinAccount(c.user, c.password);
        ContentBloc content;
        load(content);
        expectCountsMatchAScan(content.state());  // the quirks account has items without a category
        int checked = 0;
        for (const ContentModelPtr& series : content.state().series) {
            // The details come straight from the repository and are awaited, then handed to a
            // fresh EpisodsBloc for each series.
            const JsonReply details = qvtest::await(getIt().get<ContentRepository>().getDetails(ContentsType::series, series->id));
            EpisodsBloc bloc;
            bloc.loadEpisods(nullptr, series, details);
            const EpisodsState& s = bloc.state();
            ASSERT_EQ(s.status, EpisodsProcessStatus::LOADED) << series->id.toStdString();
            ASSERT_FALSE(s.seasons.isEmpty());
            // Seasons in the reply's order (ascending here), every episode under one of them.
            int shown = 0;
            // Season numbers must rise strictly from one season to the next, and each season's
            // episode count is added to the total.
            for (qsizetype i = 0; i < s.seasons.size(); ++i) {
                if (i) {
                    EXPECT_LT(s.seasons[i - 1]->seasonNumber.toInt(), s.seasons[i]->seasonNumber.toInt());
                }
                // Works on a copy of the state, so changing the selected season sends no event to
                // the bloc.
                EpisodsState one = s;
                one.selectedSeasonIndex = int(i);
                shown += int(one.selectedSeasonEpisods().size());
            }
            // The per-season counts must add up to the whole episode list.
            EXPECT_EQ(shown, s.episods.size());
            for (const EpisodModelPtr& e : s.episods) EXPECT_EQ(e->seriesId, series->id);
            // Only the first six series of each account are checked. An account with fewer than
            // six fails the check below.
            if (++checked == 6) break;
        }
        EXPECT_EQ(checked, 6);
    }
}

}  // namespace
