/*
 * Checks that LocalizationBloc stores a chosen language code in lower case under "language-code"
 * in core storage. It publishes SELECT with the previous code, then SELECTED with the new one, and
 * makes that language's texts current when a table exists. Each test gets a fresh service locator
 * and globals, with storage in a temporary directory. Current texts are set for the whole process,
 * so TearDown puts English back.
 */
#include "blocs/localization/localization_bloc.h"

#include "platform/runtime/service_locator.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LocalizationBlocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting the locator and globals first keeps registrations and paths from another test
        // out of this one.
        getIt().reset();
        resetGlobals();
        globals().localDataPath = dir.path();
        getIt().registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
        // Core storage must finish starting before the bloc reads or writes the language code.
        qvtest::await(storage().initCoreStorage());
    }
    void TearDown() override {
        // Restores English texts, since the texts a test selects stay current after the bloc is
        // gone.
        LocalizationBloc::applyLanguage(QStringLiteral("en"));
        getIt().reset();
        resetGlobals();
    }
    StorageRepository& storage() { return getIt().get<StorageRepository>(); }
    QTemporaryDir dir;
};

TEST_F(LocalizationBlocTest, CodeIsStoredAndPublishedInLowerCaseAndItsTextsBecomeCurrent) {
    struct Case {
        QString given;
        QString code;
        QString texts;  // the table that is current afterwards
    };
    // The stored code is lower-cased, while the texts that become current may differ: "PT_BR" uses
    // the "pt_BR" table and "in" uses "id".
    const Case cases[] = {{"PT_BR", "pt_br", "pt_BR"}, {"pt", "pt", "pt"}, {"De", "de", "de"}, {"in", "in", "id"}};
    LocalizationBloc bloc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        // A new recorder per case, so only this selection's two states are counted.
        qvtest::StateRecorder<LocalizationBloc> published(bloc);
        const QString before = bloc.state().selectedCode;
        bloc.selectLanguage(c.given);
        ASSERT_TRUE(qvtest::waitUntil([&] { return published.states.size() == 2; }));
        // The SELECT state still carries the code that was selected before.
        EXPECT_EQ(published.states[0], (LocalizationState{LocalizationProcessStatus::SELECT, before}));
        EXPECT_EQ(published.states[1], (LocalizationState{LocalizationProcessStatus::SELECTED, c.code}));
        EXPECT_EQ(storage().getCoreData(QStringLiteral("language-code")), c.code);
        EXPECT_EQ(AppLocalizationsX::localeName(), c.texts);
    }
}

TEST_F(LocalizationBlocTest, LanguageWithoutTextsIsStoredAndKeepsTheCurrentTexts) {
    LocalizationBloc bloc;
    bloc.selectLanguage(QStringLiteral("fr"));
    bloc.selectLanguage(QStringLiteral("ja"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return bloc.state().selectedCode == "ja"; }));
    EXPECT_EQ(storage().getCoreData(QStringLiteral("language-code")), "ja");
    // "ja" is stored and published, yet the current texts stay those of "fr", the previous
    // selection.
    EXPECT_EQ(AppLocalizationsX::localeName(), "fr");
}

}  // namespace
