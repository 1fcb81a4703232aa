// The playlist record of the maker's "urls" and the version comparison of the update offer.
#include "models/play_list_model.h"
#include "repositories/playlist_repository.h"

#include <gtest/gtest.h>

namespace {

// Each JSON text goes through PlayListModel::fromJsonText. The rows show that id and is_protected
// may come as numbers or as text, that a missing, null or empty name gives "Unknown", and that a
// numeric name is turned into text. A record without a text url, or any value that is not an
// object, gives no model. Both rows with id 0 come out as demos.
TEST(PlayListModelFromJson, FieldsAsTheApiSendsThem) {
    struct Case {
        const char* json;
        bool valid;
        QString id, title;
        bool isProtected, isDemo;
    };
    const Case cases[] = {
        {R"({"id":7,"name":"Sports","url":"http://h/a.m3u","is_protected":1})", true, "7", "Sports", true, false},
        {R"({"id":"12","name":"News","url":"http://h/b.m3u","is_protected":"0"})", true, "12", "News", false, false},
        {R"({"id":0,"name":"","url":"http://h/demo.m3u"})", true, "0", "Unknown", false, true},
        {R"({"id":"0","url":"http://h/demo.m3u","is_protected":"1"})", true, "0", "Unknown", true, true},
        {R"({"id":null,"name":null,"url":"u","is_protected":null})", true, "", "Unknown", false, false},
        {R"({"url":"u","name":42})", true, "", "42", false, false},
        {R"({"id":5,"name":"No address"})", false, "", "", false, false},
        {R"({"id":5,"name":"Null address","url":null})", false, "", "", false, false},
        {R"({"id":5,"name":"Number address","url":12345})", false, "", "", false, false},
        {R"(["id",5])", false, "", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto model = PlayListModel::fromJsonText(c.json);
        // ASSERT leaves the whole test on a validity mismatch, so the field checks never read an
        // empty optional.
        ASSERT_EQ(model.has_value(), c.valid);
        // A rejected row has no fields to compare.
        if (!model) continue;
        EXPECT_EQ(model->id, c.id);
        EXPECT_EQ(model->title, c.title);
        EXPECT_EQ(model->isProtected, c.isProtected);
        EXPECT_EQ(model->isDemo, c.isDemo);
    }
}

// The rows pin a part-by-part numeric comparison. A shorter version counts as equal to one padded
// with zeros ("1.0" against "1.0.0"), and any extra non-zero part makes the latest newer. An empty
// latest version never counts as newer.
TEST(VersionComparison, DotSeparatedPartsCompareAsNumbers) {
    struct Case {
        const char* current;
        const char* latest;
        bool newer;
    };
    const Case cases[] = {
        {"1.0.9", "1.0.10", true},
        {"1.0.10", "1.1.0", true},
        {"1.1.0", "1.0.10", false},  // as one number 110 < 1010, yet 1.1.0 is the newer one
        {"2.0", "1.10.0", false},    // and 20 < 1100
        {"1.10.0", "2.0", true},
        {"1.0", "1.0.0", false},
        {"1.0.0", "1.0.0.1", true},
        {"2.4.1", "2.4.1", false},
        {"2.4.1", "", false},
        {"1.0.x", "1.0.1", true},  // a part that is not a number counts as 0
        {"1.0.1", "1.0.x", false},
        {"null", "1.0.0", true},   // a build without APP_VERSION
    };
    // The streamed pair names the failing row, since this loop has no SCOPED_TRACE.
    for (const Case& c : cases)
        EXPECT_EQ(PlaylistRepository::isNewerVersion(c.current, c.latest), c.newer) << c.current << " -> " << c.latest;
}

}  // namespace
