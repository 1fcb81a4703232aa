// Panels, TMDB and M3U servers that send too much, too slowly or in the wrong place, and a
// disk that fills up during a load.
#include "content_repository_fixture.h"

#include "shared/config/app_env.h"

#include <csignal>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

using Kind = ContentRepository::RequestKind;

QByteArray movies(int count) {
    QByteArray json = "[";
    for (int i = 0; i < count; ++i) {
        if (i) json += ',';
        json += QStringLiteral(R"({"stream_id":%1,"name":"Film %1","category_id":"1","stream_icon":"","added":"1"})")
                    .arg(i)
                    .toUtf8();
    }
    return json + "]";
}

QByteArray guide(int entries) {
    QByteArray json = R"({"epg_listings":[)";
    for (int i = 0; i < entries; ++i) {
        if (i) json += ',';
        json += QStringLiteral(R"({"id":"%1","title":"VGl0bGU=","start":"2025-06-10 %2:00:00","end":"2025-06-10 %2:30:00",)"
                               R"("description":"RGVzYw==","channel_id":"c","has_archive":1})")
                    .arg(i)
                    .arg(i % 24, 2, 10, QChar(u'0'))
                    .toUtf8();
    }
    return json + "]}";
}

TEST_F(ContentRepositoryTest, EachRequestKindHasItsLimits) {
    struct Case {
        const char* name;
        Kind kind;
        QHash<QString, QString> env;
        qint64 bytes;
        std::chrono::milliseconds deadline;
    };
    constexpr qint64 MB = 1024 * 1024;
    const Case cases[] = {
        {"catalogue", Kind::catalogue, {}, 512 * MB, 180s},
        {"details", Kind::details, {}, 64 * MB, 180s},
        {"m3u default", Kind::m3u, {}, 256 * MB, 300s},
        {"m3u settings", Kind::m3u, {{"QV_M3U_MAX_MB", "8"}, {"QV_M3U_DEADLINE_S", "30"}}, 8 * MB, 30s},
        {"m3u junk settings", Kind::m3u, {{"QV_M3U_MAX_MB", "lots"}, {"QV_M3U_DEADLINE_S", "-5"}}, 256 * MB, 300s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appEnv().setValues(c.env);
        const HttpLimits limits = repo->requestLimits(c.kind);
        EXPECT_EQ(limits.maxBodyBytes, c.bytes);
        EXPECT_EQ(limits.deadline, c.deadline);
        EXPECT_FALSE(limits.sameOriginRedirectsOnly);
    }
    appEnv().setValues({});
}

TEST_F(ContentRepositoryTest, OversizedAndDrippingCataloguesFailAndStoreNothing) {
    // The catalogue limit and deadline, shortened: a whole catalogue past the limit, with and
    // without a declared length, and one that comes too slowly.
    repo->setRequestLimits(Kind::catalogue, HttpLimits{64 * 1024, 1500ms});
    FakePanel::Reply chunked{200, movies(2000)};
    chunked.chunked = true;
    panel.set("get_vod_streams", chunked);
    panel.set("get_series", movies(2000));
    panel.set("get_live_streams", LoopbackServer::Reply::drip(movies(50), 4, 50));
    const Loaded l = load();
    EXPECT_TRUE(l.movies.isEmpty());
    EXPECT_TRUE(l.series.isEmpty());
    EXPECT_TRUE(l.channels.isEmpty());
    for (const char* key : {"saved-movies", "saved-series", "saved-channels"})
        EXPECT_TRUE(storage->getStringData(QString::fromLatin1(key)).isEmpty()) << key;
    // Not all six came: the next start tries again.
    EXPECT_TRUE(storedDate().isEmpty());
}

// A file-size limit stands in for a full disk: writes past it fail with EFBIG.
class FullDisk {
public:
    explicit FullDisk(qint64 bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(ContentRepositoryTest, ACatalogueThatCouldNotBeStoredLeavesTheRefreshTimeAsItWas) {
    // Stored copies from an earlier load, and a refresh time that makes this load due.
    panel.setAll("[]");
    panel.set("get_vod_streams", movies(3));
    load();
    const QString old = hoursAgo(30);
    storage->saveStringData(QString::fromLatin1(ContentRepository::kUpdateDateKey), old);
    const QByteArray oldMovies = storage->getStringDataUtf8("saved-movies");

    panel.set("get_vod_streams", movies(2000));  // about 190 KB: past what the disk takes
    const qint64 boxSize = QFileInfo(dir.filePath("yzo-7.qvbox")).size();
    Loaded l;
    {
        FullDisk full(boxSize + 16 * 1024);
        l = load();
    }
    // What was fetched is shown, but the store still holds the old copy, and the refresh time
    // must not claim otherwise: the next start fetches again.
    EXPECT_EQ(l.movies.size(), 2000);
    EXPECT_EQ(storage->getStringDataUtf8("saved-movies"), oldMovies);
    EXPECT_EQ(storedDate(), old);
    l = load();
    EXPECT_EQ(panel.hits("get_vod_streams"), 3);
    EXPECT_EQ(storage->getStringDataUtf8("saved-movies").size(), movies(2000).size());
}

TEST_F(ContentRepositoryTest, BigGuidesAndDetailsAreDecodedOffTheUiThreadWithTheSameResult) {
    // Big enough for the decode worker.
    const QByteArray big = guide(3000);
    ASSERT_GT(big.size(), 256 * 1024);
    panel.set("get_simple_data_table", big);
    const ProgramGuide programs = qvtest::await(repo->getPrograms("5"));
    ASSERT_EQ(programs.programs.size(), 3000);
    EXPECT_EQ(programs.programs[2999]->id, "2999");

    QByteArray details = R"({"info":{"name":"Film","plot":")" + QByteArray(600 * 1024, 'p') + R"("},"movie_data":{"stream_id":9}})";
    panel.set("get_vod_info", details);
    const JsonReply reply = qvtest::await(repo->getDetails(ContentsType::movie, "9"));
    EXPECT_TRUE(reply.contains("movie_data"));
    EXPECT_EQ(reply.json().size(), details.size());
}

TEST_F(ContentRepositoryTest, RepliesNoLongerWantedAreDropped) {
    // The screen moved on while the reply travelled (big) or right after it came (small).
    for (const QByteArray& body : {guide(3000), guide(2)}) {
        SCOPED_TRACE(body.size());
        FakePanel::Reply slow;
        slow.body = body;
        slow.delayMs = 100;
        panel.set("get_simple_data_table", slow);
        bool wanted = true;
        QTimer::singleShot(50, [&] { wanted = false; });
        const ProgramGuide dropped = qvtest::await(repo->getPrograms("5", false, [&] { return wanted; }));
        EXPECT_TRUE(dropped.isEmpty);
        EXPECT_TRUE(dropped.programs.isEmpty());

        slow.body = R"({"info":{"name":"x"}})";
        panel.set("get_series_info", slow);
        wanted = true;
        QTimer::singleShot(50, [&] { wanted = false; });
        EXPECT_TRUE(qvtest::await(repo->getDetails(ContentsType::series, "3", [&] { return wanted; })).isEmpty());
    }
    // Still wanted: delivered.
    panel.set("get_simple_data_table", guide(2));
    EXPECT_EQ(qvtest::await(repo->getPrograms("5", false, [] { return true; })).programs.size(), 2);
}

class TmdbRedirectTest : public ContentRepositoryTest {
protected:
    void SetUp() override {
        ContentRepositoryTest::SetUp();
        appEnv().setValues({{"QV_TMDB_API_URL", server.base()}, {"TMDB_IMAGE_URL", "http://img.test"}});
        globals().tmdbApiKey = QStringLiteral("k3y");
    }
    void TearDown() override {
        appEnv().setValues({});
        ContentRepositoryTest::TearDown();
    }
    LoopbackServer elsewhere;
};

TEST_F(TmdbRedirectTest, TmdbRequestsFollowNoRedirectToAnotherHost) {
    const QByteArray cast = R"({"cast":[{"id":1,"name":"A"}]})";
    elsewhere.fallback([cast](const LoopbackServer::Hit&) { return LoopbackServer::Reply{200, cast}; });
    // The other host keeps the same address, so only the host name differs.
    server.route("GET", "/3/movie/5/credits", LoopbackServer::Reply::redirect(elsewhere.otherHostUrl("/3/movie/5/credits")));
    server.route("GET", "/3/person/6/movie_credits", LoopbackServer::Reply::redirect(elsewhere.otherHostUrl("/p")));
    EXPECT_TRUE(qvtest::await(repo->getCasts("5")).isEmpty());
    EXPECT_TRUE(qvtest::await(repo->getMoviesOfCast("6")).isEmpty());
    EXPECT_TRUE(elsewhere.hits().isEmpty());

    // A move on the same host is still followed.
    server.route("GET", "/3/movie/7/credits", LoopbackServer::Reply::redirect(server.url("/3/movie/8/credits")));
    server.route("GET", "/3/movie/8/credits", LoopbackServer::Reply{200, cast});
    EXPECT_EQ(qvtest::await(repo->getCasts("7")).size(), 1);
    // TMDB replies past the limit fail like the others.
    repo->setRequestLimits(Kind::details, HttpLimits{1024, 2000ms});
    QByteArray big = R"({"cast":[)";
    for (int i = 0; i < 100; ++i) big += R"({"id":1,"name":"A"},)";
    big += R"({"id":2,"name":"B"}]})";
    server.route("GET", "/3/movie/9/credits", LoopbackServer::Reply{200, big});
    EXPECT_TRUE(qvtest::await(repo->getCasts("9")).isEmpty());
}

}  // namespace
