// The rules of the movie and series detail pages that need no window: the display texts of a
// panel's details reply, what a key does on the movie page, the episode tiles' texts, the
// episode area's height, the episode a series page opens on, and the trailer's address.
#include "repositories/json_reply.h"
#include "support/test_support.h"
#include "views/contents/cast_row_cursor.h"
#include "views/contents/content_detail_texts.h"
#include "views/contents/series_detail_rules.h"
#include "views/contents/trailer_link.h"

#include <gtest/gtest.h>

namespace {

JsonReply reply(const QByteArray& json) {
    const auto parsed = JsonReply::parseObject(json);
    EXPECT_TRUE(parsed.has_value()) << json.constData();
    return parsed.value_or(JsonReply{});
}

JsonReply corpus(const char* name) { return reply(qvtest::readFile(qvtest::corpusPath(QStringLiteral("panel/") + name))); }

TEST(ContentDetailTexts, TheCorpusRepliesOfAMovieAndASeries) {
    const ContentDetailTexts movie = ContentDetailTexts::read(ContentsType::movie, corpus("movie.json"));
    EXPECT_TRUE(movie.hasInfo);
    EXPECT_FALSE(movie.failed);
    EXPECT_TRUE(movie.plot.startsWith("A brief description")) << movie.plot.toStdString();  // "description" before "plot"
    EXPECT_EQ(movie.year, "2023");
    EXPECT_EQ(movie.duration, "2hr 0min");
    EXPECT_EQ(movie.languageCount, "1");
    EXPECT_EQ(movie.rating, "7.8");  // a number, written as the panel sent it
    EXPECT_EQ(movie.genre, "Action, Drama, Sci-Fi");
    EXPECT_EQ(movie.trailer.value_or("?"), "abcdefghijk");
    EXPECT_EQ(movie.cover.value_or("?"), "https://example.com/images/cover_big.jpg");
    EXPECT_FALSE(movie.hasVideo);
    EXPECT_EQ(movie.codec, "");

    const ContentDetailTexts series = ContentDetailTexts::read(ContentsType::series, corpus("show.json"));
    EXPECT_TRUE(series.hasInfo);
    EXPECT_FALSE(series.failed);
    EXPECT_TRUE(series.plot.startsWith("A heartwarming drama"));
    EXPECT_EQ(series.year, "2025");  // "releaseDate" for a series
    EXPECT_EQ(series.duration, "");
    EXPECT_EQ(series.rating, "0");
    EXPECT_EQ(series.genre, "Drama, Family");
    EXPECT_EQ(series.cover.value_or("?"), "https://example-iptv.com/images/small-town-main.jpg");
}

TEST(ContentDetailTexts, FieldsOneByOne) {
    struct Case {
        const char* name;
        ContentsType kind;
        QByteArray info;
        const char* expected;  // "<plot>|<year>|<duration>|<languages>|<rating>|<genre>|<codec>|<trailer>|<cover>|<failed>"
    };
    const Case cases[] = {
        {"nothing named", ContentsType::movie, "{}", "|||1|||||-|ok"},
        {"plot when there is no description", ContentsType::movie, R"({"plot":"p"})", "p|||1|||||-|ok"},
        {"a null description counts as absent", ContentsType::movie, R"({"description":null,"plot":"p"})", "p|||1|||||-|ok"},
        {"year of a movie", ContentsType::movie, R"({"releasedate":"1999-10-15","releaseDate":"2001-01-01"})",
         "|1999||1|||||-|ok"},
        {"year of a series", ContentsType::series, R"({"releasedate":"1999-10-15","releaseDate":"2001-01-01"})",
         "|2001||1|||||-|ok"},
        {"year as a number", ContentsType::movie, R"({"releasedate":1999})", "|1999||1|||||-|ok"},
        {"hours and minutes", ContentsType::movie, R"({"duration":"02:05:30"})", "||2hr 5min|1|||||-|ok"},
        {"without seconds", ContentsType::movie, R"({"duration":"1:45"})", "||1hr 45min|1|||||-|ok"},
        {"an empty duration shows none", ContentsType::movie, R"({"duration":""})", "|||1|||||-|ok"},
        {"two countries", ContentsType::movie, R"({"country":"United States, Germany"})", "|||2|||||-|ok"},
        {"an empty country is one", ContentsType::movie, R"({"country":""})", "|||1|||||-|ok"},
        {"a whole rating", ContentsType::movie, R"({"rating":7})", "|||1|7||||-|ok"},
        {"a rating as text", ContentsType::movie, R"({"rating":"6.45"})", "|||1|6.45||||-|ok"},
        {"codec of the video", ContentsType::movie, R"({"video":{"codec_name":"hevc"}})", "|||1|||hevc||-|ok"},
        {"video as an array is no video", ContentsType::movie, R"({"video":[]})", "|||1|||||-|ok"},
        {"a movie's cover", ContentsType::movie, R"({"cover_big":"http://c/b.jpg","cover":"http://c/s.jpg"})",
         "|||1|||||http://c/b.jpg|ok"},
        {"a series' cover", ContentsType::series, R"({"cover_big":"http://c/b.jpg","cover":"http://c/s.jpg"})",
         "|||1|||||http://c/s.jpg|ok"},
        {"an empty cover keeps the one in use", ContentsType::movie, R"({"cover_big":""})", "|||1|||||-|ok"},
        {"a trailer key", ContentsType::movie, R"({"youtube_trailer":"k1"})", "|||1||||k1|-|ok"},
        // Unreadable values stop the reading; what was read before stays.
        {"a duration without a colon", ContentsType::movie, R"({"plot":"p","releasedate":"2020-1-1","duration":"90","genre":"g"})",
         "p|2020||||||?|-|failed"},
        {"a duration that is no number", ContentsType::movie, R"({"plot":"p","duration":"ab:cd","country":"A"})",
         "p|||||||?|-|failed"},
        {"a duration as a number", ContentsType::movie, R"({"plot":"p","duration":5400})", "p|||||||?|-|failed"},
        {"a plot that is no text", ContentsType::movie, R"({"description":5,"releasedate":"2020"})", "|||||||?|-|failed"},
        {"a genre that is no text", ContentsType::movie, R"({"plot":"p","youtube_trailer":"k","genre":["a"]})",
         "p|||1||||k|-|failed"},
        {"a rating that is an object", ContentsType::movie, R"({"plot":"p","rating":{"x":1}})", "p|||1||||?|-|failed"},
    };
    for (const Case& c : cases) {
        const ContentDetailTexts t = ContentDetailTexts::read(c.kind, reply("{\"info\":" + c.info + "}"));
        const QString got = QStringList{t.plot,
                                        t.year,
                                        t.duration,
                                        t.languageCount,
                                        t.rating,
                                        t.genre,
                                        t.codec,
                                        t.trailer.value_or(QStringLiteral("?")),
                                        t.cover.value_or(QStringLiteral("-")),
                                        t.failed ? QStringLiteral("failed") : QStringLiteral("ok")}
                                .join(u'|');
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(ContentDetailTexts, RepliesWithoutAnInfoMapShowNothing) {
    for (const QByteArray& json : {QByteArray("{}"), QByteArray(R"({"info":[]})"), QByteArray(R"({"info":null})"),
                                   QByteArray(R"({"movie_data":{"name":"x"}})")}) {
        const ContentDetailTexts t = ContentDetailTexts::read(ContentsType::movie, reply(json));
        EXPECT_FALSE(t.hasInfo) << json.constData();
        EXPECT_FALSE(t.failed);
        EXPECT_FALSE(t.trailer.has_value());
    }
    EXPECT_FALSE(ContentDetailTexts::read(ContentsType::movie, JsonReply{}).hasInfo);
}

TEST(ContentDetailTexts, RatingWithOneDecimal) {
    const std::pair<const char*, const char*> cases[] = {{"7", "7.0"}, {"7.26", "7.3"}, {" 8.5", "8.5"}, {"", "0.0"},
                                                         {"abc", "0.0"}, {"nan", "0.0"}, {"inf", "0.0"}, {"-1", "-1.0"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(ContentDetailTexts::oneDecimal(in), out) << in;
}

TEST(CastRowCursor, KeysInAndOutOfTheCastRow) {
    using A = CastRowCursor::Action;
    using R = CastRowCursor::Result;
    struct Case {
        const char* name;
        bool inRow;
        int selected;
        int count;
        int key;
        R expected;
    };
    const Case cases[] = {
        {"Escape goes back", false, -1, 3, Qt::Key_Escape, {A::goBack}},
        {"Escape in the row too", true, 1, 3, Qt::Key_Escape, {A::goBack}},
        {"Enter outside the row plays", false, -1, 3, Qt::Key_Return, {A::play}},
        {"keypad Enter plays", false, -1, 3, Qt::Key_Enter, {A::play}},
        {"Enter on a member opens it", true, 2, 3, Qt::Key_Return, {A::openCast, 2}},
        {"Down enters at the first member", false, -1, 3, Qt::Key_Down, {A::select, 0, true}},
        {"Down keeps the member", true, 2, 3, Qt::Key_Down, {A::select, 2, true}},
        {"Tab enters like Down", false, -1, 3, Qt::Key_Tab, {A::select, 0, true}},
        {"Tab in the row leaves it", true, 1, 3, Qt::Key_Tab, {A::leave}},
        {"Up leaves the row", true, 1, 3, Qt::Key_Up, {A::leave}},
        {"Up outside does nothing", false, -1, 3, Qt::Key_Up, {}},
        {"Left from outside selects the first", false, -1, 3, Qt::Key_Left, {A::select, 0, false}},
        {"Left at the first does nothing", true, 0, 3, Qt::Key_Left, {}},
        {"Left moves back", true, 2, 3, Qt::Key_Left, {A::select, 1, false}},
        {"Right from outside selects the first", false, -1, 3, Qt::Key_Right, {A::select, 0, false}},
        {"Right moves on", true, 0, 3, Qt::Key_Right, {A::select, 1, false}},
        {"Right at the last does nothing", true, 2, 3, Qt::Key_Right, {}},
        // Without a cast there is no row.
        {"no cast: Down", false, -1, 0, Qt::Key_Down, {}},
        {"no cast: Tab", false, -1, 0, Qt::Key_Tab, {}},
        {"no cast: Right", false, -1, 0, Qt::Key_Right, {}},
        {"no cast: Enter plays", false, -1, 0, Qt::Key_Return, {A::play}},
        {"other keys", false, -1, 3, Qt::Key_Space, {}},
    };
    for (const Case& c : cases) {
        const CastRowCursor cursor(c.inRow, c.selected);
        const R got = cursor.onKey(c.key, c.count);
        EXPECT_EQ(got, c.expected) << c.name << ": action " << int(got.action) << " index " << got.index;
    }
}

TEST(SeriesDetailRules, TileTextsAndTheProgressBar) {
    EXPECT_EQ(SeriesDetailRules::episodLabel(0, 0), "S1 E1");
    EXPECT_EQ(SeriesDetailRules::episodLabel(1, 4), "S2 E5");
    const std::pair<const char*, const char*> minutes[] = {{"2700", "45 Min"}, {"2759", "45 Min"}, {"59", "0 Min"},
                                                           {"abc", "0 Min"},   {"", "0 Min"},      {"12.5", "0 Min"}};
    for (const auto& [in, out] : minutes) EXPECT_EQ(SeriesDetailRules::minutes(in), out) << in;
    EXPECT_DOUBLE_EQ(SeriesDetailRules::progressWidth(0.5), 125);
    EXPECT_DOUBLE_EQ(SeriesDetailRules::progressWidth(0), 0);
    EXPECT_DOUBLE_EQ(SeriesDetailRules::progressWidth(1.4), 250);
    EXPECT_DOUBLE_EQ(SeriesDetailRules::progressWidth(-0.2), 0);
}

TEST(SeriesDetailRules, EpisodeAreaHeight) {
    // Four columns in a 1300-wide view: tiles 1300 / 4 / 1.2 = 270.8 high.
    EXPECT_NEAR(SeriesDetailRules::gridHeight(1300, 4, 2, false), 1300 / 4.8 * 1.5, 1e-9);
    EXPECT_NEAR(SeriesDetailRules::gridHeight(1300, 4, 12, false), 1300 / 4.8 * 2, 1e-9);  // two rows at most
    EXPECT_DOUBLE_EQ(SeriesDetailRules::gridHeight(600, 4, 0, false), 270);                // the least height
    EXPECT_DOUBLE_EQ(SeriesDetailRules::gridHeight(600, 5, 0, true), 300);
}

TEST(SeriesDetailRules, TheEpisodeToOpenOn) {
    const auto season = [](const char* number) {
        auto s = std::make_shared<SeasonModel>();
        s->seasonNumber = number;
        return s;
    };
    const auto episod = [](const char* id, const char* seasonNumber) {
        auto e = std::make_shared<EpisodModel>();
        e->id = id;
        e->season = seasonNumber;
        return e;
    };
    const QList<SeasonModelPtr> seasons{season("0"), season("1"), season("2")};
    const QList<EpisodModelPtr> episods{episod("s0", "0"), episod("a", "1"), episod("b", "1"),
                                        episod("c", "2"),  episod("d", "2"), episod("e", "2")};
    using Resume = SeriesDetailRules::Resume;
    struct Case {
        const char* name;
        QStringList entries;
        QString series;
        std::optional<Resume> expected;
    };
    const Case cases[] = {
        {"the newest entry of the series", {"7:a-0.10", "9:e-0.50", "9:b-0.20"}, "9", Resume{2, 2}},
        {"first season", {"9:b-0.20"}, "9", Resume{1, 1}},
        {"no entry of the series", {"7:a-0.10", "19:a-0.10"}, "9", std::nullopt},
        {"an episode that is gone", {"9:zz-0.40"}, "9", std::nullopt},
        {"no entries", {}, "9", std::nullopt},
        {"a series id holding colons", {"tv:show:x:d-0.33"}, "tv:show:x", Resume{2, 1}},
        {"a longer id is another series", {"tv:show:x:d-0.33"}, "tv:show", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeriesDetailRules::resumeTarget(c.entries, c.series, seasons, episods), c.expected) << c.name;
    }
    // An episode whose season is not among the seasons.
    EXPECT_EQ(SeriesDetailRules::resumeTarget({"9:x-0.1"}, "9", seasons, {episod("x", "5")}), std::nullopt);
}

TEST(TrailerLink, TheWatchPageOfAKey) {
    EXPECT_EQ(TrailerLink::watchUrl("abcdefghijk").toString(), "https://www.youtube.com/watch?v=abcdefghijk");
    // A key from a server stays one value: it cannot add parameters or change the page.
    const QUrl odd = TrailerLink::watchUrl("x&list=y#z/../");
    EXPECT_EQ(odd.host(), "www.youtube.com");
    EXPECT_EQ(odd.path(), "/watch");
    EXPECT_EQ(odd.fragment(), "");
    EXPECT_EQ(odd.query(QUrl::FullyEncoded), "v=x%26list%3Dy%23z%2F..%2F");
    EXPECT_FALSE(TrailerLink::watchUrl("").isValid());
    EXPECT_FALSE(TrailerLink::watchUrl("  ").isValid());
}

}  // namespace
