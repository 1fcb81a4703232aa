/*
 * Drives EpisodsBloc through the fixture's storage and globals: each test builds the series in
 * SetUp, loads its details as a parsed JsonReply, then sends events and checks the published
 * statuses, the seasons and episodes, and the selection indices. The tests check state right after
 * a load, but watched, resume, selection and search events finish later, so those are awaited with
 * waitUntil and spin. Marks on episodes are read from the store's favorite, watched and
 * continue-watch lists, whose keys are "series-episode" and "series:episode-progress". A watched
 * event also reaches ContentBloc through a BlocProvider set on a parent object.
 */
#include "bloc_fixture.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "platform/runtime/bloc_provider.h"

#include <functional>

using E = EpisodsProcessStatus;

namespace {

// Collects the season numbers in state order, so a test can check both which seasons exist and
// their order.
QStringList seasonNumbers(const EpisodsState& s) {
    QStringList out;
    for (const SeasonModelPtr& season : s.seasons) out << season->seasonNumber;
    return out;
}
QStringList episodIds(const QList<EpisodModelPtr>& list) {
    QStringList out;
    for (const EpisodModelPtr& e : list) out << e->id;
    return out;
}

// A reply that does not parse is reported as a test failure and replaced by an empty JsonReply, so
// the test goes on and fails on its own checks.
JsonReply reply(const QByteArray& json) {
    auto parsed = JsonReply::parseObject(json);
    EXPECT_TRUE(parsed.has_value()) << json.toStdString();
    return parsed.value_or(JsonReply{});
}

// Three seasons of two, one and one episodes.
const QByteArray kThreeSeasons = R"({"seasons":[],"episodes":{
    "1":[{"id":"11","season":1,"title":"a"},{"id":"12","season":1,"title":"b"}],
    "2":[{"id":"21","season":2,"title":"c"}],
    "3":[{"id":"31","season":3,"title":"d"}]}})";

class EpisodsBlocTest : public BlocFixture {
protected:
    // The series icon and title are the fallbacks the checks below expect for seasons and episodes
    // without their own picture or title.
    void SetUp() override {
        BlocFixture::SetUp();
        series = std::make_shared<ContentModel>();
        series->id = "77";
        series->title = "My Show";
        series->icon = "series.jpg";
    }
    // The first argument is the context object; a load needs none.
    void load(EpisodsBloc& bloc, const QByteArray& json) { bloc.loadEpisods(nullptr, series, reply(json)); }
    static void waitFor(EpisodsBloc& bloc, E status) {
        // Fails the test when the status never comes, instead of reading a state that is still
        // pending.
        ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().status == status; }));
    }
    ContentModelPtr series;
};

TEST_F(EpisodsBlocTest, EachEventPublishesItsStatusSequence) {
    struct Case {
        const char* name;
        std::function<void(EpisodsBloc&)> send;
        std::vector<E> expected;
    };
    const Case cases[] = {
        {"LoadEpisods", [this](EpisodsBloc& b) { load(b, kThreeSeasons); }, {E::LOADING, E::LOADED}},
        {"LoadEpisods without details", [this](EpisodsBloc& b) { load(b, "{}"); }, {E::LOADING, E::FAILED}},
        {"SearchEpisodsTitle", [](EpisodsBloc& b) { b.searchTitle("b"); }, {E::SEARCH}},
        {"ClearEpisods", [](EpisodsBloc& b) { b.clear(); }, {E::INIT}},
        {"WatchedEpisod", [](EpisodsBloc& b) { b.watched(nullptr, "77-11"); }, {E::WATCH, E::WATCHED}},
        {"AddToContinueEpisods", [](EpisodsBloc& b) { b.addToContinueEpisods("77:11", 0.5); },
         {E::WATCH, E::WATCHED}},
        {"SelectEpisod season", [](EpisodsBloc& b) { b.selectEpisod(true, 1); },
         {E::SELECT_SEASON, E::SELECTED_SEASON}},
        {"SelectEpisod episode", [](EpisodsBloc& b) { b.selectEpisod(false, 1); },
         {E::SELECT_EPISOD, E::SELECTED_EPISOD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EpisodsBloc bloc;
        // The first load happens before the recorder exists, so only the event's own states are
        // recorded.
        load(bloc, kThreeSeasons);
        qvtest::StateRecorder<EpisodsBloc> recorder(bloc);
        c.send(bloc);
        qvtest::waitUntil([&] { return recorder.states.size() >= c.expected.size(); });
        // After the expected count arrives, the extra spin gives any later, unexpected state time
        // to show up in the comparison.
        qvtest::spin(40);
        EXPECT_EQ(statuses(recorder.states), c.expected);
    }
}

TEST_F(EpisodsBlocTest, SeasonsFollowTheGroupsOfTheReplyInTheirOrder) {
    // Only season 2 is described; season 1 is made up from the localized word and the key.
    const char* known = R"("seasons":[{"name":"Second","season_number":2,"cover":"s2.jpg"}])";
    struct Case {
        const char* name;
        QByteArray episodes;
        QStringList numbers;
        QStringList titles;
        QStringList episods;
    };
    // Seasons follow the reply's group order, not a sort, so "10" stays after "2" and "2" stays
    // before "1"; a later group for season 1 takes the earlier group's place; the key "01" is
    // number "1" but keeps its text in the title.
    const Case cases[] = {
        {"object keyed by season", R"({"1":[{"id":"a","season":1}],"2":[{"id":"b","season":2}]})",
         {"1", "2"}, {"Season 1", "Second"}, {"a", "b"}},
        {"array of arrays", R"([[{"id":"a","season":1}],[{"id":"b","season":2}]])",
         {"1", "2"}, {"Season 1", "Second"}, {"a", "b"}},
        {"numeric keys past 9 in reply order, not sorted as text",
         R"({"1":[{"id":"a"}],"2":[{"id":"b"}],"10":[{"id":"c"}]})", {"1", "2", "10"}, {"Season 1", "Second", "Season 10"},
         {"a", "b", "c"}},
        {"reply order even when descending", R"({"2":[{"id":"b"}],"1":[{"id":"a"}]})", {"2", "1"}, {"Second", "Season 1"},
         {"b", "a"}},
        {"a repeated group replaces the earlier one in its place",
         R"([[{"id":"a","season":1}],[{"id":"b","season":2}],[{"id":"c","season":1}]])", {"1", "2"},
         {"Season 1", "Second"}, {"c", "b"}},
        {"key with a leading zero", R"({"01":[{"id":"a"}]})", {"1"}, {"Season 01"}, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EpisodsBloc bloc;
        // Builds the whole reply around the case's episodes, with the described season in front.
        load(bloc, QByteArray("{") + known + R"(,"episodes":)" + c.episodes + "}");
        const EpisodsState& s = bloc.state();
        ASSERT_EQ(s.status, E::LOADED);
        EXPECT_EQ(seasonNumbers(s), c.numbers);
        QStringList titles;
        for (const SeasonModelPtr& season : s.seasons) titles << season->title;
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(episodIds(s.episods), c.episods);
        for (const SeasonModelPtr& season : s.seasons)
            EXPECT_EQ(season->icon, season->title == "Second" ? "s2.jpg" : "series.jpg");
    }
}

TEST_F(EpisodsBlocTest, EpisodeFieldsFromTheReply) {
    struct Case {
        const char* name;
        QByteArray episode;
        const char* title;
        const char* icon;
        const char* overview;
        const char* duration;
    };
    // The info object supplies overview, duration and picture: an empty object gives duration "0",
    // an empty array leaves it empty. Without a title the episode is named series title, "-",
    // episode number ("My Show-4"). Only a season sent as text, "2", matches the described
    // season's cover; the number 2 does not.
    const Case cases[] = {
        {"info read", R"({"id":"1","title":"Pilot","info":{"overview":"Plot.","duration_secs":2214,"movie_image":"e.jpg"}})",
         "Pilot", "e.jpg", "Plot.", "2214"},
        {"info without fields", R"({"id":"1","title":"Pilot","info":{}})", "Pilot", "", "", "0"},
        {"info sent as an empty array", R"({"id":"1","title":"Pilot","info":[]})", "Pilot", "", "", ""},
        {"title missing", R"({"id":"1","episode_num":4})", "My Show-4", "series.jpg", "", ""},
        {"title and number missing", R"({"id":"1","title":""})", "My Show-", "series.jpg", "", ""},
        {"season as a number never matches a described season", R"({"id":"1","title":"t","season":2})", "t", "series.jpg",
         "", ""},
        {"season as text takes that season's cover", R"({"id":"1","title":"t","season":"2"})", "t", "s2.jpg", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EpisodsBloc bloc;
        // Each case puts its one episode in group "2" next to a described season 2 whose cover is
        // "s2.jpg".
        load(bloc, R"({"seasons":[{"name":"S2","season_number":2,"cover":"s2.jpg"}],"episodes":{"2":[)" + c.episode + "]}}");
        ASSERT_EQ(bloc.state().status, E::LOADED);
        ASSERT_EQ(bloc.state().episods.size(), 1);
        const EpisodModel& e = *bloc.state().episods[0];
        EXPECT_EQ(e.title, c.title);
        EXPECT_EQ(e.icon, c.icon);
        EXPECT_EQ(e.overview, c.overview);
        EXPECT_EQ(e.duration, c.duration);
        EXPECT_EQ(e.seriesId, "77");
    }
}

TEST_F(EpisodsBlocTest, MarksComeFromTheEpisodeListsOfTheStore) {
    // Only "77-11" belongs to this series; "5-11" is another series' episode.
    storage->saveStringData("favorite-episods", "5-11,77-11");
    // "77" is the series' own key, not an episode key, so it marks no episode.
    storage->saveStringData("watched-episods", "77-12,77");
    // Two entries name 77:11; the first one, 0.25, wins. The progress of 77:12 cannot be read, so
    // that episode keeps 0.
    storage->saveStringData("continue-watch-episods", "5:11-0.90,77:11-0.25,77:11-0.75,77:12-x");
    EpisodsBloc bloc;
    load(bloc, kThreeSeasons);
    const QList<EpisodModelPtr>& e = bloc.state().episods;
    ASSERT_EQ(e.size(), 4);
    EXPECT_TRUE(e[0]->liked);
    EXPECT_FALSE(e[0]->watched);
    EXPECT_DOUBLE_EQ(e[0]->progress, 0.25);  // the newest entry is the first
    EXPECT_FALSE(e[1]->liked);
    EXPECT_TRUE(e[1]->watched);
    EXPECT_DOUBLE_EQ(e[1]->progress, 0.0);
    // Episode 21 appears in no list, so it has neither mark.
    EXPECT_FALSE(e[2]->liked || e[2]->watched);
}

TEST_F(EpisodsBlocTest, MarksOfASeriesWhoseIdHoldsACommaReachItsEpisodes) {
    series->id = "7,7";
    // Stored as a list, the id "7,7" stays one entry; empty entries are in the lists too.
    storage->saveListData("favorite-episods", {"", "7,7-11"});
    storage->saveListData("watched-episods", {"7,7-12", ""});
    // "7:11" belongs to series "7", so its 0.75 must not reach the episodes of "7,7".
    storage->saveListData("continue-watch-episods", {"7,7:11-0.25", "7:11-0.75"});
    EpisodsBloc bloc;
    load(bloc, kThreeSeasons);
    const QList<EpisodModelPtr>& e = bloc.state().episods;
    ASSERT_EQ(e.size(), 4);
    EXPECT_TRUE(e[0]->liked);
    EXPECT_DOUBLE_EQ(e[0]->progress, 0.25);
    EXPECT_TRUE(e[1]->watched);
}

TEST_F(EpisodsBlocTest, DetailsThatCannotBeReadFailTheLoadWithEmptyLists) {
    const QByteArray cases[] = {
        "{}",
        R"({"episodes":"none"})",
        R"({"episodes":{"one":[{"id":"1"}]}})",
        R"({"episodes":{"1":{"id":"1"}}})",
        R"({"episodes":{"1":["not an episode"]}})",
        R"({"episodes":[[]]})",
        R"({"episodes":[{"id":"1"}]})",
        R"({"episodes":{"1":[{"id":"1","container_extension":5}]}})",
        R"({"seasons":[{"cover":7}],"episodes":{"1":[{"id":"1"}]}})",
        R"({"seasons":{},"episodes":{"1":[{"id":"1"}]}})",
    };
    for (const QByteArray& json : cases) {
        SCOPED_TRACE(json.toStdString());
        EpisodsBloc bloc;
        load(bloc, kThreeSeasons);
        load(bloc, json);
        EXPECT_EQ(bloc.state().status, E::FAILED);
        EXPECT_TRUE(bloc.state().seasons.isEmpty());
        EXPECT_TRUE(bloc.state().episods.isEmpty());
    }
}

TEST_F(EpisodsBlocTest, M3uSeriesBringsItsOwnListsWithoutReadingTheStore) {
    // For an M3U playlist the seasons and episodes come from the series record itself, and the
    // store's "77-0" must not mark its episode.
    globals().isM3uPlaylist = true;
    storage->saveStringData("watched-episods", "77-0");
    auto season = std::make_shared<SeasonModel>();
    auto episod = std::make_shared<EpisodModel>();
    episod->id = "0";
    episod->liked = true;
    series->seasons = {season};
    series->episods = {episod};
    EpisodsBloc bloc;
    bloc.loadEpisods(nullptr, series, JsonReply{});
    ASSERT_EQ(bloc.state().status, E::LOADED);
    // The same pointers are published, so the records are used as they are, not rebuilt.
    EXPECT_EQ(bloc.state().seasons, series->seasons);
    EXPECT_EQ(bloc.state().episods, series->episods);
    EXPECT_TRUE(episod->liked);
    EXPECT_FALSE(episod->watched);
}

// Ids hold "-" of their own ("s-1-e-1" is episode "e-1" of series "s-1"), so a watched key
// names its episode, and its series, only as a whole.
TEST_F(EpisodsBlocTest, FirstWatchedEpisodeMarksTheSeriesThroughTheContentHolder) {
    struct Case {
        const char* name;
        const char* watchedSeries;
        const char* watchedEpisods;
        bool seriesMarked;
        const char* series = "77";
        QByteArray details = kThreeSeasons;
        const char* key = "77-12";
        int marked = 1;  // the episode the key names
    };
    // seriesMarked is true only when neither the series nor any of its own episodes was already
    // watched. Episode keys are compared whole, so "s-1-e" counts as an episode of "s-1" but not
    // of "s", whose only episode key is "s-e".
    const Case cases[] = {
        {"nothing of the series watched yet", "", "", true},
        {"an episode of the series already watched", "", "77-31", false},
        {"the series itself already watched", "77", "", false},
        {"only another series' episode watched", "", "5-11,177-1", true},
        {"dashes in both ids", "", "", true, "s-1", R"({"episodes":{"1":[{"id":"e"},{"id":"e-1"}]}})", "s-1-e-1", 1},
        {"an episode id that holds the series key", "", "", true, "s", R"({"episodes":{"1":[{"id":"1-e"},{"id":"e"}]}})", "s-1-e", 0},
        {"another series with a longer id watched", "", "s-1-e", true, "s", R"({"episodes":{"1":[{"id":"e"}]}})", "s-e", 0},
        {"the series' own episode with dashes watched", "", "s-1-e", false, "s-1", R"({"episodes":{"1":[{"id":"e"},{"id":"f"}]}})",
         "s-1-f", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentBloc content;
        QObject root;
        QObject screen(&root);
        // screen is a child of root, so the ContentBloc provided on root is found from the screen
        // passed to watched.
        BlocProvider::provide(&root, &content);
        storage->saveStringData("watched-series", c.watchedSeries);
        storage->saveStringData("watched-episods", c.watchedEpisods);
        series->id = c.series;
        EpisodsBloc bloc;
        load(bloc, c.details);
        const QList<EpisodModelPtr> before = bloc.state().episods;
        QList<bool> expected;
        // Afterwards the episodes already watched stay marked, and so does the one the key names.
        for (const EpisodModelPtr& e : before) expected << (e->watched || e == before[c.marked]);
        bloc.watched(&screen, c.key);
        waitFor(bloc, E::WATCHED);
        qvtest::spin(20);
        EXPECT_EQ(bloc.state().episods, before);  // the same records, marked in place
        QList<bool> watched;
        for (const EpisodModelPtr& e : bloc.state().episods) watched << e->watched;
        EXPECT_EQ(watched, expected);
        EXPECT_TRUE(storage->getWatchedContents(ContentsType::episod).contains(c.key));
        EXPECT_EQ(storage->getWatchedContents(ContentsType::series).contains(c.series),
                  c.seriesMarked || QByteArray(c.watchedSeries) == c.series);
        // The content holder publishes WATCHED only when this event marked the series; otherwise
        // it stays at INIT.
        EXPECT_EQ(content.state().status, c.seriesMarked ? ContentProcessStatus::WATCHED : ContentProcessStatus::INIT);
    }
}

TEST_F(EpisodsBlocTest, ResumePositionIsStoredAndSetOnTheEpisode) {
    EpisodsBloc bloc;
    load(bloc, kThreeSeasons);
    // An older entry for the same episode is in the store before the event.
    storage->saveStringData("continue-watch-episods", "77:21-0.10");
    bloc.addToContinueEpisods("77:21", 0.456);
    waitFor(bloc, E::WATCHED);
    EXPECT_DOUBLE_EQ(bloc.state().episods[2]->progress, 0.456);
    // The state keeps 0.456, while the store writes two decimals (0.46) and the new entry replaces
    // the old one for 77:21.
    EXPECT_EQ(storage->getStringData("continue-watch-episods"), "77:21-0.46");

    // An episode of another series (not in the list) is stored and the handler still ends.
    bloc.addToContinueEpisods("5:99", 0.5);
    waitFor(bloc, E::WATCHED);
    bloc.watched(nullptr, "5-99");
    waitFor(bloc, E::WATCHED);
    // Entries are newest first, so the other series' entry comes in front.
    EXPECT_EQ(storage->getStringData("continue-watch-episods"), "5:99-0.50,77:21-0.46");
    EXPECT_TRUE(storage->getWatchedContents(ContentsType::episod).contains("5-99"));
}

TEST_F(EpisodsBlocTest, SelectingASeasonResetsTheEpisodeAndAnUnchangedIndexPublishesNothing) {
    EpisodsBloc bloc;
    load(bloc, kThreeSeasons);
    qvtest::StateRecorder<EpisodsBloc> recorder(bloc);
    bloc.selectEpisod(false, 1);
    waitFor(bloc, E::SELECTED_EPISOD);
    // Selecting the episode that is already selected, or season 0 while it is the current season,
    // publishes nothing, so only the first selection's two states are recorded.
    bloc.selectEpisod(false, 1);
    bloc.selectEpisod(true, 0);
    qvtest::spin(30);
    EXPECT_EQ(recorder.states.size(), 2u);

    bloc.selectEpisod(true, 2);
    // The episode search runs while the selection waits; the selection's result keeps it.
    bloc.searchTitle("d");
    waitFor(bloc, E::SELECTED_SEASON);
    EXPECT_EQ(statuses(recorder.states),
              (std::vector<E>{E::SELECT_EPISOD, E::SELECTED_EPISOD, E::SELECT_SEASON, E::SEARCH, E::SELECTED_SEASON}));
    EXPECT_EQ(bloc.state().selectedSeasonIndex, 2);
    // Choosing a season clears the episode selection.
    EXPECT_EQ(bloc.state().selectedEpisodIndex, -1);
    EXPECT_EQ(bloc.state().searchTitle, "d");
}

// A series page that closes clears the holder; a selection it made just before must not end
// up in the next series' state once its pause is over.
TEST_F(EpisodsBlocTest, ASelectionPausingWhenTheSeriesIsClearedIsDropped) {
    EpisodsBloc bloc;
    load(bloc, kThreeSeasons);
    bloc.selectEpisod(true, 2);
    // Clearing while the season selection waits must drop it, so it cannot land in the next
    // series' state.
    bloc.clear();
    load(bloc, kThreeSeasons);  // the next series
    bloc.selectEpisod(false, 1);
    bloc.clear();
    qvtest::spin(40);
    // After both pending selections are dropped, the state stays at INIT with the default indices
    // 0 and -1.
    EXPECT_EQ(bloc.state().status, E::INIT);
    EXPECT_EQ(bloc.state().selectedSeasonIndex, 0);
    EXPECT_EQ(bloc.state().selectedEpisodIndex, -1);

    // Selections made after the clear go through.
    load(bloc, kThreeSeasons);
    bloc.selectEpisod(true, 1);
    waitFor(bloc, E::SELECTED_SEASON);
    EXPECT_EQ(bloc.state().selectedSeasonIndex, 1);
}

TEST_F(EpisodsBlocTest, SelectionsThatNoLongerFitTheListsAreReset) {
    EpisodsBloc bloc;
    load(bloc, kThreeSeasons);
    bloc.searchTitle("a");
    // Season 0 is already selected, so this call changes nothing.
    bloc.selectEpisod(true, 0);  // unchanged: nothing happens
    bloc.selectEpisod(false, 1);
    waitFor(bloc, E::SELECTED_EPISOD);

    // A new load keeps the selection and the search text while they fit ...
    load(bloc, kThreeSeasons);
    // The reply has the same lists, so season 0, episode 1 and the search text all still fit and
    // are kept.
    EXPECT_EQ(bloc.state().selectedSeasonIndex, 0);
    EXPECT_EQ(bloc.state().selectedEpisodIndex, 1);
    EXPECT_EQ(bloc.state().searchTitle, "a");

    // ... drops the episode when its season has fewer ...
    load(bloc, R"({"episodes":{"1":[{"id":"11","season":1}],"2":[{"id":"21","season":2}]}})");
    // Season 1 now has a single episode, so index 1 no longer fits and becomes -1.
    EXPECT_EQ(bloc.state().selectedEpisodIndex, -1);

    // ... and goes back to the first season when the selected one is gone.
    bloc.selectEpisod(true, 1);
    waitFor(bloc, E::SELECTED_SEASON);
    bloc.selectEpisod(false, 0);
    waitFor(bloc, E::SELECTED_EPISOD);
    load(bloc, R"({"episodes":{"1":[{"id":"11"}]}})");
    // Only one season is left, so season index 1 falls back to 0 and the episode is cleared.
    EXPECT_EQ(bloc.state().selectedSeasonIndex, 0);
    EXPECT_EQ(bloc.state().selectedEpisodIndex, -1);

    bloc.selectEpisod(false, 0);
    waitFor(bloc, E::SELECTED_EPISOD);
    load(bloc, "{}");
    EXPECT_EQ(bloc.state().status, E::FAILED);
    // A failed load empties the lists, so the episode selection is reset as well.
    EXPECT_EQ(bloc.state().selectedEpisodIndex, -1);

    bloc.clear();
    EXPECT_EQ(bloc.state().status, E::INIT);
    // Clearing also empties the search text.
    EXPECT_EQ(bloc.state().searchTitle, "");
}

TEST_F(EpisodsBlocTest, SampleSeriesDetailsOfARealPanelLoad) {
    EpisodsBloc bloc;
    series->id = "16083";
    load(bloc, qvtest::readFile(qvtest::corpusPath("panel/show.json")));
    const EpisodsState& s = bloc.state();
    // A real panel reply for series 16083: one season, whose episode fields come from the info
    // object.
    ASSERT_EQ(s.status, E::LOADED);
    EXPECT_EQ(seasonNumbers(s), QStringList({"1"}));
    EXPECT_EQ(s.seasons[0]->title, "Season 1");
    ASSERT_FALSE(s.episods.isEmpty());
    EXPECT_EQ(s.episods[0]->id, "935666");
    EXPECT_EQ(s.episods[0]->duration, "2214");
    EXPECT_EQ(s.episods[0]->icon, "https://example-iptv.com/images/small-town-s01e01.jpg");
    EXPECT_EQ(s.episods[0]->season, "1");
    // With one season, the selected season's episodes are the whole list.
    EXPECT_EQ(s.selectedSeasonEpisods().size(), s.episods.size());
}

}  // namespace
