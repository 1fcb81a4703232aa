/*
 * Checks the JSON and map factories of the record models against a table of single-field rules,
 * and the ContentItem wrapper that reads these records. Each kCases row holds a JSON text, a
 * Reader made by field() for one member, and the text it should print, or kFails when fromJson
 * must return no record. The table test parses every row with both the simdjson DOM parser and the
 * on-demand parser, and requires the same result from each. Further tests cover reading records in
 * turn from one on-demand array, map overrides of JSON values, fromMap, FieldValue::formatReal and
 * the identity rules of ContentItem.
 */
#include "models/cast_model.h"
#include "models/cast_movie_model.h"
#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_item.h"
#include "models/content_model.h"
#include "models/episod_model.h"
#include "models/json_object.h"
#include "models/program_model.h"
#include "models/season_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// One show overload for each member type in the table, so field() can turn any member into
// comparable text. A double prints through QString::number, so 0.25 gives "0.25".
QString show(const QString& v) { return v; }
QString show(bool v) { return v ? "true" : "false"; }
QString show(double v) { return QString::number(v); }

using Reader = std::function<std::optional<QString>(const JsonObject&)>;

// Builds the record from the JSON and prints one of its fields; nullopt when the factory fails.
template <typename Model, typename Field>
Reader field(Field Model::*member) {
    // The lambda keeps its own copy of the member pointer, so the Reader outlives the call to
    // field. The factory runs again on every call.
    return [member](const JsonObject& json) -> std::optional<QString> {
        auto record = Model::fromJson(json);
        if (!record) return std::nullopt;
        // Applies the member pointer to the built record, and the member's type picks the show
        // overload.
        return show((*record).*member);
    };
}

struct FactoryCase {
    const char* name;
    const char* json;
    Reader read;
    std::optional<QString> expected;  // nullopt: the factory must fail
};

// Used in the table only for readability. It matches exactly the rows whose factory must return no
// record.
const std::optional<QString> kFails = std::nullopt;

// The rows pin these rules. CategoryModel id keeps the JSON form of any value: integers as digits,
// reals shortest with at least one decimal (7.0 stays "7.0", 7.50 gives "7.5"), arrays as compact
// JSON, absent or null as "null". An empty, missing or null title becomes "Unknown", and a
// repeated key takes its last value. A wrong-typed field, such as a numeric stream_type or
// description, fails the whole record. Others, such as a channel's added, are ignored whatever
// they hold. tv_archive counts only a numeric 1, while has_archive also accepts the text "1".
const FactoryCase kCases[] = {
    // "as text"
    {"integer id prints its digits", R"({"id": 12})", field(&CategoryModel::id), "12"},
    {"real keeps one decimal", R"({"id": 7.0})", field(&CategoryModel::id), "7.0"},
    {"real in shortest form", R"({"id": 7.50})", field(&CategoryModel::id), "7.5"},
    {"text stays as written", R"({"id": "7.0"})", field(&CategoryModel::id), "7.0"},
    {"negative integer", R"({"id": -3})", field(&CategoryModel::id), "-3"},
    {"unsigned beyond int64", R"({"id": 12345678901234567890})", field(&CategoryModel::id), "12345678901234567890"},
    {"large real uses an exponent", R"({"id": 1e21})", field(&CategoryModel::id), "1e+21"},
    {"boolean prints as a word", R"({"id": true})", field(&CategoryModel::id), "true"},
    {"array prints as compact JSON", R"({"id": [1, 2]})", field(&CategoryModel::id), "[1,2]"},
    {"absent key prints null", R"({})", field(&CategoryModel::id), "null"},
    {"null counts as absent", R"({"id": null})", field(&CategoryModel::id), "null"},
    {"repeated key: last value", R"({"id": 1, "id": 2})", field(&CategoryModel::id), "2"},
    // "titled"
    {"empty title is Unknown", R"({"id": 12, "title": ""})", field(&CategoryModel::title), "Unknown"},
    {"missing title is Unknown", R"({"id": 12})", field(&CategoryModel::title), "Unknown"},
    {"null title is Unknown", R"({"title": null})", field(&CategoryModel::title), "Unknown"},
    {"numeric title prints", R"({"title": 0})", field(&CategoryModel::title), "0"},
    {"not an object fails", R"([1, 2])", field(&CategoryModel::id), kFails},
    // ChannelModel
    {"channel name loses every =", R"({"name": "=A=B="})", field(&ChannelModel::title), "AB"},
    {"channel without name is Unknown", R"({"stream_id": 1})", field(&ChannelModel::title), "Unknown"},
    {"channel name of only = is empty", R"({"name": "==="})", field(&ChannelModel::title), ""},
    {"tv_archive 1 has catch-up", R"({"tv_archive": 1})", field(&ChannelModel::tvArchived), "true"},
    {"tv_archive 1.0 has catch-up", R"({"tv_archive": 1.0})", field(&ChannelModel::tvArchived), "true"},
    {"tv_archive text 1 has none", R"({"tv_archive": "1"})", field(&ChannelModel::tvArchived), "false"},
    {"tv_archive 0 has none", R"({"tv_archive": 0})", field(&ChannelModel::tvArchived), "false"},
    {"tv_archive absent has none", R"({})", field(&ChannelModel::tvArchived), "false"},
    {"numeric stream_type fails", R"({"stream_type": 2})", field(&ChannelModel::id), kFails},
    {"absent stream_type is fine", R"({"stream_id": 9})", field(&ChannelModel::id), "9"},
    {"added of any type is dropped", R"({"stream_id": 9, "added": 5})", field(&ChannelModel::id), "9"},
    {"container extension defaults to ts", R"({})", field(&ChannelModel::containerExtension), "ts"},
    {"numeric container extension fails", R"({"container_extension": 5})", field(&ChannelModel::id), kFails},
    {"channel category absent is empty", R"({})", field(&ChannelModel::categoryId), ""},
    {"channel liked must be a boolean", R"({"liked": "true"})", field(&ChannelModel::liked), kFails},
    // ProgramModel
    {"has_archive text 1", R"({"description": "", "has_archive": "1"})", field(&ProgramModel::hasArchive), "true"},
    {"has_archive number 1", R"({"description": "", "has_archive": 1})", field(&ProgramModel::hasArchive), "true"},
    {"has_archive 0", R"({"description": "", "has_archive": 0})", field(&ProgramModel::hasArchive), "false"},
    {"has_archive absent", R"({"description": ""})", field(&ProgramModel::hasArchive), "false"},
    {"programme without description fails", R"({"id": "1", "title": "eA=="})", field(&ProgramModel::id), kFails},
    {"programme with null description fails", R"({"description": null})", field(&ProgramModel::id), kFails},
    {"programme with numeric description fails", R"({"description": 5})", field(&ProgramModel::id), kFails},
    {"timestamps as text", R"({"description": "", "start_timestamp": 1740355884})", field(&ProgramModel::startTimestamp), "1740355884"},
    // EpisodModel
    {"episode season defaults to 1", R"({"id": 3})", field(&EpisodModel::season), "1"},
    {"episode numeric season prints", R"({"season": 2})", field(&EpisodModel::season), "2"},
    {"episode extension defaults to mp4", R"({})", field(&EpisodModel::extension), "mp4"},
    {"episode duration defaults to 0", R"({})", field(&EpisodModel::duration), "0"},
    {"episode numeric duration fails", R"({"duration": 120})", field(&EpisodModel::duration), kFails},
    {"episode progress", R"({"progress": 0.25})", field(&EpisodModel::progress), "0.25"},
    // ContentModel
    {"empty added is 0", R"({"added": ""})", field(&ContentModel::added), "0"},
    {"absent added is 0", R"({})", field(&ContentModel::added), "0"},
    {"integer added prints its digits", R"({"added": 1740562532})", field(&ContentModel::added), "1740562532"},
    {"rating defaults to 0.0", R"({})", field(&ContentModel::rating), "0.0"},
    {"numeric rating fails", R"({"rating": 5.5})", field(&ContentModel::rating), kFails},
    {"numeric rating5 fails", R"({"rating5": 2.8})", field(&ContentModel::id), kFails},
    {"text rating5 is dropped", R"({"id": 1, "rating5": "2.8"})", field(&ContentModel::id), "1"},
    {"integer progress is not a real", R"({"progress": 1})", field(&ContentModel::progress), kFails},
    {"null progress is 0", R"({"progress": null})", field(&ContentModel::progress), "0"},
    {"tmdb id as text", R"({"tmdb": 550})", field(&ContentModel::tmdb), "550"},
    {"content category absent is empty", R"({})", field(&ContentModel::categoryId), ""},
    {"numeric icon fails", R"({"icon": 1})", field(&ContentModel::icon), kFails},
    // SeasonModel
    {"season number as text", R"({"season_number": 1})", field(&SeasonModel::seasonNumber), "1"},
    {"numeric releaseDate fails", R"({"releaseDate": 2020})", field(&SeasonModel::seasonNumber), kFails},
    {"text cover_big is dropped", R"({"season_number": 2, "cover_big": "x"})", field(&SeasonModel::seasonNumber), "2"},
    {"season without name is Unknown", R"({})", field(&SeasonModel::title), "Unknown"},
    // CastModel, CastMovieModel
    {"cast without picture", R"({"id": 1})", field(&CastModel::icon), "https://image.tmdb.org/t/p/w220_and_h330_face"},
    {"cast picture", R"({"profile_path": "/a.jpg"})", field(&CastModel::icon), "https://image.tmdb.org/t/p/w220_and_h330_face/a.jpg"},
    {"numeric cast name fails", R"({"name": 5})", field(&CastModel::name), kFails},
    {"vote average real", R"({"vote_average": 7.5})", field(&CastMovieModel::voteAverage), "7.5"},
    {"vote average integer", R"({"vote_average": 7})", field(&CastMovieModel::voteAverage), "7"},
    {"vote average 7.0", R"({"vote_average": 7.0})", field(&CastMovieModel::voteAverage), "7.0"},
    {"vote average absent", R"({})", field(&CastMovieModel::voteAverage), "0.0"},
};

// Every case runs through both simdjson APIs: the panel loader may use either.
TEST(ModelFactories, RulesHoldForDomAndOnDemandJson) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // padded_string copies the JSON into a buffer with the trailing padding simdjson needs,
        // and both parsers below read that same buffer.
        simdjson::padded_string text(std::string_view(c.json));

        simdjson::dom::parser domParser;
        simdjson::dom::element element;
        // ASSERT ends the whole test, so a row whose JSON cannot be parsed also stops every later
        // row.
        ASSERT_EQ(domParser.parse(text).get(element), simdjson::SUCCESS);
        // JsonObject wraps either kind of simdjson value, so one Reader serves both parsers. The
        // "dom" and "ondemand" tags show which one disagreed.
        EXPECT_EQ(c.read(JsonObject(element)), c.expected) << "dom";

        simdjson::ondemand::parser odParser;
        simdjson::ondemand::document doc;
        ASSERT_EQ(odParser.iterate(text).get(doc), simdjson::SUCCESS);
        simdjson::ondemand::value value;
        // The on-demand root is taken as a value, so JsonObject sees it the way it sees a DOM
        // element. A non-object root such as [1, 2] must still make the factory fail.
        ASSERT_EQ(doc.get_value().get(value), simdjson::SUCCESS);
        EXPECT_EQ(c.read(JsonObject(value)), c.expected) << "ondemand";
    }
}

TEST(ModelFactories, OnDemandRecordsFromOneArrayInTurn) {
    simdjson::padded_string text(std::string_view(
        R"([{"stream_id": 1, "name": "A", "extra": {"x": [1, 2]}}, {"stream_id": 2.5, "name": "B"}, {"stream_id": 3, "stream_type": 1}])"));
    simdjson::ondemand::parser parser;
    auto doc = parser.iterate(text);
    QStringList ids;
    int failed = 0;
    // On-demand iteration moves forward only, through one shared document. The nested "extra"
    // object left unread in the first element checks that the second element is still found.
    for (auto item : doc.get_array()) {
        simdjson::ondemand::value v;
        ASSERT_EQ(std::move(item).get(v), simdjson::SUCCESS);
        auto channel = ChannelModel::fromJson(JsonObject(v));
        // The numeric stream_type makes the third element fail. ids therefore gets "1" and "2.5",
        // since a real id keeps its decimal form, and failed counts 1.
        channel ? void(ids << channel->id) : void(++failed);
    }
    EXPECT_EQ(ids, QStringList({"1", "2.5"}));
    EXPECT_EQ(failed, 1);
}

TEST(ModelFactories, MapValuesOverrideTheJsonObject) {
    simdjson::dom::parser parser;
    simdjson::padded_string text(std::string_view(R"({"stream_id": 5, "name": "News", "liked": "yes", "watched": true})"));
    simdjson::dom::element element;
    ASSERT_EQ(parser.parse(text).get(element), simdjson::SUCCESS);

    // The wrong-typed "liked" of the reply is replaced, so the record builds; a null override
    // makes "watched" absent.
    auto channel = ChannelModel::fromJson(JsonObject(element), {{"liked", true}, {"watched", nullptr}});
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->id, "5");
    EXPECT_EQ(channel->title, "News");
    EXPECT_TRUE(channel->liked);
    // The null override leaves watched at its false default, even though the reply says true.
    EXPECT_FALSE(channel->watched);
    // Without overrides, the text "yes" for liked makes the same reply fail.
    EXPECT_FALSE(ChannelModel::fromJson(JsonObject(element)));
}

TEST(ModelFactories, FromMapAppliesTheSameRules) {
    // Map values go through the JSON rules: id 4 prints "4", the empty title becomes "Unknown",
    // the text season stays "10" and the missing extension defaults to "mp4".
    auto episode = EpisodModel::fromMap({{"id", 4}, {"series_id", "Show"}, {"title", ""}, {"season", "10"}, {"liked", true}});
    ASSERT_TRUE(episode);
    EXPECT_EQ(episode->id, "4");
    EXPECT_EQ(episode->title, "Unknown");
    EXPECT_EQ(episode->season, "10");
    EXPECT_EQ(episode->extension, "mp4");
    EXPECT_TRUE(episode->liked);
    // A text "1" for liked fails here, just as it does in JSON.
    EXPECT_FALSE(EpisodModel::fromMap({{"liked", "1"}}));
    // A programme without a description fails from a map too.
    EXPECT_FALSE(ProgramModel::fromMap({{"id", 1}}));
}

TEST(FieldValue, RealNumbersPrintShortestWithADecimal) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {7.0, "7.0"}, {7.5, "7.5"}, {0.1, "0.1"}, {100.0, "100.0"}, {-2.5, "-2.5"}, {0.0, "0.0"},
        {123456.789, "123456.789"}, {0.1 + 0.2, "0.30000000000000004"}, {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"}, {1.5e300, "1.5e+300"}, {0.000001, "0.000001"}, {1.5e-7, "1.5e-7"},
    };
    // Expected forms: the shortest digits that read back to the same double, with ".0" added to
    // whole numbers. An exponent appears only from 1e21 upward, while 1e20 prints all 21 digits
    // plus ".0". Small values stay plain down to 0.000001 and switch to an exponent at 1.5e-7.
    for (const auto& c : cases) EXPECT_EQ(FieldValue::formatReal(c.value), c.text) << c.value;
}

TEST(ContentItem, ReadsAndMarksTheSharedRecordOfAnyKind) {
    auto movie = ContentModel::fromMap({{"id", "1"}, {"title", "Heat"}, {"rating", "8.3"}, {"extension", "mkv"}});
    auto channel = ChannelModel::fromMap({{"stream_id", "2"}, {"container_extension", "m3u8"}, {"tv_archive", 1}});
    auto episode = EpisodModel::fromMap({{"id", "3"}, {"series_id", "Show"}});
    // Each item wraps the shared pointer it was given, so items and movie, channel and episode
    // point at the same records, as the liked checks below show.
    const QList<ContentItem> items{movie, channel, episode};

    EXPECT_EQ(items[0].rating(), "8.3");
    EXPECT_EQ(items[0].extension(), "mkv");
    EXPECT_EQ(items[1].extension(), "m3u8");
    EXPECT_TRUE(items[1].tvArchived());
    // A channel has no rating, so its item reports empty text. The episode likewise reports an
    // empty category.
    EXPECT_EQ(items[1].rating(), "");
    EXPECT_EQ(items[2].seriesId(), "Show");
    EXPECT_EQ(items[2].categoryId(), "");

    for (const auto& item : items) {
        // setLiked and setProgress are called on const items, yet they change the record the item
        // points to.
        item.setLiked(true);
        item.setProgress(0.5);
    }
    EXPECT_TRUE(movie->liked && channel->liked && episode->liked);
    EXPECT_EQ(movie->progress, 0.5);
    // The channel item still reports 0.0 after setProgress(0.5), while the movie record holds 0.5.
    EXPECT_EQ(items[1].progress(), 0.0);

    // Identity, not content: a second record with the same fields is another item.
    auto twin = std::make_shared<ContentModel>(*movie);
    EXPECT_EQ(ContentItem(movie), items[0]);
    // The twin copies every field of movie yet compares unequal, since equality compares the
    // record pointers.
    EXPECT_FALSE(ContentItem(twin) == items[0]);
    // A default item holds no record, and its readers then return empty text.
    EXPECT_TRUE(ContentItem().isNull());
    EXPECT_EQ(ContentItem().title(), "");
}

}  // namespace
