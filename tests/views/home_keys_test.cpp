// The keys of the screens in the home screen's content area after the pointer was used in the
// home screen's own frame: a click on a menu tile, on the entry already shown or on the menu's
// empty background, and the dialogs such a click opens, must leave the keys with the content
// screen that had them. A page a click there opens takes them, and gives them back.
#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "blocs/content/content_sort_keys.h"
#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/ui/navigator.h"
#include "shared/widgets/icon_btn.h"
#include "shared/widgets/search_view.h"
#include "support/test_support.h"
#include "shared/widgets/record_list_view.h"
#include "views/contents/content_detail_pages.h"
#include "views/contents/content_detail_screen.h"
#include "views/home_screen.h"
#include "views/playlist/playlist_screen.h"
#include "views/search/search_screen.h"
#include "views/setting/setting_screen.h"
#include "views/widgets/account_info_view.h"
#include "views/widgets/home_menu_btn.h"
#include "views/widgets/home_menu_view.h"
#include "views_harness.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using qvtest::ViewsHarness;

namespace {

// Turns the protected emitState into a public publish, so the test can put a finished catalogue
// straight into the bloc without any loading of its own.
class RecordedContentBloc : public ContentBloc {
public:
    void publish(ContentState state) { emitState(std::move(state)); }
};

// What the pointer does in the home screen's frame between two runs of keys.
enum class Disturbance { accountThenEscape, shownEntry, menuBackground };

// Puts a single HomeScreen on the harness's navigator, with real settings, playlist and search
// screens as the factories for those kinds, so key handling is checked on working screens rather
// than fakes.
class HomeKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui = std::make_unique<ViewsHarness>();
        // The factories are set before the HomeScreen is made, so every content screen it builds
        // from then on comes from them.
        HomeContentScreens::setFactory(HomeContentScreens::Kind::settings,
                                       [](const HomeContentScreens::Args&) { return new SettingScreen; });
        HomeContentScreens::setFactory(HomeContentScreens::Kind::playlists,
                                       [](const HomeContentScreens::Args&) { return new PlaylistScreen; });
        // The search screen gets the home screen's onChangeScreen callback, so a page it hands
        // over reaches the content area.
        HomeContentScreens::setFactory(HomeContentScreens::Kind::search, [](const HomeContentScreens::Args& args) {
            SearchScreen::Params params;
            params.onChangeScreen = args.callbacks.onChangeScreen;
            return new SearchScreen(params);
        });
        home = new HomeScreen;
        ui->navigator()->replaceAll(home);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ui->app()));
        // The search screen finds its catalogue here, nearer than the root's.
        content = new RecordedContentBloc;
        // The fixture keeps ownership of this bloc and deletes it in TearDown, after the harness.
        BlocProvider::provide<ContentBloc>(home->contentArea(), content);
        publishCatalogue();
        PlayListModel a, b;
        a.id = QStringLiteral("1");
        a.title = QStringLiteral("First");
        b.id = QStringLiteral("2");
        b.title = QStringLiteral("Second");
        // With two playlists the playlist screen has tiles at 0 and 1, which puts its add tile at
        // index 2.
        ui->app()->playListBloc().updatePlayLists({a, b});
        // The pointer leaves the window and pending events run before any test clicks or types.
        pointerAway();
        qvtest::spin(20);
    }
    void TearDown() override {
        // The harness and the widgets in it go before the bloc they were given.
        pointerAway();
        ui.reset();
        delete content;
    }

    void publishCatalogue() {
        // Starts from the bloc's current state marked LOADED; the lists below replace the ones it
        // had.
        ContentState s = content->state().copyWith(ContentProcessStatus::LOADED);
        auto channel = [](const char* id, const char* title) {
            auto c = std::make_shared<ChannelModel>();
            c->id = QString::fromLatin1(id);
            c->title = QString::fromLatin1(title);
            c->categoryId = QStringLiteral("10");
            return c;
        };
        auto movie = [](const char* id, const char* title) {
            auto m = std::make_shared<ContentModel>();
            m->id = QString::fromLatin1(id);
            m->title = QString::fromLatin1(title);
            m->categoryId = QStringLiteral("20");
            return m;
        };
        s.channelCategories = {std::make_shared<CategoryModel>(QStringLiteral("10"), QStringLiteral("News"))};
        // Every channel and movie title starts with "Star", so typing "star" finds two channels
        // and two movies.
        s.channels = {channel("1", "Star News"), channel("2", "Star Sport")};
        s.movieCategories = {std::make_shared<CategoryModel>(QStringLiteral("20"), QStringLiteral("Action"))};
        s.movies = {movie("1", "Star Wars"), movie("2", "Starship")};
        // Series stay empty here, so their sort keys come from an empty list.
        s.sortKeys = {ContentSortKeys::of(s.movies), ContentSortKeys::of(s.series)};
        content->publish(std::move(s));
    }

    // Outside the window: a pointer resting on an entry would select it.
    void pointerAway() {
        // Does nothing once the harness is gone.
        if (ui) QTest::mouseMove(ui->app(), QPoint(-20, -20));
    }

    // A real click on the entry's tile; the screen comes 50 ms later.
    void clickEntry(int entry) {
        HomeMenuBtn* tile = home->menu()->button(entry);
        // Clicks the middle of the square tile: with a tile size of 45 that is (22, 22).
        QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(tile->tileSize() / 2, tile->tileSize() / 2));
        pointerAway();
        // The click pause plus a 30 ms margin, so the new screen is in place before the caller
        // asks for contentView.
        qvtest::spin(HomeScreen::kClickPauseMs + 30);
    }

    // Every disturbance ends with a wait longer than the settings screen's focus delay, so any
    // delayed focus hand-back has run before the next key.
    void disturb(Disturbance d, int shownEntry) {
        switch (d) {
        case Disturbance::accountThenEscape:
            clickEntry(HomeMenuView::account);
            // Account opens its dialog on top; Escape must close it and leave the home screen on
            // top again.
            ASSERT_NE(ui->topAs<AccountInfoView>(), nullptr);
            ViewsHarness::key(Qt::Key_Escape);
            ASSERT_EQ(ui->top(), home.data());
            break;
        case Disturbance::shownEntry: clickEntry(shownEntry); break;
        case Disturbance::menuBackground: {
            // The flexible gap between the entry column and Account.
            HomeMenuView* menu = home->menu();
            const QRect reload = menu->button(HomeMenuView::reload)->geometry();
            const QRect account = menu->button(HomeMenuView::account)->geometry();
            // Halfway down the gap, in Reload's column: with Reload's bottom at 300 and Account's
            // top at 500 the point is at y 400.
            const QPoint gap(reload.center().x(), (reload.bottom() + account.top()) / 2);
            // Nothing may sit there, so the click lands on the menu's own background.
            ASSERT_EQ(menu->childAt(gap), nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, gap);
            pointerAway();
            break;
        }
        }
        qvtest::spin(SettingScreen::kFocusDelayMs + 30);
    }

    // Each key is followed by the same wait as a disturbance, so delayed focus changes have
    // settled before the next check.
    static void press(int key) {
        ViewsHarness::key(key);
        qvtest::spin(SettingScreen::kFocusDelayMs + 30);
    }

    std::unique_ptr<ViewsHarness> ui;
    // A QPointer, so it reads null if the navigator deletes the home screen.
    QPointer<HomeScreen> home;
    RecordedContentBloc* content = nullptr;
};

const Disturbance kDisturbances[] = {Disturbance::accountThenEscape, Disturbance::shownEntry,
                                     Disturbance::menuBackground};

TEST_F(HomeKeysTest, SettingsEntriesKeepTheKeysAfterClicksInTheMenu) {
    for (Disturbance d : kDisturbances) {
        // The disturbance's number goes into each failure message.
        SCOPED_TRACE(static_cast<int>(d));
        clickEntry(HomeMenuView::settings);
        auto* screen = qobject_cast<SettingScreen*>(home->contentView());
        ASSERT_NE(screen, nullptr);
        // The first settings entry takes the focus only after a delay.
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->entry(0)->hasFocus(); }));
        press(Qt::Key_Down);
        ASSERT_EQ(screen->selectedEntry(), 1);
        disturb(d, HomeMenuView::settings);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        // Two more Downs from entry 1 reach entry 3 only if the keys still go to the settings
        // screen after the disturbance.
        EXPECT_EQ(screen->selectedEntry(), 3);
        EXPECT_TRUE(screen->entry(3)->hasFocus());
        // Off to another screen, so the next round starts afresh.
        clickEntry(HomeMenuView::home);
    }
}

TEST_F(HomeKeysTest, PlaylistTilesKeepTheKeysAfterClicksInTheMenu) {
    for (Disturbance d : kDisturbances) {
        SCOPED_TRACE(static_cast<int>(d));
        clickEntry(HomeMenuView::playlist);
        auto* screen = qobject_cast<PlaylistScreen*>(home->contentView());
        ASSERT_NE(screen, nullptr);
        // With nothing selected yet, the first Right selects tile 0.
        press(Qt::Key_Right);
        ASSERT_EQ(screen->selectedIndex(), 0);
        disturb(d, HomeMenuView::playlist);
        press(Qt::Key_Right);
        EXPECT_EQ(screen->selectedIndex(), 1);
        // Tab moves on from the second playlist to the add tile.
        press(Qt::Key_Tab);
        EXPECT_EQ(screen->selectedIndex(), 2);  // the add tile
        clickEntry(HomeMenuView::home);
    }
}

TEST_F(HomeKeysTest, SearchFieldAndRowsKeepTheKeysAfterClicksInTheMenu) {
    for (Disturbance d : kDisturbances) {
        SCOPED_TRACE(static_cast<int>(d));
        clickEntry(HomeMenuView::search);
        auto* screen = qobject_cast<SearchScreen*>(home->contentView());
        ASSERT_NE(screen, nullptr);
        QLineEdit* field = screen->searchView()->field();
        // The search field takes the focus when the search screen is shown; a disturbance must not
        // move it away.
        ASSERT_TRUE(qvtest::waitUntil([&] { return field->hasFocus(); }));
        disturb(d, HomeMenuView::search);
        // Typed and moved as a user does, at whatever holds the focus.
        for (const char c : QByteArrayLiteral("star")) press(Qt::Key_A + (c - 'a'));
        EXPECT_EQ(field->text(), QStringLiteral("star"));
        press(Qt::Key_Down);
        // The first Down from the field goes to the channel row, the second to the movie row.
        EXPECT_EQ(screen->selectedType(), ContentsType::channel);
        press(Qt::Key_Right);
        // Right moves within the channel row, to the second channel.
        EXPECT_EQ(screen->selectedIndex(), 1);
        press(Qt::Key_Down);
        EXPECT_EQ(screen->selectedType(), ContentsType::movie);
        clickEntry(HomeMenuView::home);
    }
}

TEST_F(HomeKeysTest, AMovieOpenedFromSearchByAClickTakesTheKeysAndEscapeGoesBack) {
    ContentDetailPages::setFactory(ContentsType::movie, &ContentDetailScreen::make);
    clickEntry(HomeMenuView::search);
    auto* screen = qobject_cast<SearchScreen*>(home->contentView());
    ASSERT_NE(screen, nullptr);
    QLineEdit* field = screen->searchView()->field();
    ASSERT_TRUE(qvtest::waitUntil([&] { return field->hasFocus(); }));
    // Key_A plus the letter's offset gives the letter's key code: 's' is 18 after 'a', so Key_S.
    for (const char c : QByteArrayLiteral("star")) press(Qt::Key_A + (c - 'a'));
    RecordView* movies = screen->row(ContentsType::movie);
    // The search fills its rows asynchronously; both Star movies must be there before the click.
    ASSERT_TRUE(qvtest::waitUntil([&] { return movies->count() == 2; }));
    // The click selects the tile (its focus would come 50 ms later) and opens the page at once.
    QTest::mouseClick(movies->viewport(), Qt::LeftButton, Qt::NoModifier, movies->rowRect(0).center());
    pointerAway();
    auto* detail = ui->topAs<ContentDetailScreen>();
    ASSERT_NE(detail, nullptr);
    // Longer than the tile's delayed focus, so the check below also shows that the late focus did
    // not go back to the tile behind the page.
    qvtest::spin(150);
    EXPECT_TRUE(detail->isAncestorOf(QApplication::focusWidget()) || detail->hasFocus());
    ViewsHarness::key(Qt::Key_Escape);
    // Runs the deferred deletion of the closed page before the top is checked.
    ViewsHarness::flushDeletes();
    EXPECT_EQ(ui->top(), home.data());
    // Escape in the page closed only the page and did not reach the home screen's exit question.
    EXPECT_FALSE(home->isExitAsked());
    EXPECT_TRUE(screen->isAncestorOf(QApplication::focusWidget()));
    ContentDetailPages::clear();
}

}  // namespace
