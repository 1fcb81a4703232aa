/*
 * Drives a HomeScreen on a ViewsHarness through its menu and checks what each entry does to the
 * content area, the cover and background, the content bloc's searches, the dialogs and the window.
 * Each test gets a fresh harness and home screen from open. choose clicks an entry and waits out
 * the home screen's click pause until its index changes, and searchFor sets the bloc's two search
 * texts one after the other. Unless a test registers other factories, the content screens are
 * FakeContentScreen objects that record their kind, args, callbacks and the keys they see. Tests
 * also set shared state in globals() and in the StorageRepository from getIt() before they act.
 */
#include "blocs/content/content_bloc.h"
#include "blocs/user/user_bloc.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_guard.h"
#include "platform/ui/page_route.h"
#include "platform/runtime/service_locator.h"
#include "platform/host/window_frame.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/styled_label.h"
#include "shared/widgets/yes_no_dialog_view.h"
#include "support/test_support.h"
#include "support/ui_harness.h"
#include "views/content_screen_registry.h"
#include "views/contents_screen.h"
#include "views/home_screen.h"
#include "views/my_app.h"
#include "views/splash_screen.h"
#include "views/widgets/account_info_view.h"
#include "views/widgets/background_widget.h"
#include "views/widgets/home_menu_btn.h"
#include "views/widgets/home_menu_view.h"
#include "views/widgets/title_bar_area.h"
#include "views/widgets/title_bar_button.h"
#include "views/widgets/window_buttons.h"
#include "views_harness.h"

#include <QDateTime>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using qvtest::FakeContentScreen;
using qvtest::ViewsHarness;
using Kind = HomeContentScreens::Kind;

namespace {

class HomeScreenTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    // The old harness and its window are gone before the new one is made; the size lets the layout
    // test choose a window, and 1300×800 is below the large layout.
    void open(QSize size = QSize(1300, 800)) {
        ui.reset();
        ui = std::make_unique<ViewsHarness>(size);
        home = new HomeScreen;
        ui->navigator()->replaceAll(home);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ui->app()));
        // Gives the first layout and delayed work a moment to run.
        qvtest::spin(10);
    }

    ContentBloc& content() { return ui->app()->contentBloc(); }
    // The screen the content area shows, when it is one of the fakes.
    FakeContentScreen* fake() const { return qobject_cast<FakeContentScreen*>(home->contentView()); }

    // Clicks menu entry `index` and waits for the entry's action (50 ms after the search reset).
    void choose(int index) {
        // Account only opens a dialog and Reload leaves for the splash screen, so neither changes
        // currentIndex and there is nothing to wait for.
        ViewsHarness::click(home->menu()->button(index));
        if (index == HomeMenuView::account || index == HomeMenuView::reload) return;
        // The entry acts once the search reset had its pause.
        qvtest::spin(HomeScreen::kClickPauseMs + 15);
        // Up to 2000 ms for the entry's screen to be shown.
        ASSERT_TRUE(qvtest::waitUntil([&] { return home->currentIndex() == index; }, 2000));
    }

    // One after the other: a change of the category text alone is not published.
    void searchFor(const QString& items, const QString& categories) {
        // Each call waits for its own field in the bloc's state, so the items search is only sent
        // once the category text is stored.
        content().searchTitle(false, categories);
        ASSERT_TRUE(qvtest::waitUntil([&] { return content().state().secondSearchTitle == categories; }));
        content().searchTitle(true, items);
        ASSERT_TRUE(qvtest::waitUntil([&] { return content().state().searchTitle == items; }));
    }

    YesNoDialogView* question() const { return ui->topAs<YesNoDialogView>(); }

    // findChildren searches the whole tree under root, so labels nested inside the dialog's layout
    // are included.
    static QStringList labelTexts(QWidget* root) {
        QStringList texts;
        for (QLabel* label : root->findChildren<QLabel*>()) texts.append(label->text());
        return texts;
    }

    std::unique_ptr<ViewsHarness> ui;
    QPointer<HomeScreen> home;
};

TEST_F(HomeScreenTest, EveryMenuEntryShowsItsScreenWithTheCallbacksItNeeds) {
    // The four flags tell which of the screen's callbacks the home screen must set for that entry.
    struct Row {
        int index;
        Kind kind;
        ContentsType type;
        const char* background;
        bool cover, changeScreen, fullScreen, keyboard;
    };
    const Row rows[] = {
        {HomeMenuView::search, Kind::search, ContentsType::none, HomeScreen::kDefaultBackground, false, true, true, false},
        {HomeMenuView::liveTv, Kind::channels, ContentsType::none, HomeScreen::kDefaultBackground, false, false, true, false},
        {HomeMenuView::movies, Kind::catalogue, ContentsType::movie, HomeScreen::kDefaultBackground, true, false, false, false},
        {HomeMenuView::catchUp, Kind::catchUp, ContentsType::none, HomeScreen::kDefaultBackground, false, false, false, false},
        {HomeMenuView::playlist, Kind::playlists, ContentsType::none, HomeScreen::kPlaylistBackground, false, false, false, false},
        {HomeMenuView::settings, Kind::settings, ContentsType::none, HomeScreen::kDefaultBackground, false, false, false, false},
        {HomeMenuView::home, Kind::latest, ContentsType::none, HomeScreen::kDefaultBackground, true, false, false, true},
    };

    // The home screen opens on the latest items.
    ASSERT_NE(fake(), nullptr);
    EXPECT_EQ(fake()->kind, Kind::latest);
    EXPECT_EQ(home->currentIndex(), HomeMenuView::home);
    EXPECT_TRUE(home->menu()->button(HomeMenuView::home)->isSelected());

    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // A search and a cover are set before each entry, so the checks after it show that
        // choosing the entry cleared them.
        searchFor(QStringLiteral("matrix"), QStringLiteral("action"));
        home->setCoverImage(QStringLiteral("http://127.0.0.1:9/cover.jpg"));
        choose(row.index);

        FakeContentScreen* screen = fake();
        // Movies are shown in a ContentsScreen wrapper whose catalogue is the fake built for the
        // catalogue kind.
        if (row.kind == Kind::catalogue) {
            auto* wrapper = qobject_cast<ContentsScreen*>(home->contentView());
            ASSERT_NE(wrapper, nullptr);
            EXPECT_EQ(wrapper->contentType(), row.type);
            screen = qobject_cast<FakeContentScreen*>(wrapper->catalogue());
        }
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->kind, row.kind);
        EXPECT_EQ(screen->args.contentType, row.type);
        // A std::function converts to true only when it is set, so each flag checks whether that
        // callback was handed over.
        EXPECT_EQ(bool(screen->args.callbacks.setCoverImage), row.cover);
        EXPECT_EQ(bool(screen->args.callbacks.onChangeScreen), row.changeScreen);
        EXPECT_EQ(bool(screen->args.callbacks.onFullScreenToggle), row.fullScreen);
        EXPECT_EQ(bool(screen->args.callbacks.enableKeyboard), row.keyboard);
        EXPECT_TRUE(home->contentArea()->isAncestorOf(screen));
        EXPECT_TRUE(screen->isVisible());

        // Every entry but the account one starts from empty searches, no cover and its own
        // background.
        EXPECT_TRUE(qvtest::waitUntil([&] {
            return content().state().searchTitle.isEmpty() && content().state().secondSearchTitle.isEmpty();
        }));
        EXPECT_EQ(home->coverImage(), QString());
        EXPECT_EQ(home->frame()->coverImage(), QString());
        EXPECT_EQ(home->backgroundImage(), QString::fromLatin1(row.background));
        EXPECT_EQ(home->frame()->backgroundImage(), QString::fromLatin1(row.background));
        // Exactly one tile, the chosen one, is marked selected.
        for (int i = 0; i < HomeMenuView::count; ++i) EXPECT_EQ(home->menu()->button(i)->isSelected(), i == row.index);
    }

    // Account opens its dialog and changes nothing else.
    searchFor(QStringLiteral("kept"), QStringLiteral("kept too"));
    QWidget* shown = home->contentView();
    choose(HomeMenuView::account);
    ASSERT_NE(ui->topAs<AccountInfoView>(), nullptr);
    qvtest::spin(HomeScreen::kClickPauseMs + 50);
    // The account dialog leaves the content screen, the index and both search texts as they were.
    EXPECT_EQ(home->contentView(), shown);
    EXPECT_EQ(home->currentIndex(), HomeMenuView::home);
    EXPECT_EQ(content().state().searchTitle, QStringLiteral("kept"));
    EXPECT_EQ(content().state().secondSearchTitle, QStringLiteral("kept too"));
    // A press outside the box closes it.
    ViewsHarness::click(ui->navigator()->topRoute(), QPoint(5, 5));
    EXPECT_EQ(ui->top(), home.data());
}

TEST_F(HomeScreenTest, ChoosingTheShownEntryAgainKeepsItsScreen) {
    choose(HomeMenuView::liveTv);
    QPointer<QWidget> live = home->contentView();
    home->setCoverImage(QStringLiteral("http://127.0.0.1:9/a.jpg"));
    choose(HomeMenuView::liveTv);
    EXPECT_EQ(home->contentView(), live.data());
    EXPECT_EQ(home->coverImage(), QString());  // the cover is still cleared

    // Movies and series share the wrapper, which hands the new kind to its catalogue.
    choose(HomeMenuView::movies);
    // The live TV screen is either deleted already or at least hidden.
    EXPECT_TRUE(live.isNull() || !live->isVisible());
    auto* wrapper = qobject_cast<ContentsScreen*>(home->contentView());
    ASSERT_NE(wrapper, nullptr);
    QPointer<QWidget> catalogue = wrapper->catalogue();
    choose(HomeMenuView::series);
    EXPECT_EQ(home->contentView(), wrapper);
    EXPECT_EQ(wrapper->contentType(), ContentsType::series);
    EXPECT_EQ(wrapper->catalogue(), catalogue.data());
    // The catalogue received one setContentType call, for series, rather than being built again.
    EXPECT_EQ(qobject_cast<FakeContentScreen*>(catalogue)->contentTypesSet,
              QList<int>{static_cast<int>(ContentsType::series)});

    // Another entry makes its own screen; the one it replaces goes.
    choose(HomeMenuView::search);
    EXPECT_NE(home->contentView(), wrapper);
    // The replaced screen is deleted later; flushing runs that deletion.
    ViewsHarness::flushDeletes();
    EXPECT_TRUE(catalogue.isNull());

    // A screen handed over by the search screen is shown as it is.
    auto* handed = new QWidget;
    // onChangeScreen puts the handed widget into the content area as the shown screen.
    fake()->args.callbacks.onChangeScreen(handed);
    EXPECT_EQ(home->contentView(), handed);
    EXPECT_TRUE(handed->isVisible());
}

TEST_F(HomeScreenTest, ScreensThatAreNotBuiltLeaveTheContentAreaEmpty) {
    // With every factory removed, no entry has a screen to build.
    HomeContentScreens::clear();
    choose(HomeMenuView::liveTv);
    ASSERT_NE(home->contentView(), nullptr);
    // The placeholder shown instead is an empty widget with this object name.
    EXPECT_EQ(home->contentView()->objectName(), QStringLiteral("home.emptyContent"));
    EXPECT_TRUE(home->contentView()->findChildren<QWidget*>().isEmpty());
    choose(HomeMenuView::movies);
    auto* wrapper = qobject_cast<ContentsScreen*>(home->contentView());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->catalogue(), nullptr);
    EXPECT_TRUE(wrapper->findChildren<QWidget*>().isEmpty());
}

// The registration made at start-up: each kind shows the screen registered for it, or the
// empty content area while its screen is not built.
TEST_F(HomeScreenTest, StartUpRegistersEveryBuiltScreenAndLeavesTheOthersEmpty) {
    // Puts the start-up factories in place of the harness's fakes.
    ContentScreenRegistry::registerAll();
    const std::pair<int, Kind> entries[] = {
        {HomeMenuView::search, Kind::search},     {HomeMenuView::liveTv, Kind::channels},
        {HomeMenuView::catchUp, Kind::catchUp},   {HomeMenuView::playlist, Kind::playlists},
        {HomeMenuView::settings, Kind::settings}, {HomeMenuView::home, Kind::latest},
    };
    for (const auto& [index, kind] : entries) {
        SCOPED_TRACE(index);
        choose(index);
        ASSERT_NE(home->contentView(), nullptr);
        // Each entry shows the placeholder exactly when its kind has no factory.
        EXPECT_EQ(home->contentView()->objectName() == QStringLiteral("home.emptyContent"),
                  !HomeContentScreens::hasFactory(kind));
        EXPECT_EQ(fake(), nullptr);  // the test's fakes are gone
    }
    choose(HomeMenuView::movies);
    auto* wrapper = qobject_cast<ContentsScreen*>(home->contentView());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->catalogue() != nullptr, HomeContentScreens::hasFactory(Kind::catalogue));
}

// A content screen that another entry replaced is deleted only on the next turn of the event
// loop; a reply it was waiting for must not reach it meanwhile.
TEST_F(HomeScreenTest, AReplacedContentScreenDropsItsLateReplies) {
    choose(HomeMenuView::liveTv);
    // The guard's token stays true only while the page it watches is the shown one.
    auto* guard = new PageGuard(fake());
    const PageGuard::Token live = guard->token();
    ASSERT_TRUE(live);
    choose(HomeMenuView::catchUp);
    // The token turns false as soon as catch-up replaces the screen, before the deferred deletion
    // runs.
    EXPECT_FALSE(live);

    // One handed over by the search screen likewise.
    choose(HomeMenuView::search);
    const PageGuard::Token search = (new PageGuard(fake()))->token();
    // Handing over a new page cancels the search screen's token as well.
    fake()->args.callbacks.onChangeScreen(new QWidget);
    EXPECT_FALSE(search);
}

TEST_F(HomeScreenTest, CoverFollowsTheLastSelection400msLaterOnlyForSearchHomeSeriesAndCatchUp) {
    const QString first = QStringLiteral("http://127.0.0.1:9/first.jpg");
    const QString second = QStringLiteral("http://127.0.0.1:9/second.jpg");
    const QString third = QStringLiteral("http://127.0.0.1:9/third.jpg");

    // The very first request of the screen's life shows at once.
    choose(HomeMenuView::movies);
    // The first request shows at once, even under Movies, which takes no covers later on.
    home->setCoverImage(first);
    EXPECT_EQ(home->coverImage(), first);
    EXPECT_EQ(home->frame()->coverImage(), first);

    // Later ones only when the selection has rested for 400 ms, and only the last of a run.
    choose(HomeMenuView::home);
    // The second cover is set at 0 ms and the third at 150 ms; at 450 ms only 300 ms have passed
    // since the third, so nothing is shown yet, and about 400 ms after the third it appears, while
    // the second never does.
    home->setCoverImage(second);
    qvtest::spin(150);
    home->setCoverImage(third);
    qvtest::spin(300);
    EXPECT_EQ(home->coverImage(), QString());
    EXPECT_TRUE(qvtest::waitUntil([&] { return home->coverImage() == third; }, 1000));
    EXPECT_EQ(home->frame()->coverImage(), third);

    // Which entries take covers.
    for (int index = 0; index < HomeMenuView::count; ++index) {
        // Reload and Account show no screen of their own, so they are left out.
        if (index == HomeMenuView::reload || index == HomeMenuView::account) continue;
        SCOPED_TRACE(index);
        choose(index);
        const QString url = QStringLiteral("http://127.0.0.1:9/%1.jpg").arg(index);
        home->setCoverImage(url);
        // Waits the cover delay plus 100 ms, so a cover that is taken has surely been applied.
        qvtest::spin(HomeScreen::kCoverDelayMs + 100);
        const bool takesCovers = index == HomeMenuView::search || index == HomeMenuView::home ||
                                 index == HomeMenuView::series || index == HomeMenuView::catchUp;
        EXPECT_EQ(home->coverImage(), takesCovers ? url : QString());
    }

    // A timer started under Movies still sets its cover once Series is chosen before it fires.
    choose(HomeMenuView::movies);
    home->setCoverImage(first);
    qvtest::spin(100);
    choose(HomeMenuView::series);
    // Choosing Series clears the cover at once; the timer started under Movies then sets it.
    EXPECT_EQ(home->coverImage(), QString());
    EXPECT_TRUE(qvtest::waitUntil([&] { return home->coverImage() == first; }, 1000));
}

TEST_F(HomeScreenTest, EscapeInAContentScreenIsSeenThereAndAsksTheExitQuestion) {
    choose(HomeMenuView::liveTv);
    fake()->setFocus();
    ASSERT_TRUE(qvtest::waitUntil([&] { return fake()->hasFocus(); }));
    ViewsHarness::key(Qt::Key_Escape);
    // The fake sees the Escape first, then the home screen asks its question.
    EXPECT_EQ(fake()->keysSeen, QList<int>{Qt::Key_Escape});
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(home->isExitAsked());

    // Escape in the question closes it and goes no further: no second question.
    ViewsHarness::key(Qt::Key_Escape);
    EXPECT_EQ(ui->top(), home.data());
    EXPECT_FALSE(home->isExitAsked());
    qvtest::spin(20);
    // A depth of 1 means only the home screen is on the navigator: the second Escape pushed no new
    // question.
    EXPECT_EQ(ui->navigator()->depth(), 1);
    EXPECT_TRUE(ui->quitCodes.isEmpty());

    // Arrows pressed in the content screen leave the menu alone.
    fake()->setFocus();
    // Arrow and Tab keys go to the focused fake and do not change the menu's index or open a page.
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab}) ViewsHarness::key(key);
    EXPECT_EQ(home->currentIndex(), HomeMenuView::liveTv);
    EXPECT_EQ(ui->navigator()->depth(), 1);
}

// A held Escape asks the exit question once, and the question stays open.
TEST_F(HomeScreenTest, AHeldEscapeAsksTheExitQuestionOnce) {
    choose(HomeMenuView::liveTv);
    fake()->setFocus();
    ASSERT_TRUE(qvtest::waitUntil([&] { return fake()->hasFocus(); }));
    // Six repeats of a held Escape give one key to the fake and one question; depth 2 is the home
    // screen plus that question.
    qvtest::UiHarness::holdKey(Qt::Key_Escape, 6);
    EXPECT_EQ(fake()->keysSeen, QList<int>{Qt::Key_Escape});
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(home->isExitAsked());
    EXPECT_EQ(ui->navigator()->depth(), 2);
}

TEST_F(HomeScreenTest, ExitQuestionByEveryRouteYesEndsWithZeroNoKeepsTheWindow) {
    WindowButtons* buttons = home->frame()->titleBar()->buttons();
    // Escape, the title bar's close button and a window close request all lead to the same
    // question.
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"Escape", [] { ViewsHarness::key(Qt::Key_Escape); }},
        {"title-bar close", [&] { ViewsHarness::click(buttons->closeButton()); }},
        {"window close", [&] { MainWindow::close(); }},
    };
    for (const auto& [name, ask] : routes) {
        SCOPED_TRACE(name);
        ask();
        ASSERT_TRUE(qvtest::waitUntil([&] { return question() != nullptr; }, 1000));
        // While the question is open the window stays visible.
        EXPECT_TRUE(ui->app()->isVisible());
        // Asking again while it is open shows no second question.
        MainWindow::close();
        qvtest::spin(20);
        EXPECT_EQ(ui->navigator()->depth(), 2);

        ViewsHarness::click(question()->noButton());
        EXPECT_EQ(ui->top(), home.data());
        EXPECT_TRUE(ui->app()->isVisible());
        EXPECT_TRUE(ui->quitCodes.isEmpty());

        ask();
        ASSERT_TRUE(qvtest::waitUntil([&] { return question() != nullptr; }, 1000));
        ViewsHarness::click(question()->yesButton());
        // Yes asks the app to quit with code 0, which the harness records in quitCodes; the list
        // is cleared so the next route starts empty.
        EXPECT_EQ(ui->quitCodes, QList<int>{0});
        ui->quitCodes.clear();
        // After Yes the question is gone and the home screen is on top.
        EXPECT_EQ(ui->top(), home.data());
    }
    // Enter answers the open question with Yes.
    ViewsHarness::key(Qt::Key_Escape);
    ASSERT_NE(question(), nullptr);
    // Return on the open question acts as Yes.
    ViewsHarness::key(Qt::Key_Return);
    EXPECT_EQ(ui->quitCodes, QList<int>{0});
}

TEST_F(HomeScreenTest, UpdateQuestionAfterTheFirstFrameNamesTheLatestVersion) {
    // Without a newer version no question is asked.
    qvtest::spin(50);
    EXPECT_EQ(ui->top(), home.data());
    // Without an update the settings tile shows its plain picture.
    EXPECT_EQ(home->menu()->button(HomeMenuView::settings)->picture(), QStringLiteral("menu_setting.png"));

    // The update check runs when a home screen is shown, so a new one replaces the first after the
    // globals are set.
    globals().hasUpdate = true;
    globals().latestVersion = QStringLiteral("3.1.4");
    home = new HomeScreen;
    ui->navigator()->replaceAll(home);
    ASSERT_TRUE(qvtest::waitUntil([&] { return question() != nullptr; }, 1000));
    const QStringList texts = labelTexts(question());
    EXPECT_TRUE(texts.contains(QStringLiteral("New version is available now"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Version 3.1.4 is available now. Please update your app version.")))
        << texts.join('|').toStdString();
    // The dialog's height is the update question's height plus the dialog's top margin.
    EXPECT_EQ(question()->height(), HomeScreen::kUpdateQuestionHeight + YesNoDialogView::kTopMargin);
    EXPECT_EQ(home->menu()->button(HomeMenuView::settings)->picture(), QStringLiteral("menu_setting_with_noti.png"));
    ViewsHarness::click(question()->noButton());
    qvtest::spin(50);
    // After No, waiting brings no new question.
    EXPECT_EQ(ui->top(), home.data());  // once per home screen
}

TEST_F(HomeScreenTest, ReloadEmptiesTheCachedCataloguesAndReturnsToTheSplashScreen) {
    StorageRepository& storage = getIt().get<StorageRepository>();
    // Three cached catalogue entries and one favourites entry: Reload must empty the caches and
    // keep the favourites.
    storage.saveStringData(QStringLiteral("saved-movies"), QStringLiteral("[{\"stream_id\":1}]"));
    storage.saveStringData(QStringLiteral("saved-channel-categories"), QStringLiteral("[{\"category_id\":\"3\"}]"));
    storage.saveStringData(QStringLiteral("saved-m3u-data"), QStringLiteral("#EXTM3U"));
    storage.saveStringData(QStringLiteral("favorite-movies"), QStringLiteral("1,2"));
    // Cleared, so any synchronisation recorded from now on comes from the new splash screen.
    ui->synchronisedFrom.clear();

    choose(HomeMenuView::reload);
    // Up to 2000 ms for the splash screen to replace the home screen.
    ASSERT_TRUE(qvtest::waitUntil([&] { return ui->topAs<SplashScreen>() != nullptr; }, 2000));
    EXPECT_EQ(ui->navigator()->depth(), 1);
    ViewsHarness::flushDeletes();
    // Once deferred deletions run, the home screen is gone.
    EXPECT_TRUE(home.isNull());
    EXPECT_EQ(storage.getStringData(QStringLiteral("saved-movies")), QString());
    EXPECT_EQ(storage.getStringData(QStringLiteral("saved-channel-categories")), QString());
    EXPECT_EQ(storage.getStringData(QStringLiteral("saved-m3u-data")), QString());
    EXPECT_EQ(storage.getStringData(QStringLiteral("favorite-movies")), QStringLiteral("1,2"));
    // The new splash screen synchronises again.
    ASSERT_TRUE(qvtest::waitUntil([&] { return !ui->synchronisedFrom.isEmpty(); }));
    // The first recorded synchronisation came from the page now on top, the new splash screen.
    EXPECT_EQ(ui->synchronisedFrom.first().data(), ui->top());
}

TEST_F(HomeScreenTest, AccountDialogShowsTheExpiryOnlyOfTheSelectedPanelAccount) {
    globals().macAddress = QStringLiteral("00:1A:2B:3C:4D:5E");
    globals().deviceKey = QStringLiteral("482913");
    UserBloc& user = ui->app()->userBloc();
    // Selects a panel account by its base URL, clears the M3U flag and stores an expiry, then
    // waits until the bloc reports it stored.
    const auto login = [&](const QString& api, const QString& expiry) {
        globals().apiBaseUrl = api;
        globals().isM3uPlaylist = false;
        user.updateExpired(expiry);
        ASSERT_TRUE(qvtest::waitUntil([&] { return user.state().status == UserProcessStatus::EXPIRE_UPDATED; }));
    };
    // Opens the account dialog through showAccountInfo, reads the shown expiry, checks the MAC
    // address and device key and that only the MAC address is selectable with the mouse, then
    // closes the dialog again.
    const auto shownExpiry = [&] {
        const PageHandle dialog = home->showAccountInfo();
        auto* view = qobject_cast<AccountInfoView*>(dialog.page());
        EXPECT_NE(view, nullptr);
        const QString text = view ? view->expiryValue()->text() : QString();
        if (view) {
            EXPECT_EQ(view->macAddressValue()->text(), globals().macAddress);
            EXPECT_EQ(view->deviceKeyValue()->text(), globals().deviceKey);
            EXPECT_TRUE(view->macAddressValue()->textInteractionFlags() & Qt::TextSelectableByMouse);
            EXPECT_FALSE(view->expiryValue()->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
        dialog.close();
        return text;
    };
    const QString panelA = QStringLiteral("http://a.example/player_api.php?username=u&password=p");
    const QString panelB = QStringLiteral("http://b.example/player_api.php?username=v&password=q");
    // The expected date is built from the same seconds that login passes to the bloc, in the
    // dialog's yyyy-MM-dd form.
    const QString aDate = QDateTime::fromSecsSinceEpoch(1767225600).toString(QStringLiteral("yyyy-MM-dd"));

    // Before any expiry is stored the dialog shows Unlimited.
    EXPECT_EQ(shownExpiry(), QStringLiteral("Unlimited"));
    login(panelA, QStringLiteral("1767225600"));
    EXPECT_EQ(shownExpiry(), aDate);
    // An M3U list selected after it: the panel's expiry is not its own.
    globals().apiBaseUrl = QStringLiteral("http://m3u.example/player_api.php?username=&password=");
    globals().isM3uPlaylist = true;
    // With an M3U list selected, the expiry stored for panel A is not shown.
    EXPECT_EQ(shownExpiry(), QStringLiteral("Unlimited"));
    // A panel account whose login sent no expiry.
    globals().apiBaseUrl = panelB;
    globals().isM3uPlaylist = false;
    // Panel B has no expiry stored yet.
    EXPECT_EQ(shownExpiry(), QStringLiteral("Unlimited"));
    // Back to the first account.
    login(panelA, QStringLiteral("1767225600"));
    EXPECT_EQ(shownExpiry(), aDate);
    login(panelB, QStringLiteral("0"));
    // "0" counts as an expiry and shows the date of second 0, while an empty expiry gives
    // Unlimited again.
    EXPECT_EQ(shownExpiry(), QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd")));
    login(panelB, QString());
    EXPECT_EQ(shownExpiry(), QStringLiteral("Unlimited"));
}

TEST_F(HomeScreenTest, MenuFoldsAndHidesAndTakesTheLargeLayoutAbove1400x1000) {
    HomeMenuView* menu = home->menu();
    // At the default 1300×800 the tiles are 45 pixels square.
    EXPECT_EQ(menu->button(0)->tileSize(), 45);
    EXPECT_EQ(menu->button(0)->width(), 45);

    // The pointer over the menu widens it with titles; a click on an entry folds it again.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(menu, &enter);
    EXPECT_TRUE(home->isMenuExpanded());
    EXPECT_TRUE(qvtest::waitUntil([&] { return menu->width() == HomeMenuView::kExpandedWidth; }, 1000));
    // Button 2 is the Live TV entry, whose title appears once the tile is widened.
    EXPECT_TRUE(qvtest::waitUntil([&] { return menu->button(2)->width() == HomeMenuBtn::kExpandedWidth; }, 1000));
    EXPECT_TRUE(menu->button(2)->titleLabel()->isVisible());
    EXPECT_EQ(menu->button(2)->titleLabel()->text(), QStringLiteral("Live TV"));
    choose(HomeMenuView::liveTv);
    EXPECT_FALSE(home->isMenuExpanded());
    EXPECT_TRUE(qvtest::waitUntil([&] { return menu->width() == HomeMenuView::kCollapsedWidth; }, 1000));

    // A press in the content area folds it too.
    QCoreApplication::sendEvent(menu, &enter);
    ASSERT_TRUE(home->isMenuExpanded());
    // A full press and release on the fake, well inside the content area.
    QTest::mousePress(fake(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    QTest::mouseRelease(fake(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_FALSE(home->isMenuExpanded());

    // Full screen of the live TV screen hides the menu; the content takes the width less 30.
    const int bodyWidth = home->frame()->body()->width();
    EXPECT_EQ(home->contentArea()->geometry().x(), HomeScreen::kMenuInset);
    fake()->args.callbacks.onFullScreenToggle();
    EXPECT_FALSE(menu->isVisible());
    // In full screen the content area starts at x 0 and spans the body's width less the right
    // inset.
    EXPECT_EQ(home->contentArea()->geometry(), QRect(0, 0, bodyWidth - HomeScreen::kRightInset, home->frame()->body()->height()));
    fake()->args.callbacks.onFullScreenToggle();
    EXPECT_TRUE(menu->isVisible());
    // Back from full screen, the content area starts after the menu inset again and loses both
    // insets from its width.
    EXPECT_EQ(home->contentArea()->geometry().width(), bodyWidth - HomeScreen::kMenuInset - HomeScreen::kRightInset);

    // The large layout: a view wider than 1400 and taller than 1000.
    const struct { QSize size; int tile; } sizes[] = {
        {QSize(1400, 1001), 45}, {QSize(1401, 1000), 45}, {QSize(1401, 1001), 50}, {QSize(1300, 800), 45}};
    for (const auto& s : sizes) {
        // Tags failures with width times 10000 plus height: 1401×1001 gives 14011001.
        SCOPED_TRACE(s.size.width() * 10000 + s.size.height());
        ui->app()->resize(s.size);
        qvtest::spin(20);
        EXPECT_EQ(menu->button(0)->tileSize(), s.tile);
        // Tile titles use size 20 in the large layout and 18 otherwise.
        EXPECT_EQ(menu->button(0)->titleLabel()->textStyle().size, s.tile == 50 ? 20 : 18);
        // In every layout the settings tile ends exactly kPadding above the bottom of the menu.
        EXPECT_EQ(menu->button(HomeMenuView::settings)->geometry().bottom() + 1,
                  menu->height() - HomeMenuView::kPadding);
    }
}

}  // namespace
