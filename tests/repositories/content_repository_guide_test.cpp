/*
 * Tests the repository's programme guide, details and cast lookups against the scripted panel and
 * the loopback server. Guide tests build epg_listings bodies with entry and listings, set the
 * fixture clock or the process time zone, then compare the repository's start and stop seconds
 * with utc or with ContentRepository::localSeconds applied to one time alone. Details tests check
 * the action and id parameter each kind sends and which replies count as empty. TmdbTest routes
 * fixed bodies on the loopback server and checks the parsed cast and film lists, the query sent,
 * and that no logged message carries either secret.
 */
#include "content_repository_fixture.h"

#include "models/json_object.h"
#include "shared/config/app_env.h"
#include "support/scoped_time_zone.h"

#include <QtGlobal>

#include <ctime>

namespace {

// The three strings fill %1 to %3 in one arg call, so text inside an id or a time is never
// rescanned as a placeholder; the second call then fills %4, the only one left. Every other field
// is fixed, including start_timestamp 1 and stop_timestamp 2, which the tests expect the
// repository to replace, and a title and description that should come back unchanged.
QByteArray entry(const char* id, const char* start, const char* end, int archive = 0) {
    return QStringLiteral(R"({"id":"%1","epg_id":"63","title":"VGl0bGU=","lang":"","start":"%2","end":"%3",)"
                          R"("description":"RGVzYw==","channel_id":"c","start_timestamp":"1","stop_timestamp":"2",)"
                          R"("now_playing":0,"has_archive":%4})")
        .arg(id, start, end)
        .arg(archive)
        .toUtf8();
}

// Entries are joined with bare commas and not checked, so a test can pass raw "17" or "[]" as an
// entry; no entries gives an empty list.
QByteArray listings(std::initializer_list<QByteArray> entries) {
    QByteArray out = R"({"epg_listings":[)";
    bool first = true;
    for (const QByteArray& e : entries) {
        if (!first) out += ',';
        out += e;
        first = false;
    }
    return out + "]}";
}

// Setting the spec after parsing keeps the same wall-clock fields and reads them as UTC, whatever
// the process zone; for example 20:00:00 gives that day's midnight in UTC seconds plus 72000.
qint64 utc(const char* text) {
    QDateTime t = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t.toSecsSinceEpoch();
}

// Ids in guide order, so one comparison checks both which entries were kept and their order.
QStringList programIds(const ProgramGuide& guide) {
    QStringList out;
    for (const auto& p : guide.programs) out << p->id;
    return out;
}

// The zone member is built before SetUp runs and destroyed after TearDown, so every guide request
// in these tests reads panel wall times as UTC.
class GuideTest : public ContentRepositoryTest {
protected:
    qvtest::ScopedTimeZone zone{"UTC"};
};

TEST_F(GuideTest, PanelTimesBecomeEpochSecondsWithTheServerOffset) {
    // With the zone at UTC, a panel start of 20:00:00 is expected as the UTC seconds of 20:00 plus
    // the 3600-second offset, that is the seconds of 21:00; the stop of 21:30:00 likewise becomes
    // 22:30.
    globals().serverTimeOffset = 3600;
    panel.set("get_simple_data_table", listings({entry("1", "2025-06-10 20:00:00", "2025-06-10 21:30:00")}));
    const ProgramGuide guide = qvtest::await(repo->getPrograms("42"));
    ASSERT_EQ(guide.programs.size(), 1);
    const auto& p = guide.programs[0];
    // The panel's own start_timestamp is replaced by what the device computes.
    EXPECT_EQ(p->startTimestamp, QString::number(utc("2025-06-10 20:00:00") + 3600));
    EXPECT_EQ(p->stopTimestamp, QString::number(utc("2025-06-10 21:30:00") + 3600));
    EXPECT_EQ(p->title, "VGl0bGU=");
    EXPECT_EQ(p->description, "RGVzYw==");
    // Exactly one request, carrying the channel id as stream_id.
    ASSERT_EQ(panel.queries().size(), 1);
    EXPECT_EQ(panel.queries()[0].queryItemValue("action"), "get_simple_data_table");
    EXPECT_EQ(panel.queries()[0].queryItemValue("stream_id"), "42");
}

TEST_F(GuideTest, RunningProgrammeLiesStrictlyBetweenStartAndStop) {
    panel.set("get_simple_data_table", listings({entry("a", "2025-06-10 12:00:00", "2025-06-10 13:00:00"),
                                                 entry("b", "2025-06-10 13:00:00", "2025-06-10 14:00:00")}));
    struct Case {
        const char* now;
        const char* current;  // "" = none
    };
    // Boundary seconds belong to no programme: at 12:00:00 a has not strictly begun, and at
    // 13:00:00 a has ended while b has not begun; one second later each is current.
    const Case cases[] = {{"2025-06-10 11:59:59", ""},  {"2025-06-10 12:00:00", ""}, {"2025-06-10 12:00:01", "a"},
                          {"2025-06-10 13:00:00", ""},  {"2025-06-10 13:00:01", "b"}, {"2025-06-10 14:00:00", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        // The repository reads this member through the clock set in open(), so each case moves
        // "now" without a new repository.
        clock = QDateTime::fromSecsSinceEpoch(utc(c.now));
        const ProgramGuide guide = qvtest::await(repo->getPrograms("1"));
        // The list itself is the same whatever the clock says; only the current programme changes.
        EXPECT_EQ(programIds(guide), QStringList({"a", "b"}));
        EXPECT_EQ(guide.currentProgram ? guide.currentProgram->id : QString(), QString::fromLatin1(c.current));
    }
}

TEST_F(GuideTest, ArchiveListKeepsRecordedProgrammesButFindsTheRunningOneAmongAll) {
    panel.set("get_simple_data_table", listings({entry("old", "2025-06-10 10:00:00", "2025-06-10 11:00:00", 1),
                                                 entry("now", "2025-06-10 12:00:00", "2025-06-10 13:00:00", 0),
                                                 entry("later", "2025-06-10 13:00:00", "2025-06-10 14:00:00", 0)}));
    // With the archive flag only has_archive entries are listed, yet the current programme is
    // "now", whose flag is 0, so the running one is searched among all entries. The fixture clock
    // reads 12:30, inside its 12:00 to 13:00 slot.
    const ProgramGuide archive = qvtest::await(repo->getPrograms("1", true));
    EXPECT_EQ(programIds(archive), QStringList({"old"}));
    ASSERT_TRUE(archive.currentProgram);
    EXPECT_EQ(archive.currentProgram->id, "now");
    // Without the flag all three come back in panel order.
    EXPECT_EQ(programIds(qvtest::await(repo->getPrograms("1"))), QStringList({"old", "now", "later"}));
}

TEST_F(GuideTest, BrokenEntriesAreSkippedAndTheRestOfTheGuideKept) {
    QByteArray noDescription = entry("x1", "2025-06-10 09:00:00", "2025-06-10 10:00:00");
    // The trailing comma goes with the field so the entry stays valid JSON.
    noDescription.replace(R"("description":"RGVzYw==",)", "");
    QByteArray nullStart = entry("x2", "2025-06-10 09:00:00", "2025-06-10 10:00:00");
    nullStart.replace(R"("start":"2025-06-10 09:00:00")", R"("start":null)");
    QByteArray numberEnd = entry("x3", "2025-06-10 09:00:00", "2025-06-10 10:00:00");
    // A plausible epoch number is still refused where a text time is expected.
    numberEnd.replace(R"("end":"2025-06-10 10:00:00")", R"("end":1749549600)");
    panel.set("get_simple_data_table",
              listings({entry("ok1", "2025-06-10 08:00:00", "2025-06-10 09:00:00"), noDescription, nullStart, numberEnd,
                        entry("x4", "not a time", "2025-06-10 10:00:00"), entry("x5", "2025-02-30 10:00:00", "2025-06-10 10:00:00"),
                        "17", "[]", entry("ok2", "2025-06-10 10:00:00", "2025-06-10 11:00:00")}));
    // Seven bad entries are each dropped alone: missing description, null start, numeric end, an
    // unreadable start, a day the month lacks, and two entries that are not objects.
    const ProgramGuide guide = qvtest::await(repo->getPrograms("1"));
    // A readable list was found, so the guide is not "no guide" even though most entries failed.
    EXPECT_FALSE(guide.isEmpty);
    EXPECT_EQ(programIds(guide), QStringList({"ok1", "ok2"}));
}

// isEmpty tells "no guide" from a guide with no programmes: only a readable, empty epg_listings
// list gives false, while a missing, null or non-list field, a top-level array, an error status or
// a cut-off body give true. Every case yields no programmes and no current one.
TEST_F(GuideTest, WhatCountsAsNoGuide) {
    struct Case {
        const char* name;
        FakePanel::Reply reply;
        bool isEmpty;
    };
    FakePanel::Reply cut;
    cut.body = listings({entry("1", "2025-06-10 08:00:00", "2025-06-10 09:00:00")});
    // The body holds a full listing, but in this mode it must still count as no guide.
    cut.mode = FakePanel::Reply::Mode::closeMidBody;
    auto json = [](const char* body, int status = 200) {
        FakePanel::Reply r;
        r.status = status;
        r.body = body;
        return r;
    };
    const Case cases[] = {
        {"no epg_listings", json(R"({"js":[]})"), true},
        {"null epg_listings", json(R"({"epg_listings":null})"), true},
        {"listings not a list", json(R"({"epg_listings":{"a":1}})"), true},
        {"a list, not an object", json(R"([])"), true},
        {"error status", json(R"({"epg_listings":[]})", 500), true},
        {"cut off", cut, true},
        {"empty listings", json(R"({"epg_listings":[]})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.set("get_simple_data_table", c.reply);
        const ProgramGuide guide = qvtest::await(repo->getPrograms("1"));
        EXPECT_EQ(guide.isEmpty, c.isEmpty);
        EXPECT_TRUE(guide.programs.isEmpty());
        EXPECT_FALSE(guide.currentProgram);
    }
}

TEST(GuideTimes, TimeInADaylightSavingGapIsTheFirstValidTimeAfterIt) {
    qvtest::ScopedTimeZone berlin("Europe/Berlin");
    // 2024-03-31: clocks jump from 02:00 CET to 03:00 CEST (01:00 UTC).
    EXPECT_EQ(ContentRepository::localSeconds("2024-03-31 02:30:00"), utc("2024-03-31 01:00:00"));
    // 02:00 is the gap's first missing instant, so it lands on 01:00 UTC too; one second earlier,
    // 01:59:59 is still CET, one hour ahead, giving 00:59:59 UTC.
    EXPECT_EQ(ContentRepository::localSeconds("2024-03-31 02:00:00"), utc("2024-03-31 01:00:00"));
    EXPECT_EQ(ContentRepository::localSeconds("2024-03-31 01:59:59"), utc("2024-03-31 00:59:59"));
    EXPECT_EQ(ContentRepository::localSeconds("2024-03-31 03:00:00"), utc("2024-03-31 01:00:00"));
    EXPECT_EQ(ContentRepository::localSeconds("2024-06-01 12:00:00"), utc("2024-06-01 10:00:00"));
    // A caller's format gives the same gap rule when the text carries only an hour.
    EXPECT_EQ(ContentRepository::localSeconds("2024-03-31 02", "yyyy-MM-dd HH"), utc("2024-03-31 01:00:00"));
    // No value for hour 25, for a date without a time, or for empty text.
    EXPECT_FALSE(ContentRepository::localSeconds("2024-03-31 25:00:00"));
    EXPECT_FALSE(ContentRepository::localSeconds("2024-03-31"));
    EXPECT_FALSE(ContentRepository::localSeconds(""));
}

// A guide read in one go gives every time as it reads alone: on the days of both daylight-saving
// changes and around them (Santiago's spring change swallows the first hour after midnight), and
// in a zone without any. (A time inside the hour an autumn change repeats is left out: which of
// its two instants the C library picks depends on the conversion before it.)
TEST_F(ContentRepositoryTest, AGuideAcrossDaylightSavingChangesReadsEachTimeAsItReadsAlone) {
    // Consecutive times form programmes, so 13 times give 12 entries, each stopping where the next
    // starts.
    const char* times[] = {"2024-03-30 23:30:00", "2024-03-31 01:30:00", "2024-03-31 02:30:00", "2024-03-31 03:15:00",
                           "2024-03-31 23:59:59", "2024-04-01 00:00:00", "2024-10-26 22:00:00", "2024-10-27 01:30:00",
                           "2024-10-27 03:30:00", "2024-10-28 12:00:00", "2024-09-07 23:00:00", "2024-09-08 00:30:00",
                           "2024-09-08 01:30:00"};
    for (const char* zoneName : {"Europe/Berlin", "America/Santiago", "Asia/Tokyo"}) {
        SCOPED_TRACE(zoneName);
        // The zone is restored at the end of each loop pass, before the next one is set.
        qvtest::ScopedTimeZone zone(zoneName);
        QByteArrayList entries;
        // Ids are the indices, so programme i must carry times[i] and times[i + 1].
        for (size_t i = 0; i + 1 < std::size(times); ++i) entries.append(entry(QByteArray::number(int(i)).constData(), times[i], times[i + 1]));
        panel.set("get_simple_data_table", R"({"epg_listings":[)" + entries.join(',') + "]}");
        const ProgramGuide guide = qvtest::await(repo->getPrograms("42"));
        ASSERT_EQ(guide.programs.size(), qsizetype(std::size(times) - 1));
        for (size_t i = 0; i + 1 < std::size(times); ++i) {
            SCOPED_TRACE(times[i]);
            // The expected seconds come from converting each time alone, so any state carried
            // between conversions within one guide read shows up here.
            EXPECT_EQ(guide.programs[qsizetype(i)]->startTimestamp, QString::number(*ContentRepository::localSeconds(QString::fromLatin1(times[i]))));
            EXPECT_EQ(guide.programs[qsizetype(i)]->stopTimestamp, QString::number(*ContentRepository::localSeconds(QString::fromLatin1(times[i + 1]))));
        }
    }
}

// Times a hair off the guide's usual shape (fields out of range, digits missing or extra, other
// separators, blanks around) are read, or refused, exactly as a single time is read: a guide is
// read by a quicker path for its usual shape, and that path must never differ.
TEST_F(ContentRepositoryTest, TimesOffTheUsualShapeReadAsASingleTimeReads) {
    // The first four are the usual shape, one of them a leap day; each later one changes a single
    // thing. Which are refused is not listed here: the test defers to localSeconds for every one.
    const char* starts[] = {"2025-06-10 07:05:09", "2025-06-10 00:00:00", "2025-06-10 23:59:59", "2024-02-29 12:00:00",
                            "2025-02-29 12:00:00", "2025-13-01 12:00:00", "2025-06-31 12:00:00", "2025-06-10 24:00:00",
                            "2025-06-10 12:60:00", "2025-06-10 12:00:60", "2025-6-10 12:00:00",  "2025-06-10 7:05:09",
                            "2025-06-10T12:00:00", "2025/06/10 12:00:00", " 2025-06-10 12:00:00", "2025-06-10 12:00:00 ",
                            "2025-06-10  12:00:00", "02025-06-10 12:00:00", "2025-06-10 12:00",    "0000-06-10 12:00:00",
                            "2025-00-10 12:00:00", "2025-06-00 12:00:00", "2025-06-1a 12:00:00",  ""};
    for (const char* zoneName : {"UTC", "Europe/Berlin", "America/Santiago"}) {
        SCOPED_TRACE(zoneName);
        qvtest::ScopedTimeZone zone(zoneName);
        QByteArrayList entries;
        for (size_t i = 0; i < std::size(starts); ++i)
            entries.append(entry(QByteArray::number(int(i)).constData(), starts[i], "2025-06-11 01:00:00"));
        panel.set("get_simple_data_table", R"({"epg_listings":[)" + entries.join(',') + "]}");
        const ProgramGuide guide = qvtest::await(repo->getPrograms("42"));
        // Keyed by id, since refused entries leave gaps and guide positions stop matching indices.
        QHash<QString, QString> read;
        for (const ProgramModelPtr& p : guide.programs) read.insert(p->id, p->startTimestamp);
        for (size_t i = 0; i < std::size(starts); ++i) {
            SCOPED_TRACE(starts[i]);
            const std::optional<qint64> alone = ContentRepository::localSeconds(QString::fromLatin1(starts[i]));
            const QString id = QString::number(int(i));
            // An entry is in the guide exactly when its start reads alone; the assertion ends this
            // zone's checks at the first mismatch.
            ASSERT_EQ(read.contains(id), alone.has_value());
            if (alone) EXPECT_EQ(read[id], QString::number(*alone));
        }
        // The usual shape is read at all (a table where everything is refused proves nothing).
        EXPECT_EQ(read.value(QStringLiteral("0")), QString::number(*ContentRepository::localSeconds(QStringLiteral("2025-06-10 07:05:09"))));
    }
}

// --- details ------------------------------------------------------------------------------

TEST_F(ContentRepositoryTest, DetailsAskTheKindsActionAndReturnTheReplyWhole) {
    panel.set("get_vod_info", qvtest::readFile(qvtest::corpusPath("panel/movie.json")));
    panel.set("get_series_info", qvtest::readFile(qvtest::corpusPath("panel/show.json")));
    struct Case {
        ContentsType kind;
        const char* action;
        const char* idKey;
        const char* field;  // a key the reply carries
    };
    // The channel kind is expected to ask get_series_info with series_id, the same as series.
    const Case cases[] = {{ContentsType::movie, "get_vod_info", "vod_id", "movie_data"},
                          {ContentsType::series, "get_series_info", "series_id", "episodes"},
                          {ContentsType::channel, "get_series_info", "series_id", "seasons"}};
    for (const Case& c : cases) {
        // Clearing the log makes queries()[0] this case's request.
        panel.clearLog();
        const JsonReply reply = qvtest::await(repo->getDetails(c.kind, "100000"));
        ASSERT_EQ(panel.queries().size(), 1);
        EXPECT_EQ(panel.queries()[0].queryItemValue("action"), c.action);
        EXPECT_EQ(panel.queries()[0].queryItemValue(c.idKey), "100000");
        EXPECT_FALSE(reply.isEmpty());
        EXPECT_TRUE(reply.contains(c.field)) << c.field;
    }
    const JsonReply movie = qvtest::await(repo->getDetails(ContentsType::movie, "100000"));
    ASSERT_TRUE(movie.element("info"));
    auto info = *movie.element("info");
    EXPECT_EQ(JsonObject::value(info["rating"].value_unsafe()).asText(), "7.8");
    EXPECT_EQ(movie.value("url")->text(), "http://example.com/movie/test/password/100000.mp4");
    EXPECT_EQ(movie.keys(), QStringList({"info", "movie_data", "url"}));
}

TEST_F(ContentRepositoryTest, DetailsFailuresGiveTheEmptyReply) {
    // An array, a bare string, a truncated object and an empty body all give the empty reply.
    const char* bodies[] = {"[]", "\"text\"", "{\"info\":", ""};
    for (const char* body : bodies) {
        panel.set("get_vod_info", QByteArray(body));
        EXPECT_TRUE(qvtest::await(repo->getDetails(ContentsType::movie, "1")).isEmpty()) << body;
    }
    // Status first, then body: a readable object still gives nothing under 404.
    panel.set("get_vod_info", FakePanel::Reply{404, "{\"info\":{}}"});
    EXPECT_TRUE(qvtest::await(repo->getDetails(ContentsType::movie, "1")).isEmpty());
    // An id cannot add parameters of its own to the request.
    panel.set("get_vod_info", QByteArray("{}"));
    // The ampersand and equals sign must be encoded into the vod_id value, so the request still
    // carries exactly one action.
    qvtest::await(repo->getDetails(ContentsType::movie, "1&action=get_live_streams"));
    EXPECT_EQ(panel.queries().last().queryItemValue("vod_id", QUrl::FullyDecoded), "1&action=get_live_streams");
    EXPECT_EQ(panel.queries().last().allQueryItemValues("action"), QStringList({"get_vod_info"}));
}

// --- TMDB ---------------------------------------------------------------------------------

class TmdbTest : public ContentRepositoryTest {
protected:
    void SetUp() override {
        ContentRepositoryTest::SetUp();
        // The API base ends in a slash, so request paths like /3/movie/550/credits land on the
        // loopback server.
        appEnv().setValues({{"QV_TMDB_API_URL", server.base() + "/"}, {"TMDB_IMAGE_URL", "http://img.test"}});
        globals().tmdbApiKey = QStringLiteral("k3y");
    }
    void TearDown() override {
        // Cleared before the base teardown so no later test sees these values.
        appEnv().setValues({});
        ContentRepositoryTest::TearDown();
    }
    void serve(const QByteArray& path, const QByteArray& body, int status = 200) {
        LoopbackServer::Reply reply;
        reply.status = status;
        reply.body = body;
        // Each call routes one path with its own body and status; the loops below route the same
        // path again before each request.
        server.route("GET", path, reply);
    }
};

TEST_F(TmdbTest, CastOfAMovieFromTheRealReply) {
    serve("/3/movie/550/credits", qvtest::readFile(qvtest::corpusPath("tmdb/movie-credits.json")));
    const auto cast = qvtest::await(repo->getCasts("550"));
    ASSERT_EQ(cast.size(), 76);
    // The second cast member is checked; the image address is the image base, a fixed size path
    // and the profile path joined.
    EXPECT_EQ(cast[1]->id, "287");
    EXPECT_EQ(cast[1]->name, "Brad Pitt");
    EXPECT_EQ(cast[1]->icon, "http://img.test/t/p/w220_and_h330_face/cckcYc2v0yh1tc9QjRelptcOBko.jpg");
    const auto hits = server.hits("/3/movie/550/credits");
    ASSERT_EQ(hits.size(), 1);
    // The key and the language go in the query, in this order.
    EXPECT_EQ(hits[0].query, "api_key=k3y&language=en-US");
}

TEST_F(TmdbTest, MoviesOfAPerson) {
    serve("/3/person/287/movie_credits",
          R"({"cast":[{"id":550,"title":"Fight Club","poster_path":"/p.jpg","overview":"o","release_date":"1999-10-15",)"
          R"("vote_average":8.4},{"id":7,"vote_average":7}],"crew":[],"id":287})");
    const auto movies = qvtest::await(repo->getMoviesOfCast("287"));
    ASSERT_EQ(movies.size(), 2);
    EXPECT_EQ(movies[0]->id, "550");
    EXPECT_EQ(movies[0]->title, "Fight Club");
    EXPECT_EQ(movies[0]->icon, "http://img.test/t/p/w220_and_h330_face/p.jpg");
    // Vote averages come back as text as the number was written: 8.4 as "8.4", the integer 7 as
    // "7". The second film, with only id and vote, still counts.
    EXPECT_EQ(movies[0]->voteAverage, "8.4");
    EXPECT_EQ(movies[1]->voteAverage, "7");
    EXPECT_EQ(server.hits("/3/person/287/movie_credits")[0].query, "api_key=k3y&language=en-US");
}

// TMDB writes null for what it does not know; neither a null field nor a null entry costs
// the other members their place.
TEST_F(TmdbTest, NullsCountAsAbsent) {
    serve("/3/movie/9/credits", R"({"cast":[{"id":1,"name":"A","profile_path":null,"character":null,"gender":null},)"
                                R"(null,{"id":2,"name":null,"profile_path":"/b.jpg"}],"crew":null})");
    const auto cast = qvtest::await(repo->getCasts("9"));
    // The null entry is dropped, so three entries give two members.
    ASSERT_EQ(cast.size(), 2);
    EXPECT_EQ(cast[0]->name, "A");
    // A null profile path leaves the size path with nothing appended.
    EXPECT_EQ(cast[0]->icon, "http://img.test/t/p/w220_and_h330_face");
    EXPECT_EQ(cast[1]->id, "2");
    // A null name reads as empty text, not a reason to drop the member.
    EXPECT_EQ(cast[1]->name, "");
    EXPECT_EQ(cast[1]->icon, "http://img.test/t/p/w220_and_h330_face/b.jpg");
}

TEST_F(TmdbTest, EmptyIdAsksNothingAndOddRepliesGiveNoCast) {
    EXPECT_TRUE(qvtest::await(repo->getCasts("")).isEmpty());
    EXPECT_TRUE(qvtest::await(repo->getMoviesOfCast("")).isEmpty());
    // An empty id sends no request at all.
    EXPECT_TRUE(server.hits().isEmpty());

    struct Case {
        const char* body;
        int status;
    };
    const Case cases[] = {{"{}", 200},
                          {R"({"id":1})", 200},
                          {R"({"cast":null})", 200},
                          {R"({"cast":{"id":1}})", 200},
                          {R"({"cast":[{"id":1,"name":"A"},"B"]})", 200},
                          {R"({"cast":[{"id":1,"name":5}]})", 200},
                          {R"([{"id":1}])", 200},
                          {R"({"status_code":7,"status_message":"Invalid API key"})", 401}};
    for (const Case& c : cases) {
        serve("/3/movie/9/credits", c.body, c.status);
        EXPECT_TRUE(qvtest::await(repo->getCasts("9")).isEmpty()) << c.body;
    }
    // An id from a panel cannot reach another path.
    serve("/3/movie/1/x", R"({"cast":[{"id":1}]})");
    EXPECT_TRUE(qvtest::await(repo->getCasts("1/x")).isEmpty());
    // The slash is percent-encoded inside one path segment, so the route for /3/movie/1/x is never
    // reached.
    EXPECT_EQ(server.hits().last().path, "/3/movie/1%2Fx/credits");
}

// Neither the panel's credentials nor the TMDB key may reach the log, whatever fails.
TEST_F(TmdbTest, NoAddressWithSecretsIsLogged) {
    // Static, so the captureless lambda below can reach it; only a captureless lambda converts to
    // the function pointer qInstallMessageHandler takes.
    static QStringList messages;
    messages.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    // The address is rebuilt with a distinctive password, so it can be searched for in every
    // message.
    globals().apiBaseUrl = PanelAddress::apiBaseUrl(server.base(), "user", "s3cret");
    panel.set("get_vod_streams", FakePanel::Reply{500, "x"});
    FakePanel::Reply cut;
    cut.body = QByteArray(4000, '[');
    cut.mode = FakePanel::Reply::Mode::closeMidBody;
    panel.set("get_live_streams", cut);
    // Failures of every kind are set up: an error status, a body cut off inside unbalanced
    // brackets, and a guide entry whose start cannot be read.
    panel.set("get_simple_data_table", "{\"epg_listings\":[{\"start\":\"bad\"}]}");
    load();
    qvtest::await(repo->getPrograms("1"));
    qvtest::await(repo->getDetails(ContentsType::movie, "1"));
    qvtest::await(repo->getCasts("404"));
    qvtest::await(repo->getMoviesOfCast("404"));
    // The previous handler is restored before the checks, so the list stops growing once the
    // requests are done.
    qInstallMessageHandler(previous);
    for (const QString& m : messages) {
        EXPECT_FALSE(m.contains("s3cret")) << m.toStdString();
        EXPECT_FALSE(m.contains("k3y")) << m.toStdString();
    }
}

}  // namespace
