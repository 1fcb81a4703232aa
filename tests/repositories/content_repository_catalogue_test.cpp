/*
 * Checks how ContentRepository fetches the six panel catalogues (movie, series and channel
 * categories and lists), stores them, and decides when to fetch again. The fixture supplies a fake
 * panel that answers per action, a storage, a clock, and a load() that gathers all six into a
 * Loaded. Tests script replies, call load() or one getter, then read the panel's request log and
 * the stored keys. Corpus files under panel/ give realistic replies. The stored refresh time, with
 * hour precision, decides whether a later load reuses the stored copies.
 */
#include "content_repository_fixture.h"

#include "support/message_capture.h"

#include <optional>

using namespace std::chrono_literals;

namespace {

// Category ids in list order, so a whole list can be compared in one expectation.
QStringList ids(const QList<CategoryModelPtr>& list) {
    QStringList out;
    for (const auto& c : list) out << c->id;
    return out;
}
// The same for movie, series or channel records, for any pointer type that has an id.
template <typename Ptr>
QStringList recordIds(const QList<Ptr>& list) {
    QStringList out;
    for (const auto& r : list) out << r->id;
    return out;
}

QByteArray corpus(const char* name) { return qvtest::readFile(qvtest::corpusPath(QStringLiteral("panel/") + name)); }

// Answers each of the six list actions with its corpus file.
void serveCorpus(FakePanel& panel) {
    panel.set("get_vod_categories", corpus("movie-categories.json"));
    panel.set("get_series_categories", corpus("show-categories.json"));
    panel.set("get_live_categories", corpus("categories.json"));
    panel.set("get_vod_streams", corpus("movies.json"));
    panel.set("get_series", corpus("shows.json"));
    panel.set("get_live_streams", corpus("channels.json"));
}

// The storage keys of the six stored catalogues, checked together.
const QStringList kStoredKeys{"saved-movie-categories", "saved-series-categories", "saved-channel-categories",
                              "saved-movies",           "saved-series",            "saved-channels"};

// A first load asks exactly the list actions and puts the fixed categories (resume or recent, all,
// favorites) before the panel's own. It stores every catalogue and stamps the refresh time with
// the clock's current hour. A second load within the period makes no request and decodes the same
// ids from storage.
TEST_F(ContentRepositoryTest, FirstLoadFetchesStoresAndStampsEveryCatalogue) {
    serveCorpus(panel);
    const Loaded l = load();

    EXPECT_EQ(panel.actions(), FakePanel::listActions());
    EXPECT_EQ(ids(l.movieCategories), QStringList({"continue-watching", "all", "favorites", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(l.movieCategories[0]->title, "Resume to Watch");
    EXPECT_EQ(l.movieCategories[1]->title, "ALL");
    EXPECT_EQ(l.movieCategories[2]->title, "Favorites");
    EXPECT_EQ(l.movieCategories[3]->title, "Sports");
    EXPECT_EQ(ids(l.seriesCategories).mid(0, 3), QStringList({"recent", "all", "favorites"}));
    EXPECT_EQ(l.seriesCategories[0]->title, "Recently Viewed");
    EXPECT_EQ(ids(l.channelCategories).mid(0, 3), QStringList({"recent", "all", "favorites"}));
    EXPECT_EQ(recordIds(l.movies), QStringList({"935703", "935704"}));
    EXPECT_EQ(recordIds(l.series), QStringList({"15120", "16083"}));
    EXPECT_EQ(recordIds(l.channels), QStringList({"1", "2", "3", "4"}));

    // The stored copies decode to the same catalogues on the next start.
    for (const QString& key : kStoredKeys) EXPECT_FALSE(storage->getStringData(key).isEmpty()) << key.toStdString();
    EXPECT_EQ(storedDate(), "2025-06-10 12");
    panel.clearLog();
    const Loaded again = load();
    EXPECT_EQ(panel.listHits(), 0);
    EXPECT_EQ(ids(again.movieCategories), ids(l.movieCategories));
    EXPECT_EQ(recordIds(again.movies), recordIds(l.movies));
    EXPECT_EQ(again.series[1]->title, "Small Town Stories (2025)");
    EXPECT_EQ(recordIds(again.channels), recordIds(l.channels));
}

// Whether a load takes the stored copies or fetches all six catalogues.
TEST_F(ContentRepositoryTest, RefreshDecision) {
    struct Case {
        const char* name;
        std::optional<QString> period;  // "content-update-period"; nothing = never set
        std::optional<int> hoursAgo;    // refresh time this many hours before now
        const char* dateText;           // or this literal refresh time
        bool reload;                    // clearLocalContentsData before the load
        bool fetches;
    };
    // From these cases: a load fetches when nothing is stored, when the refresh time is
    // unreadable, or when at least period days have passed. Period 0 fetches even within the same
    // hour, unless the clock went back. A missing, empty or unreadable period counts as one day,
    // and a reload forces a fetch. For example, period 2 fetches at 48 h but not at 47 h.
    const Case cases[] = {
        {"first run", std::nullopt, std::nullopt, nullptr, false, true},
        {"23 h, default period", std::nullopt, 23, nullptr, false, false},
        {"24 h, default period", std::nullopt, 24, nullptr, false, true},
        {"23 h, empty period means one day", QString(), 23, nullptr, false, false},
        {"24 h, period 1", "1", 24, nullptr, false, true},
        {"47 h, period 2", "2", 47, nullptr, false, false},
        {"48 h, period 2", "2", 48, nullptr, false, true},
        {"period 0, this hour", "0", 0, nullptr, false, true},
        {"period 0, 5 h", "0", 5, nullptr, false, true},
        {"clock turned back 2 h, period 0", "0", -2, nullptr, false, false},
        {"clock turned back a day, period 1", "1", -24, nullptr, false, false},
        {"unreadable refresh time", "1", std::nullopt, "yesterday", false, true},
        {"unreadable period counts as a day", "x", 5, nullptr, false, false},
        {"reload within the period", "1", 2, nullptr, true, true},
    };
    serveCorpus(panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A playlist that was loaded once: every catalogue stored.
        storage->saveCoreData(ContentRepository::kUpdatePeriodKey, c.period.value_or(QString()));
        // Cases with a refresh time load once to fill storage and then overwrite the time. The
        // first-run case blanks every stored catalogue and the time instead.
        if (c.hoursAgo || c.dateText) {
            load();
            storage->saveStringData(ContentRepository::kUpdateDateKey,
                                    c.hoursAgo ? hoursAgo(*c.hoursAgo) : QString::fromLatin1(c.dateText));
        } else {
            for (const QString& key : kStoredKeys) storage->saveStringData(key, QString());
            storage->saveStringData(ContentRepository::kUpdateDateKey, QString());
        }
        if (c.reload) repo->clearLocalContentsData();
        // Compared after the load: a skipped fetch must leave the refresh time as it was.
        const QString before = storedDate();
        panel.clearLog();

        const Loaded l = load();
        EXPECT_EQ(panel.listHits(), c.fetches ? 6 : 0);
        EXPECT_EQ(storedDate(), c.fetches ? QStringLiteral("2025-06-10 12") : before);
        // Whether fetched or taken from storage, the same catalogue comes out.
        EXPECT_EQ(recordIds(l.movies), QStringList({"935703", "935704"}));
        EXPECT_EQ(l.channels.size(), 4);
    }
}

// The second playlist has nothing stored, so it fetches and gets its own stamp. Switching back
// shows the first playlist's time still three hours old.
TEST_F(ContentRepositoryTest, EachPlaylistKeepsItsOwnRefreshTime) {
    serveCorpus(panel);
    load();
    storage->saveStringData(ContentRepository::kUpdateDateKey, hoursAgo(3));

    selectPlaylist("12");
    panel.clearLog();
    load();
    EXPECT_EQ(panel.listHits(), 6);  // nothing stored for the second playlist yet
    EXPECT_EQ(storedDate(), "2025-06-10 12");

    // The second playlist's refresh did not make the first one's copies look newer than they are.
    selectPlaylist("7");
    EXPECT_EQ(storedDate(), hoursAgo(3));
    // Three hours plus 21 makes 24, which reaches the one-day default period, so the first
    // playlist's catalogues are due again.
    clock = clock.addSecs(21 * 3600);
    panel.clearLog();
    load();
    EXPECT_EQ(panel.listHits(), 6);
}

// When any fetch in a due load fails, that catalogue's stored copy is returned and the refresh
// time stays old, so the next load is still due.
TEST_F(ContentRepositoryTest, FailedFetchInADueLoadKeepsTheStoredCopyAndTheOldRefreshTime) {
    serveCorpus(panel);
    load();
    const QString stale = hoursAgo(30);
    storage->saveStringData(ContentRepository::kUpdateDateKey, stale);
    panel.set("get_vod_streams", FakePanel::Reply{503, "busy"});
    panel.set("get_live_streams", "{\"user_info\":{\"auth\":0}}");  // the wrong shape fails too
    panel.clearLog();

    const Loaded l = load();
    EXPECT_EQ(panel.listHits(), 6);
    EXPECT_EQ(recordIds(l.movies), QStringList({"935703", "935704"}));
    EXPECT_EQ(l.channels.size(), 4);
    EXPECT_EQ(storedDate(), stale);

    // Still due next time; once every fetch works the time moves on.
    serveCorpus(panel);
    panel.clearLog();
    load();
    EXPECT_EQ(panel.listHits(), 6);
    EXPECT_EQ(storedDate(), "2025-06-10 12");
}

// When every fetch fails, even the fixed categories are left out, nothing is stored and no refresh
// time is written, so the next load fetches again.
TEST_F(ContentRepositoryTest, FailedFirstLoadGivesEmptyListsWithoutFixedCategoriesAndStoresNothing) {
    for (const QString& action : FakePanel::listActions()) panel.set(action, FakePanel::Reply{500, "oops"});
    const Loaded l = load();
    EXPECT_TRUE(l.movieCategories.isEmpty());
    EXPECT_TRUE(l.seriesCategories.isEmpty());
    EXPECT_TRUE(l.channelCategories.isEmpty());
    EXPECT_TRUE(l.movies.isEmpty());
    EXPECT_TRUE(l.channels.isEmpty());
    for (const QString& key : kStoredKeys) EXPECT_TRUE(storage->getStringData(key).isEmpty());
    EXPECT_TRUE(storedDate().isEmpty());
}

// A valid empty array is stored as "[]" and counts as a successful fetch. The refresh time moves,
// so a panel without series is not asked again within the period, and the fixed series categories
// still appear.
TEST_F(ContentRepositoryTest, EmptyRepliesAreStoredSoAPanelWithoutSeriesIsNotRefetched) {
    serveCorpus(panel);
    panel.set("get_series_categories", "[]");
    panel.set("get_series", "[]");
    Loaded l = load();
    EXPECT_EQ(ids(l.seriesCategories), QStringList({"recent", "all", "favorites"}));
    EXPECT_TRUE(l.series.isEmpty());
    EXPECT_EQ(storage->getStringData("saved-series"), "[]");
    EXPECT_EQ(storedDate(), "2025-06-10 12");

    panel.clearLog();
    l = load();
    EXPECT_EQ(panel.listHits(), 0);
    EXPECT_EQ(ids(l.seriesCategories), QStringList({"recent", "all", "favorites"}));
}

// An empty reply is shown for this load but does not overwrite a stored copy that has items. The
// refresh time still moves, so within the period the older stored copy comes back.
TEST_F(ContentRepositoryTest, EmptyReplyNeverReplacesAStoredCopyWithItems) {
    serveCorpus(panel);
    load();
    const QString movies = storage->getStringData("saved-movies");
    const QString channelCategories = storage->getStringData("saved-channel-categories");
    ASSERT_FALSE(movies.isEmpty());
    storage->saveStringData(ContentRepository::kUpdateDateKey, hoursAgo(30));
    panel.set("get_vod_streams", "[]");
    // Whitespace inside and around the brackets still counts as an empty reply.
    panel.set("get_live_categories", " [\n ] ");

    // The due load shows what the panel sent, and keeps what it had.
    Loaded l = load();
    EXPECT_TRUE(l.movies.isEmpty());
    EXPECT_EQ(ids(l.channelCategories), QStringList({"recent", "all", "favorites"}));
    EXPECT_EQ(storage->getStringData("saved-movies"), movies);
    EXPECT_EQ(storage->getStringData("saved-channel-categories"), channelCategories);
    EXPECT_EQ(storedDate(), "2025-06-10 12");

    // Within the period the stored copies come back.
    panel.clearLog();
    l = load();
    EXPECT_EQ(panel.listHits(), 0);
    EXPECT_EQ(recordIds(l.movies), QStringList({"935703", "935704"}));
    // Three fixed categories plus the five from the stored copy.
    EXPECT_EQ(l.channelCategories.size(), 8);
}

// A stored copy that is cut short or is not a list is treated as missing, so only those two
// catalogues are fetched, and the fetched reply is stored byte for byte.
TEST_F(ContentRepositoryTest, StoredCopyThatDoesNotDecodeIsFetchedAgain) {
    serveCorpus(panel);
    load();
    storage->saveStringData(ContentRepository::kUpdateDateKey, hoursAgo(1));
    storage->saveStringData("saved-movies", "[{\"stream_id\": 1, \"name\": \"cut sh");
    storage->saveStringData("saved-channel-categories", "{\"not\": \"a list\"}");
    panel.clearLog();

    const Loaded l = load();
    EXPECT_EQ(panel.actions(), QStringList({"get_live_categories", "get_vod_streams"}));
    EXPECT_EQ(recordIds(l.movies), QStringList({"935703", "935704"}));
    EXPECT_EQ(l.channelCategories.size(), 8);
    EXPECT_EQ(storage->getStringData("saved-movies").toUtf8(), corpus("movies.json"));
    // A load that fetched only some catalogues leaves the refresh time alone.
    EXPECT_EQ(storedDate(), hoursAgo(1));
}

// The declared content type is ignored: text/html replies are still parsed as JSON. Each category
// action gets categories.json.
TEST_F(ContentRepositoryTest, RepliesDeclaredAsHtmlAreDecodedLikeAnyOther) {
    serveCorpus(panel);
    for (const QString& action : FakePanel::listActions()) {
        FakePanel::Reply reply{200, qvtest::readFile(qvtest::corpusPath(
                                        action == "get_live_streams"      ? "panel/channels.json"
                                        : action == "get_vod_streams"     ? "panel/movies.json"
                                        : action == "get_series"          ? "panel/shows.json"
                                                                          : "panel/categories.json"))};
        reply.contentType = "text/html; charset=UTF-8";
        panel.set(action, reply);
    }
    const Loaded l = load();
    EXPECT_EQ(l.channels.size(), 4);
    EXPECT_EQ(l.channels[0]->title, "News 24/7");
    EXPECT_EQ(l.movies.size(), 2);
    EXPECT_EQ(l.channelCategories.size(), 8);
}

// The fields of one movie or series object as the records hold them.
TEST_F(ContentRepositoryTest, ItemFieldsFollowThePanelsNames) {
    struct Case {
        const char* name;
        ContentsType kind;
        const char* json;  // one element
        QStringList expected;  // id, categoryId, title, icon, rating, extension, added, trailer, tmdb
    };
    // The expected columns show the mapping. Numbers and numeric text both become text, and a
    // float rating keeps its decimal. A null or empty name gives "Unknown", a missing rating or
    // added gives "0", and a missing extension gives "mp4". Movies read stream_id, stream_icon,
    // added and trailer; series read series_id, cover, last_modified and youtube_trailer, and each
    // ignores the other kind's names. A missing id becomes the text "null".
    const Case cases[] = {
        {"movie, numbers as numbers", ContentsType::movie,
         R"({"stream_id": 12, "category_id": 3, "name": "Heat", "stream_icon": "http://i/1.jpg", "rating": 7.0,
             "rating_5based": 3.5, "container_extension": "mkv", "added": 1700000000, "trailer": "abc", "tmdb": 949})",
         {"12", "3", "Heat", "http://i/1.jpg", "7.0", "mkv", "1700000000", "abc", "949"}},
        {"movie, numbers as text", ContentsType::movie,
         R"({"stream_id": "12", "category_id": "3", "name": "Heat", "rating": "7", "added": "1700000000", "tmdb": "949"})",
         {"12", "3", "Heat", "", "7", "mp4", "1700000000", "", "949"}},
        {"movie, empty added and name", ContentsType::movie, R"({"stream_id": 5, "name": "", "added": ""})",
         {"5", "", "Unknown", "", "0", "mp4", "0", "", ""}},
        {"movie, nulls count as absent", ContentsType::movie,
         R"({"stream_id": 6, "category_id": null, "name": null, "stream_icon": null, "rating": null,
             "rating_5based": null, "container_extension": null, "added": null, "trailer": null, "tmdb": null})",
         {"6", "", "Unknown", "", "0", "mp4", "0", "", ""}},
        {"movie, series names ignored", ContentsType::movie,
         R"({"stream_id": 7, "cover": "c", "last_modified": "9", "youtube_trailer": "t"})",
         {"7", "", "Unknown", "", "0", "mp4", "0", "", ""}},
        {"series", ContentsType::series,
         R"({"series_id": 15120, "category_id": "1", "name": "Medical Heroes 2022", "cover": "http://c",
             "rating": "7", "rating_5based": 3.5, "last_modified": "1740596715", "youtube_trailer": "yt", "tmdb": "" ,
             "stream_icon": "ignored", "added": "ignored", "trailer": "ignored"})",
         {"15120", "1", "Medical Heroes 2022", "http://c", "7", "mp4", "1740596715", "yt", ""}},
        {"no id", ContentsType::series, R"({"name": "x"})", {"null", "", "x", "", "0", "mp4", "0", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString action = c.kind == ContentsType::movie ? "get_vod_streams" : "get_series";
        panel.set(action, QByteArray("[") + c.json + "]");
        // Clearing the stored copies makes each case fetch its own one-element reply.
        repo->clearLocalContentsData();
        const auto list = qvtest::await(repo->getContents(c.kind));
        ASSERT_EQ(list.size(), 1);
        const auto& r = list[0];
        EXPECT_EQ(QStringList({r->id, r->categoryId, r->title, r->icon, r->rating, r->extension, r->added, r->trailer, r->tmdb}),
                  c.expected);
    }
}

// An element its record cannot take costs only itself; a reply that is not one JSON array
// costs the whole catalogue, and nothing is stored.
TEST_F(ContentRepositoryTest, RefusedRecordsAreSkippedAndBrokenRepliesFailWhole) {
    struct Case {
        const char* reply;
        QStringList ids;  // the movies that come out; none and nothing stored when empty
        bool skips;
    };
    // An element of the wrong kind, or with a field of the wrong type, is dropped and counted.
    // Text that is not an array, or is cut off, malformed or empty, fails the whole catalogue,
    // stores nothing and logs no skips. For example, a numeric stream_icon drops only movie 1.
    const Case cases[] = {
        {R"([{"stream_id": 1}, 5, {"stream_id": 3}])", {"1", "3"}, true},
        {R"([{"stream_id": 1, "stream_icon": 5}, {"stream_id": 2}])", {"2"}, true},
        {R"([{"stream_id": 1}, {"stream_id": 2, "container_extension": ["mp4"]}, {"stream_id": 3}])", {"1", "3"}, true},
        {R"([{"stream_id": 1, "trailer": false}, [{"stream_id": 9}], {"stream_id": 2}, "x", null])", {"2"}, true},
        {R"([{"stream_id": 1}, {"stream_id": 2}])", {"1", "2"}, false},
        {R"({"stream_id": 1})", {}, false},
        {R"([{"stream_id": 1, "rating_5based": 2.5}, {"stream_id": 2}, )", {}, false},
        {R"([{"stream_id": 1}, {"stream_id": 2, "name": tru}])", {}, false},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        panel.set("get_vod_streams", QByteArray(c.reply));
        repo->clearLocalContentsData();
        // Captures this case's log output only, so the skip message and the absence of field
        // values such as "mp4" can be checked.
        qvtest::MessageCapture messages;
        EXPECT_EQ(recordIds(qvtest::await(repo->getContents(ContentsType::movie))), c.ids);
        // A catalogue is stored only when at least one record decoded.
        EXPECT_EQ(storage->getStringData("saved-movies").isEmpty(), c.ids.isEmpty());
        // The skipped ones are counted in the log, without what they held.
        EXPECT_EQ(messages.contains(QStringLiteral("movie records skipped")), c.skips) << messages.joined().toStdString();
        EXPECT_FALSE(messages.contains(QStringLiteral("mp4")));
    }
    // The same for channels: one whose "stream_type" is not text goes, the others stay.
    panel.set("get_live_streams", R"([{"stream_id": 1, "name": "A"}, {"stream_id": 2, "stream_type": 1}, {"stream_id": 3}])");
    QStringList channelIds;
    for (const auto& channel : qvtest::await(repo->getChannels())) channelIds << channel->id;
    EXPECT_EQ(channelIds, QStringList({"1", "3"}));
    // And for categories: an element that is no object goes.
    panel.set("get_vod_categories", R"([{"category_id": 4, "category_name": "Drama"}, "Comedy", 7])");
    EXPECT_EQ(ids(qvtest::await(repo->getCategories(ContentsType::movie))),
              QStringList({"continue-watching", "all", "favorites", "4"}));
}

// Marks come from comma-separated stored lists per kind and match ids whether the panel sent them
// as numbers or as text. Empty entries, such as the one before "12" in ",12" or after "3" in "3,",
// match nothing. The resume entry "13-1.00" is read back as 1.0.
TEST_F(ContentRepositoryTest, FavouritesWatchedAndResumePositionsComeFromThePlaylistsLists) {
    panel.set("get_vod_streams", R"([{"stream_id": 11}, {"stream_id": "12"}, {"stream_id": 13}])");
    panel.set("get_series", R"([{"series_id": 11}, {"series_id": 21}])");
    panel.set("get_live_streams", R"([{"stream_id": 1}, {"stream_id": "2"}, {"stream_id": 3}])");
    storage->saveStringData("favorite-movies", ",12");
    storage->saveStringData("watched-movies", "13,11");
    // The newest entry comes first and wins; "110" must not match movie 11.
    storage->saveStringData("continue-watch-movies", "110-0.90,12-0.45,12-0.10,13-1.00");
    storage->saveStringData("favorite-series", "21");
    storage->saveStringData("watched-series", "11");
    storage->saveStringData("favorite-channels", "3,");
    storage->saveStringData("watched-channels", "2");

    const auto movies = qvtest::await(repo->getContents(ContentsType::movie));
    ASSERT_EQ(movies.size(), 3);
    EXPECT_EQ((std::vector<bool>{movies[0]->liked, movies[1]->liked, movies[2]->liked}), (std::vector<bool>{false, true, false}));
    EXPECT_EQ((std::vector<bool>{movies[0]->watched, movies[1]->watched, movies[2]->watched}),
              (std::vector<bool>{true, false, true}));
    EXPECT_DOUBLE_EQ(movies[0]->progress, 0.0);
    EXPECT_DOUBLE_EQ(movies[1]->progress, 0.45);
    EXPECT_DOUBLE_EQ(movies[2]->progress, 1.0);

    const auto series = qvtest::await(repo->getContents(ContentsType::series));
    ASSERT_EQ(series.size(), 2);
    EXPECT_TRUE(series[0]->watched);
    EXPECT_TRUE(series[1]->liked);
    EXPECT_DOUBLE_EQ(series[0]->progress, 0.0);  // series never carry a resume position

    const auto channels = qvtest::await(repo->getChannels());
    ASSERT_EQ(channels.size(), 3);
    EXPECT_EQ((std::vector<bool>{channels[0]->liked, channels[1]->liked, channels[2]->liked}),
              (std::vector<bool>{false, false, true}));
    EXPECT_EQ((std::vector<bool>{channels[0]->watched, channels[1]->watched, channels[2]->watched}),
              (std::vector<bool>{false, true, false}));
}

// Saved through saveListData, entries keep their commas, so "4,2" marks only the item whose id is
// "4,2" and not items 4 and 2. The resume entries give that item 0.40 and item 4 its own 0.90.
TEST_F(ContentRepositoryTest, MarksOfIdsThatHoldCommasReachTheirItems) {
    panel.set("get_vod_streams", R"([{"stream_id": "4,2"}, {"stream_id": 4}, {"stream_id": 2}])");
    storage->saveListData("favorite-movies", {"", "4,2"});
    storage->saveListData("watched-movies", {"4,2"});
    storage->saveListData("continue-watch-movies", {"4,2-0.40", "4-0.90", ""});
    const auto movies = qvtest::await(repo->getContents(ContentsType::movie));
    ASSERT_EQ(movies.size(), 3);
    EXPECT_TRUE(movies[0]->liked);
    EXPECT_TRUE(movies[0]->watched);
    EXPECT_DOUBLE_EQ(movies[0]->progress, 0.40);
    EXPECT_FALSE(movies[1]->liked || movies[1]->watched);
    EXPECT_DOUBLE_EQ(movies[1]->progress, 0.90);
    EXPECT_FALSE(movies[2]->liked || movies[2]->watched);
    EXPECT_DOUBLE_EQ(movies[2]->progress, 0.0);
}

TEST_F(ContentRepositoryTest, ACatalogueTheCallerDropsIsFreedAtOnce) {
    // Whoever drops a catalogue last pays for freeing it, and the memory must not linger
    // with a second owner until the event loop gets round to it.
    panel.set("get_live_streams", R"([{"stream_id": 1}, {"stream_id": 2}])");
    auto channels = qvtest::await(repo->getChannels());
    ASSERT_FALSE(channels.isEmpty());
    // A weak pointer expires as soon as the last strong reference goes, so this shows the
    // repository kept no reference to the records.
    const std::weak_ptr<ChannelModel> first = channels.first();
    channels.clear();
    EXPECT_TRUE(first.expired());
}

// Two kinds of truncation: a connection closed before the declared body ends, and a complete HTTP
// reply whose JSON stops after 700 bytes. Both give empty lists and store nothing.
TEST_F(ContentRepositoryTest, TruncatedRepliesFailAndAreNotStored) {
    const QByteArray movies = corpus("movies.json");
    FakePanel::Reply cut{200, movies};
    cut.mode = FakePanel::Reply::Mode::closeMidBody;
    panel.set("get_vod_streams", cut);
    // Complete on the wire, but the panel's output stopped half way.
    panel.set("get_series", corpus("shows.json").left(700));
    EXPECT_TRUE(qvtest::await(repo->getContents(ContentsType::movie)).isEmpty());
    EXPECT_TRUE(qvtest::await(repo->getContents(ContentsType::series)).isEmpty());
    EXPECT_TRUE(storage->getStringData("saved-movies").isEmpty());
    EXPECT_TRUE(storage->getStringData("saved-series").isEmpty());
}

// The default request timeout is 180 s. Lowered to 300 ms, a panel that never answers yields empty
// categories well within the 4 s bound.
TEST_F(ContentRepositoryTest, SilentPanelEndsInTheTimeOut) {
    EXPECT_EQ(repo->requestTimeout(), std::chrono::milliseconds(180s));
    FakePanel::Reply hang;
    hang.mode = FakePanel::Reply::Mode::hang;
    panel.set("get_vod_categories", hang);
    repo->setRequestTimeout(300ms);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(qvtest::await(repo->getCategories(ContentsType::movie), 5000).isEmpty());
    EXPECT_LT(timer.elapsed(), 4000);
}

// The reply is delayed 300 ms and the playlist changes after 50 ms, so the answer arrives for a
// playlist no longer selected. It is discarded and stored under neither playlist.
TEST_F(ContentRepositoryTest, AnswerArrivingAfterAnotherPlaylistWasSelectedIsDropped) {
    FakePanel::Reply slow{200, corpus("movies.json")};
    slow.delayMs = 300;
    panel.set("get_vod_streams", slow);
    auto pending = repo->getContents(ContentsType::movie);
    qvtest::spin(50);
    selectPlaylist("12");
    EXPECT_TRUE(qvtest::await(std::move(pending)).isEmpty());
    EXPECT_TRUE(storage->getStringData("saved-movies").isEmpty());
    selectPlaylist("7");
    EXPECT_TRUE(storage->getStringData("saved-movies").isEmpty());
}

// A user and password containing &, #, +, a space, = and % must decode on the panel side to
// exactly what was given, so the address built by PanelAddress::apiBaseUrl must keep them intact.
TEST_F(ContentRepositoryTest, CredentialsReachThePanelUnchanged) {
    const QString user = QStringLiteral("ann&co");
    const QString password = QStringLiteral("p#1+2 x&y=z%");
    globals().apiBaseUrl = PanelAddress::apiBaseUrl(server.base(), user, password);
    qvtest::await(repo->getCategories(ContentsType::movie));
    ASSERT_EQ(panel.queries().size(), 1);
    const QUrlQuery& q = panel.queries()[0];
    EXPECT_EQ(q.queryItemValue("username", QUrl::FullyDecoded), user);
    EXPECT_EQ(q.queryItemValue("password", QUrl::FullyDecoded), password);
    EXPECT_EQ(q.queryItemValue("action"), "get_vod_categories");
}

// Episodes, programs, none and m3u have no catalogue: the getters return empty lists and
// getSavedData gives an empty key. getContents(channel) is also empty, since channels come from
// getChannels. None of these calls sends a request.
TEST_F(ContentRepositoryTest, KindsWithoutACatalogueAskNothing) {
    for (ContentsType kind : {ContentsType::episod, ContentsType::program, ContentsType::none, ContentsType::m3u}) {
        EXPECT_TRUE(qvtest::await(repo->getCategories(kind)).isEmpty());
        EXPECT_TRUE(qvtest::await(repo->getContents(kind)).isEmpty());
        EXPECT_TRUE(repo->getSavedData(kind, false).key.isEmpty());
    }
    EXPECT_TRUE(qvtest::await(repo->getContents(ContentsType::channel)).isEmpty());
    EXPECT_TRUE(panel.actions().isEmpty());
    EXPECT_EQ(repo->getSavedData(ContentsType::series, true).key, "saved-series-categories");
    EXPECT_EQ(repo->getSavedData(ContentsType::channel, false).key, "saved-channels");
}

// clearLocalContentsData empties the six stored catalogues and the stored M3U text, but keeps
// marks such as favourites and the refresh time.
TEST_F(ContentRepositoryTest, ReloadEmptiesTheStoredCataloguesAndM3uText) {
    serveCorpus(panel);
    load();
    storage->saveStringData(ContentRepository::kM3uDataKey, "#EXTM3U");
    storage->saveStringData("favorite-movies", "935703");
    const QString date = storedDate();
    repo->clearLocalContentsData();
    for (const QString& key : kStoredKeys) EXPECT_TRUE(storage->getStringData(key).isEmpty()) << key.toStdString();
    EXPECT_TRUE(storage->getStringData(ContentRepository::kM3uDataKey).isEmpty());
    EXPECT_EQ(storage->getStringData("favorite-movies"), "935703");
    EXPECT_EQ(storedDate(), date);
}

}  // namespace
