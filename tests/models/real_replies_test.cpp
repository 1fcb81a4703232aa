/*
 * Reads stored server replies from the test corpus with the simdjson DOM parser, builds records
 * from them with the model factories, and checks counts and chosen fields. load reads a corpus
 * file through the qvtest helpers and parses it into the caller's parser. Each test keeps that
 * parser alive while it walks the elements, since DOM elements refer to the parser's memory. A
 * record that fails to build stops its test at once.
 */
#include "models/cast_model.h"
#include "models/channel_model.h"
#include "models/json_object.h"
#include "models/program_model.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

// Replies written by other people's servers, read the way the repositories read them.

namespace {

simdjson::dom::element load(simdjson::dom::parser& parser, const QString& corpusFile) {
    const QByteArray bytes = qvtest::readFile(qvtest::corpusPath(corpusFile));
    EXPECT_FALSE(bytes.isEmpty()) << corpusFile.toStdString();
    simdjson::dom::element root;
    // EXPECT is used because ASSERT can only return from a void function, so a failure is reported
    // and the test goes on with whatever root it got.
    EXPECT_EQ(parser.parse(bytes.constData(), bytes.size()).get(root), simdjson::SUCCESS);
    return root;
}

TEST(RealReplies, TmdbCreditsGiveEveryCastMember) {
    simdjson::dom::parser parser;
    const auto root = load(parser, "tmdb/movie-credits.json");
    QList<CastModelPtr> cast;
    for (auto member : root["cast"].get_array()) {
        auto record = CastModel::fromJson(JsonObject(member));
        ASSERT_TRUE(record);
        cast << record;
    }
    // The size is asserted before cast[0] is read, so a short list stops the test instead of
    // reading out of range.
    ASSERT_EQ(cast.size(), 76);
    EXPECT_EQ(cast[0]->id, "819");
    EXPECT_EQ(cast[0]->name, "Edward Norton");
    EXPECT_TRUE(cast[0]->icon.endsWith("/t/p/w220_and_h330_face/5XBzD5WuTyVQZeS4VI25z2moMeY.jpg"));
    // 22 members have a null picture: the address then ends at the size path.
    const auto bare = std::count_if(cast.begin(), cast.end(), [](const auto& c) { return c->icon.endsWith("_face"); });
    EXPECT_EQ(bare, 22);
}

TEST(RealReplies, PanelChannelsAndGuideBuild) {
    simdjson::dom::parser channelParser;
    const auto channels = load(channelParser, "panel/channels.json");
    QStringList titles;
    for (auto channel : channels.get_array()) {
        // The overrides supply liked and watched and replace whatever the reply holds for them.
        auto record = ChannelModel::fromJson(JsonObject(channel), {{"liked", false}, {"watched", false}});
        ASSERT_TRUE(record);
        EXPECT_FALSE(record->tvArchived);
        titles << record->title;
    }
    EXPECT_EQ(titles, QStringList({"News 24/7", "Sports HD", "Entertainment", "Documentaries"}));

    simdjson::dom::parser guideParser;
    const auto guide = load(guideParser, "panel/full-epg.json");
    int programmes = 0;
    // Looks up epg_listings in the root object, and each entry builds one programme.
    for (auto entry : guide["epg_listings"].get_array()) {
        auto record = ProgramModel::fromJson(JsonObject(entry));
        ASSERT_TRUE(record);
        // The title stays exactly as the reply gives it, with no conversion.
        EXPECT_EQ(record->title, "ZmFrZSBwcm9ncmFtbWU=");
        EXPECT_FALSE(record->hasArchive);
        ++programmes;
    }
    EXPECT_EQ(programmes, 10);
}

}  // namespace
