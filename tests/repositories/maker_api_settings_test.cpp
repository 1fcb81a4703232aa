/*
 * Checks how MakerApiSettings turns key–value maps loaded by EnvReader into settings. The shipped
 * default file and the MakerStandin file must both give complete settings, and every absent or
 * malformed key must fail with an error that names it. fromEnv is checked only for the value it
 * returns. installFromEnv is also checked for the current settings and globals it leaves behind,
 * so that test clears both afterwards.
 */
#include "shared/config/maker_api_settings.h"

#include "maker_standin.h"
#include "platform/runtime/env_reader.h"
#include "shared/config/app_globals.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A fresh copy on every call, so one case's edits never reach the next.
QHash<QString, QString> testValues() { return *EnvReader::load(MakerStandin::envPath()); }

TEST(MakerApiSettings, TheShippedEnvironmentFileIsComplete) {
    const auto values = EnvReader::load(qvtest::sourceDir() + QStringLiteral("/app/assets/env.default"));
    ASSERT_TRUE(values.has_value());
    QString error;
    const auto settings = MakerApiSettings::fromEnv(*values, &error);
    ASSERT_TRUE(settings.has_value()) << error.toStdString();
    // Exactly three API bases are required; the cases below refuse two or four.
    EXPECT_EQ(settings->apiBases.size(), 3);
}

TEST(MakerApiSettings, ReadsEveryKey) {
    QString error;
    const auto s = MakerApiSettings::fromEnv(testValues(), &error);
    ASSERT_TRUE(s.has_value()) << error.toStdString();
    EXPECT_EQ(s->headWord, "OX6Jhw7Hd11Xz");
    EXPECT_EQ(s->tailWord, "WL8MHpoKEzViX");
    EXPECT_EQ(s->markerAlphabet.size(), 62);
    EXPECT_EQ(s->longSeparator, "#=#");
    EXPECT_EQ(s->shortSeparator, "+%");
    EXPECT_EQ(s->versionSeparator, ":");
    EXPECT_EQ(s->tokenFactor, 4999999u);
    EXPECT_EQ(s->appType, "qv-test-desk");
    EXPECT_EQ(s->apiBases, (QStringList{"https://a.test/api/", "https://b.test/", "http://c.test:8080/x/y/"}));
}

// Every bad value stops start-up with a message that names the key.
TEST(MakerApiSettings, RejectsMissingOrMalformedValuesNamingTheKey) {
    // The valid alphabet is the base for the bad variants: 61 characters, 62 with a repeated
    // character, and 62 ending in "+" all fail.
    const QString alphabet = testValues().value("QV_MARKER_ALPHABET");
    // The limits are tight: the accepted 4999999 passes while 5000000 and 1 fail, and a word one
    // character longer or holding a "-" fails too.
    const struct {
        const char* key;
        std::optional<QString> value;  // nothing: the key is removed
    } cases[] = {
        {"QV_HEAD_WORD", std::nullopt},
        {"QV_HEAD_WORD", "short"},
        {"QV_HEAD_WORD", "OX6Jhw7Hd11X-"},
        {"QV_TAIL_WORD", ""},
        {"QV_TAIL_WORD", "WL8MHpoKEzViXY"},
        {"QV_MARKER_ALPHABET", std::nullopt},
        {"QV_MARKER_ALPHABET", alphabet.left(61)},
        {"QV_MARKER_ALPHABET", alphabet.left(61) + alphabet.at(0)},
        {"QV_MARKER_ALPHABET", alphabet.left(61) + "+"},
        {"QV_LONG_SEPARATOR", "##"},
        {"QV_SHORT_SEPARATOR", std::nullopt},
        {"QV_SHORT_SEPARATOR", QStringLiteral("+é")},
        {"QV_VERSION_SEPARATOR", "::"},
        {"QV_TOKEN_FACTOR", std::nullopt},
        {"QV_TOKEN_FACTOR", "1"},
        {"QV_TOKEN_FACTOR", "5000000"},
        {"QV_TOKEN_FACTOR", "-7"},
        {"QV_TOKEN_FACTOR", "12a"},
        {"QV_TOKEN_FACTOR", "99999999999999999999999"},
        {"QV_APP_TYPE", std::nullopt},
        {"QV_API_BASES", std::nullopt},
        {"QV_API_BASES", "https://a.test/,https://b.test/"},
        {"QV_API_BASES", "https://a.test/,https://b.test/,https://c.test"},
        {"QV_API_BASES", "https://a.test/,ftp://b.test/,https://c.test/"},
        {"QV_API_BASES", "https://a.test/,https:///,https://c.test/"},
        {"QV_API_BASES", "https://a.test/,https://b.test/,https://c.test/,https://d.test/"},
    };
    for (const auto& c : cases) {
        QHash<QString, QString> values = testValues();
        // No value removes the key; a value replaces it.
        if (c.value) values.insert(c.key, *c.value);
        else values.remove(c.key);
        QString error;
        EXPECT_FALSE(MakerApiSettings::fromEnv(values, &error).has_value()) << c.key << "=" << c.value.value_or("<absent>").toStdString();
        // Failing is not enough: the message must also name the offending key.
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.key))) << error.toStdString();
    }
}

TEST(MakerApiSettings, InstallingSetsTheApplicationType) {
    resetGlobals();
    QString error;
    ASSERT_TRUE(MakerApiSettings::installFromEnv(testValues(), &error));
    EXPECT_EQ(globals().appType, "qv-test-desk");
    EXPECT_EQ(MakerApiSettings::current().headWord, "OX6Jhw7Hd11Xz");
    // Clears the installed settings and the globals so later tests start from nothing.
    MakerApiSettings::setCurrent({});
    resetGlobals();
}

}  // namespace
