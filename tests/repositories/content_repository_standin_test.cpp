// The repository against the stand-in panel, M3U and TMDB services: an independent
// implementation of the same wire formats, with the shapes real panels send.

#include "content_repository_fixture.h"

#include "models/json_object.h"
#include "platform/net/http_client.h"
#include "shared/config/app_env.h"
#include "support/scoped_time_zone.h"
#include "support/standin_process.h"

#include <simdjson.h>

#include <ctime>

using namespace std::chrono_literals;

namespace {

class StandIn {
public:
    explicit StandIn(const QStringList& arguments) : process_(arguments) {}
    QString base() const { return process_.base(); }

    QByteArray get(const QString& pathAndQuery) { return process_.get(pathAndQuery).body; }
    void post(const QString& path, const QByteArray& json) {
        EXPECT_TRUE(process_.post(path, json).ok) << path.toStdString();
    }
    // List actions the panel was asked for since the last call.
    QStringList takeActions(const QString& user) {
        const QByteArray hits = get("/_control/panel/hits");
        post("/_control/panel/reset-hits", "{}");
        simdjson::dom::parser parser;
        QStringList out;
        for (auto hit : parser.parse(hits.constData(), size_t(hits.size())).get_array()) {
            std::string_view who = hit["user"].get_string().value_unsafe();
            std::string_view action = hit["action"].get_string().value_unsafe();
            if (who == user.toStdString() && action.starts_with("get_") && action != "get_simple_data_table" &&
                action.find("_info") == std::string_view::npos)
                out << QString::fromUtf8(action.data(), qsizetype(action.size()));
        }
        return out;
    }

private:
    qvtest::StandinProcess process_;
};

const char* kQuirks = "quirks:qpass:movies=300,series=40,channels=200,categories=9,ids=mixed,tz=Asia/Tokyo,"
                      "added-empty,empty-objects,episodes-array,video-array,nulls,text-html,separators";

class StandInTest : public ContentRepositoryTest {
protected:
    static void SetUpTestSuite() {
        standIn = new StandIn({"--panel-account", kQuirks, "--panel-account", "plain:pw:movies=5000,series=500,channels=3000",
                               "--tmdb-key", "k3y"});
    }
    static void TearDownTestSuite() {
        delete standIn;
        standIn = nullptr;
    }
    void SetUp() override {
        ContentRepositoryTest::SetUp();
        ASSERT_FALSE(standIn->base().isEmpty()) << "the stand-in did not start";
        useAccount("quirks", "qpass");
        standIn->post("/_control/panel/clear", "{}");
        standIn->takeActions({});
    }
    void useAccount(const QString& user, const QString& password) {
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(standIn->base(), user, password);
    }
    static StandIn* standIn;
};
StandIn* StandInTest::standIn = nullptr;

TEST_F(StandInTest, AccountWithTheQuirksOfRealPanelsLoadsWholeAndFromItsStoredCopy) {
    const Loaded l = load();
    EXPECT_EQ(standIn->takeActions("quirks"), FakePanel::listActions());
    EXPECT_EQ(l.movieCategories.size(), 3 + 9);
    EXPECT_EQ(l.seriesCategories.size(), 3 + 9);
    EXPECT_EQ(l.channelCategories.size(), 3 + 9);
    ASSERT_EQ(l.movies.size(), 300);
    ASSERT_EQ(l.series.size(), 40);
    ASSERT_EQ(l.channels.size(), 200);

    // Ids arrive as numbers and as text alike; both read as the same digits.
    EXPECT_EQ(l.movies[0]->id, "100001");
    EXPECT_EQ(l.movies[1]->id, "100002");
    EXPECT_EQ(l.series[1]->id, "5002");
    EXPECT_EQ(l.channels[1]->id, "2");
    // "added": "" on every third item.
    EXPECT_EQ(l.movies[0]->added, "0");
    EXPECT_NE(l.movies[1]->added, "0");
    // Nulls read as absent fields, never as "null".
    for (const auto& m : l.movies) {
        EXPECT_NE(m->icon, "null");
        EXPECT_NE(m->title, "null");
        EXPECT_NE(m->tmdb, "null");
        EXPECT_NE(m->categoryId, "null");
        EXPECT_FALSE(m->title.isEmpty());
    }
    for (const auto& c : l.channelCategories) EXPECT_NE(c->title, "null");
    EXPECT_TRUE(std::any_of(l.movies.begin(), l.movies.end(), [](const auto& m) { return m->icon.isEmpty(); }));
    // Separator rows of the live list are channels too.
    EXPECT_TRUE(l.channels[0]->title.startsWith("#####"));

    const Loaded again = load();
    EXPECT_TRUE(standIn->takeActions("quirks").isEmpty());
    ASSERT_EQ(again.movies.size(), 300);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(again.movies[i]->id, l.movies[i]->id);
        EXPECT_EQ(again.movies[i]->title, l.movies[i]->title);
        EXPECT_EQ(again.movies[i]->rating, l.movies[i]->rating);
    }
    EXPECT_EQ(again.channels.size(), 200);
}

TEST_F(StandInTest, BigRepliesDecodeOffTheUiThread) {
    useAccount("plain", "pw");
    const Loaded l = load();
    EXPECT_EQ(l.movies.size(), 5000);
    EXPECT_EQ(l.series.size(), 500);
    EXPECT_EQ(l.channels.size(), 3000);
    EXPECT_GT(storage->getStringDataUtf8("saved-movies").size(), 256 * 1024);
    const Loaded again = load();
    EXPECT_EQ(again.movies.size(), 5000);
    EXPECT_EQ(again.movies.last()->id, "105000");
}

TEST_F(StandInTest, SampleRepliesOfTheCorpusAccount) {
    useAccount("corpus", "corpus");
    const Loaded l = load();
    EXPECT_EQ(l.movies.size(), 2);
    EXPECT_EQ(l.series.size(), 2);
    EXPECT_EQ(l.channels.size(), 4);
    const JsonReply show = qvtest::await(repo->getDetails(ContentsType::series, "1"));
    EXPECT_TRUE(show.contains("episodes"));
    const ProgramGuide guide = qvtest::await(repo->getPrograms("1"));
    EXPECT_EQ(guide.programs.size(), 10);
}

TEST_F(StandInTest, FailingActionsFallBackToTheStoredCopies) {
    load();
    storage->saveStringData(ContentRepository::kUpdateDateKey, hoursAgo(25));
    const QString stale = storedDate();
    repo->setRequestTimeout(500ms);
    standIn->post("/_control/panel/fault", R"({"action":"get_live_streams","user":"quirks","hang":true})");
    standIn->post("/_control/panel/fault", R"({"action":"get_vod_streams","user":"quirks","close_mid_body":true})");
    standIn->post("/_control/panel/fault", R"({"action":"get_series","user":"quirks","status":502})");
    const Loaded l = load();
    standIn->post("/_control/panel/clear", "{}");
    EXPECT_EQ(l.movies.size(), 300);
    EXPECT_EQ(l.series.size(), 40);
    EXPECT_EQ(l.channels.size(), 200);
    EXPECT_EQ(storedDate(), stale);
}

// The panel writes its guide in its own zone (Tokyo); the device reads it in another
// (Kolkata, half an hour off any whole hour). With the offset measured at login the way the
// playlist selection measures it, every programme lands on the panel's own time stamps.
TEST_F(StandInTest, GuideTimesInThePanelsZoneMatchItsOwnTimestamps) {
    qvtest::ScopedTimeZone device("Asia/Kolkata");
    const QByteArray login = standIn->get("/player_api.php?username=quirks&password=qpass");
    simdjson::dom::parser parser;
    auto server = parser.parse(login.constData(), size_t(login.size()))["server_info"];
    std::string_view timeNow = server["time_now"].get_string().value_unsafe();
    const auto local = ContentRepository::localSeconds(QString::fromUtf8(timeNow.data(), qsizetype(timeNow.size())));
    ASSERT_TRUE(local);
    const qint64 timestampNow = JsonObject::value(server["timestamp_now"].value_unsafe()).asText().toLongLong();
    globals().serverTimeOffset = int(timestampNow - *local);
    clock = QDateTime::currentDateTime();

    const QByteArray raw = standIn->get("/player_api.php?username=quirks&password=qpass&action=get_simple_data_table&stream_id=1");
    simdjson::dom::parser rawParser;
    QStringList expectedStarts;
    for (auto e : rawParser.parse(raw.constData(), size_t(raw.size()))["epg_listings"].get_array()) {
        std::string_view s = e["start_timestamp"].get_string().value_unsafe();
        expectedStarts << QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    const ProgramGuide guide = qvtest::await(repo->getPrograms("1"));
    QStringList starts;
    for (const auto& p : guide.programs) starts << p->startTimestamp;
    EXPECT_EQ(starts, expectedStarts);
    ASSERT_TRUE(guide.currentProgram);
    const qint64 now = clock.toSecsSinceEpoch();
    EXPECT_LT(guide.currentProgram->startTimestamp.toLongLong(), now);
    EXPECT_GT(guide.currentProgram->stopTimestamp.toLongLong(), now);

    const ProgramGuide archive = qvtest::await(repo->getPrograms("1", true));
    EXPECT_FALSE(archive.programs.isEmpty());
    for (const auto& p : archive.programs) {
        EXPECT_TRUE(p->hasArchive);
        EXPECT_LE(p->stopTimestamp.toLongLong(), now);
    }
}

TEST_F(StandInTest, DetailsComeBackAsThePanelSentThem) {
    const JsonReply series = qvtest::await(repo->getDetails(ContentsType::series, "5001"));
    ASSERT_TRUE(series.element("episodes"));
    // This panel sends the episodes as an array of arrays: handed on unchanged.
    EXPECT_EQ(series.element("episodes")->type(), simdjson::dom::element_type::ARRAY);
    const JsonReply movie = qvtest::await(repo->getDetails(ContentsType::movie, "100001"));
    EXPECT_TRUE(movie.contains("movie_data"));
    // An id the panel does not know gives a list, not an object.
    EXPECT_TRUE(qvtest::await(repo->getDetails(ContentsType::movie, "99")).isEmpty());
}

TEST_F(StandInTest, CastFromTheTmdbStandIn) {
    appEnv().setValues({{"QV_TMDB_API_URL", standIn->base()}, {"TMDB_IMAGE_URL", standIn->base()}});
    globals().tmdbApiKey = "k3y";
    const auto cast = qvtest::await(repo->getCasts("550"));
    ASSERT_EQ(cast.size(), 76);
    EXPECT_EQ(cast[0]->name, "Edward Norton");
    EXPECT_FALSE(qvtest::await(repo->getCasts("603")).isEmpty());
    EXPECT_FALSE(qvtest::await(repo->getMoviesOfCast(cast[0]->id)).isEmpty());
    EXPECT_TRUE(qvtest::await(repo->getCasts("900000001")).isEmpty());
    globals().tmdbApiKey = "wrong";
    EXPECT_TRUE(qvtest::await(repo->getCasts("550")).isEmpty());
    appEnv().setValues({});
}

TEST_F(StandInTest, PanelAccountAsAnM3uPlaylist) {
    const auto lists = qvtest::await(repo->parseM3U(standIn->base() + "/get.php?username=plain&password=pw&type=m3u_plus"));
    EXPECT_EQ(lists.channels.size(), 3000);
    EXPECT_EQ(lists.movies.size(), 5000);
    EXPECT_GT(lists.series.size(), 400);
    EXPECT_FALSE(lists.series[0]->episods.isEmpty());
    EXPECT_FALSE(storage->getStringDataUtf8(ContentRepository::kM3uDataKey).isEmpty());
}

}  // namespace
