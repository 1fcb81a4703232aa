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

namespace {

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
    const auto whole = [](const QString& t) {
        bool ok = false;
        const qint64 v = t.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    };
    const auto real = [](const QString& t) {
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        return ok ? v : 0.0;
    };
    switch (order) {
        case ContentOrder::added: return whole(a->added) > whole(b->added);
        case ContentOrder::rating: return real(a->rating) > real(b->rating);
        case ContentOrder::aToZ: return a->title.toLower() < b->title.toLower();
        case ContentOrder::zToA: return b->title.toLower() < a->title.toLower();
        case ContentOrder::number: return false;
    }
    return false;
}

QStringList idsInOrder(const QList<ContentModelPtr>& items, const QList<int>& positions) {
    QStringList ids;
    for (int p : positions) ids.append(items[p]->id);
    return ids;
}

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
    if (auto movies = reader.contents(qvtest::readFile(qvtest::corpusPath("panel/movies.json")), ContentsType::movie, {}))
        all += *movies;
    if (auto series = reader.contents(qvtest::readFile(qvtest::corpusPath("panel/shows.json")), ContentsType::series, {}))
        all += *series;
    const QDir dir(qvtest::corpusPath("m3u/iptv-org"));
    int n = 0;
    for (const QString& file : dir.entryList({"*.m3u"}, QDir::Files, QDir::Name)) {
        const M3uParser::Result parsed = M3uParser::parseUtf8(qvtest::readFile(dir.filePath(file)));
        all += parsed.movies;
        for (const ChannelModelPtr& channel : parsed.channels) {
            // Added dates and ratings in the shapes panels send them, some repeating, so ties occur.
            const QString added = n % 7 == 0 ? QString() : QString::number(1700000000 + (n * 7919) % 5000);
            const QString rating = n % 5 == 0 ? QString() : QString::number((n * 37) % 100 / 10.0, 'f', 1);
            all.append(item(QStringLiteral("c%1").arg(n++), channel->title, added, rating));
        }
    }
    return all;
}

TEST(ContentSortKeys, KeysGiveTheOrderOfTheParsingComparatorOnTheCorpus) {
    const QList<ContentModelPtr> items = corpusItems();
    ASSERT_GT(items.size(), 15000);
    const ContentSortKeys keys = ContentSortKeys::of(items);
    ASSERT_TRUE(keys.covers(items));
    for (ContentOrder order : {ContentOrder::added, ContentOrder::rating, ContentOrder::aToZ, ContentOrder::zToA}) {
        SCOPED_TRACE(int(order));
        EXPECT_EQ(idsInOrder(items, keys.positions(order)), literallySorted(items, order));
    }
    QStringList catalogue;
    for (const auto& m : items) catalogue.append(m->id);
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
        EXPECT_EQ(idsInOrder(items, ContentSortKeys::of(items).positions(c.order)), c.expected);
    }
    EXPECT_EQ(ContentSortKeys::ratingKey("nan"), 0.0);
    EXPECT_EQ(ContentSortKeys::ratingKey("-inf"), 0.0);
}

TEST(ContentSortKeys, OrderedKeepsOnlyWhatPassesInTheChosenOrder) {
    const QList<ContentModelPtr> items{item("1", "delta", "30", "2"), item("2", "Alpha", "10", "9"), item("3", "charlie", "20", "5"),
                                       item("4", "bravo", "40", "7")};
    const ContentSortKeys keys = ContentSortKeys::of(items);
    const auto even = [&](int p) { return items[p]->id.toInt() % 2 == 0; };
    EXPECT_EQ(idsInOrder(items, keys.ordered(ContentOrder::aToZ, even)), QStringList({"2", "4"}));
    EXPECT_EQ(idsInOrder(items, keys.ordered(ContentOrder::added, even)), QStringList({"4", "2"}));
    EXPECT_EQ(idsInOrder(items, keys.ordered(ContentOrder::number, even)), QStringList({"2", "4"}));
    EXPECT_EQ(keys.foldedTitleAt(1).toString(), "alpha");
    EXPECT_FALSE(keys.covers(items.mid(1)));
    // The sort chooser's positions.
    EXPECT_EQ(ContentSortKeys::orderAt(0), ContentOrder::added);
    EXPECT_EQ(ContentSortKeys::orderAt(2), ContentOrder::rating);
    EXPECT_EQ(ContentSortKeys::orderAt(4), ContentOrder::zToA);
    EXPECT_EQ(ContentSortKeys::orderAt(7), ContentOrder::number);
}

}  // namespace
