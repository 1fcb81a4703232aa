/*
 * Checks the localization tables against several references: an English fixture file, the JSON
 * source tables, hand-corrected texts, and rules on placeholders, the product name and yes/no
 * buttons. Each stored language code is resolved through lookupAppLocalizations to a table. Most
 * tests walk AppLocalizations::messages(), whose entries pair a key with a pointer-to-member
 * getter that is called on that table. The Lookup tests cover locale-name normalization, the
 * delegate's supported set and the error text for unsupported locales. The CurrentLanguage tests
 * change process-wide state through AppLocalizationsX::setLocale, so each one holds a
 * CurrentLanguageGuard that restores the language when the test ends.
 */
#include "app_localizations.h"
#include "app_localizations_pt.h"
#include "shared/extensions/app_localizations_x.h"
#include "support/test_support.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Getter = QString (AppLocalizations::*)() const;

// The 25 interface languages by their stored codes, as the language settings list them.
const std::vector<QString>& storedCodes() {
    // There are 25 codes, but "pt" and "pt_br" share the language pt, so the delegate test expects
    // only 24 language codes.
    static const std::vector<QString> codes{"ar", "fr", "pt_br", "es", "th", "tr", "el", "sk", "da",
                                            "en", "it", "sr", "hi", "de", "he", "pl", "pt", "sq",
                                            "bg", "uk", "nl", "id", "ru", "sv", "zh"};
    return codes;
}

// Locale name of each stored code ("pt_br" -> "pt_BR").
QString localeNameOf(const QString& code) {
    // Only "pt_br" differs from its locale name; its region is upper-cased to match what the
    // table's localeName() reports, so "pt_br" becomes "pt_BR" and "de" stays "de".
    return code == u"pt_br" ? QStringLiteral("pt_BR") : code;
}

// The English texts as the product writes them, one "key<TAB>text" line each.
std::vector<std::pair<QString, QString>> englishFixture() {
    std::vector<std::pair<QString, QString>> rows;
    // The whole fixture is decoded as UTF-8 and split on newlines, skipping empty pieces, so a
    // trailing newline adds no row.
    const QString text = QString::fromUtf8(qvtest::readFile(qvtest::fixturePath(QStringLiteral("l10n/english_texts.tsv"))));
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        // Only the first tab separates key from text, so any later tabs stay part of the text.
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            // A malformed line is a non-fatal failure and is skipped, which also shortens the row
            // count the English test asserts.
            ADD_FAILURE() << "fixture line without a tab: " << line.toStdString();
            continue;
        }
        rows.emplace_back(line.left(tab), line.mid(tab + 1));
    }
    return rows;
}

// Reads gen/l10n/<code>.json from the source tree. A parse error is only an EXPECT, so the caller
// keeps going with the empty object that doc.object() then yields.
QJsonObject sourceTable(const QString& code) {
    const QByteArray bytes = qvtest::readFile(qvtest::sourceDir() + QStringLiteral("/gen/l10n/") + code + QStringLiteral(".json"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << code.toStdString() << ": " << error.errorString().toStdString();
    return doc.object();
}

// The stored code is mapped to its locale name first, so table("pt_br") looks up "pt_BR".
const AppLocalizations& table(const QString& code) { return lookupAppLocalizations(localeNameOf(code)); }
const AppLocalizations& english() { return lookupAppLocalizations(QStringLiteral("en")); }

// Restores the process's current language after a test that changes it.
struct CurrentLanguageGuard {
    // The language is captured at construction, before the test changes it. The destructor
    // restores it even when a fatal assertion returns early from the test body.
    QString saved = AppLocalizationsX::localeName();
    ~CurrentLanguageGuard() { AppLocalizationsX::setLocale(saved); }
};

}  // namespace

// Rows are compared by index, so messages() must list the 118 keys in the same order as the
// fixture lines, not just contain the same texts.
TEST(EnglishTexts, MatchTheProductTableToTheLetter) {
    const auto fixture = englishFixture();
    ASSERT_EQ(fixture.size(), 118u);
    const auto messages = AppLocalizations::messages();
    ASSERT_EQ(messages.size(), fixture.size());
    for (size_t i = 0; i < fixture.size(); ++i) {
        SCOPED_TRACE(fixture[i].first.toStdString());
        EXPECT_EQ(QString::fromLatin1(messages[i].key), fixture[i].first);
        // messages[i].text is a pointer to a const getter, invoked here on the English table.
        EXPECT_EQ((english().*messages[i].text)(), fixture[i].second);
    }
}

// "delete" and "auto" are C++ keywords, so their getters carry a trailing underscore while the key
// keeps its plain spelling.
TEST(EnglishTexts, KeywordKeysKeepTheirTextBehindAnUnderscoredGetter) {
    EXPECT_EQ(english().delete_(), QStringLiteral("Delete"));
    EXPECT_EQ(english().auto_(), QStringLiteral("Auto"));
    EXPECT_EQ(english().localeName(), QStringLiteral("en"));
}

TEST(AllLanguages, GiveEveryKeyANonEmptyTextWithoutStraySpace) {
    for (const QString& code : storedCodes()) {
        SCOPED_TRACE(code.toStdString());
        const AppLocalizations& t = table(code);
        EXPECT_EQ(t.localeName(), localeNameOf(code));
        for (const auto& m : AppLocalizations::messages()) {
            const QString text = (t.*m.text)();
            EXPECT_FALSE(text.isEmpty()) << m.key;
            // Comparing with trimmed() catches leading or trailing whitespace, including newlines.
            EXPECT_EQ(text, text.trimmed()) << m.key;
        }
    }
}

TEST(AllLanguages, CompiledTextsEqualTheirSourceTables) {
    // Catches escaping faults of the generator (quotes, apostrophes, non-Latin scripts) and a
    // regional table that fails to fall back to its language.
    const QJsonObject portuguese = sourceTable(QStringLiteral("pt"));
    for (const QString& code : storedCodes()) {
        SCOPED_TRACE(code.toStdString());
        // For "pt_br" this object holds only the overridden keys; the rest come from the
        // Portuguese table below.
        const QJsonObject source = sourceTable(code);
        const AppLocalizations& t = table(code);
        for (const auto& m : AppLocalizations::messages()) {
            const QString key = QString::fromLatin1(m.key);
            QJsonValue expected = source.value(key);
            // A key missing from pt_br.json is expected to carry the text from pt.json, matching
            // the fallback the compiled table uses.
            if (expected.isUndefined() && code == u"pt_br") expected = portuguese.value(key);
            // This is fatal, so the test stops at the first key that has no string in either
            // source, rather than comparing against an empty value.
            ASSERT_TRUE(expected.isString()) << m.key;
            EXPECT_EQ((t.*m.text)(), expected.toString()) << m.key;
        }
    }
}

TEST(AllLanguages, KeepTheEnglishOnlyKeysInEnglish) {
    // These seven keys must read exactly as in English in every table; for "en" the check holds
    // trivially.
    const std::pair<const char*, Getter> englishOnly[] = {
        {"clear_history", &AppLocalizations::clear_history},
        {"hide_movie_category", &AppLocalizations::hide_movie_category},
        {"live", &AppLocalizations::live},
        {"m3u_is_required", &AppLocalizations::m3u_is_required},
        {"playlist", &AppLocalizations::playlist},
        {"sorting", &AppLocalizations::sorting},
        {"watch_now", &AppLocalizations::watch_now},
    };
    for (const QString& code : storedCodes()) {
        for (const auto& [key, getter] : englishOnly)
            EXPECT_EQ((table(code).*getter)(), (english().*getter)()) << code.toStdString() << " " << key;
    }
}

TEST(AllLanguages, AreTranslatedRatherThanCopiedFromEnglish) {
    // Short words such as "OK" or "Trailer" may rightly stay; a table that is mostly English
    // was never translated.
    for (const QString& code : storedCodes()) {
        // English would match itself on all 118 keys.
        if (code == u"en") continue;
        int same = 0;
        // Each comparison yields a bool, added as 0 or 1, so same counts the texts identical to
        // English. The limit of 25 allows roughly a fifth of the 118 keys.
        for (const auto& m : AppLocalizations::messages()) same += (table(code).*m.text)() == (english().*m.text)();
        EXPECT_LT(same, 25) << code.toStdString() << " repeats " << same << " English texts";
    }
}

TEST(AllLanguages, KeepThePlaceholderAndTheProductName) {
    const QString placeholder = QStringLiteral("@version");
    const QString product = QStringLiteral("Quorvia Player");
    for (const QString& code : storedCodes()) {
        SCOPED_TRACE(code.toStdString());
        const AppLocalizations& t = table(code);
        // update_descr must contain "@version" exactly once; any other text may contain no '@' at
        // all, which the loop below checks after skipping update_descr.
        EXPECT_EQ(t.update_descr().count(placeholder), 1);
        EXPECT_TRUE(t.notification_title().contains(product)) << t.notification_title().toStdString();
        EXPECT_TRUE(t.notification_body().contains(product)) << t.notification_body().toStdString();
        for (const auto& m : AppLocalizations::messages()) {
            if (m.text == &AppLocalizations::update_descr) continue;
            EXPECT_FALSE((t.*m.text)().contains(u'@')) << m.key << " has a placeholder";
        }
    }
}

TEST(AllLanguages, YesNoQuestionsNameTheirButtons) {
    // The questions tell the user which button to press; they must use the buttons' own words.
    const Getter questions[] = {&AppLocalizations::exit_description, &AppLocalizations::delete_playlist_desc,
                                &AppLocalizations::playback_description};
    for (const QString& code : storedCodes()) {
        const AppLocalizations& t = table(code);
        for (Getter question : questions) {
            const QString text = (t.*question)();
            // The match is case-insensitive so a button word can sit mid-sentence in lower case;
            // both the yes() and the no() text of the same table must appear in each question.
            EXPECT_TRUE(text.contains(t.yes(), Qt::CaseInsensitive)) << code.toStdString() << ": " << text.toStdString();
            EXPECT_TRUE(text.contains(t.no(), Qt::CaseInsensitive)) << code.toStdString() << ": " << text.toStdString();
        }
    }
}

// Texts a native reader corrected: a wrong word ("of the device" for the device key, "start
// again" for resume), adjectives left without their noun, touch verbs on a desktop, two words
// for "settings" on one screen, grammar a native notices.
TEST(AllLanguages, CorrectedTextsReadAsANativeWritesThem) {
    struct Row {
        const char* code;
        Getter text;
        const char* expected;
    };
    const Row rows[] = {
        {"hi", &AppLocalizations::device_key, "डिवाइस कुंजी"},
        {"hi", &AppLocalizations::resume, "जारी रखें"},
        {"el", &AppLocalizations::hide_live_category, "Απόκρυψη κατηγοριών ζωντανών καναλιών"},
        {"el", &AppLocalizations::auto_update_2day, "Αυτόματη ενημέρωση ζωντανών καναλιών, ταινιών και σειρών κάθε 2 ημέρες"},
        {"el", &AppLocalizations::auto_update_everyday, "Αυτόματη ενημέρωση ζωντανών καναλιών, ταινιών και σειρών κάθε μέρα"},
        {"el", &AppLocalizations::auto_update_everytime, "Αυτόματη ενημέρωση ζωντανών καναλιών, ταινιών και σειρών κάθε φορά"},
        {"el", &AppLocalizations::epg, "Οδηγός"},
        {"es", &AppLocalizations::auto_update_2day, "Actualizar TV en directo, películas y series cada 2 días"},
        {"es", &AppLocalizations::auto_update_everyday, "Actualizar TV en directo, películas y series cada día"},
        {"es", &AppLocalizations::auto_update_everytime, "Actualizar TV en directo, películas y series cada vez"},
        {"pl", &AppLocalizations::auto_update_2day, "Automatycznie aktualizuj kanały na żywo, filmy i seriale co 2 dni"},
        {"pl", &AppLocalizations::auto_update_everyday, "Automatycznie aktualizuj kanały na żywo, filmy i seriale codziennie"},
        {"pl", &AppLocalizations::auto_update_everytime, "Automatycznie aktualizuj kanały na żywo, filmy i seriale za każdym razem"},
        {"pt_br", &AppLocalizations::auto_update_2day, "Atualizar automaticamente TV ao vivo, filmes e séries a cada 2 dias"},
        {"pt_br", &AppLocalizations::auto_update_everyday, "Atualizar automaticamente TV ao vivo, filmes e séries todos os dias"},
        {"pt_br", &AppLocalizations::auto_update_everytime, "Atualizar automaticamente TV ao vivo, filmes e séries sempre"},
        {"pt_br", &AppLocalizations::catch_up, "Replay"},
        {"de", &AppLocalizations::pip_position, "Bild-im-Bild-Position"},
        {"de", &AppLocalizations::delete_playlist_desc, "Klicke auf Ja, um die Playlist zu löschen, oder auf Nein, um abzubrechen"},
        {"de", &AppLocalizations::exit_description, "Klicke auf Ja, um die App zu beenden, oder auf Nein, um abzubrechen."},
        {"de", &AppLocalizations::playback_description, "Klicke auf Ja, um die Wiedergabe zu beenden, oder auf Nein, um abzubrechen"},
        {"bg", &AppLocalizations::hide_live_category, "Скриване на категории за ТВ на живо"},
        {"bg", &AppLocalizations::hide_series_category, "Скриване на категории за сериали"},
        {"da", &AppLocalizations::order_by_added, "Senest tilføjet først"},
        {"sv", &AppLocalizations::order_by_added, "Senast tillagda först"},
        {"fr", &AppLocalizations::subtitle_settings, "Paramètres des sous-titres"},
        {"he", &AppLocalizations::live_sort, "מיון ערוצי שידור חי"},
        {"uk", &AppLocalizations::exit_description, "Натисніть «Так», щоб вийти із застосунку, або «Ні», щоб скасувати."},
    };
    for (const Row& row : rows) {
        // The code is ASCII and read as Latin-1, while the expected literals are UTF-8 bytes and
        // are decoded as such.
        EXPECT_EQ((table(QString::fromLatin1(row.code)).*row.text)(), QString::fromUtf8(row.expected)) << row.code;
    }
    // The Portuguese of Portugal keeps its own texts.
    EXPECT_EQ(table(QStringLiteral("pt")).catch_up(), QStringLiteral("TV em diferido"));
}

// Each lookup is wrapped in a lambda so EXPECT_NO_THROW can catch a throw per case. Separators may
// be '-' or '_' and case is ignored, as in "EN_us" giving "en". The old codes iw and in map to he
// and id, and a region is dropped except for Brazil, so "de_AT" gives "de" but "pt-br" gives
// "pt_BR".
TEST(Lookup, ResolvesLocalesToTheirTables) {
    struct Case {
        const char* what;
        const AppLocalizations* (*resolve)();
        const char* expectedLocale;
    };
    static const Case cases[] = {
        {"pt_BR", [] { return &lookupAppLocalizations(QStringLiteral("pt_BR")); }, "pt_BR"},
        {"pt-BR", [] { return &lookupAppLocalizations(QStringLiteral("pt-BR")); }, "pt_BR"},
        {"pt-br lower case", [] { return &lookupAppLocalizations(QStringLiteral("pt-br")); }, "pt_BR"},
        {"QLocale pt-BR", [] { return &lookupAppLocalizations(QLocale(QLocale::Portuguese, QLocale::Brazil)); }, "pt_BR"},
        {"pt_PT", [] { return &lookupAppLocalizations(QStringLiteral("pt_PT")); }, "pt"},
        {"QLocale pt-PT", [] { return &lookupAppLocalizations(QLocale(QLocale::Portuguese, QLocale::Portugal)); }, "pt"},
        {"plain pt", [] { return &lookupAppLocalizations(QStringLiteral("pt")); }, "pt"},
        // Qt completes a bare Portuguese locale with Brazil.
        {"QLocale(\"pt\")", [] { return &lookupAppLocalizations(QLocale(QStringLiteral("pt"))); }, "pt_BR"},
        {"iw", [] { return &lookupAppLocalizations(QStringLiteral("iw")); }, "he"},
        {"iw_IL", [] { return &lookupAppLocalizations(QStringLiteral("iw_IL")); }, "he"},
        {"QLocale(\"iw\")", [] { return &lookupAppLocalizations(QLocale(QStringLiteral("iw"))); }, "he"},
        {"QLocale Hebrew", [] { return &lookupAppLocalizations(QLocale(QLocale::Hebrew)); }, "he"},
        {"in", [] { return &lookupAppLocalizations(QStringLiteral("in")); }, "id"},
        {"in-ID", [] { return &lookupAppLocalizations(QStringLiteral("in-ID")); }, "id"},
        {"zh-Hans-CN", [] { return &lookupAppLocalizations(QStringLiteral("zh-Hans-CN")); }, "zh"},
        {"QLocale zh_TW", [] { return &lookupAppLocalizations(QLocale(QLocale::Chinese, QLocale::Taiwan)); }, "zh"},
        {"QLocale sr Latin", [] { return &lookupAppLocalizations(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)); }, "sr"},
        {"de_AT", [] { return &lookupAppLocalizations(QStringLiteral("de_AT")); }, "de"},
        {"EN_us upper case", [] { return &lookupAppLocalizations(QStringLiteral("EN_us")); }, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AppLocalizations* t = nullptr;
        EXPECT_NO_THROW(t = c.resolve());
        // t stays null when resolve() threw, so the locale check is skipped instead of
        // dereferencing null.
        if (t) {
            EXPECT_EQ(t->localeName(), QString::fromLatin1(c.expectedLocale));
        }
    }
}

TEST(Lookup, BrazilianPortugueseOverridesSomeKeysAndKeepsPortugueseForTheRest) {
    const AppLocalizations& br = lookupAppLocalizations(QStringLiteral("pt_BR"));
    const AppLocalizations& pt = lookupAppLocalizations(QStringLiteral("pt"));
    // The cast succeeding shows the pt_BR table derives from the Portuguese table class, which is
    // how unoverridden keys inherit the pt texts.
    EXPECT_NE(dynamic_cast<const AppLocalizationsPt*>(&br), nullptr);
    const QJsonObject overrides = sourceTable(QStringLiteral("pt_br"));
    int differing = 0;
    for (const auto& m : AppLocalizations::messages()) {
        // A key present in pt_br.json must give a different text from pt; an absent key must give
        // the same text.
        const bool overridden = overrides.contains(QString::fromLatin1(m.key));
        if (overridden) {
            EXPECT_NE((br.*m.text)(), (pt.*m.text)()) << m.key << " overrides with the Portuguese text";
            ++differing;
        } else {
            EXPECT_EQ((br.*m.text)(), (pt.*m.text)()) << m.key;
        }
    }
    EXPECT_GT(differing, 0);
    // Bounding differing strictly between 0 and the key count rules out both "no overrides" and "a
    // full copy under another class".
    EXPECT_LT(differing, static_cast<int>(AppLocalizations::messages().size()));
    // A key Brazil keeps and one it changes.
    EXPECT_EQ(br.yes(), pt.yes());
    EXPECT_NE(br.settings(), pt.settings());
}

TEST(Lookup, UnsupportedLanguagesFailWithTheDelegateError) {
    const auto& delegate = AppLocalizations::delegate;
    struct Case {
        QString name;
        QString quoted;
    };
    // Each expected message ends with the quoted name and a period; an empty name yields "\"\".".
    const Case cases[] = {{QStringLiteral("ja"), QStringLiteral("\"ja\".")},
                          {QStringLiteral("ja_JP"), QStringLiteral("\"ja_JP\".")},
                          {QStringLiteral("xx"), QStringLiteral("\"xx\".")},
                          {QString(), QStringLiteral("\"\".")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_FALSE(delegate.isSupported(c.name));
        try {
            lookupAppLocalizations(c.name);
            // Reached only if the lookup returned normally, which is itself the failure.
            ADD_FAILURE() << "no error";
        } catch (const UnsupportedLocaleError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale ") + c.quoted))
                << e.what();
        }
    }
    EXPECT_FALSE(delegate.isSupported(QLocale(QLocale::Japanese)));
    EXPECT_THROW(delegate.load(QLocale(QLocale::Japanese)), UnsupportedLocaleError);
    // The C locale is not one of the supported languages either.
    EXPECT_THROW(lookupAppLocalizations(QLocale::c()), UnsupportedLocaleError);
}

TEST(Lookup, DelegateSupportsExactlyTheTwentyFourLanguages) {
    const auto& delegate = AppLocalizations::delegate;
    // The list is the 24 language codes in alphabetical order, with no regional entry for pt_br.
    EXPECT_EQ(AppLocalizationsDelegate::supportedLanguageCodes(),
              QStringList({"ar", "bg", "da", "de", "el", "en", "es", "fr", "he", "hi", "id", "it", "nl", "pl", "pt", "ru", "sk",
                           "sq", "sr", "sv", "th", "tr", "uk", "zh"}));
    for (const QString& code : storedCodes()) {
        EXPECT_TRUE(delegate.isSupported(localeNameOf(code))) << code.toStdString();
        // This compares addresses, so the delegate must hand out the very same table object that
        // lookupAppLocalizations returns, not a copy.
        EXPECT_EQ(&delegate.load(localeNameOf(code)), &table(code));
    }
    EXPECT_TRUE(delegate.isSupported(QLocale(QLocale::Hebrew)));
    // The delegate reports no reload when compared with itself.
    EXPECT_FALSE(delegate.shouldReload(delegate));
}

TEST(CurrentLanguage, FollowsSetLocale) {
    CurrentLanguageGuard guard;
    AppLocalizationsX::setLocale(QStringLiteral("de"));
    // loc() returns the current table, which must be the same object as a direct lookup of the
    // locale just set.
    EXPECT_EQ(&loc(), &lookupAppLocalizations(QStringLiteral("de")));
    EXPECT_EQ(AppLocalizationsX::localeName(), QStringLiteral("de"));
    AppLocalizationsX::setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(loc().localeName(), QStringLiteral("pt_BR"));
    AppLocalizationsX::setLocale(QStringLiteral("en"));
    // Checks the full English text after switching back, including both sentences and their final
    // periods.
    EXPECT_EQ(loc().exit_description(), QStringLiteral("Click Yes to exit the app. Click No to cancel."));
}

TEST(CurrentLanguage, UnsupportedLocaleRaisesAndKeepsTheCurrentTable) {
    CurrentLanguageGuard guard;
    AppLocalizationsX::setLocale(QStringLiteral("fr"));
    const AppLocalizations* before = &loc();
    // setLocale throws for an unsupported locale before touching the current table, so loc() still
    // returns the French table.
    EXPECT_THROW(AppLocalizationsX::setLocale(QStringLiteral("ja")), UnsupportedLocaleError);
    EXPECT_EQ(&loc(), before);
}
