// The rules of the search and latest screens without a window: the search index and its
// matches (over real playlists of the corpus and a generated catalogue), the key moves over
// the three result rows, the 40 latest items, and where the live screen shows a channel that
// another screen hands it by id.
#include "blocs/content/content_sort_keys.h"
#include "repositories/m3u_parser.h"
#include "support/test_support.h"
#include "views/channels/channel_lists.h"
#include "views/latest/latest_rows.h"
#include "views/search/search_cursor.h"
#include "views/search/search_filter.h"
#include "views/search/search_index.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// Builds a content record with only id, title, added and rating set; the "0" defaults give every
// key a readable zero unless a test passes other text.
ContentModelPtr item(const QString& id, const QString& title, const QString& added = "0", const QString& rating = "0") {
    auto m = std::make_shared<ContentModel>();
    m->id = id;
    m->title = title;
    m->added = added;
    m->rating = rating;
    return m;
}

// Builds a live channel; the default category "10" is one that the live catalogue below loads.
ChannelModelPtr channel(const QString& id, const QString& title, const QString& category = "10") {
    auto c = std::make_shared<ChannelModel>();
    c->id = id;
    c->title = title;
    c->categoryId = category;
    return c;
}

// What the matches must be, worked out the plain way: lower-case both, look for the text, sort
// the kept items stably by the order's key read from the record.
QList<int> referenceMatches(const QList<ContentModelPtr>& items, const QString& text, ContentOrder order) {
    // Holds indices into `items`, first in catalogue order; the filter reports its matches as the
    // same kind of indices, so the two lists compare directly.
    QList<int> kept;
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->title.toLower().contains(text.toLower())) kept.append(i);
    // The added key is the trimmed text read as a 64-bit integer, or 0 when it is no number, so
    // "soon" and "" both give 0.
    const auto added = [&](int i) {
        bool ok = false;
        const qint64 v = items[i]->added.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    };
    // The rating key is the trimmed text read as a double, or 0.0 when it is unreadable or not
    // finite; "inf", "nan", "-inf" and "1e999" all end as 0.0, while " 5 " gives 5.
    const auto rating = [&](int i) {
        bool ok = false;
        const double v = items[i]->rating.trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? v : 0.0;
    };
    // Titles compare lower-cased by UTF-16 code units, with no locale, so "été" sorts after "star"
    // because é comes after s.
    const auto title = [&](int i) { return items[i]->title.toLower(); };
    // Added and rating sort highest first, the title orders sort one way or the other, and
    // stable_sort keeps catalogue order among equal keys, which the tie-heavy generated catalogue
    // depends on.
    switch (order) {
        case ContentOrder::added: std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return added(a) > added(b); }); break;
        case ContentOrder::rating:
            std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return rating(a) > rating(b); });
            break;
        case ContentOrder::aToZ: std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return title(a) < title(b); }); break;
        case ContentOrder::zToA: std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return title(b) < title(a); }); break;
        // Number order leaves the matches in catalogue order.
        case ContentOrder::number: break;
    }
    return kept;
}

// Channels are only filtered, never sorted, so the expected rows stay in catalogue order.
QList<int> referenceChannels(const QList<ChannelModelPtr>& channels, const QString& text) {
    QList<int> kept;
    for (int i = 0; i < channels.size(); ++i)
        if (channels[i]->title.toLower().contains(text.toLower())) kept.append(i);
    return kept;
}

QStringList titlesOf(const QList<ChannelModelPtr>& channels, const QList<int>& rows) {
    QStringList out;
    for (int row : rows) out.append(channels[row]->title);
    return out;
}

// Turns rows back into ids so that a failed expectation prints readable ids instead of row
// numbers.
QStringList idsOf(const QList<ContentModelPtr>& items, const QList<int>& rows) {
    QStringList out;
    for (int row : rows) out.append(items[row]->id);
    return out;
}

QStringList idsOf(const QList<ChannelModelPtr>& channels, const QList<int>& rows) {
    QStringList out;
    for (int row : rows) out.append(channels[row]->id);
    return out;
}

// Live channels of real playlists: French, German and Russian titles with accents, umlauts
// and Cyrillic letters in both cases.
const QList<ChannelModelPtr>& corpusChannels() {
    // The function-local static parses the playlists once for every test that uses it; rows of the
    // results index this concatenation in file order.
    static const QList<ChannelModelPtr> channels = [] {
        QList<ChannelModelPtr> all;
        for (const char* file : {"m3u/iptv-org/fr.m3u", "m3u/iptv-org/de.m3u", "m3u/iptv-org/ru.m3u", "m3u/iptv-org/es.m3u"})
            all += M3uParser::parseUtf8(qvtest::readFile(qvtest::corpusPath(QString::fromLatin1(file)))).channels;
        return all;
    }();
    return channels;
}

// A catalogue of generated movies and series: titles from a small alphabet so that short
// texts match many and ties in every key are common; `added` and ratings sometimes empty,
// sometimes no number at all, sometimes a number that is not finite.
struct Generated {
    QList<ContentModelPtr> movies;
    QList<ContentModelPtr> series;
    // A fixed seed makes QRandomGenerator give the same catalogue on each run, so a failure
    // repeats exactly.
    explicit Generated(int movieCount = 3000, int seriesCount = 700, quint32 seed = 11) {
        QRandomGenerator random(seed);
        // The words come in pairs that differ only by case or accent, and "Ward" contains "War",
        // so one text hits several spellings.
        const QStringList words{"Star", "star", "Stár", "ÉTÉ", "été", "Ete", "Night", "NIGHT", "Ocean", "ocean's", "War", "Ward"};
        // Ratings mix numbers with empty text, no number, infinities, NaN, an overflowing exponent
        // and a padded number, so every branch of the rating key is used.
        const QStringList ratings{"7.5", "8", "", "n/a", "inf", "nan", "-inf", "1e999", "6.25", "9.0", "0", " 5 "};
        const auto make = [&](int count, const QString& prefix) {
            QList<ContentModelPtr> out;
            for (int i = 0; i < count; ++i) {
                // Two words joined by a space, so a text such as "night ward" can match across the
                // word boundary.
                const QString title = words[random.bounded(words.size())] + u' ' + words[random.bounded(words.size())];
                const int r = random.bounded(10);
                // One item in ten has empty `added` and one in ten has "soon"; the rest fall in a
                // range of 500 seconds, so among thousands of items equal keys are common.
                const QString added = r == 0 ? QString() : r == 1 ? QStringLiteral("soon") : QString::number(1700000000 + random.bounded(500));
                out.append(item(prefix + QString::number(i), title, added, ratings[random.bounded(ratings.size())]));
            }
            return out;
        };
        // The "m" and "s" prefixes keep movie ids apart from series ids.
        movies = make(movieCount, "m");
        series = make(seriesCount, "s");
    }
};

// With stateKeys false the catalogue carries no sort keys, so the index has to compute its own;
// tests run both ways and expect the same results.
SearchIndex indexOf(const QList<ChannelModelPtr>& channels, const QList<ContentModelPtr>& movies,
                    const QList<ContentModelPtr>& series, bool stateKeys = true) {
    SearchIndex::Catalogue lists{channels, movies, series, {}};
    if (stateKeys) lists.keys = {ContentSortKeys::of(movies), ContentSortKeys::of(series)};
    return SearchIndex::build(lists);
}

// All five orders, each of which the reference handles.
constexpr ContentOrder kOrders[] = {ContentOrder::added, ContentOrder::number, ContentOrder::rating, ContentOrder::aToZ,
                                    ContentOrder::zToA};

TEST(SearchIndexTest, MatchesOverTheCorpusPlaylistsByCaseAndAccent) {
    const QList<ChannelModelPtr>& channels = corpusChannels();
    // Without a loaded corpus the cases that expect nothing would pass for no reason.
    ASSERT_GT(channels.size(), 500);
    // Only channels are indexed; movies and series stay empty.
    const SearchIndex index = indexOf(channels, {}, {});
    const struct Case {
        const char* text;
        const char* mustFind;   // a title of the corpus the text finds ("" for none)
        const char* mustMiss;   // one it does not find ("" for none)
        bool none;              // nothing at all is found
    } cases[] = {
        {"réunion", "Antenne Réunion (720p) [Not 24/7]", "", false},
        {"RÉUNION", "Antenne Réunion (720p) [Not 24/7]", "", false},  // upper-case accents fold too
        {"reunion", "", "Antenne Réunion (720p) [Not 24/7]", true},  // an accent is a letter of its own
        {"TÉLÉ", "TéléGohelle", "", false},
        {"Ö", "", "", false},
        {"первый", "", "", false},  // Cyrillic folds like Latin
        {"ПЕРВЫЙ", "", "", false},
        {"(1080p)", "Cannes Lérins TV (1080p)", "", false},
        {" tv", "Cannes Lérins TV (1080p)", "", false},  // no trimming: the space is searched
        {"qqqzzzxxx", "", "", true},
    };
    // A fresh filter for each case, so no case narrows from the text of the one before.
    for (const Case& c : cases) {
        SearchFilter filter;
        const QString text = QString::fromUtf8(c.text);
        const SearchFilter::Results& found = filter.find(index, text, ContentOrder::added, false);
        const QStringList titles = titlesOf(channels, found.channels);
        // Equality with the reference also pins the order of the rows, which is catalogue order.
        EXPECT_EQ(found.channels, referenceChannels(channels, text)) << c.text;
        if (*c.mustFind) {
            EXPECT_TRUE(titles.contains(QString::fromUtf8(c.mustFind))) << c.text;
        }
        if (*c.mustMiss) {
            EXPECT_FALSE(titles.contains(QString::fromUtf8(c.mustMiss))) << c.text;
        }
        // Checks that a case marked as finding nothing finds nothing, and that every other case
        // finds something.
        EXPECT_EQ(found.channels.isEmpty(), c.none) << c.text;
    }
    // Both cases of a Cyrillic text find the same channels, and some.
    SearchFilter lower, upper;
    // Two separate filters, so each text is searched from scratch and neither narrows from the
    // other.
    EXPECT_EQ(lower.find(index, QString::fromUtf8("первый"), ContentOrder::added, false).channels,
              upper.find(index, QString::fromUtf8("ПЕРВЫЙ"), ContentOrder::added, false).channels);
    // results() returns the last results of `lower`; the Cyrillic text must find at least one
    // channel.
    EXPECT_FALSE(lower.results().channels.isEmpty());
}

TEST(SearchIndexTest, EmptyTextShowsNothingAtHomeAndEverythingWhenPushed) {
    const Generated g(50, 20);
    const QList<ChannelModelPtr> channels{channel("1", "Star TV"), channel("2", "News")};
    const SearchIndex index = indexOf(channels, g.movies, g.series);
    SearchFilter home;
    // At home (not pushed) an empty text finds nothing in any row.
    EXPECT_TRUE(home.find(index, QString(), ContentOrder::added, false).isEmpty());
    SearchFilter pushed;
    const SearchFilter::Results& all = pushed.find(index, QString(), ContentOrder::added, true);
    EXPECT_TRUE(all.channels.isEmpty());  // the pushed page shows no channel row
    // Pushed, an empty text keeps every movie and series, because every title contains the empty
    // text, and they come sorted by added.
    EXPECT_EQ(all.movies, referenceMatches(g.movies, QString(), ContentOrder::added));
    EXPECT_EQ(all.series, referenceMatches(g.series, QString(), ContentOrder::added));
    // A text that matches nothing leaves the pushed page's rows empty, channels unsearched.
    const SearchFilter::Results& none = pushed.find(index, QStringLiteral("Star TV"), ContentOrder::added, true);
    EXPECT_TRUE(none.isEmpty());
    SearchFilter atHome;
    // At home channels are searched, and "STAR" matches only row 0 ("Star TV").
    EXPECT_EQ(atHome.find(index, QStringLiteral("STAR"), ContentOrder::added, false).channels, QList<int>{0});
}

TEST(SearchIndexTest, EveryOrderOfTheGeneratedCatalogueMatchesTheReference) {
    const Generated g;
    for (bool stateKeys : {true, false}) {
        const SearchIndex index = indexOf({}, g.movies, g.series, stateKeys);
        for (ContentOrder order : kOrders) {
            // The empty text keeps everything; "STÁR" tests an upper-case accent; "ete" matches
            // only the word "Ete"; "night ward" spans two words; "x" matches no title.
            for (const char* text : {"", "star", "STÁR", "été", "ete", "night ward", "'s", "x"}) {
                SearchFilter filter;
                const QString t = QString::fromUtf8(text);
                // Pushed, so the empty text lists the whole catalogue and can be checked in every
                // order.
                const SearchFilter::Results& found = filter.find(index, t, order, true);
                EXPECT_EQ(found.movies, referenceMatches(g.movies, t, order)) << text << int(order) << stateKeys;
                EXPECT_EQ(found.series, referenceMatches(g.series, t, order)) << text << int(order) << stateKeys;
            }
        }
    }
}

TEST(SearchIndexTest, TypingDeletingAndReorderingGiveWhatAFreshSearchGives) {
    const Generated g;
    QList<ChannelModelPtr> channels;
    // The 400 channels take the titles of the first 400 movies, so the channel row changes with
    // each step as well.
    for (int i = 0; i < 400; ++i) channels.append(channel(QString::number(i), g.movies[i]->title));
    const SearchIndex index = indexOf(channels, g.movies, g.series);
    // One filter is kept across all steps, so it may reuse its previous matches; each step must
    // give exactly what a new filter gives.
    SearchFilter typing;
    const struct Step {
        const char* text;
        ContentOrder order;
    } steps[] = {{"s", ContentOrder::added},   {"st", ContentOrder::added},    {"sta", ContentOrder::added},
                 {"star", ContentOrder::added}, {"star ", ContentOrder::added}, {"star n", ContentOrder::added},
                 {"star", ContentOrder::added}, {"tar", ContentOrder::added},   {"tar", ContentOrder::aToZ},
                 {"star", ContentOrder::aToZ},  {"a", ContentOrder::rating},    {"ar", ContentOrder::rating},
                 {"war", ContentOrder::rating}, {"", ContentOrder::rating},     {"w", ContentOrder::zToA}};
    for (const Step& step : steps) {
        SearchFilter fresh;
        const QString text = QString::fromUtf8(step.text);
        // Compares whole results, channels, movies and series together.
        EXPECT_EQ(typing.find(index, text, step.order, false), fresh.find(index, text, step.order, false)) << step.text;
    }
    // A new catalogue is searched anew, not narrowed from the old one's matches.
    const Generated other(300, 50, 99);
    const SearchIndex next = indexOf({}, other.movies, other.series);
    // The last step above was also "w" in Z-A order, so only a search of the new index, not a
    // reuse of the old matches, gives this reference.
    EXPECT_EQ(typing.find(next, QStringLiteral("w"), ContentOrder::zToA, false).movies,
              referenceMatches(other.movies, QStringLiteral("w"), ContentOrder::zToA));
}

TEST(SearchIndexTest, ARatingThatIsNoFiniteNumberCountsAsZero) {
    QList<ContentModelPtr> movies;
    const QStringList ratings{"inf", "5", "nan", "1e999", "-inf", "", "abc", "9", "0", "-1"};
    for (int i = 0; i < ratings.size(); ++i) movies.append(item(QString::number(i), QStringLiteral("Movie"), "0", ratings[i]));
    SearchFilter filter;
    const SearchFilter::Results& found = filter.find(indexOf({}, movies, {}), QStringLiteral("movie"), ContentOrder::rating, true);
    // 9 and 5 first; everything that reads as 0 after them in catalogue order; -1 last.
    EXPECT_EQ(idsOf(movies, found.movies), (QStringList{"7", "1", "0", "2", "3", "4", "5", "6", "8", "9"}));
    // LatestRows gives the same head for rating order with no state keys and a count of 4: ids 7,
    // 1, 0, 2.
    EXPECT_EQ(idsOf(movies, LatestRows::first(movies, {}, ContentOrder::rating, 4)), (QStringList{"7", "1", "0", "2"}));
}

TEST(SearchIndexTest, CoversTheSameRecordsOnlyAndBuildsLargeCataloguesOnAWorker) {
    const Generated g(3000, 700);
    QList<ChannelModelPtr> channels;
    // 2000 channels with the same title, so the channel list alone decides whether the catalogue
    // counts as large.
    for (int i = 0; i < 2000; ++i) channels.append(channel(QString::number(i), QStringLiteral("c")));
    SearchIndex::Catalogue lists{channels, g.movies, g.series, {ContentSortKeys::of(g.movies), ContentSortKeys::of(g.series)}};
    const SearchIndex index = SearchIndex::build(lists);
    // An index covers the catalogue it was built from.
    EXPECT_TRUE(index.covers(lists));
    // A favourite mark publishes new lists of the same records: still covered.
    SearchIndex::Catalogue marked = lists;
    // A new list that holds the same record pointers is a different list object with the same
    // records.
    marked.movies = QList<ContentModelPtr>(g.movies.cbegin(), g.movies.cend());
    EXPECT_TRUE(index.covers(marked));
    SearchIndex::Catalogue reloaded = lists;
    // A new record with the same id and title in row 5 is enough to lose coverage, so covers goes
    // by the records themselves, not by their ids or titles.
    reloaded.channels[5] = channel("5", "c");
    EXPECT_FALSE(index.covers(reloaded));
    // The state's keys are reused, so only the channels count towards the worker's threshold.
    EXPECT_FALSE(SearchIndex::isLarge(lists));
    lists.keys = {};
    // With the keys cleared, the movies and series have to be keyed as well and the same lists
    // count as large.
    EXPECT_TRUE(SearchIndex::isLarge(lists));
}

// Channels of hidden live categories are never found, typing on or starting afresh; an index
// made with other hidden categories does not cover the lists.
TEST(SearchIndexTest, ChannelsOfHiddenCategoriesAreNeverFound) {
    const QList<ChannelModelPtr> channels{channel("1", "Sky Sports", "11"), channel("2", "Sky News", "10"),
                                          channel("3", "Sports XXX", "12"), channel("4", "Skyline", "77")};
    // The fifth member lists the hidden channel categories; only "12" is hidden here.
    SearchIndex::Catalogue lists{channels, {}, {}, {}, {QStringLiteral("12")}};
    const SearchIndex index = SearchIndex::build(lists);
    SearchFilter filter;
    // "Skyline" in category 77, which no category list names, is still found; only the listed
    // hidden category is left out.
    EXPECT_EQ(idsOf(channels, filter.find(index, QStringLiteral("s"), ContentOrder::added, false).channels),
              (QStringList{"1", "2", "4"}));
    // The same filter narrows from "s" to "sport", and the hidden "Sports XXX" still stays out.
    EXPECT_EQ(idsOf(channels, filter.find(index, QStringLiteral("sport"), ContentOrder::added, false).channels), QStringList{"1"});
    EXPECT_EQ(idsOf(channels, SearchFilter().find(index, QStringLiteral("sport"), ContentOrder::added, false).channels),
              QStringList{"1"});
    EXPECT_TRUE(index.covers(lists));
    // An index built with other hidden categories no longer covers the lists, so a caller can tell
    // that it needs a rebuild.
    lists.hiddenChannelCategories.clear();
    EXPECT_FALSE(index.covers(lists));
    // Rebuilt with nothing hidden, "sport" finds both sports channels in catalogue order.
    EXPECT_EQ(idsOf(channels, SearchFilter().find(SearchIndex::build(lists), QStringLiteral("sport"), ContentOrder::added, false).channels),
              (QStringList{"1", "3"}));
}

TEST(SearchCursorTest, KeyMovesOverTheRowsSkipRowsWithoutTiles) {
    using A = SearchCursor::Action;
    using T = ContentsType;
    // Counts are channels, movies, series; an expected Result is action, row, index and whether to
    // scroll, and {} means the key does nothing.
    const SearchCursor::Counts all{5, 3, 2};
    const SearchCursor::Counts noMovies{5, 0, 2};
    const SearchCursor::Counts pushed{0, 3, 2};  // the pushed page: no channel row
    const SearchCursor::Counts onlySeries{0, 0, 2};
    const SearchCursor::Counts nothing{0, 0, 0};
    const struct Case {
        const char* name;
        int key;
        T row;
        int index;
        SearchCursor::Counts counts;
        SearchCursor::Result expected;
    } cases[] = {
        {"nothing selected: an arrow takes the first channel", Qt::Key_Down, T::none, -1, all, {A::select, T::channel, 0, false}},
        {"... Right too", Qt::Key_Right, T::none, -1, all, {A::select, T::channel, 0, false}},
        {"... Up too", Qt::Key_Up, T::none, -1, all, {A::select, T::channel, 0, false}},
        {"nothing selected, pushed: the first movie", Qt::Key_Down, T::none, -1, pushed, {A::select, T::movie, 0, false}},
        {"nothing selected, only series", Qt::Key_Left, T::none, -1, onlySeries, {A::select, T::series, 0, false}},
        {"nothing to select", Qt::Key_Down, T::none, -1, nothing, {}},
        {"Enter with nothing selected", Qt::Key_Return, T::none, -1, all, {}},
        {"Right moves along", Qt::Key_Right, T::channel, 2, all, {A::select, T::channel, 3, false}},
        {"Right at the last tile", Qt::Key_Right, T::channel, 4, all, {}},
        {"Left moves back", Qt::Key_Left, T::movie, 2, all, {A::select, T::movie, 1, false}},
        {"Left at the first tile", Qt::Key_Left, T::movie, 0, all, {}},
        {"Down to the movies, scrolling", Qt::Key_Down, T::channel, 3, all, {A::select, T::movie, 0, true}},
        {"Down over an empty movie row", Qt::Key_Down, T::channel, 3, noMovies, {A::select, T::series, 0, true}},
        {"Down from the series", Qt::Key_Down, T::series, 1, all, {}},
        {"Down from the movies with no series", Qt::Key_Down, T::movie, 0, {5, 3, 0}, {}},
        {"Up to the movies, scrolling", Qt::Key_Up, T::series, 1, all, {A::select, T::movie, 0, true}},
        {"Up over an empty movie row", Qt::Key_Up, T::series, 1, noMovies, {A::select, T::channel, 0, true}},
        {"Up from the channels: the search field", Qt::Key_Up, T::channel, 2, all, {A::focusSearchField, T::none, -1, false}},
        {"Up from the movies of the pushed page", Qt::Key_Up, T::movie, 1, pushed, {A::focusSearchField, T::none, -1, false}},
        {"Enter opens the selected tile", Qt::Key_Return, T::movie, 2, all, {A::open, T::movie, 2, false}},
        {"keypad Enter too", Qt::Key_Enter, T::channel, 0, all, {A::open, T::channel, 0, false}},
        {"Enter on a channel of a hidden row", Qt::Key_Return, T::channel, 0, pushed, {}},
        {"Enter past the row's end", Qt::Key_Return, T::series, 2, all, {}},
        {"Escape, Tab and Space do nothing", Qt::Key_Escape, T::movie, 0, all, {}},
        {"Tab", Qt::Key_Tab, T::movie, 0, all, {}},
        {"Space", Qt::Key_Space, T::none, -1, all, {}},
    };
    // onKey is a pure function of key, row, index and counts, so each case stands alone.
    for (const Case& c : cases) EXPECT_EQ(SearchCursor::onKey(c.key, c.row, c.index, c.counts), c.expected) << c.name;
}

TEST(LatestRowsTest, TheFirstFortyAreThoseOfAFullSortInEveryOrder) {
    // 5000 movies make the head of 40 a small part of the list; 3 series are fewer than 40.
    const Generated g(5000, 3);
    for (ContentOrder order : kOrders) {
        const QList<int> full = referenceMatches(g.movies, QString(), order);
        // The state's keys and the partial sort without them give the head of the full sort.
        EXPECT_EQ(LatestRows::first(g.movies, ContentSortKeys::of(g.movies), order), full.mid(0, 40)) << int(order);
        EXPECT_EQ(LatestRows::first(g.movies, {}, order), full.mid(0, 40)) << int(order);
        // With fewer than 40 items, every one comes back, fully sorted.
        EXPECT_EQ(LatestRows::first(g.series, {}, order), referenceMatches(g.series, QString(), order)) << int(order);
    }
    // Keys made for another list are not used for this one.
    const Generated other(5000, 3, 5);
    // Keys made from another list of the same size must be ignored; the result still equals the
    // head of this list's reference.
    EXPECT_EQ(LatestRows::first(g.movies, ContentSortKeys::of(other.movies), ContentOrder::added),
              referenceMatches(g.movies, QString(), ContentOrder::added).mid(0, 40));
    // An empty list gives an empty result rather than failing.
    EXPECT_TRUE(LatestRows::first({}, {}, ContentOrder::added).isEmpty());
}

// The live screen's categories and channels: fixed ones first, three of the panel's.
struct LiveCatalogue {
    // Rows 0 to 2 are the fixed categories, so News, Sports and Kids sit at 3, 4 and 5 before any
    // reordering or hiding.
    QList<CategoryModelPtr> categories{std::make_shared<CategoryModel>("recent", "Recently Viewed"),
                                       std::make_shared<CategoryModel>("all", "ALL"),
                                       std::make_shared<CategoryModel>("favorites", "Favorites"),
                                       std::make_shared<CategoryModel>("10", "News"),
                                       std::make_shared<CategoryModel>("11", "Sports"),
                                       std::make_shared<CategoryModel>("12", "Kids")};
    // Sports (11) holds channels 2, 3 and 8 in that order; channel 7 names category 77, which is
    // not loaded.
    QList<ChannelModelPtr> channels{channel("1", "Zed News", "10"), channel("2", "Zulu Sport", "11"),
                                    channel("3", "ESPN", "11"),     channel("4", "Al Jazeera", "10"),
                                    channel("5", "Cartoon", "12"),  channel("6", "abc news", "10"),
                                    channel("7", "Orphan", "77"),   channel("8", "bein sport", "11")};
};

TEST(ChannelHandOverTest, TheLiveScreenFindsAHandedChannelWithItsOwnRules) {
    using Sort = ChannelLists::Sort;
    using Place = ChannelLists::Place;
    // A Place is a category index and a channel index in the live screen's own lists, or nullopt
    // when those lists cannot show the channel.
    const struct Case {
        const char* name;
        const char* channelId;
        QStringList storedOrder;
        QStringList locked;
        Sort sort;
        QString categorySearch;
        QString channelSearch;
        std::optional<Place> expected;
    } cases[] = {
        {"catalogue order", "8", {}, {}, Sort::byDefault, "", "", Place{4, 2}},
        {"reordered categories", "8", {"recent", "all", "favorites", "12", "11", "10"}, {}, Sort::byDefault, "", "", Place{4, 2}},
        {"reordered, Sports first", "8", {"recent", "all", "favorites", "11", "12", "10"}, {}, Sort::byDefault, "", "", Place{3, 2}},
        {"a hidden category before it", "8", {}, {"10"}, Sort::byDefault, "", "", Place{3, 2}},
        {"channels sorted A-Z", "8", {}, {}, Sort::az, "", "", Place{4, 0}},
        {"channels sorted Z-A", "8", {}, {}, Sort::za, "", "", Place{4, 2}},
        {"Z-A, another channel", "6", {}, {}, Sort::za, "", "", Place{3, 2}},
        {"all at once", "3", {"recent", "all", "favorites", "12", "11", "10"}, {"12"}, Sort::az, "", "", Place{3, 1}},
        {"a category search that keeps it", "3", {}, {}, Sort::byDefault, "sport", "", Place{0, 1}},
        {"its category is hidden", "4", {}, {"10"}, Sort::byDefault, "", "", std::nullopt},
        {"a category search that leaves it out", "4", {}, {}, Sort::byDefault, "sport", "", std::nullopt},
        {"a channel search that leaves it out", "4", {}, {}, Sort::byDefault, "", "espn", std::nullopt},
        {"its category is not loaded", "7", {}, {}, Sort::byDefault, "", "", std::nullopt},
        {"no such channel", "99", {}, {}, Sort::byDefault, "", "", std::nullopt},
    };
    // Worked cases: with Sports moved first it is row 3; sorted A-Z, Sports reads "bein sport",
    // "ESPN", "Zulu Sport", so case is ignored and channel 8 is row 0; in News sorted Z-A, "abc
    // news" is row 2; a category search for "sport" keeps only Sports, at row 0.
    const LiveCatalogue live;
    for (const Case& c : cases) {
        ChannelLists::Input in;
        in.categories = live.categories;
        in.channels = live.channels;
        in.storedOrder = c.storedOrder;
        in.lockedIds = c.locked;
        in.sort = c.sort;
        in.categorySearch = c.categorySearch;
        in.channelSearch = c.channelSearch;
        // A stale selection from before must not change where the channel is found.
        in.selectedCategoryIndex = 5;  // whatever the live screen had selected before
        ChannelLists rules;
        // locate goes through the same ordering, hiding, sort and searches as the screen's lists,
        // then looks up the channel by id.
        const std::optional<Place> place = rules.locate(in, QString::fromLatin1(c.channelId));
        EXPECT_EQ(place, c.expected) << c.name;
        if (!place) continue;
        // Opened on that place, the live screen's lists show that very channel selected.
        in.selectedCategoryIndex = place->categoryIndex;
        in.selectedChannelIndex = place->channelIndex;
        const ChannelLists::Result shown = ChannelLists().compute(in);
        // Asserted so that the lookup below never indexes past the rows.
        ASSERT_LT(place->channelIndex, shown.channelRows.size()) << c.name;
        // channelRows holds indices into the input channels, so the row at the place has to map
        // back to the handed id.
        EXPECT_EQ(live.channels[shown.channelRows[place->channelIndex]]->id, QString::fromLatin1(c.channelId)) << c.name;
    }
}

}  // namespace
