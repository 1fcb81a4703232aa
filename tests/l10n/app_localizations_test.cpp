#include "app_localizations.h"
#include "shared/extensions/app_localizations_x.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The English texts as the product writes them, one "key<TAB>text" line each.
std::vector<std::pair<QString, QString>> englishFixture() {
    std::vector<std::pair<QString, QString>> rows;
    const QString text = QString::fromUtf8(qvtest::readFile(qvtest::fixturePath(QStringLiteral("l10n/english_texts.tsv"))));
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            ADD_FAILURE() << "fixture line without a tab: " << line.toStdString();
            continue;
        }
        rows.emplace_back(line.left(tab), line.mid(tab + 1));
    }
    return rows;
}

// Restores the process's current language after a test that changes it.
struct CurrentLanguageGuard {
    QString saved = AppLocalizationsX::localeName();
    ~CurrentLanguageGuard() { AppLocalizationsX::setLocale(saved); }
};

}  // namespace

TEST(EnglishTexts, MatchTheProductTableToTheLetter) {
    const auto fixture = englishFixture();
    ASSERT_EQ(fixture.size(), 118u);
    const auto messages = AppLocalizations::messages();
    ASSERT_EQ(messages.size(), fixture.size());
    const AppLocalizations& en = lookupAppLocalizations(QStringLiteral("en"));
    for (size_t i = 0; i < fixture.size(); ++i) {
        SCOPED_TRACE(fixture[i].first.toStdString());
        EXPECT_EQ(QString::fromLatin1(messages[i].key), fixture[i].first);
        EXPECT_EQ((en.*messages[i].text)(), fixture[i].second);
    }
}

TEST(EnglishTexts, KeywordKeysKeepTheirTextBehindAnUnderscoredGetter) {
    const AppLocalizations& en = lookupAppLocalizations(QStringLiteral("en"));
    EXPECT_EQ(en.delete_(), QStringLiteral("Delete"));
    EXPECT_EQ(en.auto_(), QStringLiteral("Auto"));
    EXPECT_EQ(en.localeName(), QStringLiteral("en"));
}

TEST(CurrentLanguage, FollowsSetLocale) {
    CurrentLanguageGuard guard;
    AppLocalizationsX::setLocale(QStringLiteral("en"));
    EXPECT_EQ(loc().exit_description(), QStringLiteral("Click Yes to exit the app. Click No to cancel."));
    EXPECT_EQ(&loc(), &lookupAppLocalizations(QLocale(QLocale::English, QLocale::UnitedKingdom)));
}

TEST(CurrentLanguage, UnsupportedLocaleRaisesAndKeepsTheCurrentTable) {
    CurrentLanguageGuard guard;
    AppLocalizationsX::setLocale(QStringLiteral("en"));
    const AppLocalizations* before = &loc();
    EXPECT_THROW(AppLocalizationsX::setLocale(QStringLiteral("ja")), UnsupportedLocaleError);
    EXPECT_EQ(&loc(), before);
}
