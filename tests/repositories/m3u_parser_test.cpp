/*
 * Checks the M3U parser against small fixtures, inline playlists and folders of real lists. Most
 * cases parse raw bytes with parseUtf8, and several also parse the same text as a QString with
 * parse; digest flattens each Result into one string so the two can be compared. A Result sorts
 * entries into channels, movies and series by their addresses and gives each kind its own category
 * list, led by three fixed categories. Records take their entry's position as id, and the
 * favourite and watched marks passed in as Marks are matched against those ids.
 */
#include "repositories/m3u_parser.h"

#include "platform/media/mpv_media_player.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Result = M3uParser::Result;

// Each of these helpers collects one field from every record of a list, in list order, so a whole
// list can be compared with one QStringList; any container of record pointers works.
template <typename List>
QStringList ids(const List& list) {
    QStringList out;
    for (const auto& r : list) out << r->id;
    return out;
}

template <typename List>
QStringList titles(const List& list) {
    QStringList out;
    for (const auto& r : list) out << r->title;
    return out;
}

template <typename List>
QStringList urls(const List& list) {
    QStringList out;
    for (const auto& r : list) out << r->m3uUrl;
    return out;
}

template <typename List>
QStringList categoryIdsOf(const List& list) {
    QStringList out;
    for (const auto& r : list) out << r->categoryId;
    return out;
}

// Seasons in the order the series record holds them; a number can appear twice, as in the series
// fixture, where a run gives 1, 2 and then 1 again.
QStringList seasonNumbers(const ContentModelPtr& series) {
    QStringList out;
    for (const auto& s : series->seasons) out << s->seasonNumber;
    return out;
}

// Everything the two parse functions must agree on, as one comparable text.
QString digest(const Result& r) {
    // The entry count comes first, so two results with the same records but different counts still
    // differ.
    QStringList parts{QString::number(r.entries)};
    // The categories of the three kinds, in a fixed order, each as its id and title joined by a
    // bar.
    for (const auto* cats : {&r.movieCategories, &r.seriesCategories, &r.channelCategories})
        for (const auto& c : *cats) parts << c->id + "|" + c->title;
    for (const auto* items : {&r.movies, &r.series}) {
        for (const auto& m : *items) {
            // The "|L" and "|W" suffixes appear only on liked or watched records, so a mark
            // applied on one path and not the other changes the digest.
            parts << m->id + "|" + m->title + "|" + m->categoryId + "|" + m->icon + "|" + m->m3uUrl +
                         (m->liked ? "|L" : "") + (m->watched ? "|W" : "");
            // Seasons and episodes are written under their own series, so an episode that lands in
            // another series also changes the text.
            for (const auto& s : m->seasons) parts << s->title + "|" + s->seasonNumber;
            for (const auto& e : m->episods)
                parts << e->id + "|" + e->seriesId + "|" + e->title + "|" + e->season + "|" + e->icon + "|" + e->m3uUrl +
                             (e->liked ? "|L" : "") + (e->watched ? "|W" : "");
        }
    }
    for (const auto& c : r.channels)
        parts << c->id + "|" + c->title + "|" + c->categoryId + "|" + c->icon + "|" + c->m3uUrl + (c->liked ? "|L" : "") +
                     (c->watched ? "|W" : "");
    return parts.join('\n');
}

// A playlist entry is kept exactly when the player would open its address: an entry the
// parser drops is a channel the user never sees, one it keeps that the player refuses is a
// channel that never plays.
TEST(M3uParser, EntriesAreTheAddressesThePlayerOpens) {
    // Scheme case does not matter (HTTPS, Srt), but a known scheme with extra letters (rtmpx,
    // httpsx), one that lacks a slash (srt:/), or no scheme at all is refused.
    const struct {
        const char* address;
        bool kept;
    } cases[] = {
        {"http://h/1.ts", true},      {"HTTPS://h/1.m3u8", true},  {"rtmp://h/live/1", true},
        {"rtmps://h/live/1", true},   {"rtmpe://h/live/1", true},  {"rtmpt://h/live/1", true},
        {"rtmpte://h/live/1", true},  {"rtmpts://h/live/1", true}, {"rtsp://h:554/1", true},
        {"rtsps://h:322/1", true},    {"rtp://239.0.0.1:5004", true}, {"udp://@239.0.0.1:1234", true},
        {"srt://h:9000?mode=caller", true}, {"Srt://h:9000", true}, {"mms://h/1", true},
        {"mmsh://h/1", true},         {"mmst://h/1", true},
        {"file:///etc/passwd", false}, {"av://lavfi:sine", false}, {"memory://x", false},
        {"edl://x", false},           {"ftp://h/1.ts", false},     {"smb://h/1.ts", false},
        {"rtmpx://h/1", false},       {"srt:/h:9000", false},      {"httpsx://h/1", false},
        {"://h/1", false},            {"h/1.ts", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // One entry per playlist, with a tvg-name attribute, because a list without any tvg-
        // attribute is not read at all.
        const QString text = QStringLiteral("#EXTM3U\n#EXTINF:-1 tvg-name=\"One\",One\n%1\n").arg(QString::fromLatin1(c.address));
        const Result parsed = M3uParser::parse(text);
        const Result parsedUtf8 = M3uParser::parseUtf8(text.toUtf8());
        EXPECT_EQ(parsed.channels.size(), c.kept ? 1 : 0);
        EXPECT_EQ(parsedUtf8.channels.size(), c.kept ? 1 : 0);
        // The player's own check runs over the same table, so a change to either side that splits
        // them fails here.
        EXPECT_EQ(MpvMediaPlayer::isAllowedAddress(QString::fromLatin1(c.address)), c.kept);
    }
}

// Fixed leading category ids. Series categories start with the channel head, as the series checks
// below show, and only movies use the continue-watching head.
const QStringList kChannelHead{"recent", "all", "favorites"};
const QStringList kMovieHead{"continue-watching", "all", "favorites"};

// One fixture case. The name goes into the failure trace, and the fixture path is relative to the
// fixture folder. The marks go to both parse paths, and check runs on the bytes result only.
struct ParserCase {
    const char* name;
    const char* fixture;
    M3uParser::Marks marks;
    std::function<void(const Result&)> check;
};

const ParserCase kCases[] = {
    {"no tvg- attribute anywhere: nothing is read", "m3u/no-tvg.m3u", {},
     [](const Result& r) {
         // A file without tvg- attributes yields no records and an entry count of zero, not merely
         // empty lists.
         EXPECT_TRUE(r.isEmpty());
         EXPECT_EQ(r.entries, 0);
     }},
    {"address line: option and comment lines never, network schemes only", "m3u/addresses.m3u", {},
     [](const Result& r) {
         // Fourteen entries are counted but only seven channels are kept. Ids are entry positions,
         // so the dropped entries leave gaps such as 1, 4 and 5.
         EXPECT_EQ(r.entries, 14);
         EXPECT_EQ(ids(r.channels), QStringList({"0", "2", "3", "7", "8", "9", "13"}));
         // Upper-case "RTMP" is kept as written; the address is not normalised.
         EXPECT_EQ(urls(r.channels), QStringList({"http://example.com/live/0.ts", "http://example.com/live/2b.ts",
                                                  "http://example.com/live/3a.ts", "RTMP://example.com/live/7",
                                                  "udp://@239.0.0.1:1234", "https://example.com/live/9.m3u8",
                                                  "mmsh://example.com/13"}));
         EXPECT_TRUE(r.movies.isEmpty());
     }},
    {"names and groups", "m3u/names-groups.m3u", {},
     [](const Result& r) {
         // Ids count positions across all kinds, so entries read as movies or series leave gaps in
         // the channel ids.
         EXPECT_EQ(ids(r.channels), QStringList({"0", "1", "2", "5", "7", "8"}));
         // Without tvg-name the name after the group attribute's comma is the title; failing that,
         // the plain title after the first comma outside quotes.
         EXPECT_EQ(titles(r.channels), QStringList({"CNN HD", "CNN HD", "SkyNews", "No group", "News again", "Cartoons"}));
         // An entry without a group gets "Uncategorized". Channel categories follow the fixed
         // three in the order their groups first appear.
         EXPECT_EQ(categoryIdsOf(r.channels), QStringList({"News", "News", "Movies", "Uncategorized", "News", "Kids"}));
         EXPECT_EQ(ids(r.channelCategories), kChannelHead + QStringList({"News", "Movies", "Uncategorized", "Kids"}));
         EXPECT_EQ(titles(r.channelCategories),
                   QStringList({"Recently Viewed", "ALL", "Favorites", "News", "Movies", "Uncategorized", "Kids"}));

         EXPECT_EQ(titles(r.movies), QStringList({"Heat", "Heat 2"}));
         // A movie keeps its whole group title, comma included. Channels and series cut the group
         // at its first comma, as in the record-rules test below, where "A, Sub" becomes "A".
         EXPECT_EQ(categoryIdsOf(r.movies), QStringList({"Movies, Action", "Uncategorized"}));
         EXPECT_EQ(r.movies[1]->icon, "http://img.example/heat2.jpg");
         EXPECT_EQ(ids(r.movieCategories), kMovieHead + QStringList({"Movies, Action", "Uncategorized"}));
         EXPECT_EQ(titles(r.movieCategories).mid(0, 3), QStringList({"Resume to Watch", "ALL", "Favorites"}));

         ASSERT_EQ(r.series.size(), 1);
         // The series takes "Movies" as its category even though a movie group of that name
         // exists; each kind keeps its own category list.
         EXPECT_EQ(r.series[0]->categoryId, "Movies");
         EXPECT_EQ(ids(r.seriesCategories), kChannelHead + QStringList({"Movies"}));
     }},
    {"kind by address patterns", "m3u/kinds.m3u", {},
     [](const Result& r) {
         EXPECT_EQ(ids(r.movies), QStringList({"0", "1", "2", "3", "4"}));  // "vod" in the host beats "/series/"
         ASSERT_EQ(r.series.size(), 1);
         EXPECT_EQ(ids(r.series[0]->episods), QStringList({"5"}));
         // Entries that match neither the movie nor the series pattern are channels.
         EXPECT_EQ(ids(r.channels), QStringList({"6", "7", "8"}));
         EXPECT_TRUE(r.seriesCategories.size() == 4 && r.channelCategories.size() == 4);
     }},
    {"series grouped into runs, seasons and episodes", "m3u/series.m3u", {},
     [](const Result& r) {
         EXPECT_EQ(r.entries, 8);
         // A series record is a run of consecutive episodes with the same series id, so the
         // "OtherShow" entries between them split "Show" into two records.
         EXPECT_EQ(ids(r.series), QStringList({"Show", "OtherShow", "Show", "Special"}));
         // Ids drop spaces and dashes ("Other-Show " becomes "OtherShow"). Titles keep the name as
         // written, including the space before the season mark.
         EXPECT_EQ(titles(r.series), QStringList({"Show ", "Other-Show ", "Show ", "Special "}));
         ASSERT_EQ(r.series.size(), 4);
         // A new season record starts whenever the season number changes within the run, so
         // returning to season 1 adds a second "1" instead of reusing the first.
         EXPECT_EQ(seasonNumbers(r.series[0]), QStringList({"1", "2", "1"}));
         EXPECT_EQ(titles(r.series[0]->seasons), QStringList({"Season 1", "Season 2", "Season 1"}));
         EXPECT_EQ(ids(r.series[0]->episods), QStringList({"0", "1", "2", "3"}));
         EXPECT_EQ(seasonNumbers(r.series[1]), QStringList({"10"}));
         EXPECT_EQ(ids(r.series[2]->episods), QStringList({"5"}));
         EXPECT_EQ(titles(r.series[3]->seasons), QStringList({"Season 0"}));

         const auto& first = r.series[0]->episods[0];
         // The episode keeps its full name, mark included, as its title, and takes the series id,
         // season, logo and address from its own entry.
         EXPECT_EQ(first->title, "Show S01E01");
         EXPECT_EQ(first->seriesId, "Show");
         EXPECT_EQ(first->season, "1");
         EXPECT_EQ(first->icon, "http://img.example/show.jpg");
         EXPECT_EQ(first->m3uUrl, "http://example.com/series/u/p/0.mkv");
         EXPECT_EQ(r.series[0]->episods[2]->season, "2");
         EXPECT_EQ(r.series[0]->categoryId, "Series");
         // The lower-case "s01" has no season mark: that entry alone is gone, with its group.
         EXPECT_EQ(ids(r.seriesCategories), kChannelHead + QStringList({"Series", "Crime"}));
         EXPECT_TRUE(r.movieCategories.isEmpty() && r.channelCategories.isEmpty());
     }},
    {"favourites and history by position",
     "m3u/positions.m3u",
     [] {
         // Each mark is an id: the position for movies and channels, the series id for series, and
         // series id, dash and position for episodes.
         M3uParser::Marks m;
         m.favoriteMovies = {"4"};
         m.watchedMovies = {"1"};
         m.favoriteSeries = {"Show"};
         m.favoriteEpisods = {"Show-3"};
         m.watchedEpisods = {"Show-3", "Show-0"};
         m.favoriteChannels = {"5"};
         m.watchedChannels = {"0", "9"};
         return m;
     }(),
     [](const Result& r) {
         ASSERT_EQ(r.channels.size(), 3);
         EXPECT_EQ(titles(r.channels), QStringList({"News", "Sport", "Music"}));
         EXPECT_TRUE(r.channels[0]->watched && !r.channels[0]->liked);
         EXPECT_TRUE(r.channels[2]->liked && !r.channels[2]->watched);
         EXPECT_FALSE(r.channels[1]->liked || r.channels[1]->watched);
         ASSERT_EQ(r.movies.size(), 2);
         EXPECT_TRUE(r.movies[0]->watched && !r.movies[0]->liked);
         EXPECT_TRUE(r.movies[1]->liked && !r.movies[1]->watched);
         ASSERT_EQ(r.series.size(), 1);
         EXPECT_TRUE(r.series[0]->liked && !r.series[0]->watched);
         // The first episode sits at position 3, so "Show-3" both likes and watches it; marks from
         // the two lists combine on one record.
         EXPECT_TRUE(r.series[0]->episods[0]->liked && r.series[0]->episods[0]->watched);
         // Being watched sets no progress; progress stays at zero.
         EXPECT_EQ(r.movies[0]->progress, 0.0);
     }},
    {"marks stay with positions when the provider reorders",
     "m3u/positions-reordered.m3u",
     [] {
         M3uParser::Marks m;
         m.favoriteChannels = {"5"};
         m.watchedChannels = {"0"};
         return m;
     }(),
     [](const Result& r) {
         // Positions, not titles, carry the marks. The provider moved "Music" to position 0, so it
         // is the watched one, and "News", now at position 5, is the liked one.
         EXPECT_EQ(titles(r.channels), QStringList({"Music", "Sport", "News"}));
         EXPECT_TRUE(r.channels[0]->watched);
         EXPECT_TRUE(r.channels[2]->liked);
     }},
    {"CRLF line ends stay out of addresses and names", "m3u/crlf.m3u", {},
     [](const Result& r) {
         // The carriage return is cut from the address, the name, the group and the logo alike.
         EXPECT_EQ(urls(r.channels), QStringList({"http://example.com/live/0.ts"}));
         EXPECT_EQ(titles(r.channels), QStringList({"CNN HD"}));
         EXPECT_EQ(urls(r.movies), QStringList({"http://example.com/movie/1.mkv"}));
         EXPECT_EQ(categoryIdsOf(r.movies), QStringList({"Films"}));
         EXPECT_EQ(r.movies[0]->icon, "http://img.example/heat.jpg");
     }},
    {"byte-order mark before the header", "m3u/bom.m3u", {},
     [](const Result& r) {
         // A byte-order mark at the start does not hide the header, so the file is read as usual.
         EXPECT_EQ(titles(r.channels), QStringList({"First"}));
         EXPECT_EQ(ids(r.channelCategories), kChannelHead + QStringList({"News"}));
     }},
    {"a malformed entry skips only itself", "m3u/malformed.m3u", {},
     [](const Result& r) {
         // Six entries are counted though only three channels come out; bad entries are skipped
         // one at a time and reading goes on.
         EXPECT_EQ(r.entries, 6);
         EXPECT_EQ(ids(r.channels), QStringList({"0", "1", "4"}));
         // An entry with no usable name gets "Unknown". Bytes that are not valid UTF-8 turn into
         // the replacement character instead of stopping the parse.
         EXPECT_EQ(titles(r.channels), QStringList({"Unknown", QString::fromUtf8("Bad \uFFFD( bytes"), "Fine"}));
         EXPECT_TRUE(r.series.isEmpty() && r.seriesCategories.isEmpty());
     }},
};

TEST(M3uParser, EdgeCasesOfSmallPlaylists) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = qvtest::readFile(qvtest::fixturePath(c.fixture));
        // An absent or empty fixture fails here instead of letting the checks run on an empty
        // result.
        ASSERT_FALSE(bytes.isEmpty());
        // The marks go to both paths, so the digest comparison also covers the liked and watched
        // flags.
        const Result fromBytes = M3uParser::parseUtf8(bytes, c.marks);
        c.check(fromBytes);
        // The stored text (a QString) must give exactly what the download gives.
        EXPECT_EQ(digest(M3uParser::parse(QString::fromUtf8(bytes), c.marks)), digest(fromBytes));
    }
}

// Record fields that follow the record factories' rules: "Unknown" for a name that reads as
// empty, "=" dropped from channel names after that choice, an absent logo null but an empty
// one empty, series joined by their id (spaces and dashes ignored), defaults left as they are.
TEST(M3uParser, RecordFieldsFollowTheRecordRules) {
    // Nine entries at positions 0 to 8. Four are channels whose names and logos hit edge cases,
    // and one is a movie with a non-ASCII name and logo. The last four are series entries: three
    // spell one name differently, and one is named only by its season mark.
    const QByteArray text =
        "#EXTM3U\n"
        "#EXTINF:-1 tvg-name=\"\xef\xbb\xbf\" tvg-logo=\"\" group-title=\"A\",x\nhttp://e/live/0.ts\n"
        "#EXTINF:-1 tvg-name=\"===\" group-title=\"B\",x\nhttp://e/live/1.ts\n"
        "#EXTINF:-1 tvg-name=\"a=b\" group-title=\"A, Sub\",x\nhttp://e/live/2.ts\n"
        "#EXTINF:-1 tvg-name=\"\" group-title=\"\",x\nhttp://e/live/3.ts\n"
        "#EXTINF:-1 tvg-name=\"\xd0\xa4\xd0\xb8\xd0\xbb\xd1\x8c\xd0\xbc \xf0\x9f\x8e\xac\" tvg-logo=\"http://l/\xc3\xa9.png\" "
        "group-title=\"M\",x\nhttp://e/movie/4.mp4\n"
        "#EXTINF:-1 tvg-name=\"Show A S01E01\" group-title=\"S\",x\nhttp://e/series/5.mkv\n"
        "#EXTINF:-1 tvg-name=\"ShowA S01E02\" group-title=\"S\",x\nhttp://e/series/6.mkv\n"
        "#EXTINF:-1 tvg-name=\"Show-A S02E03\" tvg-logo=\"\" group-title=\"T, x\",x\nhttp://e/series/7.mkv\n"
        "#EXTINF:-1 tvg-name=\"S01E01\" group-title=\"S\",x\nhttp://e/series/8.mkv\n";
    // The marks name channel 2, the normalised series id, and the second episode by its series id
    // and position 6.
    M3uParser::Marks marks;
    marks.favoriteChannels = {"2"};
    marks.favoriteSeries = {"ShowA"};
    marks.watchedEpisods = {"ShowA-6"};
    // A lone byte-order mark reads as nothing in the downloaded bytes; the stored text keeps
    // it as a character (converting the whole text drops only a leading one).
    const std::pair<Result, QString> paths[] = {{M3uParser::parseUtf8(text, marks), "Unknown"},
                                                {M3uParser::parse(QString::fromUtf8(text), marks), QString(QChar(0xfeff))}};
    for (const auto& [r, bomName] : paths) {
        // Channel 1's name "===" is not empty, so it escapes "Unknown" and then loses every "=",
        // leaving an empty title. Channel 2's "a=b" becomes "ab". Channel 3's empty tvg-name falls
        // back to the plain title "x".
        EXPECT_EQ(titles(r.channels), QStringList({bomName, "", "ab", "x"}));
        EXPECT_FALSE(r.channels[1]->title.isNull());
        // An empty group gives "Uncategorized", and "A, Sub" is cut at the comma to "A", so two
        // channels share the category A.
        EXPECT_EQ(categoryIdsOf(r.channels), QStringList({"A", "B", "A", "Uncategorized"}));
        EXPECT_EQ(ids(r.channelCategories), kChannelHead + QStringList({"A", "B", "Uncategorized"}));
        // tvg-logo="" gives an empty, non-null icon, while channel 1 has no logo attribute and its
        // icon stays null.
        EXPECT_TRUE(r.channels[0]->icon.isEmpty() && !r.channels[0]->icon.isNull());
        EXPECT_TRUE(r.channels[1]->icon.isNull());
        EXPECT_EQ(r.channels[2]->liked, true);
        // Extension fields keep fixed defaults, not the address suffix: the episode checked below
        // comes from a .mkv address yet reports mp4.
        EXPECT_EQ(r.channels[3]->containerExtension, "ts");

        ASSERT_EQ(r.movies.size(), 1);
        const ContentModel& movie = *r.movies[0];
        EXPECT_EQ(movie.id, "4");
        EXPECT_EQ(movie.title, QString::fromUtf8("\xd0\xa4\xd0\xb8\xd0\xbb\xd1\x8c\xd0\xbc \xf0\x9f\x8e\xac"));
        EXPECT_EQ(movie.icon, QString::fromUtf8("http://l/\xc3\xa9.png"));
        // Movie record defaults: rating "0.0", added "0", and extension, trailer and tmdb left
        // null.
        EXPECT_EQ(QStringList({movie.rating, movie.added}), QStringList({"0.0", "0"}));
        EXPECT_TRUE(movie.extension.isNull() && movie.trailer.isNull() && movie.tmdb.isNull());

        // "Show A", "ShowA" and "Show-A" are one series; a name that is only the mark is another.
        ASSERT_EQ(r.series.size(), 2);
        // The episode named only "S01E01" has an empty series id. It forms a second series whose
        // name reads as empty, so its title is "Unknown".
        EXPECT_EQ(ids(r.series), QStringList({"ShowA", ""}));
        EXPECT_EQ(titles(r.series), QStringList({"Show A ", "Unknown"}));
        // A series takes the group of its first episode, so episode 7's group "T, x" does not
        // change it, yet "T" still gets its own series category.
        EXPECT_EQ(categoryIdsOf(r.series), QStringList({"S", "S"}));
        EXPECT_EQ(ids(r.seriesCategories), kChannelHead + QStringList({"S", "T"}));
        // favoriteSeries "ShowA" matches the normalised id, not any written spelling.
        EXPECT_TRUE(r.series[0]->liked);
        EXPECT_EQ(seasonNumbers(r.series[0]), QStringList({"1", "2"}));
        EXPECT_EQ(r.series[0]->seasons[1]->title, "Season 2");
        const auto& episods = r.series[0]->episods;
        ASSERT_EQ(episods.size(), 3);
        EXPECT_EQ(ids(episods), QStringList({"5", "6", "7"}));
        for (const auto& e : episods) EXPECT_EQ(e->seriesId, "ShowA");
        // "ShowA-6" marks only the episode at position 6, the second of the three.
        EXPECT_EQ((std::vector<bool>{episods[0]->watched, episods[1]->watched, episods[2]->watched}),
                  (std::vector<bool>{false, true, false}));
        // Episode 7's season comes from its "S02" mark, and its duration keeps the default "0".
        EXPECT_EQ(QStringList({episods[2]->season, episods[2]->extension, episods[2]->duration}), QStringList({"2", "mp4", "0"}));
        // Episode 5 has no logo attribute, so its icon is null; episode 7 has tvg-logo="", so its
        // icon is empty but not null.
        EXPECT_TRUE(episods[0]->icon.isNull());
        EXPECT_TRUE(episods[2]->icon.isEmpty() && !episods[2]->icon.isNull());
        EXPECT_EQ(r.series[1]->episods[0]->title, "S01E01");
    }
}

// Runs of one series share their lists: every episode lands in the series record itself.
TEST(M3uParser, EpisodesOfALongRunBelongToOneSeriesRecord) {
    QByteArray text = "#EXTM3U\n";
    // The season digit is 1 + i / 1000: entries 0 to 999 are season 1, 1000 to 1999 season 2, and
    // 2000 to 2999 season 3. The single run therefore holds three seasons in one record.
    for (int i = 0; i < 3000; ++i)
        text += "#EXTINF:-1 tvg-name=\"Long S0" + QByteArray::number(1 + i / 1000) + "E" + QByteArray::number(i) +
                "\" group-title=\"Shows\"\nhttp://example.com/series/" + QByteArray::number(i) + ".mkv\n";
    const Result r = M3uParser::parseUtf8(text);
    ASSERT_EQ(r.series.size(), 1);
    EXPECT_EQ(r.series[0]->episods.size(), 3000);
    EXPECT_EQ(seasonNumbers(r.series[0]), QStringList({"1", "2", "3"}));
    EXPECT_EQ(r.series[0]->episods.last()->id, "2999");
}

// What a person reading each file expects: which entries play, from which address.
TEST(M3uParser, ParserCasesOfOtherPlayers) {
    // One corpus file with its entry count and the channels expected, in order.
    struct Expected {
        const char* file;
        int entries;
        QStringList channelTitles;
        QStringList channelUrls;
        QStringList channelCategoryIds;  // after the fixed three
    };
    const QString agromaisUrl = "https://agromais/playlist.m3u8";
    const Expected expected[] = {
        // Indented lines, a second header and separator lines; two entries have only relative
        // addresses and are left out.
        {"base.m3u", 6, {"Ch 1", QString::fromUtf8(">(\u2605 TURK\u0130YE \u2605)<"), "TRT 1 HD", "name,with comma"},
         {"http://livestream.htp.tv/hls-live/livepkgr/_definst_/H1/H1_HQ.m3u8",
          "http://wodpro24.tr4545.in:8080/expred/peru8k.mp4",
          "https://video-rvd-lmg.rnp.br/live/ocp(t(FfZfeFx3QG4)r(TOqkzw)a(ut273w)p(d(lCo)k(ow4)m(U1zbeMZOcvuVp_PjPC5VeA)n(a(-xL_Aw)s(yeg)'a(vuk2sg)s(3Rc)))s(s(2h8)b(OVsX9brZ0psZeMaQYt9O46THOxFsPHFB6R_YrLO_lAYLehFKlBcB3utUOhZjyWY7C52ngNY4Ow9Ook29TA)'s(gRY)b(iE9B80a6sOKUZn0UnLJQU_bKwqIDP29GWBxvJz1bQ1ihEmrOuDaUGTinW0l8unt4U9_v4jCwiAC2T6TOa8pgVRIAfsnYG9Y7VoI5EmwQ)'s(A4Q)b(ayZ0dwLn))m(0))/index.m3u8",
          QString::fromUtf8("http://free.fullspeed.tv/iptv-query?streaming-ip=https://www.youtube.com/c/CongresodelaRep\u00fablicadelPer\u00faTVenvivo/live")},
         {"Music", "Uncategorized"}},
        // No tvg- attribute at all: such a list is not read.
        {"comment.m3u", 0, {}, {}, {}},
        {"duplicate.m3u", 2, {"Agromais", "Agromais"}, {agromaisUrl, agromaisUrl}, {"Entertainment"}},
        // Two #KODIPROP lines before the address; the plain title names it.
        {"kodi.m3u", 1, {"RTP 1"},
         {"https://streaming-live.rtp.pt/liverepeater/rtpClean1HD.smil/playlist.m3u8|user-agent=RTP Play/2.0.26 (Linux;Android 11) ExoPlayerLib/2.11.8"},
         {"TV"}},
        {"pipe.m3u", 2, {"Sport channel", "News channel"},
         {"http://192.54.104.122:8080/d/abcdef/video.mp4|User-Agent=Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; AS; rv:11.0) like Gecko&Referer=http://180upload.abc/embed-uaqmgcckhpcl.html",
          "http://my-news-stream:8999/d/letsplay/video.mp4|Referer=http://test.abc/blank.html"},
         {"Uncategorized"}},
        {"url_tvg.m3u", 1, {"Agromais"}, {agromaisUrl}, {"Entertainment"}},
        {"user_agent.m3u", 1, {"Agromais"}, {agromaisUrl}, {"Entertainment"}},
        // #EXTGRP and a quoted #EXTVLCOPT between the attributes and the address.
        {"vlcopt.m3u", 1, {"TestChannel"}, {"http://test.channel.com/iptv/secret/1/index.m3u8"}, {"Entertainment"}},
    };
    // Every .m3u in the folder must appear in the table, so a corpus file added without
    // expectations fails the count.
    const QStringList files = QDir(qvtest::corpusPath("m3u/parser-cases")).entryList({"*.m3u"}, QDir::Files);
    ASSERT_EQ(files.size(), static_cast<qsizetype>(std::size(expected)));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.file);
        ASSERT_TRUE(files.contains(e.file));
        const Result r = M3uParser::parseUtf8(qvtest::readFile(qvtest::corpusPath(QString("m3u/parser-cases/") + e.file)));
        EXPECT_EQ(r.entries, e.entries);
        EXPECT_EQ(titles(r.channels), e.channelTitles);
        EXPECT_EQ(urls(r.channels), e.channelUrls);
        EXPECT_EQ(ids(r.channelCategories).mid(3), e.channelCategoryIds);
        // None of these addresses match the movie or series patterns, so every kept entry is a
        // channel.
        EXPECT_TRUE(r.movies.isEmpty() && r.series.isEmpty());
    }
}

// The public iptv-org lists: every entry has a network address, so none may be lost.
TEST(M3uParser, RealPlaylistsLoseNoWellFormedEntry) {
    const QDir dir(qvtest::corpusPath("m3u/iptv-org"));
    const QStringList files = dir.entryList({"*.m3u"}, QDir::Files, QDir::Name);
    // The corpus size is pinned, so a file added or lost fails here before the totals below.
    ASSERT_EQ(files.size(), 324);
    QByteArray all;
    for (const QString& f : files) {
        const QByteArray bytes = qvtest::readFile(dir.filePath(f));
        const Result r = M3uParser::parseUtf8(bytes);
        // Per file, every "#EXTINF:" line must yield a channel or a movie, so none is dropped and
        // none is read as a series.
        EXPECT_EQ(r.channels.size() + r.movies.size(), bytes.count("#EXTINF:")) << f.toStdString();
        all += bytes;
    }
    // Joined into one text, the files must give 15430 entries, 84 of them movies and the rest
    // channels.
    const Result r = M3uParser::parseUtf8(all);
    EXPECT_EQ(r.entries, 15430);
    EXPECT_EQ(r.movies.size(), 84);  // addresses containing "vod" or "/movie", hosts included
    EXPECT_EQ(r.channels.size(), 15430 - 84);
    EXPECT_TRUE(r.series.isEmpty());
}

TEST(M3uParser, HandCheckedRealPlaylists) {
    const auto parse = [](const char* name) {
        return M3uParser::parseUtf8(qvtest::readFile(qvtest::corpusPath(QString("m3u/iptv-org/") + name)));
    };
    // ae: a referrer option line before the Spacetoon address.
    const Result ae = parse("ae.m3u");
    EXPECT_EQ(ae.channels.size(), 49);
    // The option line before this address must not be taken for it.
    const auto spacetoon = std::find_if(ae.channels.begin(), ae.channels.end(),
                                        [](const auto& c) { return c->m3uUrl.contains("spacetoongo"); });
    ASSERT_NE(spacetoon, ae.channels.end());
    EXPECT_EQ((*spacetoon)->m3uUrl, "https://live-uae.spacetoongo.com/ST_Live_UAE/hls/index.m3u8");
    EXPECT_TRUE(std::none_of(ae.channels.begin(), ae.channels.end(), [](const auto& c) { return c->m3uUrl.startsWith('#'); }));

    // rs: 18 user-agent option lines, mmsh and rtsp addresses, one "vod" host.
    const Result rs = parse("rs.m3u");
    // One of the 48 entries has a "vod" host, so it becomes the movie and the other 47 are
    // channels.
    EXPECT_EQ(rs.entries, 48);
    EXPECT_EQ(rs.channels.size(), 47);
    EXPECT_EQ(urls(rs.movies), QStringList({"https://vod1.laki.eu/live/hram/index.m3u8"}));
    EXPECT_TRUE(urls(rs.channels).contains("mmsh://212.200.255.151/rtv1"));
    EXPECT_TRUE(urls(rs.channels).contains("rtsp://212.200.255.151/rtv2"));
    EXPECT_EQ(ids(rs.channelCategories), kChannelHead + QStringList({"Uncategorized"}));

    // tw: an rtmp address as the eighth entry.
    const Result tw = parse("tw.m3u");
    EXPECT_EQ(tw.entries, 50);
    ASSERT_GT(tw.channels.size(), 3);
    // Of the seven entries before it, four did not become channels, which puts the eighth entry at
    // channel index 3.
    EXPECT_EQ(tw.channels[3]->m3uUrl, "rtmp://59.124.75.138:1935/sat/tv111");
}

}  // namespace
