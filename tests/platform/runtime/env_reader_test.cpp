/*
 * Checks EnvReader's parser on one sample with comments, blank lines, a CRLF ending, padded keys
 * and values, an empty value, a line with no equals sign, one with no key, and a repeated key, and
 * checks that loading a missing file gives no value at all.
 */
#include "platform/runtime/env_reader.h"

#include <gtest/gtest.h>

TEST(EnvReader, ParsesLinesSplitAtFirstEquals) {
    const auto values = EnvReader::parse(
        "# comment\n"
        "\n"
        "API_URL=https://api.example/v1?x=1\r\n"
        "  TMDB_KEY = abc  \n"
        "EMPTY=\n"
        "novalue\n"
        "=orphan\n"
        "DUP=1\n"
        "DUP=2\n");
    EXPECT_EQ(values.value("API_URL"), "https://api.example/v1?x=1");
    EXPECT_EQ(values.value("TMDB_KEY"), "abc");
    EXPECT_TRUE(values.contains("EMPTY"));
    EXPECT_EQ(values.value("EMPTY"), "");
    EXPECT_FALSE(values.contains("novalue"));
    EXPECT_EQ(values.value("DUP"), "2");
    // Four keys: API_URL, TMDB_KEY, EMPTY and DUP; the keyless and equals-less lines add nothing,
    // and the two DUP lines make one entry holding the later 2.
    EXPECT_EQ(values.size(), 4);
}

TEST(EnvReader, MissingFileIsNoValue) {
    EXPECT_FALSE(EnvReader::load("/nonexistent/.env").has_value());
}
