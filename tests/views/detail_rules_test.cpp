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

// The texts themselves are the catalogue panel's (content_detail_texts_test.cpp); the pages
// also take the trailer key and the cover, read after the rating.
TEST(ContentDetailPageTexts, TheCorpusRepliesOfAMovieAndASeries) {
    const ContentDetailTexts movie = ContentDetailTexts::fromPageDetails(ContentsType::movie, corpus("movie.json"));
    EXPECT_TRUE(movie.hasInfo);
    EXPECT_FALSE(movie.unreadable);
    EXPECT_EQ(movie.year, "2023");
    EXPECT_EQ(movie.rating, "7.8");
    EXPECT_EQ(movie.trailer.value_or("?"), "abcdefghijk");
    EXPECT_EQ(movie.cover.value_or("?"), "https://example.com/images/cover_big.jpg");
    EXPECT_FALSE(movie.hasVideo);

    const ContentDetailTexts series = ContentDetailTexts::fromPageDetails(ContentsType::series, corpus("show.json"));
    EXPECT_TRUE(series.hasInfo);
    // The series page reads the small "cover" where the movie page reads "cover_big"; the cases
    // table below shows both side by side.
    EXPECT_EQ(series.year, "2025");
    EXPECT_EQ(series.trailer.value_or("?"), "abcdefghijk");
    EXPECT_EQ(series.cover.value_or("?"), "https://example-iptv.com/images/small-town-main.jpg");

    // The catalogue's reading takes neither.
    const ContentDetailTexts panel = ContentDetailTexts::fromDetails(ContentsType::movie, corpus("movie.json"));
    // On the same movie reply, the catalogue panel's reading leaves both trailer and cover unset,
    // where the page reading fills them.
    EXPECT_FALSE(panel.trailer.has_value());
    EXPECT_FALSE(panel.cover.has_value());
}

TEST(ContentDetailPageTexts, TrailerCoverAndWhereTheReadingStops) {
    struct Case {
        const char* name;
        ContentsType kind;
        QByteArray info;
        // Once reading reaches the trailer, it holds a value, empty when the key is missing or
        // null. "?" in the first field means reading stopped before it and the trailer stays
        // unset.
        const char* expected;  // "<trailer>|<cover>|<genre>|<codec>|<video>|<unreadable>"
    };
    // Reading runs duration, trailer, genre, video in that order. A bad value stops it there: an
    // object trailer leaves genre and codec empty although a video follows, and a string duration
    // stops even before the trailer.
    const Case cases[] = {
        {"nothing named: no trailer", ContentsType::movie, "{}", "||||-|ok"},
        {"a movie's cover", ContentsType::movie, R"({"cover_big":"http://c/b.jpg","cover":"http://c/s.jpg"})",
         "|http://c/b.jpg|||-|ok"},
        {"a series' cover", ContentsType::series, R"({"cover_big":"http://c/b.jpg","cover":"http://c/s.jpg"})",
         "|http://c/s.jpg|||-|ok"},
        {"an empty cover keeps the one in use", ContentsType::movie, R"({"cover_big":""})", "||||-|ok"},
        {"a trailer key", ContentsType::movie, R"({"youtube_trailer":"k1","genre":"g"})", "k1||g||-|ok"},
        {"a null trailer is none", ContentsType::movie, R"({"youtube_trailer":null})", "||||-|ok"},
        {"a video stream", ContentsType::series, R"({"video":{"codec_name":"hevc"}})", "|||hevc|video|ok"},
        {"a video stream without codec", ContentsType::series, R"({"video":{}})", "||||video|ok"},
        {"video as an array is no video", ContentsType::series, R"({"video":[]})", "||||-|ok"},
        {"a trailer that is an object stops before the genre", ContentsType::movie,
         R"({"youtube_trailer":{"k":1},"genre":"g","video":{"codec_name":"h264"}})", "?||||-|unreadable"},
        {"a duration that cannot be read stops before the trailer", ContentsType::movie,
         R"({"duration":"90","youtube_trailer":"k"})", "?||||-|unreadable"},
    };
    for (const Case& c : cases) {
        // Each case is only the info object; it is wrapped here as {"info": ...} to make a whole
        // details reply.
        const ContentDetailTexts t = ContentDetailTexts::fromPageDetails(c.kind, reply("{\"info\":" + c.info + "}"));
        // The six readings are joined with '|' so one comparison shows every field of a case at
        // once, in the order given by the expected string's layout.
        const QString got = QStringList{t.trailer.value_or(QStringLiteral("?")),
                                        t.cover.value_or(QString()),
                                        t.genre,
                                        t.codec,
                                        t.hasVideo ? QStringLiteral("video") : QStringLiteral("-"),
                                        t.unreadable ? QStringLiteral("unreadable") : QStringLiteral("ok")}
                                .join(u'|');
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.name;
        // Because every case's info is an object, hasInfo holds even when the reading stops as
        // unreadable.
        EXPECT_TRUE(t.hasInfo) << c.name;
    }
    // A reply without info, with info as an array, or with a null info yields no info at all and
    // leaves the trailer unset.
    for (const QByteArray& json : {QByteArray("{}"), QByteArray(R"({"info":[]})"), QByteArray(R"({"info":null})")}) {
        const ContentDetailTexts t = ContentDetailTexts::fromPageDetails(ContentsType::movie, reply(json));
        EXPECT_FALSE(t.hasInfo) << json.constData();
        EXPECT_FALSE(t.trailer.has_value()) << json.constData();
    }
}

// Each case gives the cursor's state (in the row or not, selected member, cast size) and a key.
// The expected Result is an action, an index and a third flag, which is true for Down and Tab
// entries and false for Left and Right moves.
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
    // Escape always goes back. Enter plays outside the row and opens the selected member inside
    // it. Moves past either end, and any entering key with an empty cast, give an empty Result,
    // yet Enter still plays.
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
        // A fresh cursor per case. onKey is const, so the cast size is passed with each key rather
        // than kept.
        const CastRowCursor cursor(c.inRow, c.selected);
        const R got = cursor.onKey(c.key, c.count);
        // The action is printed as an int because the enum has no printer of its own.
        EXPECT_EQ(got, c.expected) << c.name << ": action " << int(got.action) << " index " << got.index;
    }
}

TEST(SeriesDetailRules, TileTextsAndTheProgressBar) {
    // Season and episode are counted from zero and shown from one: (1, 4) gives "S2 E5".
    EXPECT_EQ(SeriesDetailRules::episodLabel(0, 0), "S1 E1");
    EXPECT_EQ(SeriesDetailRules::episodLabel(1, 4), "S2 E5");
    // The input is seconds as text, cut down to whole minutes: 2759 / 60 = 45.98 gives 45. Text
    // that is not a non-negative whole number, including empty, "12.5" and "-300", shows "0 Min".
    const std::pair<const char*, const char*> minutes[] = {{"2700", "45 Min"}, {"2759", "45 Min"}, {"59", "0 Min"},
                                                           {"abc", "0 Min"},   {"", "0 Min"},      {"12.5", "0 Min"},
                                                           {"-300", "0 Min"}};
    for (const auto& [in, out] : minutes) EXPECT_EQ(SeriesDetailRules::minutes(in), out) << in;
    // The bar is the fraction of 250 wide, clamped to 0 through 250: 0.5 gives 125, 1.4 gives 250,
    // -0.2 gives 0.
    EXPECT_DOUBLE_EQ(SeriesDetailRules::progressWidth(0.5), 125);
    EXPECT_DOUBLE_EQ(SeriesDetailRules::progressWidth(0), 0);
    EXPECT_DOUBLE_EQ(SeriesDetailRules::progressWidth(1.4), 250);
    EXPECT_DOUBLE_EQ(SeriesDetailRules::progressWidth(-0.2), 0);
}

// With 4 columns, two episodes give 1.5 tile heights (1300 / 4.8 * 1.5 ≈ 406.25), and twelve are
// capped at two tile heights. At 600 wide, a tile would be 600 / 4 / 1.2 = 125, so the 270 floor
// applies. With the last argument true, 5 columns give 300.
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
    // Seasons are numbered "0", "1", "2"; episodes link to their season by number. Resume is the
    // season's index in this list, then the episode's index among that season's episodes: "e" is
    // the third of season "2", giving {2, 2}.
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
    // Entries read "<series>:<episode>-<fraction>". The first entry of the series whose episode
    // still exists wins, and "9:b" is the second episode of season "1", giving {1, 1}.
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

    // Ids of the panel's choosing, with "-" and ":" of their own.
    const struct {
        const char* name;
        QStringList entries;
        QString series;
        QList<EpisodModelPtr> episods;
        std::optional<Resume> expected;
    } odd[] = {
        {"dashes", {"s-1:e-1-0.44"}, "s-1", {episod("e", "1"), episod("e-1", "1")}, Resume{1, 1}},
        {"another series whose id starts alike", {"s-1:e-0.44", "s:e-1-0.20"}, "s", {episod("e", "1"), episod("e-1", "1")}, Resume{1, 1}},
        {"a colon in the episode id", {"9:e:1-0.44"}, "9", {episod("e", "2"), episod("e:1", "2")}, Resume{2, 1}},
        {"an entry of an episode that is gone is passed over", {"9:zz-0.40", "9:b-0.20"}, "9", episods, Resume{1, 1}},
    };
    for (const auto& c : odd)
        EXPECT_EQ(SeriesDetailRules::resumeTarget(c.entries, c.series, seasons, c.episods), c.expected) << c.name;
}

TEST(TrailerLink, TheWatchPageOfAKey) {
    // The key goes in as the value of "v" on the fixed watch page.
    EXPECT_EQ(TrailerLink::watchUrl("abcdefghijk").toString(), "https://www.youtube.com/watch?v=abcdefghijk");
    // A key from a server stays one value: it cannot add parameters or change the page.
    const QUrl odd = TrailerLink::watchUrl("x&list=y#z/../");
    EXPECT_EQ(odd.host(), "www.youtube.com");
    EXPECT_EQ(odd.path(), "/watch");
    EXPECT_EQ(odd.fragment(), "");
    // '&', '=', '#' and '/' are percent-encoded inside the one value, so the host, the path and
    // the empty fragment stay as built. Empty and blank keys give an invalid URL.
    EXPECT_EQ(odd.query(QUrl::FullyEncoded), "v=x%26list%3Dy%23z%2F..%2F");
    EXPECT_FALSE(TrailerLink::watchUrl("").isValid());
    EXPECT_FALSE(TrailerLink::watchUrl("  ").isValid());
}

}  // namespace
