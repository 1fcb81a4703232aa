// Panel replies that are JSON but for a few bytes in another encoding: a name written in
// Latin-1 by a panel that mixes sources. Such a byte costs its own character, not the reply.
#include "content_repository_fixture.h"

#include "models/json_object.h"

namespace {

// "Café" as Latin-1: the "é" is one byte that starts no UTF-8 sequence the quote could end.
const QByteArray kLatin1Name = "Caf\xE9";
const QString kReadName = QStringLiteral("Caf\uFFFD");

QByteArray categories() {
    return R"([{"category_id":1,"category_name":"Kids"},{"category_id":2,"category_name":")" + kLatin1Name +
           R"("},{"category_id":3,"category_name":"Ñandú"}])";
}
QByteArray items(const char* idKey, int count = 3, int bad = 1) {
    QByteArray json = "[";
    for (int i = 0; i < count; ++i) {
        if (i) json += ',';
        const QByteArray name = i == bad ? kLatin1Name : "Amélie " + QByteArray::number(i);
        json += "{\"" + QByteArray(idKey) + "\":" + QByteArray::number(i) + R"(,"category_id":"1","name":")" + name + "\"}";
    }
    return json + "]";
}

template <typename Ptr>
QStringList titles(const QList<Ptr>& list) {
    QStringList out;
    for (const Ptr& record : list) out << record->title;
    return out;
}

}  // namespace

TEST_F(ContentRepositoryTest, OneLatin1NameInACatalogueCostsOnlyItsOwnCharacter) {
    for (const char* action : {"get_vod_categories", "get_series_categories", "get_live_categories"}) panel.set(action, categories());
    panel.set("get_vod_streams", items("stream_id"));
    panel.set("get_series", items("series_id"));
    panel.set("get_live_streams", items("stream_id"));
    const QStringList categoryTitles{"Resume to Watch", "ALL", "Favorites", "Kids", kReadName, "Ñandú"};
    const QStringList recentTitles{"Recently Viewed", "ALL", "Favorites", "Kids", kReadName, "Ñandú"};
    const QStringList itemTitles{"Amélie 0", kReadName, "Amélie 2"};

    // Fetched, then read again from the copies the store kept.
    for (const char* pass : {"fetched", "stored"}) {
        SCOPED_TRACE(pass);
        const Loaded l = load();
        EXPECT_EQ(titles(l.movieCategories), categoryTitles);
        EXPECT_EQ(titles(l.seriesCategories), recentTitles);
        EXPECT_EQ(titles(l.channelCategories), recentTitles);
        EXPECT_EQ(titles(l.movies), itemTitles);
        EXPECT_EQ(titles(l.series), itemTitles);
        EXPECT_EQ(titles(l.channels), itemTitles);
    }
    EXPECT_EQ(panel.listHits(), 6);
    EXPECT_TRUE(storage->getStringData("saved-movies").contains(kReadName));
}

// A big reply is read a window at a time; the bad byte sits in a later window than the first.
TEST_F(ContentRepositoryTest, ALatin1NameFarIntoABigCatalogueCostsOnlyItsOwnCharacter) {
    panel.set("get_vod_streams", items("stream_id", 20000, 19000));
    const auto movies = qvtest::await(repo->getContents(ContentsType::movie));
    ASSERT_EQ(movies.size(), 20000);
    EXPECT_EQ(movies[19000]->title, kReadName);
    EXPECT_EQ(movies[19001]->title, "Amélie 19001");
}

TEST_F(ContentRepositoryTest, DetailsAndGuidesWithALatin1NameAreRead) {
    panel.set("get_vod_info", R"({"info":{"name":")" + kLatin1Name + R"(","plot":"Amélie"},"movie_data":{"stream_id":1}})");
    const JsonReply details = qvtest::await(repo->getDetails(ContentsType::movie, "1"));
    ASSERT_TRUE(details.element("info"));
    const simdjson::dom::element info = *details.element("info");
    EXPECT_EQ(JsonObject::value(info["name"].value_unsafe()).asText(), kReadName);
    EXPECT_EQ(JsonObject::value(info["plot"].value_unsafe()).asText(), "Amélie");

    panel.set("get_simple_data_table",
              R"({"epg_listings":[{"id":"a","title":"VGl0bGU=","lang":")" + kLatin1Name +
                  R"(","start":"2025-06-10 12:00:00","end":"2025-06-10 13:00:00","description":"","has_archive":0},)"
                  R"({"id":"b","title":"VGl0bGU=","start":"2025-06-10 13:00:00","end":"2025-06-10 14:00:00","description":"","has_archive":0}]})");
    const ProgramGuide guide = qvtest::await(repo->getPrograms("1"));
    ASSERT_EQ(guide.programs.size(), 2);
    EXPECT_EQ(guide.programs[0]->id, "a");
    EXPECT_EQ(guide.programs[1]->id, "b");
}
