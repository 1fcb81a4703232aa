/*
 * Tests the application root's language choice at start and on change, how open controls relabel,
 * how list controls reach the content state, and the screen units. The start-language test runs
 * this same executable again as a child for each row, with LANG and a stored code in its
 * environment. The child runs the disabled test, which prints what the root settled on one line,
 * and the parent parses that line. The other tests build a ViewsHarness in this process, change
 * the language through localizationBloc and wait for currentCode before they check texts.
 */
#include "blocs/content/content_bloc.h"
#include "blocs/localization/localization_bloc.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"
#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/widgets/alert_dialog_frame.h"
#include "shared/widgets/marquee_text.h"
#include "shared/widgets/no_connect_view.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/category_item.h"
#include "shared/widgets/search_view.h"
#include "shared/extensions/app_localizations_x.h"
#include "support/test_support.h"
#include "views/app.h"
#include "views/home_screen.h"
#include "views/my_app.h"
#include "views/splash_screen.h"
#include "views/widgets/home_menu_btn.h"
#include "views/widgets/home_menu_view.h"
#include "views_harness.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>

using qvtest::ViewsHarness;

namespace {

// Run in a child with the stored code and LANG of one row: prints what the root settled.
TEST(MyAppTest, DISABLED_StartLanguageChild) {
    // An empty variable stores nothing, so the root starts from the system language alone.
    const QString stored = qEnvironmentVariable("QV_TEST_STORED_CODE");
    ViewsHarness ui(QSize(1300, 800), [&] {
        // Saved in the harness's setup callback, like the other store writes in these tests, so
        // the code is in the store when the root is built.
        if (!stored.isEmpty()) getIt().get<StorageRepository>().saveCoreData(QStringLiteral("language-code"), stored);
    });
    StorageRepository& storage = getIt().get<StorageRepository>();
    // One space-separated line that the parent splits, so none of the three values may contain a
    // space; the flush gets it into the pipe before the process exits.
    std::printf("start=%s stored=%s texts=%s\n", qPrintable(ui.app()->startCode()),
                qPrintable(storage.getCoreData(QStringLiteral("language-code"))), qPrintable(loc().home()));
    std::fflush(stdout);
}

TEST(MyAppTest, StartLanguageFromTheStoreElseTheSystemAmongTheOfferedOnes) {
    struct Row {
        const char* stored;
        const char* lang;
        const char* start;
        const char* storedAfter;
        const char* homeText;
    };
    // Take the row {"ja", "de_DE.UTF-8"}: start is "en" and the store keeps "ja". A null homeText
    // skips the text check for that row.
    const Row rows[] = {
        {"", "de_DE.UTF-8", "de", "de", "Start"},
        {"", "ja_JP.UTF-8", "en", "en", "Home"},
        {"", "pt_BR.UTF-8", "pt", "pt", nullptr},  // the system never gives the Brazilian texts
        {"", "C", "en", "en", "Home"},
        {"", "he_IL.UTF-8", "he", "he", nullptr},
        {"fr", "de_DE.UTF-8", "fr", "fr", nullptr},
        {"pt_br", "en_US.UTF-8", "pt_br", "pt_br", nullptr},
        {"PT_BR", "en_US.UTF-8", "PT_BR", "PT_BR", nullptr},
        {"ja", "de_DE.UTF-8", "en", "ja", "Home"},  // not offered: English, the store untouched
        {"xx_YY", "de_DE.UTF-8", "en", "xx_YY", "Home"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.stored) + " / " + row.lang);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These variables are removed so that only LANG speaks for the system locale in the child.
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(row.lang));
        env.insert(QStringLiteral("QV_TEST_STORED_CODE"), QString::fromLatin1(row.stored));
        child.setProcessEnvironment(env);
        // The extra flag is needed because the child test's name starts with DISABLED_, which
        // gtest skips by default.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=MyAppTest.DISABLED_StartLanguageChild")});
        ASSERT_TRUE(child.waitForFinished(30000));
        // On a nonzero exit the child's stderr is shown with the failure.
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        // gtest prints its own lines around the child's output, so parsing starts at "start=".
        const qsizetype at = out.indexOf(QStringLiteral("start="));
        ASSERT_GE(at, 0) << out.toStdString();
        // Only the rest of that line is split; fields.value gives an empty string past the end, so
        // a missing field fails the comparison instead of reading out of range.
        const QStringList fields = out.mid(at).section(u'\n', 0, 0).split(u' ');
        EXPECT_EQ(fields.value(0), QStringLiteral("start=") + row.start);
        EXPECT_EQ(fields.value(1), QStringLiteral("stored=") + row.storedAfter);
        if (row.homeText) {
            EXPECT_EQ(fields.value(2), QStringLiteral("texts=") + QString::fromUtf8(row.homeText));
        }
    }
}

TEST(MyAppTest, ChoosingAnotherLanguageTranslatesTheOpenScreensInPlace) {
    ViewsHarness ui;
    auto* home = new HomeScreen;
    ui.navigator()->replaceAll(home);
    ui.navigator()->push(new SplashScreen);
    // The stack depth and the first route are checked after the change, so the screens are
    // translated in place, not rebuilt.
    const int depth = ui.navigator()->depth();
    EXPECT_EQ(home->menu()->button(HomeMenuView::home)->title(), QStringLiteral("Home"));

    // The code is given as "DE" and the wait is for "de", so the current code comes out in lower
    // case.
    ui.app()->localizationBloc().selectLanguage(QStringLiteral("DE"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return ui.app()->currentCode() == QStringLiteral("de"); }));
    EXPECT_EQ(home->menu()->button(HomeMenuView::home)->title(), QStringLiteral("Start"));
    EXPECT_EQ(ui.navigator()->depth(), depth);
    EXPECT_EQ(ui.navigator()->routes().first()->content(), home);
    EXPECT_EQ(QLocale().language(), QLocale::German);
    EXPECT_EQ(ui.app()->layoutDirection(), Qt::LeftToRight);

    // Hebrew keeps the layout left to right, Brazilian and European Portuguese stay apart.
    ui.app()->localizationBloc().selectLanguage(QStringLiteral("he"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return ui.app()->currentCode() == QStringLiteral("he"); }));
    EXPECT_EQ(home->layoutDirection(), Qt::LeftToRight);
    ui.app()->localizationBloc().selectLanguage(QStringLiteral("pt"));
    // "pt" and "pt_BR" are told apart by territory, because both give the same language.
    ASSERT_TRUE(qvtest::waitUntil([&] { return QLocale().territory() == QLocale::Portugal; }));
    ui.app()->localizationBloc().selectLanguage(QStringLiteral("pt_BR"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return QLocale().territory() == QLocale::Brazil; }));
}

// Controls that label themselves with texts of the current language relabel in place, in
// pages and in dialogs, with the new language's capitals.
TEST(MyAppTest, ALanguageChangeRelabelsTheOpenControls) {
    ViewsHarness ui;
    auto* page = new QWidget;
    auto* search = new SearchView({ContentsType::movie, true}, page);
    ui.navigator()->replaceAll(page);
    auto* offline = new NoConnectView({});
    ui.navigator()->showDialog(offline);
    ASSERT_TRUE(getIt().get<UtilRepository>().showLockAlert(page, {}).isOpen());
    auto* pin = ui.topAs<AlertDialogFrame>()->findChild<PinCodeWidget*>();
    ASSERT_NE(pin, nullptr);
    // The lambda reads the labels again on each call, so the same controls are compared before and
    // after each change.
    const auto labels = [&] {
        return QStringList{search->field()->placeholderText(), offline->retryButton()->label(),
                           offline->exitButton()->label(), pin->okButton()->label(), pin->cancelButton()->label()};
    };
    EXPECT_EQ(labels(), QStringList({"Search", "RELOAD", "EXIT", "OK", "CANCEL"}));

    ui.app()->localizationBloc().selectLanguage(QStringLiteral("tr"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return ui.app()->currentCode() == QStringLiteral("tr"); }));
    EXPECT_EQ(labels(), QStringList({"Ara", "YENİDEN YÜKLE", "ÇIKIŞ", "TAMAM", "İPTAL"}));
    // What a button shows is what it holds.
    EXPECT_EQ(pin->cancelButton()->labelView()->text(), QStringLiteral("İPTAL"));

    ui.app()->localizationBloc().selectLanguage(QStringLiteral("el"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return ui.app()->currentCode() == QStringLiteral("el"); }));
    // The Greek row keeps "OK", so a language may leave a label unchanged.
    EXPECT_EQ(labels(), QStringList({"Αναζήτηση", "ΕΠΑΝΑΦΟΡΤΩΣΗ", "ΕΞΟΔΟΣ", "OK", "ΑΚΥΡΩΣΗ"}));
}

// The list controls reach the root's content state: rows count its loaded items, search fields
// without a handler write its search texts and start from them.
TEST(MyAppTest, ListControlsUseTheRootsContentState) {
    ViewsHarness ui(QSize(1300, 800), [] {
        // The M3U text is saved in the setup callback; the test then expects exactly these two
        // channels once loading finishes.
        getIt().get<StorageRepository>().saveStringData(
            QString::fromLatin1(ContentRepository::kM3uDataKey),
            QStringLiteral("#EXTM3U\n"
                           "#EXTINF:-1 tvg-name=\"One\" group-title=\"News\",One\nhttp://example.test/live/1.ts\n"
                           "#EXTINF:-1 tvg-name=\"Two\" group-title=\"News\",Two\nhttp://example.test/live/2.ts\n"));
    });
    ContentBloc& content = ui.app()->contentBloc();
    content.loadContents(QStringLiteral("http://example.test/list.m3u"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return content.state().status == ContentProcessStatus::LOADED; }));
    ASSERT_EQ(content.state().channels.size(), 2);

    CategoryModelPtr news;
    for (const CategoryModelPtr& category : content.state().channelCategories)
        if (category->title == QStringLiteral("News")) news = category;
    ASSERT_TRUE(news);
    CategoryItem row(ContentsType::channel);
    // Both channels are in "News", so the row counts "2".
    EXPECT_EQ(row.countText(*news), QStringLiteral("2"));

    SearchView items({ContentsType::channel, true});
    items.search(QStringLiteral("On"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return content.state().searchTitle == QStringLiteral("On"); }));
    SearchView categories({ContentsType::channel, false});
    categories.search(QStringLiteral("Ne"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return content.state().secondSearchTitle == QStringLiteral("Ne"); }));
    // New search views start from the stored texts: the item search (true) from searchTitle, the
    // category search (false) from secondSearchTitle.
    EXPECT_EQ(SearchView({ContentsType::channel, true}).field()->text(), QStringLiteral("On"));
    EXPECT_EQ(SearchView({ContentsType::channel, false}).field()->text(), QStringLiteral("Ne"));
}

TEST(MyAppTest, ScreenUnitsOfTheView) {
    // With 1600 by 900 there is one unit per 100 px, so width 16 and height 9, and appHeight is 9
    // × 133 = 1197; a 1300 by 800 window gives width 13 and 8 × 133.
    const App units(QSizeF(1600, 900));
    EXPECT_DOUBLE_EQ(units.height(), 9);
    EXPECT_DOUBLE_EQ(units.width(), 16);
    EXPECT_DOUBLE_EQ(units.appHeight(), 1197);

    ViewsHarness ui(QSize(1300, 800));
    auto* page = new QWidget;
    ui.navigator()->replaceAll(page);
    EXPECT_DOUBLE_EQ(App(page).appHeight(), 8 * 133);
    EXPECT_DOUBLE_EQ(App(page).width(), 13);
}

}  // namespace
