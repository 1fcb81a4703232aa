// The display texts of a panel's movie and series details: the real sample replies, the
// shapes real panels send, and a field that cannot be read ending the reading there.
#include "views/contents/content_detail_texts.h"

#include "shared/widgets/liked_watchd_widget.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// Parses a reply and names the JSON in the failure message. An unparsable text gives an empty
// JsonReply, so the fields below still compare, all empty.
JsonReply reply(const QByteArray& json) {
    const auto parsed = JsonReply::parseObject(json);
    EXPECT_TRUE(parsed) << json.toStdString();
    return parsed.value_or(JsonReply());
}

TEST(ContentDetailTexts, TheSampleRepliesOfARealPanel) {
    const ContentDetailTexts movie =
        ContentDetailTexts::fromDetails(ContentsType::movie, reply(qvtest::readFile(qvtest::corpusPath("panel/movie.json"))));
    EXPECT_TRUE(movie.plot.startsWith("A brief description of the movie plot"));
    EXPECT_EQ(movie.year, "2023");
    // "2hr 0min" comes from the sample's duration.
    EXPECT_EQ(movie.duration, "2hr 0min");
    EXPECT_EQ(movie.languageCount, "1");
    EXPECT_EQ(movie.rating, "7.8");
    EXPECT_EQ(movie.genre, "Action, Drama, Sci-Fi");
    // The sample movie has no codec, so the codec stays empty.
    EXPECT_EQ(movie.codec, "");

    const ContentDetailTexts series =
        ContentDetailTexts::fromDetails(ContentsType::series, reply(qvtest::readFile(qvtest::corpusPath("panel/show.json"))));
    EXPECT_TRUE(series.plot.startsWith("A heartwarming drama"));
    EXPECT_EQ(series.year, "2025");  // series send "releaseDate"
    EXPECT_EQ(series.duration, "");
    EXPECT_EQ(series.languageCount, "1");
    // The series' rating is read through the badge's label, which shows it as "0.0".
    EXPECT_EQ(LikedWatchdWidget::ratingLabel(series.rating), "0.0");
    EXPECT_EQ(series.genre, "Drama, Family");
}

TEST(ContentDetailTexts, FieldsAndWhereAnUnreadableOneStopsTheReading) {
    // One details reply, its kind, and the seven texts expected, in the order plot, year,
    // duration, language count, rating, genre, codec.
    struct Case {
        const char* name;
        ContentsType kind;
        QByteArray json;
        ContentDetailTexts expected;
    };
    // Every field is set. "02:05:30" gives "2hr 5min" with the seconds dropped, "US, DE,FR" counts
    // three countries despite the uneven spacing, the number 7 becomes "7", and the codec comes
    // from video.codec_name.
    const QByteArray full =
        R"("description":"D","releasedate":"2001-02-03","duration":"02:05:30","country":"US, DE,FR","rating":7,"genre":"Drama","video":{"codec_name":"hevc"})";
    // A field of the wrong type, or a duration without a colon or without numbers, ends the
    // reading: the fields before it keep their values and the ones after stay empty. The "120"
    // case shows that the language count follows the duration, and the object-genre case shows
    // that the codec follows the genre. An empty duration, or an out-of-range rating or duration,
    // is read as none and the reading goes on.
    const Case cases[] = {
        {"every field", ContentsType::movie, "{\"info\":{" + full + "}}", {"D", "2001", "2hr 5min", "3", "7", "Drama", "hevc"}},
        {"plot when there is no description", ContentsType::movie, R"({"info":{"description":null,"plot":"P"}})",
         {"P", "", "", "1", "", "", ""}},
        {"no country: one language", ContentsType::movie, R"({"info":{"description":"D","duration":"01:45:00"}})",
         {"D", "", "1hr 45min", "1", "", "", ""}},
        {"a series reads releaseDate", ContentsType::series, R"({"info":{"releasedate":"1999-1-1","releaseDate":"2020-05-06"}})",
         {"", "2020", "", "1", "", "", ""}},
        {"a rating that is no number", ContentsType::movie, R"({"info":{"rating":"n/a"}})", {"", "", "", "1", "n/a", "", ""}},
        // Broken fields beyond what a duration or a rating can be read as none; the reading goes on.
        {"a rating beyond 10, a duration with negative parts", ContentsType::movie,
         R"({"info":{"duration":"-5:-3","rating":"1e308","genre":"G"}})", {"", "", "", "1", "", "G", ""}},
        {"a negative rating, negative minutes", ContentsType::movie, R"({"info":{"duration":"1:-3","rating":-5,"genre":"G"}})",
         {"", "", "", "1", "", "G", ""}},
        {"negative hours", ContentsType::series, R"({"info":{"duration":"-1:30:00","rating":"9.9"}})", {"", "", "", "1", "9.9", "", ""}},
        {"the bounds of a rating", ContentsType::movie, R"({"info":{"duration":"0:00","rating":"0"}})",
         {"", "", "0hr 0min", "1", "0", "", ""}},
        {"video sent as a list", ContentsType::movie, R"({"info":{"genre":"G","video":[]}})", {"", "", "", "1", "", "G", ""}},
        {"a duration without \":\" stops the reading", ContentsType::movie,
         R"({"info":{"description":"D","releasedate":"2001-02-03","duration":"120","country":"US","genre":"G"}})",
         {"D", "2001", "", "", "", "", ""}},
        {"a duration of no numbers stops it too", ContentsType::movie, R"({"info":{"plot":"P","duration":"aa:bb:cc","rating":"8"}})",
         {"P", "", "", "", "", "", ""}},
        {"an empty duration is no duration", ContentsType::movie, R"({"info":{"duration":"","genre":"G"}})",
         {"", "", "", "1", "", "G", ""}},
        {"an object where a text belongs", ContentsType::movie, R"({"info":{"plot":"P","genre":{"name":"G"},"video":{"codec_name":"h264"}}})",
         {"P", "", "", "1", "", "", ""}},
        {"info sent as a list", ContentsType::movie, R"({"info":[],"movie_data":[]})", {}},
        {"no info", ContentsType::movie, R"({"movie_data":{"name":"x"}})", {}},
        {"the failed request's empty reply", ContentsType::movie, "{}", {}},
    };
    for (const Case& c : cases) {
        // Each case is traced by name, and the seven texts are compared one by one so a failure
        // names the field.
        SCOPED_TRACE(c.name);
        const ContentDetailTexts t = ContentDetailTexts::fromDetails(c.kind, reply(c.json));
        EXPECT_EQ(t.plot, c.expected.plot);
        EXPECT_EQ(t.year, c.expected.year);
        EXPECT_EQ(t.duration, c.expected.duration);
        EXPECT_EQ(t.languageCount, c.expected.languageCount);
        EXPECT_EQ(t.rating, c.expected.rating);
        EXPECT_EQ(t.genre, c.expected.genre);
        EXPECT_EQ(t.codec, c.expected.codec);
    }
    // The panel and the rating badge show ratings alike.
    EXPECT_EQ(LikedWatchdWidget::ratingLabel("7"), "7.0");
    EXPECT_EQ(LikedWatchdWidget::ratingLabel("n/a"), "0.0");
}

}  // namespace
