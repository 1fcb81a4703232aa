// The sort orders of movies and series: keys worked out once give exactly the order of the
// comparator that parses inside every comparison, on real catalogues; texts that are no
// finite number sort as 0.
#include "blocs/content/content_sort_keys.h"
#include "models/content_model.h"
#include "repositories/m3u_parser.h"
#include "repositories/panel_catalogue_reader.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Builds a content record with only id, title, added and rating set; the defaults "0" and "0.0"
// make every record tie on whichever of added or rating a test leaves unset, so only the field
// under test decides the order.
ContentModelPtr item(const QString& id, const QString& title, const QString& added = "0", const QString& rating = "0.0") {
    auto m = std::make_shared<ContentModel>();
    m->id = id;
    m->title = title;
    m->added = added;
    m->rating = rating;
    return m;
}

// The orders as written out, parsing inside the comparator.
bool literalLess(ContentOrder order, const ContentModelPtr& a, const ContentModelPtr& b) {
    // Reads the trimmed text as a qint64 and falls back to 0 when it does not parse, e.g. " 42 "
    // gives 42 while "1.5", "yesterday" or the overflowing "99999999999999999999" all give 0.
    const auto whole = [](const QString& t) {
        bool ok = false;
        const qint64 v = t.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    };
    // Reads the trimmed text as a double and falls back to 0.0 when it does not parse, e.g. "7,5"
    // has a comma and gives 0.0.
    const auto real = [](const QString& t) {
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        return ok ? v : 0.0;
    };
    // Added and rating put larger values first, so each is a descending order; the two title
    // orders compare the lower-cased whole titles, with zToA simply swapping the operands.
    switch (order) {
        case ContentOrder::added: return whole(a->added) > whole(b->added);
        case ContentOrder::rating: return real(a->rating) > real(b->rating);
        case ContentOrder::aToZ: return a->title.toLower() < b->title.toLower();
        case ContentOrder::zToA: return b->title.toLower() < a->title.toLower();
        // The number order calls no pair less, so the stable sort below leaves the catalogue order
        // untouched.
        case ContentOrder::number: return false;
    }
    return false;
}

// Positions are indices into items; mapping them to ids lets two orders be compared as plain
// string lists.
QStringList idsInOrder(const QList<ContentModelPtr>& items, const QList<int>& positions) {
    QStringList ids;
    for (int p : positions) ids.append(items[p]->id);
    return ids;
}

// A stable sort keeps tied records in catalogue order, so the keys must reproduce that tie order
// as well, not just the ranking.
QStringList literallySorted(QList<ContentModelPtr> items, ContentOrder order) {
    std::stable_sort(items.begin(), items.end(), [order](const auto& a, const auto& b) { return literalLess(order, a, b); });
    QStringList ids;
    for (const auto& m : items) ids.append(m->id);
    return ids;
}

// Movies and series of the panel samples, the movies of every iptv-org playlist, and every
// channel title of those playlists as a title to sort (real names in many scripts).
QList<ContentModelPtr> corpusItems() {
    QList<ContentModelPtr> all;
    PanelCatalogueReader reader;
    // Records of a sample that cannot be read are skipped, which leaves the corpus smaller; the
    // size check in the test catches that.
    if (auto movies = reader.contents(qvtest::readFile(qvtest::corpusPath("panel/movies.json")), ContentsType::movie, {}))
        all += *movies;
    if (auto series = reader.contents(qvtest::readFile(qvtest::corpusPath("panel/shows.json")), ContentsType::series, {}))
        all += *series;
    const QDir dir(qvtest::corpusPath("m3u/iptv-org"));
    int n = 0;
    // Files are taken in name order so the corpus, and with it every tie order, is the same on
    // each run.
    for (const QString& file : dir.entryList({"*.m3u"}, QDir::Files, QDir::Name)) {
        const M3uParser::Result parsed = M3uParser::parseUtf8(qvtest::readFile(dir.filePath(file)));
        all += parsed.movies;
        for (const ChannelModelPtr& channel : parsed.channels) {
            // Added dates and ratings in the shapes panels send them, some repeating, so ties occur.
            const QString added = n % 7 == 0 ? QString() : QString::number(1700000000 + (n * 7919) % 5000);
            // Every 5th channel gets an empty rating; the others get one decimal in 0.0..9.9, e.g.
            // n = 1 gives 37 % 100 / 10.0 = "3.7" and n = 3 gives 111 % 100 / 10.0 = "1.1".
            const QString rating = n % 5 == 0 ? QString() : QString::number((n * 37) % 100 / 10.0, 'f', 1);
            // The counter goes up once per channel, so each channel id "c<n>" is distinct.
            all.append(item(QStringLiteral("c%1").arg(n++), channel->title, added, rating));
        }
    }
    return all;
}

TEST(ContentSortKeys, KeysGiveTheOrderOfTheParsingComparatorOnTheCorpus) {
    const QList<ContentModelPtr> items = corpusItems();
    // A corpus that was not found would give two empty, equal orders and pass, so the test first
    // requires a large corpus.
    ASSERT_GT(items.size(), 15000);
    const ContentSortKeys keys = ContentSortKeys::of(items);
    // The keys must have been built from exactly this list before their positions can be read
    // against it.
    ASSERT_TRUE(keys.covers(items));
    for (ContentOrder order : {ContentOrder::added, ContentOrder::rating, ContentOrder::aToZ, ContentOrder::zToA}) {
        SCOPED_TRACE(int(order));
        EXPECT_EQ(idsInOrder(items, keys.positions(order)), literallySorted(items, order));
    }
    QStringList catalogue;
    for (const auto& m : items) catalogue.append(m->id);
    // The number order must be the identity: positions 0, 1, 2 … in catalogue order.
    EXPECT_EQ(idsInOrder(items, keys.positions(ContentOrder::number)), catalogue);
}

TEST(ContentSortKeys, TextsThatAreNoFiniteNumberSortAsZero) {
    struct Case {
        const char* name;
        ContentOrder order;
        QList<QPair<QString, QString>> idAndKey;  // added or rating texts
        QStringList expected;
    };
    const Case cases[] = {
        {"ratings", ContentOrder::rating,
         {{"nan", "nan"}, {"ten", "1e1"}, {"empty", ""}, {"inf", "inf"}, {"nine", "9"}, {"word", "abc"},
          {"minus", "-1"}, {"eight", " 8 "}, {"comma", "7,5"}, {"minusinf", "-inf"}, {"seven", "7.5"}},
         {"ten", "nine", "eight", "seven", "nan", "empty", "inf", "word", "comma", "minusinf", "minus"}},
        {"added dates", ContentOrder::added,
         {{"empty", ""}, {"new", "1700000000"}, {"fraction", "1.5"}, {"negative", "-5"}, {"huge", "99999999999999999999"},
          {"spaced", " 42 "}, {"word", "yesterday"}},
         {"new", "spaced", "empty", "fraction", "huge", "word", "negative"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ContentModelPtr> items;
        for (const auto& [id, key] : c.idAndKey)
            items.append(c.order == ContentOrder::rating ? item(id, id, "0", key) : item(id, id, key, "0"));
        // Positive values come first, then every text that reads as 0 in input order, then
        // negatives, e.g. for ratings 10, 9, 8, 7.5, then "nan" … "-inf" tied at 0, then -1 last.
        EXPECT_EQ(idsInOrder(items, ContentSortKeys::of(items).positions(c.order)), c.expected);
    }
    // The rating key of a text that is not a finite number is 0.0, for "-inf" as for "nan".
    EXPECT_EQ(ContentSortKeys::ratingKey("nan"), 0.0);
    EXPECT_EQ(ContentSortKeys::ratingKey("-inf"), 0.0);
}

// The keys of the texts panels send, and of the shapes next to them, are what the general
// readings give (the doubles bit for bit), so that no order depends on how a text is read.
TEST(ContentSortKeys, NumberKeysAreTheGeneralReadings) {
    const auto real = [](const QString& t) {
        bool ok = false;
        // Unlike the comparator above, this reading also maps parsed values that are not finite to
        // 0.0.
        const double v = QStringView(t).trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? v : 0.0;
    };
    const auto whole = [](const QString& t) {
        bool ok = false;
        const qint64 v = QStringView(t).trimmed().toLongLong(&ok);
        return ok ? v : 0;
    };
    const QStringList ratings{"7.5", "0", "0.0", "10", "8.12", " 6.3\t", "-0", "-0.0", "-2.25", "007.50", "0.1", "0.3",
                              "3.14159265358979", "314159265358979.3", "1234567890123456", "9007199254740993",
                              "0.1234567890123456", "1e3", "1E-2", "+7", ".5", "5.", "-", "-.5", "1.2.3", "1,5", "7 .5",
                              "nan", "inf", "", " ", "\u0663", "0x10", "99999999999999999999", "4.9406564584124654e-324"};
    for (const QString& text : ratings) {
        SCOPED_TRACE(text.toStdString());
        // Bits are compared rather than values, so -0.0 must stay -0.0 and the smallest subnormal
        // must come out exactly, not merely compare equal.
        EXPECT_EQ(std::bit_cast<quint64>(ContentSortKeys::ratingKey(text)), std::bit_cast<quint64>(real(text)));
    }
    const QStringList added{"1700000000", "0", "-5", "+5", " 42 ", "007", "123456789012345678", "999999999999999999",
                            "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-", "1.5", "0x10",
                            "1e5", "", "12 3", "\u0663"};
    for (const QString& text : added) {
        SCOPED_TRACE(text.toStdString());
        // "9223372036854775808" is one past the qint64 maximum, so it does not parse and must give
        // 0 like "1.5" or "1e5".
        EXPECT_EQ(ContentSortKeys::addedKey(text), whole(text));
    }
}

// Titles that tie on their first letters, repeat, or end early keep the order of the comparator
// that compares the whole lower-cased titles, both ways.
TEST(ContentSortKeys, TitlesThatShareTheirBeginningSortAsWholeTitles) {
    // Prefixes of one another, exact repeats, case variants, an empty title, a double space and
    // accented letters are all included, so a key built from only the first letters would break
    // ties wrongly.
    const QStringList titles{"The Dark Knight", "the dark knight returns", "The Dark", "THE DARK KNIGHT", "the darkness",
                             "", "a", "The Dark Knight", "the dark", "the dark knigh", "The Dark Knight Rises",
                             "the dark knighT", "the", "The  Dark", "Théâtre", "the dark knight\u00e9", "Z", "thE dArK"};
    QList<ContentModelPtr> items;
    // The id is the index the record is about to take, since size() is read before the append.
    for (const QString& title : titles) items.append(item(QString::number(items.size()), title));
    const ContentSortKeys keys = ContentSortKeys::of(items);
    for (ContentOrder order : {ContentOrder::aToZ, ContentOrder::zToA}) {
        SCOPED_TRACE(int(order));
        EXPECT_EQ(idsInOrder(items, keys.positions(order)), literallySorted(items, order));
    }
}

TEST(ContentSortKeys, OrderedKeepsOnlyWhatPassesInTheChosenOrder) {
    const QList<ContentModelPtr> items{item("1", "delta", "30", "2"), item("2", "Alpha", "10", "9"), item("3", "charlie", "20", "5"),
                                       item("4", "bravo", "40", "7")};
    const ContentSortKeys keys = ContentSortKeys::of(items);
    const auto even = [&](int p) { return items[p]->id.toInt() % 2 == 0; };
    // Folded titles give alpha(2), bravo(4), charlie(3), delta(1); keeping even ids leaves 2 then
    // 4.
    EXPECT_EQ(idsInOrder(items, keys.ordered(ContentOrder::aToZ, even)), QStringList({"2", "4"}));
    // Added descending gives 40(4), 30(1), 20(3), 10(2); keeping even ids leaves 4 then 2.
    EXPECT_EQ(idsInOrder(items, keys.ordered(ContentOrder::added, even)), QStringList({"4", "2"}));
    // Catalogue order is kept, so 2 comes before 4.
    EXPECT_EQ(idsInOrder(items, keys.ordered(ContentOrder::number, even)), QStringList({"2", "4"}));
    // Position 1 is "Alpha", whose folded title is lower-cased.
    EXPECT_EQ(keys.foldedTitleAt(1).toString(), "alpha");
    // Keys built for four records must not be taken as covering a list of three.
    EXPECT_FALSE(keys.covers(items.mid(1)));
    // The sort chooser's positions.
    EXPECT_EQ(ContentSortKeys::orderAt(0), ContentOrder::added);
    // Index 2 of the sort chooser is the rating order.
    EXPECT_EQ(ContentSortKeys::orderAt(2), ContentOrder::rating);
    EXPECT_EQ(ContentSortKeys::orderAt(4), ContentOrder::zToA);
    EXPECT_EQ(ContentSortKeys::orderAt(7), ContentOrder::number);
}

}  // namespace
