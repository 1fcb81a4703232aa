// The catalogue reader walks big replies a window of elements at a time: element boundaries
// are found by its own scan, so strings holding brackets, quotes and commas, nesting, and
// elements bigger than a window must all come out exactly as a plain JSON parser sees them.

#include "repositories/panel_catalogue_reader.h"

#include "models/field_map.h"
#include "models/json_object.h"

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

// Every field of a channel as a list of texts (with the texts' null state, which screens test).
QStringList channelFields(const ChannelModel& c) {
    QStringList out;
    for (const QString* s : {&c.id, &c.title, &c.icon, &c.containerExtension, &c.categoryId, &c.m3uUrl})
        out << (s->isNull() ? QStringLiteral("<null>") : *s);
    out << (c.tvArchived ? "archive" : "-") << (c.liked ? "liked" : "-") << (c.watched ? "watched" : "-");
    return out;
}

// The channel record's general JSON factory, element by element: the reader's own pass over
// a channel list must give what it gives, and fail where it fails.
std::optional<QList<QStringList>> throughFactory(const QByteArray& json) {
    simdjson::ondemand::parser parser;
    const simdjson::padded_string padded(json.constData(), size_t(json.size()));
    simdjson::ondemand::document document;
    simdjson::ondemand::array array;
    if (parser.iterate(padded).get(document) || document.get_array().get(array)) return std::nullopt;
    const FieldMap overrides{{"liked", FieldValue(false)}, {"watched", FieldValue(false)}};
    QList<QStringList> out;
    for (auto element : array) {
        simdjson::ondemand::value value;
        if (element.get(value)) return std::nullopt;
        const ChannelModelPtr channel = ChannelModel::fromJson(JsonObject(value), overrides);
        if (!channel) return std::nullopt;
        out << channelFields(*channel);
    }
    return out;
}

TEST(CatalogueReader, ChannelsReadLikeTheChannelFactory) {
    const char* elements[] = {
        R"({"stream_id": 12, "name": "News", "stream_icon": "http://i/1.png", "container_extension": "m3u8",
            "tv_archive": 1, "category_id": 3, "m3u_url": "http://s/1", "stream_type": "live"})",
        R"({"stream_id": "12", "name": "A=B==C", "category_id": "3"})",
        R"({"stream_id": null, "name": null, "stream_icon": null, "container_extension": null, "category_id": null})",
        R"({})",
        R"({"stream_id": 0, "name": "="})",
        R"({"stream_id": -7, "name": ""})",
        R"({"stream_id": 12345678901234567890, "name": 42})",
        R"({"stream_id": 7.0, "name": 1.5, "category_id": 2.50})",
        R"({"stream_id": true, "name": false, "category_id": [1, 2]})",
        R"({"stream_id": {"a": "="}, "name": {"x": "a=b"}, "category_id": {}})",
        R"({"stream_id": "", "name": "\u00c9t\u00e9 = \ud83c\udfac", "stream_icon": "", "container_extension": "",
            "category_id": "", "m3u_url": ""})",
        R"({"name": "\ufeff", "category_id": "\ufeff", "stream_icon": "\ufeff", "stream_id": "\ufeff"})",
        R"({"tv_archive": 1.0})",
        R"({"tv_archive": "1"})",
        R"({"tv_archive": 2, "liked": true, "watched": "yes"})",
        R"({"stream_id": 1, "stream_id": "2", "name": "first", "name": null})",
    };
    PanelCatalogueReader reader;
    for (const char* element : elements) {
        SCOPED_TRACE(element);
        const QByteArray json = QByteArray("[") + element + "]";
        const auto want = throughFactory(json);
        ASSERT_TRUE(want.has_value());
        const auto got = reader.channels(json, {});
        ASSERT_TRUE(got.has_value());
        ASSERT_EQ(got->size(), 1);
        EXPECT_EQ(channelFields(*got->first()), want->first());
    }
    // All of them in one list, after one another.
    QByteArray all = "[";
    for (const char* element : elements) all += QByteArray(all.size() > 1 ? "," : "") + element;
    all += "]";
    const auto got = reader.channels(all, {});
    ASSERT_TRUE(got.has_value());
    QList<QStringList> gotFields;
    for (const auto& c : *got) gotFields << channelFields(*c);
    EXPECT_EQ(gotFields, *throughFactory(all));

    // Where the factory refuses an element, that element is skipped and its neighbours stay;
    // where the JSON itself is broken, the whole list is refused.
    const struct {
        const char* element;
        bool brokenJson;
    } refused[] = {
        {R"({"stream_id": 1, "stream_icon": 5})", false},
        {R"({"stream_id": 1, "container_extension": ["ts"]})", false},
        {R"({"stream_id": 1, "m3u_url": false})", false},
        {R"({"stream_id": 1, "stream_type": 1})", false},
        {R"(5)", false},
        {R"([{"stream_id": 1}])", false},
        {R"({"stream_id": 1, "liked": tru})", true},
        {R"({"stream_id": 1, "name": "a\qb"})", true},
        {R"({"stream_id": 5, "name": "bad \xff\xfe bytes"})", true},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.element);
        const QByteArray json = QByteArray(R"([{"stream_id": 9, "name": "fine"},)") + r.element + R"(,{"stream_id": 8}])";
        EXPECT_FALSE(throughFactory(json).has_value());
        const auto got = reader.channels(json, {});
        if (r.brokenJson) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        QStringList ids;
        for (const auto& c : *got) ids << c->id;
        EXPECT_EQ(ids, QStringList({"9", "8"}));
    }
}

// Fields "as text" that the packed records must print exactly like plain conversions.
TEST(CatalogueReader, ContentTextsPrintLikePlainConversions) {
    struct Case {
        const char* json;
        QStringList expected;  // id, title, icon, added, trailer, tmdb; "<null>" for a null text
    };
    const Case cases[] = {
        {R"({"stream_id": 0, "name": 0, "added": 0, "tmdb": 0})", {"0", "0", "<null>", "0", "<null>", "0"}},
        {R"({"stream_id": 12345678901234567890, "name": -9223372036854775808, "tmdb": 9223372036854775807})",
         {"12345678901234567890", "-9223372036854775808", "<null>", "0", "<null>", "9223372036854775807"}},
        {R"({"stream_id": 7.10, "name": true, "added": [1, 2], "tmdb": {"id": 1}})",
         {"7.1", "true", "<null>", "[1,2]", "<null>", "{\"id\":1}"}},
        {R"({"stream_id": "", "name": "Caf\u00e9 \ud83c\udfac", "stream_icon": "", "trailer": "", "tmdb": ""})",
         {"", QString::fromUtf8("Caf\u00e9 \U0001F3AC"), "", "0", "", ""}},
        // A lone byte-order mark reads as an empty text.
        {R"({"stream_id": "\ufeff", "name": "\ufeff", "added": "\ufeff", "tmdb": "\ufeff"})", {"", "Unknown", "<null>", "0", "<null>", ""}},
        {R"({"stream_id": "a=b", "name": "a=b", "stream_icon": "\u0000x", "trailer": "t\u00e9"})",
         {"a=b", "a=b", QString(QChar(0)) + "x", "0", QString::fromUtf8("t\u00e9"), "<null>"}},
    };
    PanelCatalogueReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto list = reader.contents(QByteArray("[") + c.json + "]", ContentsType::movie, {});
        ASSERT_TRUE(list.has_value());
        ASSERT_EQ(list->size(), 1);
        const ContentModel& r = *list->first();
        QStringList got;
        for (const QString* s : {&r.id, &r.title, &r.icon, &r.added, &r.trailer, &r.tmdb})
            got << (s->isNull() ? QStringLiteral("<null>") : *s);
        EXPECT_EQ(got, c.expected);
    }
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
