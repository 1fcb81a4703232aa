// The catalogue reader walks big replies a window of elements at a time: element boundaries
// are found by its own scan, so strings holding brackets, quotes and commas, nesting, and
// elements bigger than a window must all come out exactly as a plain JSON parser sees them.

#include "repositories/panel_catalogue_reader.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

QStringList titles(const std::optional<QList<ContentModelPtr>>& list) {
    QStringList out;
    if (list)
        for (const auto& r : *list) out << r->title;
    return out;
}

TEST(CatalogueReader, ElementBoundariesSurviveTrickyStrings) {
    struct Case {
        const char* name;
        QByteArray json;
        QStringList titles;
    };
    const Case cases[] = {
        {"empty", "[]", {}},
        {"empty with spaces", " \r\n[ \t]\n", {}},
        {"brackets and commas in strings", R"([{"name":"a],b"},{"name":"}{,["}])", {"a],b", "}{,["}},
        {"escaped quotes", R"([{"name":"say \"hi\", ]"},{"name":"x"}])", {"say \"hi\", ]", "x"}},
        {"escaped backslash before the quote", R"([{"name":"c:\\"},{"name":"d"}])", {"c:\\", "d"}},
        {"nested arrays and objects", R"([{"name":"n","category_ids":[1,[2,{"a":[3]}]],"x":{"y":"]"}},{"name":"m"}])",
         {"n", "m"}},
        {"escaped slashes and unicode", R"([{"name":"AC\/DC \u00e9\u6771"}])", {QString::fromUtf8("AC/DC \u00e9\u6771")}},
        {"spaces around everything", "[ {\"name\" : \"a\"} ,\n {\"name\":\"b\"}\n ]", {"a", "b"}},
    };
    PanelCatalogueReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = reader.contents(c.json, ContentsType::movie, {});
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(titles(list), c.titles);
    }
}

TEST(CatalogueReader, MalformedArraysAreRefusedWhole) {
    const char* bad[] = {
        "",  "{}",  "[",  "[{\"name\":\"a\"}",  "[{\"name\":\"a\"},",  "[{\"name\":\"a]",  "[{\"name\":\"a\"}}]",
        "[{\"name\":\"a\"} {\"name\":\"b\"}]",  "[{\"name\":\"a\"},,{\"name\":\"b\"}]",  "[1 2]",  "[{\"name\":\"a\"},]",
        "[{\"name\":\"a\"]",
    };
    PanelCatalogueReader reader;
    for (const char* json : bad) EXPECT_FALSE(reader.contents(QByteArray(json), ContentsType::movie, {}).has_value()) << json;
}

// More than one window, elements bigger than a window, and the same reader used again: the
// result is every element in order, nothing lost or doubled at window edges.
TEST(CatalogueReader, ManyWindowsGiveEveryElementOnce) {
    QByteArray json = "[";
    QStringList expected;
    const QByteArray filler(700, 'x');
    for (int i = 0; i < 6000; ++i) {
        if (i) json += ",\n";
        // Every 997th element carries a string bigger than a whole window.
        const QByteArray plot = i % 997 == 5 ? QByteArray(600 * 1024, 'p') : filler;
        json += QStringLiteral(R"({"stream_id":%1,"name":"m\"%1]","plot":"%2","category_ids":[%1]})")
                    .arg(i)
                    .arg(QString::fromLatin1(plot))
                    .toUtf8();
        expected << QStringLiteral("m\"%1]").arg(i);
    }
    json += "]";
    ASSERT_GT(json.size(), 8 * 1024 * 1024);
    PanelCatalogueReader reader;
    for (int round = 0; round < 2; ++round) {
        const auto list = reader.contents(json, ContentsType::movie, {});
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(titles(list), expected);
        EXPECT_EQ(list->last()->id, "5999");
        reader.release();
    }
    // A break deep inside a late window still fails the whole catalogue.
    QByteArray broken = json;
    broken.replace(broken.lastIndexOf("\"category_ids\""), 1, "{");
    EXPECT_FALSE(reader.contents(broken, ContentsType::movie, {}).has_value());
}

TEST(CatalogueReader, RealRepliesOfTheCorpus) {
    PanelCatalogueReader reader;
    const auto categories = reader.categories(qvtest::readFile(qvtest::corpusPath("panel/categories.json")));
    ASSERT_TRUE(categories);
    ASSERT_EQ(categories->size(), 5);
    EXPECT_EQ((*categories)[4]->id, "5");
    EXPECT_EQ((*categories)[4]->title, "Football");
    const auto channels = reader.channels(qvtest::readFile(qvtest::corpusPath("panel/channels.json")), {});
    ASSERT_TRUE(channels);
    EXPECT_EQ(channels->size(), 4);
    EXPECT_EQ((*channels)[3]->categoryId, "2");
    EXPECT_EQ((*channels)[3]->icon, "https://example-iptv.com/images/documentaries.png");
}

}  // namespace
