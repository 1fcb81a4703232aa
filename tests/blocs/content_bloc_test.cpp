/*
 * Runs ContentBloc against a scripted panel that serves a small catalogue for account "a", and a
 * loopback server that serves M3U text. The tests record the states the bloc publishes and check
 * several things: the status sequence of each event, that equal states are held back, which
 * categories are kept, marks on records and in storage, loads overtaken by newer ones, and
 * selections reset when the lists shrink. Marks persist through named storage keys, and later
 * loads read stored copies rather than the panel. Each test waits on the bloc's status before it
 * asserts.
 */
#include "bloc_fixture.h"

#include "blocs/content/content_bloc.h"

#include <functional>

using S = ContentProcessStatus;

namespace {

// Collects the id of each record in list order. It serves movies, series, channels and categories
// alike.
template <typename Ptr>
QStringList ids(const QList<Ptr>& list) {
    QStringList out;
    for (const Ptr& record : list) out << record->id;
    return out;
}

// A small account: one movie category and one live category that no item uses.
void serveSmallCatalogue(ScriptedPanel& panel, const QString& user) {
    // Categories 11 and 31 have no items, and the load is expected to drop them.
    panel.set(user, "get_vod_categories",
              R"([{"category_id":"10","category_name":"Action"},{"category_id":"11","category_name":"Unused"}])");
    panel.set(user, "get_series_categories", R"([{"category_id":"20","category_name":"Drama"}])");
    panel.set(user, "get_live_categories",
              R"([{"category_id":"30","category_name":"News"},{"category_id":"31","category_name":"Empty"}])");
    panel.set(user, "get_vod_streams",
              R"([{"stream_id":101,"category_id":"10","name":"Alpha"},{"stream_id":102,"category_id":"10","name":"Beta"}])");
    panel.set(user, "get_series", R"([{"series_id":201,"category_id":"20","name":"Show"}])");
    panel.set(user, "get_live_streams",
              R"([{"stream_id":1,"category_id":"30","name":"One"},{"stream_id":2,"category_id":"30","name":"Two"}])");
}

// Each test gets a fresh ContentBloc on top of the panel, server and storage that BlocFixture
// provides.
class ContentBlocTest : public BlocFixture {
protected:
    void SetUp() override {
        BlocFixture::SetUp();
        // Every test starts with account "a" serving the small catalogue. Tests then override
        // single actions through panel.set.
        serveSmallCatalogue(panel, "a");
    }
    // FAILED also ends the wait, so a failing load returns at once and the test's own checks
    // report it.
    static void waitLoaded(ContentBloc& bloc) {
        ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::LOADED || bloc.state().status == S::FAILED; }));
    }
    static void load(ContentBloc& bloc, const QString& m3uUrl = {}) {
        bloc.loadContents(m3uUrl);
        waitLoaded(bloc);
    }
    static QStringList categoryIds(const QList<CategoryModelPtr>& list) { return ids(list); }
};

// Each event, sent on a loaded bloc, publishes exactly the listed statuses and nothing after them.
TEST_F(ContentBlocTest, EachEventPublishesItsStatusSequence) {
    struct Case {
        const char* name;
        std::function<void(ContentBloc&)> send;
        std::vector<S> expected;
    };
    // Channel selection and clear publish a single state. Every other event publishes an
    // in-progress status and then its result.
    const Case cases[] = {
        {"LoadContents", [](ContentBloc& b) { b.loadContents(); }, {S::LOADING, S::LOADED}},
        {"SearchContentTitle", [](ContentBloc& b) { b.searchTitle(true, "al"); }, {S::SEARCH, S::SEARCHED}},
        {"ClearContentSearch", [](ContentBloc& b) { b.clearSearch(false); }, {S::SEARCH, S::SEARCHED}},
        {"LikedContent", [](ContentBloc& b) { b.liked(ContentsType::movie, "101", true); }, {S::LIKE, S::LIKED}},
        {"WatchedContent", [](ContentBloc& b) { b.watched(ContentsType::channel, "1"); }, {S::WATCH, S::WATCHED}},
        {"AddToContinueMovies", [](ContentBloc& b) { b.addToContinueMovies("101", 0.5); }, {S::WATCH, S::WATCHED}},
        {"RemoveFromContinueMovies", [](ContentBloc& b) { b.removeFromContinueMovies("101"); }, {S::WATCH, S::WATCHED}},
        {"ClearLocalContent", [](ContentBloc& b) { b.clearLocalContent(nullptr, ContentsType::movie, {}); }, {S::CLEAR, S::CLEARED}},
        {"SelectChannel category", [](ContentBloc& b) { b.selectChannel(true, 1); }, {S::SELECTED_CATEGORY}},
        {"SelectChannel channel", [](ContentBloc& b) { b.selectChannel(false, 1); }, {S::SELECTED_CONTENT}},
        {"UpdatePrograms", [](ContentBloc& b) { b.updatePrograms({}); }, {S::UPDATE_PROGRAMS, S::UPDATED_PROGRAMS}},
        {"SelectProgram", [](ContentBloc& b) { b.selectProgram(0); }, {S::SELECT_PROGRAM, S::SELECTED_PROGRAM}},
        {"ClearContents", [](ContentBloc& b) { b.clear(); }, {S::INIT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentBloc bloc;
        load(bloc);
        // Attached after the load, so only the states caused by the event are recorded.
        qvtest::StateRecorder<ContentBloc> recorder(bloc);
        c.send(bloc);
        // The result is not asserted on. If too few states arrive, the comparison below shows the
        // shortfall.
        qvtest::waitUntil([&] { return recorder.states.size() >= c.expected.size(); });
        // Waiting 40 ms after the expected count gives any extra state the time to arrive, so it
        // would show up in the comparison.
        qvtest::spin(40);  // nothing more follows
        EXPECT_EQ(statuses(recorder.states), c.expected);
    }
}

TEST_F(ContentBlocTest, StateEqualByItsListedFieldsIsNotPublished) {
    ContentBloc bloc;
    load(bloc);
    qvtest::StateRecorder<ContentBloc> recorder(bloc);

    // Each pair of identical calls, and the double clear, publishes only once, because the second
    // result equals the current state.
    bloc.selectChannel(true, 2);
    bloc.selectChannel(true, 2);
    bloc.selectChannel(false, 1);
    bloc.selectChannel(false, 1);
    bloc.clear();
    bloc.clear();
    EXPECT_EQ(statuses(recorder.states), (std::vector<S>{S::SELECTED_CATEGORY, S::SELECTED_CONTENT, S::INIT}));

    // The category search text is outside the equality, yet each search is published: the
    // in-progress status in between makes every result a change.
    recorder.states.clear();
    bloc.searchTitle(false, "news");
    ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::SEARCHED; }));
    bloc.searchTitle(false, "sport");
    ASSERT_TRUE(qvtest::waitUntil([&] { return recorder.states.size() == 4; }));
    EXPECT_EQ(statuses(recorder.states), (std::vector<S>{S::SEARCH, S::SEARCHED, S::SEARCH, S::SEARCHED}));
    // A search with false writes secondSearchTitle and leaves searchTitle empty.
    EXPECT_EQ(bloc.state().secondSearchTitle, "sport");
    EXPECT_EQ(bloc.state().searchTitle, "");

    // Programme selections are not compared with the current one.
    recorder.states.clear();
    // Both calls publish SELECT_PROGRAM and then SELECTED_PROGRAM, four states in all.
    bloc.selectProgram(3);
    bloc.selectProgram(3);
    EXPECT_EQ(recorder.states.size(), 4u);
    EXPECT_EQ(bloc.state().selectedProgramIndex, 3);
}

TEST_F(ContentBlocTest, PanelLoadKeepsTheFixedCategoriesAndThoseItemsUse) {
    ContentBloc bloc;
    // A search made before the load shows that the load's LOADING state clears the search text.
    bloc.searchTitle(true, "old");
    ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::SEARCHED; }));
    qvtest::StateRecorder<ContentBloc> recorder(bloc);
    load(bloc);

    ASSERT_EQ(statuses(recorder.states), (std::vector<S>{S::LOADING, S::LOADED}));
    // The in-progress state already has empty lists and an empty search text.
    const ContentState& loading = recorder.states[0];
    EXPECT_TRUE(loading.movies.isEmpty() && loading.channelCategories.isEmpty());
    EXPECT_EQ(loading.searchTitle, "");

    const ContentState& s = bloc.state();
    // Movies start with continue-watching, all and favourites, while series and channels start
    // with recent. Categories 11 and 31 are gone because no item uses them.
    EXPECT_EQ(categoryIds(s.movieCategories), QStringList({"continue-watching", "all", "favorites", "10"}));
    EXPECT_EQ(categoryIds(s.seriesCategories), QStringList({"recent", "all", "favorites", "20"}));
    EXPECT_EQ(categoryIds(s.channelCategories), QStringList({"recent", "all", "favorites", "30"}));
    EXPECT_EQ(ids(s.movies), QStringList({"101", "102"}));
    EXPECT_EQ(ids(s.series), QStringList({"201"}));
    EXPECT_EQ(ids(s.channels), QStringList({"1", "2"}));

    // An account without channels keeps the three fixed live categories.
    panel.set("a", "get_live_streams", "[]");
    // Emptying the stored channel list makes this load ask the panel again, and the panel now
    // answers with an empty list.
    storage->saveStringData("saved-channels", QString());
    load(bloc);
    EXPECT_EQ(categoryIds(bloc.state().channelCategories), QStringList({"recent", "all", "favorites"}));
}

TEST_F(ContentBlocTest, M3uLoadTakesTheParsersListsAndAnUnreachableFileGivesEmptyOnes) {
    LoopbackServer::Reply m3u;
    m3u.contentType = "audio/x-mpegurl";
    // Each entry's URL path (live, movie or series) decides its kind, and group-title becomes its
    // category id.
    m3u.body = "#EXTM3U\n"
               "#EXTINF:-1 tvg-name=\"News 1\" group-title=\"News\",News 1\nhttp://tv.test/live/u/p/1.ts\n"
               "#EXTINF:-1 tvg-name=\"Film\" group-title=\"Films\",Film\nhttp://tv.test/movie/u/p/2.mp4\n"
               "#EXTINF:-1 tvg-name=\"Show S01E01\" group-title=\"Shows\",Show\nhttp://tv.test/series/u/p/3.mp4\n";
    server.route("GET", "/list.m3u", m3u);
    ContentBloc bloc;
    load(bloc, server.base() + "/list.m3u");
    const ContentState& s = bloc.state();
    EXPECT_EQ(s.status, S::LOADED);
    EXPECT_EQ(categoryIds(s.channelCategories), QStringList({"recent", "all", "favorites", "News"}));
    EXPECT_EQ(categoryIds(s.movieCategories), QStringList({"continue-watching", "all", "favorites", "Films"}));
    // Ids are entry positions: "News 1" is entry 0 and "Film" is entry 1. The entry at position 2
    // becomes the single episode of one series.
    EXPECT_EQ(ids(s.channels), QStringList({"0"}));
    EXPECT_EQ(ids(s.movies), QStringList({"1"}));
    ASSERT_EQ(s.series.size(), 1);
    EXPECT_EQ(s.series[0]->episods.size(), 1);

    selectBox("8");  // nothing stored for this playlist
    load(bloc, server.base() + "/missing.m3u");
    const ContentState& failed = bloc.state();
    // An unreachable file still ends in LOADED, but with every list empty, not FAILED.
    EXPECT_EQ(failed.status, S::LOADED);
    EXPECT_TRUE(failed.movieCategories.isEmpty() && failed.seriesCategories.isEmpty() && failed.channelCategories.isEmpty() &&
                failed.movies.isEmpty() && failed.series.isEmpty() && failed.channels.isEmpty());
}

// Marks change the published records in place, are written to storage, and are read back onto new
// records by the next load.
TEST_F(ContentBlocTest, MarksAreOnTheRecordsInPlaceAndComeBackAfterAReload) {
    ContentBloc bloc;
    load(bloc);
    const ContentModelPtr alpha = bloc.state().movies[0];
    // A copy whose lists hold the same shared pointers as the bloc's lists.
    const ContentState before = bloc.state();

    bloc.liked(ContentsType::movie, "101", true);
    bloc.watched(ContentsType::channel, "2");
    bloc.watched(ContentsType::series, "201");
    bloc.addToContinueMovies("102", 0.456);
    // Waits for the status of the last event and for the progress it sets.
    ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::WATCHED && bloc.state().movies[1]->progress > 0; }));
    // Changed in place: the published lists hold the very records the screens already have.
    EXPECT_TRUE(alpha->liked);
    // Shared pointers compare by address, so equal lists mean the very same records.
    EXPECT_EQ(bloc.state().movies, before.movies);
    EXPECT_TRUE(bloc.state().channels[1]->watched);
    EXPECT_DOUBLE_EQ(bloc.state().movies[1]->progress, 0.456);

    // The panel hit count before the reload; the reload must not add to it.
    const int fetches = panel.hits("a");
    load(bloc);
    EXPECT_EQ(panel.hits("a"), fetches);  // from the stored copies
    const ContentState& s = bloc.state();
    ASSERT_EQ(s.movies.size(), 2);
    // A new record, so liked can only have come from storage.
    EXPECT_NE(s.movies[0], alpha);
    EXPECT_TRUE(s.movies[0]->liked);
    EXPECT_FALSE(s.movies[1]->liked);
    EXPECT_DOUBLE_EQ(s.movies[1]->progress, 0.46);  // stored with two decimals
    EXPECT_TRUE(s.series[0]->watched);
    EXPECT_FALSE(s.channels[0]->watched);
    EXPECT_TRUE(s.channels[1]->watched);

    bloc.removeFromContinueMovies("102");
    ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::WATCHED; }));
    // s still refers to the bloc's state, and removal zeroes the progress on the current record.
    EXPECT_DOUBLE_EQ(s.movies[1]->progress, 0.0);
    load(bloc);
    EXPECT_DOUBLE_EQ(bloc.state().movies[1]->progress, 0.0);
}

// Each like event turns the stored membership over whatever flag it carries, and the record's
// liked flag then follows the store.
TEST_F(ContentBlocTest, LikedFlagShowsWhatTheFavouriteListHolds) {
    ContentBloc bloc;
    load(bloc);
    const ContentModelPtr alpha = bloc.state().movies[0];

    // Two taps that both say "like" (the screen had not redrawn in between) turn the stored
    // membership over twice: the item is not a favourite, and must not look like one.
    bloc.liked(ContentsType::movie, "101", true);
    ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::LIKED; }));
    EXPECT_TRUE(alpha->liked);
    bloc.liked(ContentsType::movie, "101", true);
    ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::LIKED; }));
    // The second like removed 101 from the stored favourites, and the flag on the record followed.
    EXPECT_FALSE(storage->getFavoriteContents(ContentsType::movie).contains("101"));
    EXPECT_FALSE(alpha->liked);

    // A channel already in the store, "unliked" by a screen that believed otherwise.
    storage->saveStringData("favorite-channels", "1");
    // The false flag is ignored: channel 2 is added after the stored 1, and its record shows
    // liked.
    bloc.liked(ContentsType::channel, "2", false);
    ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::LIKED; }));
    EXPECT_EQ(storage->getFavoriteContents(ContentsType::channel), QStringList({"1", "2"}));
    EXPECT_TRUE(bloc.state().channels[1]->liked);
}

TEST_F(ContentBlocTest, HandlerForAnItemThatIsNotInTheListStoresAndEndsWithItsResult) {
    struct Case {
        const char* name;
        std::function<void(ContentBloc&)> send;
        S result;
        const char* key;
        const char* storedBefore;
        const char* storedAfter;
    };
    // The id 999 is in no list, yet each store changes as shown. Favourites append at the end,
    // while watched and continue-watching put the new id first. Continue entries keep the progress
    // with two decimals, and removal deletes the entry.
    const Case cases[] = {
        {"liked", [](ContentBloc& b) { b.liked(ContentsType::series, "999", true); }, S::LIKED, "favorite-series", "5", "5,999"},
        {"watched", [](ContentBloc& b) { b.watched(ContentsType::movie, "999"); }, S::WATCHED, "watched-movies", "5", "999,5"},
        {"continue", [](ContentBloc& b) { b.addToContinueMovies("999", 0.5); }, S::WATCHED, "continue-watch-movies",
         "101-0.10", "999-0.50,101-0.10"},
        {"remove", [](ContentBloc& b) { b.removeFromContinueMovies("999"); }, S::WATCHED, "continue-watch-movies",
         "999-0.50,101-0.10", "101-0.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the bloc is made, so the load and the handler both start from this value.
        storage->saveStringData(c.key, c.storedBefore);
        ContentBloc bloc;
        load(bloc);
        c.send(bloc);
        ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == c.result; }));
        EXPECT_EQ(storage->getStringData(c.key), c.storedAfter);
    }
}

TEST_F(ContentBlocTest, ClearLocalContentForgetsOneKindsHistoryAndKeepsFavourites) {
    struct Case {
        ContentsType kind;
        QStringList emptied;
    };
    // All nine keys are written in every case, and only those of the cleared kind may end up
    // empty.
    const QStringList keys{"continue-watch-movies", "watched-movies", "watched-episods", "watched-series",
                           "watched-channels",      "favorite-movies", "favorite-series", "favorite-channels",
                           "continue-watch-episods"};
    const Case cases[] = {
        {ContentsType::movie, {"continue-watch-movies", "watched-movies"}},
        {ContentsType::series, {"watched-episods", "watched-series"}},
        {ContentsType::channel, {"watched-channels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        storage->saveStringData("continue-watch-movies", "101-0.50");
        storage->saveStringData("watched-movies", "101");
        storage->saveStringData("watched-episods", "201-7");
        storage->saveStringData("watched-series", "201");
        storage->saveStringData("watched-channels", "1");
        storage->saveStringData("favorite-movies", "101");
        storage->saveStringData("favorite-series", "201");
        storage->saveStringData("favorite-channels", "1");
        storage->saveStringData("continue-watch-episods", "201:7-0.30");
        ContentBloc bloc;
        load(bloc);
        const ContentState& s = bloc.state();
        // Gives the series record a progress by hand, so the check below can see whether clearing
        // the series kind resets it.
        s.series[0]->progress = 0.2;

        bloc.clearLocalContent(nullptr, c.kind, {});
        ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::CLEARED; }));
        // Favourite keys and continue-watch-episods stay filled in every case.
        for (const QString& key : keys)
            EXPECT_EQ(storage->getStringData(key).isEmpty(), c.emptied.contains(key)) << key.toStdString();
        const bool movie = c.kind == ContentsType::movie, series = c.kind == ContentsType::series,
                   channel = c.kind == ContentsType::channel;
        // Only records of the cleared kind lose watched and progress, and every record keeps
        // liked.
        EXPECT_EQ(s.movies[0]->watched, !movie);
        EXPECT_EQ(s.movies[0]->progress == 0.0, movie);
        EXPECT_EQ(s.series[0]->watched, !series);
        EXPECT_EQ(s.series[0]->progress == 0.0, series);
        EXPECT_EQ(s.channels[0]->watched, !channel);
        EXPECT_TRUE(s.movies[0]->liked && s.series[0]->liked && s.channels[0]->liked);
    }
}

TEST_F(ContentBlocTest, ClearingTheItemSearchAlsoDropsTheLiveSelection) {
    for (const bool isFirst : {true, false}) {
        SCOPED_TRACE(isFirst);
        ContentBloc bloc;
        load(bloc);
        bloc.searchTitle(true, "one");
        ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::SEARCHED; }));
        bloc.searchTitle(false, "news");
        ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().secondSearchTitle == "news"; }));
        bloc.selectChannel(true, 3);
        bloc.selectChannel(false, 1);
        // clearSearch(true) clears the item search and also resets both live selections to -1.
        // clearSearch(false) clears only the category search text and leaves the selections alone.
        bloc.clearSearch(isFirst);
        ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::SEARCHED; }));
        const ContentState& s = bloc.state();
        EXPECT_EQ(s.searchTitle, isFirst ? "" : "one");
        EXPECT_EQ(s.secondSearchTitle, isFirst ? "news" : "");
        EXPECT_EQ(s.selectedChannelCategoryIndex, isFirst ? -1 : 3);
        EXPECT_EQ(s.selectedChannelIndex, isFirst ? -1 : 1);
    }
}

TEST_F(ContentBlocTest, EventsDuringALoadInterleaveAndTheLoadResultKeepsTheirChanges) {
    // Every request for "a" waits 60 ms, so the events sent next are handled while the load is
    // still waiting.
    panel.setDelay("a", 60);
    ContentBloc bloc;
    qvtest::StateRecorder<ContentBloc> recorder(bloc);
    bloc.loadContents();
    bloc.searchTitle(true, "alp");
    bloc.selectChannel(true, 3);
    ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == S::SEARCHED; }));
    EXPECT_EQ(bloc.state().status, S::SEARCHED);  // the load is still waiting for the panel
    waitLoaded(bloc);

    // LOADED comes last: the search and the selection were handled in full while the load waited
    // for the panel.
    EXPECT_EQ(statuses(recorder.states), (std::vector<S>{S::LOADING, S::SEARCH, S::SELECTED_CATEGORY, S::SEARCHED, S::LOADED}));
    // Each result is built on the state after the wait: the load keeps the search text and
    // the selection that arrived while it ran.
    EXPECT_EQ(recorder.states[4].searchTitle, "alp");
    EXPECT_EQ(recorder.states[4].selectedChannelCategoryIndex, 3);
    EXPECT_EQ(recorder.states[4].movies.size(), 2);
}

// The results of a load that a newer one overtook are dropped, whoever started the newer one.
TEST_F(ContentBlocTest, OvertakenLoadPublishesAndStoresNothing) {
    // The slow account uses a category title and a movie id found nowhere else, so any leak into
    // the state or the store can be found by its text.
    panel.set("slow", "get_vod_categories", R"([{"category_id":"10","category_name":"SlowCategory"}])");
    panel.set("slow", "get_vod_streams", R"([{"stream_id":901,"category_id":"10","name":"Slow"}])");
    panel.set("b", "get_vod_streams", R"([{"stream_id":501,"category_id":"10","name":"Other"}])");

    struct Case {
        const char* name;
        std::function<void(ContentBloc&)> overtake;
        const char* finalBox;
        QStringList finalMovies;
    };
    // Four ways to overtake the slow load: a newer load of the same playlist, a switch to another
    // box and account with a new load, only opening another box, and a clear.
    const Case cases[] = {
        {"a newer load of the same playlist",
         [this](ContentBloc& b) {
             usePanelAccount("a");
             b.loadContents();
         },
         "7", {"101", "102"}},
        {"another playlist selected and loaded",
         [this](ContentBloc& b) {
             b.invalidateLoads();
             selectBox("8");
             usePanelAccount("b");
             b.loadContents();
         },
         "8", {"501"}},
        {"another playlist's box opened, its load not started yet", [this](ContentBloc&) { selectBox("9"); }, "9", {}},
        {"the catalogues cleared", [](ContentBloc& b) { b.clear(); }, "7", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from box 7 with the stored contents cleared, so the slow load has to
        // ask the panel.
        selectBox("7");
        content->clearLocalContentsData();
        panel.setDelay("slow", 300);
        usePanelAccount("slow");
        ContentBloc bloc;
        qvtest::StateRecorder<ContentBloc> recorder(bloc);
        bloc.loadContents();
        // 50 ms lets the slow request reach the panel before the overtaking step.
        qvtest::spin(50);  // the slow panel has the first request
        c.overtake(bloc);
        panel.setDelay("slow", 0);  // a load that went on would be done well within the wait
        qvtest::spin(700);  // the slow reply has come and gone

        EXPECT_EQ(ids(bloc.state().movies), c.finalMovies);
        int loaded = 0;
        for (const ContentState& s : recorder.states) {
            loaded += s.status == S::LOADED;
            for (const CategoryModelPtr& category : s.movieCategories) EXPECT_NE(category->title, "SlowCategory");
        }
        // At most one LOADED state may appear, from the overtaking load. Cases with no new load
        // show none.
        EXPECT_LE(loaded, 1);
        // The box stays where the case left it, so the slow load did not switch it back.
        EXPECT_EQ(storage->dataBoxName(), StorageRepository::setBoxName(c.finalBox));
        // The slow account's catalogue went into no box but its own playlist's.
        for (const char* box : {"8", "9"}) {
            selectBox(box);
            EXPECT_FALSE(storage->getStringData("saved-movie-categories").contains("SlowCategory")) << box;
            EXPECT_FALSE(storage->getStringData("saved-movies").contains("901")) << box;
        }
    }
}

TEST_F(ContentBlocTest, SelectionsThatNoLongerFitTheListsAreReset) {
    ContentBloc bloc;
    load(bloc);
    // Four live categories (three fixed + "30") and two channels.
    bloc.selectChannel(true, 3);
    bloc.selectChannel(false, 1);
    // The same catalogue again, so both indexes still fit and are kept.
    load(bloc);
    EXPECT_EQ(bloc.state().selectedChannelCategoryIndex, 3);
    EXPECT_EQ(bloc.state().selectedChannelIndex, 1);

    // One channel is left, so channel index 1 no longer fits and becomes -1. Category 3 ("30")
    // still exists and is kept.
    panel.set("a", "get_live_streams", R"([{"stream_id":1,"category_id":"30","name":"One"}])");
    // Without this the load would read the stored channel list instead of the changed panel reply.
    content->clearLocalContentsData();
    load(bloc);
    EXPECT_EQ(bloc.state().selectedChannelCategoryIndex, 3);
    EXPECT_EQ(bloc.state().selectedChannelIndex, -1);

    panel.set("a", "get_live_streams", "[]");
    content->clearLocalContentsData();
    // With no channels only the three fixed categories remain, so category index 3 no longer fits
    // and both indexes reset.
    bloc.selectChannel(false, 0);
    load(bloc);
    EXPECT_EQ(bloc.state().selectedChannelCategoryIndex, -1);
    EXPECT_EQ(bloc.state().selectedChannelIndex, -1);

    // Two programmes and a selection made before clear, which must leave both in place.
    bloc.updatePrograms({std::make_shared<ProgramModel>(), std::make_shared<ProgramModel>()});
    bloc.selectProgram(1);
    bloc.selectChannel(true, 0);
    bloc.clear();
    EXPECT_EQ(bloc.state().selectedChannelCategoryIndex, -1);
    // The catch-up programmes are not part of the catalogues: they and their selection stay.
    EXPECT_EQ(bloc.state().programs.size(), 2);
    EXPECT_EQ(bloc.state().selectedProgramIndex, 1);
}

}  // namespace
