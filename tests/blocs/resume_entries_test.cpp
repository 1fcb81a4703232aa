// Resume points belong to the item they were saved for, whatever its id holds: panels send
// text ids with "-", ":" and ",", and an M3U series is named after its title. Each case saves
// through the state holders, restarts (a new store over the same files), reads back through
// the holders and the rules the screens apply, then replaces and removes.

#include "bloc_fixture.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "views/contents/catalogue_lists.h"
#include "views/contents/player_screen_rules.h"
#include "views/contents/series_detail_rules.h"

namespace {

// Each movie entry reads "<id>-<share>" with two decimals, newest first, and the list ends with an
// empty string, as the expectations below show.
const QString kMovieEntries = QStringLiteral("continue-watch-movies");
// Episode entries have the same form, with "<series>:<episode>" as the id.
const QString kEpisodEntries = QStringLiteral("continue-watch-episods");

// Waits until `send` made the holder publish `done`.
template <typename Bloc, typename Status>
void settle(Bloc& bloc, Status done, const std::function<void()>& send) {
    // The recorder is attached before `send`, so a publish made during the call cannot be missed.
    // An ASSERT failure inside this helper returns only from settle, so the caller carries on.
    qvtest::StateRecorder<Bloc> recorder(bloc);
    send();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !recorder.states.empty() && recorder.states.back().status == done; }));
}

// Returns the first record whose id matches, or nullptr when none does.
template <typename Record>
std::shared_ptr<Record> byId(const QList<std::shared_ptr<Record>>& list, const QString& id) {
    for (const auto& record : list)
        if (record->id == id) return record;
    return nullptr;
}

class ResumeEntriesTest : public BlocFixture {
protected:
    // The process ends and starts again: every service is made anew over the same files.
    void restart(const QString& playlistId) {
        // Flushing first lets the new store read everything the old one wrote. The playlist's box
        // is selected again on the fresh store, and the content, util and player services are
        // replaced too, so every read goes through new instances.
        storage->flush();
        auto* fresh = new StorageRepository;
        getIt().replaceInstance<StorageRepository>(fresh, true);
        storage = fresh;
        qvtest::await(storage->initCoreStorage());
        selectBox(playlistId);
        content = new ContentRepository;
        getIt().replaceInstance<ContentRepository>(content, true);
        getIt().replaceInstance<UtilRepository>(new UtilRepository, true);
        getIt().replaceInstance<PlayerRepository>(new PlayerRepository, true);
    }

    // An empty m3uUrl loads the catalogue from the panel; a URL loads it from an M3U list.
    static void loadContents(ContentBloc& bloc, const QString& m3uUrl = {}) {
        settle(bloc, ContentProcessStatus::LOADED, [&] { bloc.loadContents(m3uUrl); });
    }
    // No screen is passed, only the series and its details.
    static void loadEpisods(EpisodsBloc& bloc, const ContentModelPtr& series, const JsonReply& details) {
        settle(bloc, EpisodsProcessStatus::LOADED, [&] { bloc.loadEpisods(nullptr, series, details); });
    }
};

// An id as a JSON text.
QByteArray json(const QString& text) { return '"' + text.toUtf8() + '"'; }

// Each row names an id and a neighbour that a wrong split of the first one's entries gives.
struct OddIds {
    const char* name;
    QString id;
    // The neighbour is what the id's entry yields if it is cut at the wrong separator. For "8-1,2"
    // the entry is "8-1,2-0.45": only its last "-" comes before the share, and cutting at the
    // comma gives the neighbour "8-1".
    QString neighbour;
};
const OddIds kOddIds[] = {
    {"plain ids", "81", "8"},
    {"a dash", "8-1", "8"},
    {"dashes in both", "a-b-c", "a-b"},
    {"a colon", "8:1", "8"},
    {"a comma", "8,1", "8"},
    {"a dash and a comma", "8-1,2", "8-1"},
};

TEST_F(ResumeEntriesTest, MovieResumePointsStayWithTheirMovieAcrossARestart) {
    for (const OddIds& row : kOddIds) {
        SCOPED_TRACE(row.name);
        // `&row - kOddIds` is the row's index, so rows use boxes p0 to p5 and their entries never
        // mix.
        const QString playlist = QStringLiteral("p%1").arg(&row - kOddIds);
        selectBox(playlist);
        panel.set("a", "get_vod_streams",
                  "[{\"stream_id\":" + json(row.id) + ",\"name\":\"A\"},{\"stream_id\":" + json(row.neighbour) +
                      ",\"name\":\"B\"}]");
        {
            // The bloc is scoped to this block, so it is destroyed before the restart.
            ContentBloc bloc;
            loadContents(bloc);
            settle(bloc, ContentProcessStatus::WATCHED, [&] { bloc.addToContinueMovies(row.neighbour, 0.20); });
            // The id is saved last, so its entry comes first in the list.
            settle(bloc, ContentProcessStatus::WATCHED, [&] { bloc.addToContinueMovies(row.id, 0.45); });
        }
        restart(playlist);
        {
            ContentBloc bloc;
            loadContents(bloc);
            ASSERT_EQ(bloc.state().movies.size(), 2);
            EXPECT_DOUBLE_EQ(byId(bloc.state().movies, row.id)->progress, 0.45);
            EXPECT_DOUBLE_EQ(byId(bloc.state().movies, row.neighbour)->progress, 0.20);

            // Saving again replaces the movie's entry; removing the neighbour leaves it.
            settle(bloc, ContentProcessStatus::WATCHED, [&] { bloc.addToContinueMovies(row.id, 0.30); });
            // Saving 0.30 replaces the id's 0.45 in place rather than adding a second entry, so
            // exactly two entries stay before the trailing empty one.
            EXPECT_EQ(storage->getListData(kMovieEntries), QStringList({row.id + "-0.30", row.neighbour + "-0.20", ""}));
            settle(bloc, ContentProcessStatus::WATCHED, [&] { bloc.removeFromContinueMovies(row.neighbour); });
            // Removing "8" must leave "8-1-0.30" even though that entry begins with "8-".
            EXPECT_EQ(storage->getListData(kMovieEntries), QStringList({row.id + "-0.30", ""}));
        }
        restart(playlist);
        ContentBloc bloc;
        loadContents(bloc);
        ASSERT_EQ(bloc.state().movies.size(), 2);
        EXPECT_DOUBLE_EQ(byId(bloc.state().movies, row.id)->progress, 0.30);
        // The panel still lists the neighbour, so it comes back with no resume point.
        EXPECT_DOUBLE_EQ(byId(bloc.state().movies, row.neighbour)->progress, 0.0);
    }
}

TEST_F(ResumeEntriesTest, EpisodeResumePointsStayWithTheirEpisodeAcrossARestart) {
    struct Row {
        const char* name;
        QString series;
        QString episod;
        QString neighbour;  // another episode of the same series, listed first
    };
    // In "an episode id that ends like a series key", the key is "s:1-e" and the stored entry is
    // "s:1-e-0.74", while the neighbour's key is "s:1".
    const Row rows[] = {
        {"plain ids", "77", "11", "1"},
        {"dashes", "s-1", "e-1", "e"},
        {"a series id with a dash", "s-1", "2", "1"},
        {"an episode id that ends like a series key", "s", "1-e", "1"},
        {"colons", "s:1", "e:1", "e"},
        {"commas", "s,1", "e,1", "e"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Boxes e0 to e5, one per row.
        const QString playlist = QStringLiteral("e%1").arg(&row - rows);
        selectBox(playlist);
        auto series = std::make_shared<ContentModel>();
        series->id = row.series;
        series->title = QStringLiteral("Show");
        // Season "1" lists the neighbour first and the tested episode second.
        const auto parsed = JsonReply::parseObject(R"({"episodes":{"1":[{"id":)" + json(row.neighbour) +
                                                   R"(,"season":1},{"id":)" + json(row.episod) + R"(,"season":1}]}})");
        ASSERT_TRUE(parsed);
        const JsonReply details = *parsed;
        const QString key = row.series + ":" + row.episod;
        const QString neighbourKey = row.series + ":" + row.neighbour;
        {
            EpisodsBloc bloc;
            loadEpisods(bloc, series, details);
            settle(bloc, EpisodsProcessStatus::WATCHED, [&] { bloc.addToContinueEpisods(neighbourKey, 0.20); });
            settle(bloc, EpisodsProcessStatus::WATCHED, [&] { bloc.addToContinueEpisods(key, 0.34); });
            // Every stop replaces the episode's entry.
            settle(bloc, EpisodsProcessStatus::WATCHED, [&] { bloc.addToContinueEpisods(key, 0.74); });
            EXPECT_DOUBLE_EQ(byId(bloc.state().episods, row.episod)->progress, 0.74);
            EXPECT_DOUBLE_EQ(byId(bloc.state().episods, row.neighbour)->progress, 0.20);
            EXPECT_EQ(storage->getListData(kEpisodEntries), QStringList({key + "-0.74", neighbourKey + "-0.20", ""}));
        }
        restart(playlist);
        EpisodsBloc bloc;
        loadEpisods(bloc, series, details);
        const EpisodsState& s = bloc.state();
        ASSERT_EQ(s.episods.size(), 2);
        EXPECT_DOUBLE_EQ(byId(s.episods, row.episod)->progress, 0.74);
        EXPECT_DOUBLE_EQ(byId(s.episods, row.neighbour)->progress, 0.20);
        // The series page opens on the episode last stopped, the second of its season.
        const auto target = SeriesDetailRules::resumeTarget(storage->getListData(kEpisodEntries), row.series, s.seasons, s.episods);
        EXPECT_EQ(target, (SeriesDetailRules::Resume{0, 1}));
    }
}

// M3U series ids are their titles without blanks and "-": they keep ":" and ",".
TEST_F(ResumeEntriesTest, M3uSeriesResumePointsStayWithTheirSeriesAcrossARestart) {
    struct Row {
        const char* title;
        QString series;
    };
    // Blanks and "-" are dropped, so "Spider-Man: Home" becomes "SpiderMan:Home".
    const Row rows[] = {
        {"Spider-Man: Home", "SpiderMan:Home"},
        {"Tom, Jerry", "Tom,Jerry"},
        {"Law: SVU: Part 2", "Law:SVU:Part2"},
    };
    // Set once for every row, so contents load as an M3U catalogue.
    globals().isM3uPlaylist = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        const QString playlist = QStringLiteral("m%1").arg(&row - rows);
        selectBox(playlist);
        LoopbackServer::Reply m3u;
        m3u.contentType = "audio/x-mpegurl";
        // The list holds two episodes of the titled series, plus one episode of "Other" in the
        // same group.
        m3u.body = "#EXTM3U\n"
                   "#EXTINF:-1 tvg-name=\"" + QByteArray(row.title) + " S01E01\" group-title=\"Shows\",x\nhttp://tv.test/series/u/p/1.mp4\n"
                   "#EXTINF:-1 tvg-name=\"" + QByteArray(row.title) + " S01E02\" group-title=\"Shows\",x\nhttp://tv.test/series/u/p/2.mp4\n"
                   "#EXTINF:-1 tvg-name=\"Other S01E01\" group-title=\"Shows\",x\nhttp://tv.test/series/u/p/3.mp4\n";
        // Each row gets its own route and box.
        const QString path = "/" + playlist + ".m3u";
        server.route("GET", path.toUtf8(), m3u);
        // Loads the catalogue from this row's list, finds the series by its derived id, opens its
        // episodes with empty details (the two episodes come from the list), and stores a share
        // for the second one under the player's key.
        const auto stopSecond = [&](double share) {
            ContentBloc content;
            loadContents(content, server.base() + path);
            const ContentModelPtr series = byId(content.state().series, row.series);
            ASSERT_TRUE(series);
            ASSERT_EQ(series->episods.size(), 2);
            EpisodsBloc bloc;
            loadEpisods(bloc, series, JsonReply{});
            const QString key = PlayerScreenRules::episodContinueKey(*series->episods[1]);
            settle(bloc, EpisodsProcessStatus::WATCHED, [&] { bloc.addToContinueEpisods(key, share); });
            EXPECT_DOUBLE_EQ(series->episods[1]->progress, share);
        };
        // After the restart, lastContinuedId must still return the whole series id from an entry
        // such as "Tom,Jerry:1-0.44".
        stopSecond(0.44);
        restart(playlist);
        EXPECT_EQ(CatalogueLists::lastContinuedId(ContentsType::series, storage->getListData(kEpisodEntries)), row.series);
        stopSecond(0.74);
        restart(playlist);
        // The second stop replaced the first entry: "Law:SVU:Part2:1-0.74" is the only one, and
        // its series id keeps its own colons.
        EXPECT_EQ(storage->getListData(kEpisodEntries), QStringList({row.series + ":1-0.74", ""}));
        EXPECT_EQ(CatalogueLists::lastContinuedId(ContentsType::series, storage->getListData(kEpisodEntries)), row.series);
    }
}

}  // namespace
