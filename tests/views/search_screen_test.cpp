// The search screen over recorded content states: what each entry shows for a text, the
// order, the keys over the rows, opening movies, series and channels (the PIN, items without
// a category, one page at a time), the index of a big catalogue built off the UI thread, and
// the channel hand-over through the real home screen to the real live TV screen.
#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "live_views_support.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_handle.h"
#include "repositories/content_repository.h"
#include "repositories/panel_address.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/back_btn.h"
#include "shared/widgets/order_by_btn.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/record_list_view.h"
#include "shared/widgets/search_view.h"
#include "support/loopback_server.h"
#include "support/test_support.h"
#include "support/ui_harness.h"
#include "views/channels/channels_screen.h"
#include "views/content_screen_registry.h"
#include "views/contents/content_detail_pages.h"
#include "views/contents/content_detail_screen.h"
#include "views/search/search_screen.h"
#include "views/widgets/home_menu_view.h"

#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>

using qvtest::UiHarness;

namespace {

class RecordedContentBloc : public ContentBloc {
public:
    void publish(ContentState state) { emitState(std::move(state)); }
};

ContentModelPtr record(const QString& id, const QString& title, const QString& category, const QString& added) {
    auto m = std::make_shared<ContentModel>();
    m->id = id;
    m->title = title;
    m->categoryId = category;
    m->added = added;
    m->rating = QStringLiteral("6.5");
    return m;
}

ChannelModelPtr channel(const QString& id, const QString& title, const QString& category) {
    auto c = std::make_shared<ChannelModel>();
    c->id = id;
    c->title = title;
    c->categoryId = category;
    return c;
}

QList<CategoryModelPtr> categories(std::initializer_list<std::pair<const char*, const char*>> list) {
    QList<CategoryModelPtr> out;
    for (const auto& [id, title] : list) out.append(std::make_shared<CategoryModel>(id, title));
    return out;
}

QStringList ids(const QList<ContentModelPtr>& items) {
    QStringList out;
    for (const ContentModelPtr& m : items) out.append(m->id);
    return out;
}

QStringList ids(const QList<ChannelModelPtr>& items) {
    QStringList out;
    for (const ChannelModelPtr& c : items) out.append(c->id);
    return out;
}

QString shotsFolder() {
    const QString folder = QStringLiteral(QV_BUILD_DATA_DIR "/../tests/search-shots");
    QDir().mkpath(folder);
    return folder;
}

class SearchScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        getIt().registerLazySingleton<ContentRepository>([] { return new ContentRepository; });
        getIt().registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });
        ASSERT_TRUE(qvtest::await(getIt().get<StorageRepository>().initDataStroage(QStringLiteral("7"))));
        globals().isM3uPlaylist = false;
        content = new RecordedContentBloc;
        episods = new EpisodsBloc;
        // Where the root provides them: the home entry's page and the pushed entry reach them.
        BlocProvider::provide<ContentBloc>(ui.navigator()->host(), content);
        BlocProvider::provide<EpisodsBloc>(ui.navigator()->host(), episods);
        page = ui.navigator()->push(new QWidget).page();
        new QVBoxLayout(page);
        page->layout()->setContentsMargins(20, 0, 20, 0);
        // The home screen's dark frame, for the pictures.
        QPalette dark = page->palette();
        dark.setColor(QPalette::Window, QColor(0x14, 0x1a, 0x26));
        page->setPalette(dark);
        page->setAutoFillBackground(true);
        ContentDetailPages::clear();
        for (ContentsType kind : {ContentsType::movie, ContentsType::series}) {
            ContentDetailPages::setFactory(kind, [this](const ContentDetailPages::Request& request) {
                opened.append(request.item->id);
                tags.append(request.transitionTag);
                auto* detail = new QWidget;
                detail->setFocusPolicy(Qt::StrongFocus);
                return detail;
            });
        }
    }
    void TearDown() override {
        ContentDetailPages::clear();
        while (ui.navigator()->depth() > 1) ui.navigator()->pop();
        UiHarness::flushDeletes();
        delete screen.data();
        delete content;
        delete episods;
    }

    // Channels 1-4, movies 1-6 (newest first by place), series 1-3.
    void publishSample() {
        ContentState s = content->state().copyWith(ContentProcessStatus::LOADED);
        s.channelCategories = categories({{"recent", "Recently Viewed"}, {"all", "ALL"}, {"favorites", "Favorites"},
                                          {"10", "News"}, {"11", "XXX Channels"}});
        s.channels = {channel("1", "Star News", "10"), channel("2", "BBC", "10"), channel("3", "Hot stars", "11"),
                      channel("4", "Orphan Star", "77")};
        s.movieCategories = categories({{"continue-watching", "Resume to Watch"}, {"all", "ALL"}, {"favorites", "Favorites"},
                                        {"20", "Action"}, {"21", "Adult Movies"}});
        s.movies = {record("1", "Star Wars", "20", "600"),   record("2", "Alien", "20", "500"), record("3", "stardust", "21", "400"),
                    record("4", "Heat", "20", "300"),        record("5", "Lone STAR", "99", "700"),
                    record("6", "Zulu Star", "20", "100")};
        s.seriesCategories = categories({{"recent", "Recently Viewed"}, {"all", "ALL"}, {"favorites", "Favorites"}, {"30", "Drama"}});
        s.series = {record("1", "Starman", "30", "50"), record("2", "Lost", "30", "70"), record("3", "Dark Star", "30", "60")};
        s.sortKeys = {ContentSortKeys::of(s.movies), ContentSortKeys::of(s.series)};
        content->publish(std::move(s));
    }

    SearchScreen* open(bool pushed = false, std::optional<QString> query = std::nullopt) {
        SearchScreen::Params params;
        params.isPushed = pushed;
        params.initialQuery = query;
        params.onChangeScreen = [this](QWidget* next) {
            handedOver.append(next);
            next->setParent(page);
        };
        screen = new SearchScreen(params);
        if (pushed) {
            route = ui.navigator()->push(screen);
        } else {
            page->layout()->addWidget(screen);
        }
        // The pointer away from the tiles: where an earlier test left it, it would hover one.
        QTest::mouseMove(ui.window(), QPoint(2, 2));
        screen->show();
        qvtest::spin(60);
        return screen;
    }

    void type(const QString& text) {
        QLineEdit* field = screen->searchView()->field();
        field->setFocus();
        QTest::keyClicks(field, text);
        qvtest::spin(5);
    }

    // A key as a user presses it: the tile a move selects has the focus before the next key.
    static void press(int key) {
        UiHarness::key(key);
        qvtest::spin(SearchScreen::kFocusDelayMs + 20);
    }

    // Emptied as a user does it, with the keyboard.
    void clearField() {
        QLineEdit* field = screen->searchView()->field();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        qvtest::spin(5);
    }

    void shot(const QString& name) { screen->window()->grab().save(shotsFolder() + u'/' + name + QStringLiteral(".png")); }

    UiHarness ui{QSize(1300, 800)};
    RecordedContentBloc* content = nullptr;
    EpisodsBloc* episods = nullptr;
    QWidget* page = nullptr;
    QPointer<SearchScreen> screen;
    PageHandle route;
    QStringList opened;
    QStringList tags;
    QList<QPointer<QWidget>> handedOver;
};

TEST_F(SearchScreenTest, TheHomeEntryShowsWhatTheTypedTextFindsAndNothingForAnEmptyText) {
    publishSample();
    open();
    EXPECT_TRUE(screen->searchView()->field()->hasFocus());
    for (ContentsType kind : {ContentsType::channel, ContentsType::movie, ContentsType::series})
        EXPECT_FALSE(screen->isSectionShown(kind)) << int(kind);
    shot("home-empty");

    type("sTaR");
    EXPECT_EQ(ids(screen->channelResults()), (QStringList{"1", "3", "4"}));  // catalogue order
    EXPECT_EQ(ids(screen->results(ContentsType::movie)), (QStringList{"5", "1", "3", "6"}));  // newest first
    EXPECT_EQ(ids(screen->results(ContentsType::series)), (QStringList{"3", "1"}));
    EXPECT_TRUE(screen->section(ContentsType::channel)->isVisible());
    shot("home-star");

    type("dust");
    EXPECT_TRUE(screen->channelResults().isEmpty());
    EXPECT_FALSE(screen->isSectionShown(ContentsType::channel));
    EXPECT_EQ(ids(screen->results(ContentsType::movie)), QStringList{"3"});
    EXPECT_FALSE(screen->isSectionShown(ContentsType::series));

    clearField();
    for (ContentsType kind : {ContentsType::channel, ContentsType::movie, ContentsType::series})
        EXPECT_FALSE(screen->isSectionShown(kind)) << int(kind);
}

TEST_F(SearchScreenTest, MarksRepaintTheResultsAndANewCatalogueIsSearchedAgain) {
    publishSample();
    open();
    type("star");
    int shown = 0;
    QObject::connect(screen.data(), &SearchScreen::resultsShown, [&] { ++shown; });
    // A favourite mark: the same records in new lists.
    ContentState marked = content->state().copyWith(ContentProcessStatus::LIKED);
    marked.movies = QList<ContentModelPtr>(marked.movies.cbegin(), marked.movies.cend());
    marked.movies[0]->liked = true;
    content->publish(marked);
    qvtest::spin(5);
    EXPECT_EQ(shown, 0);
    // A reload: other records, searched with the same text.
    ContentState reloaded = content->state().copyWith(ContentProcessStatus::LOADED);
    reloaded.movies = {record("9", "Starship", "20", "1")};
    reloaded.sortKeys.movies = ContentSortKeys::of(reloaded.movies);
    content->publish(reloaded);
    qvtest::spin(5);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ids(screen->results(ContentsType::movie)), QStringList{"9"});
}

TEST_F(SearchScreenTest, ThePushedEntryListsEverythingForAnEmptyTextAndShowsNoChannels) {
    publishSample();
    content->selectChannel(true, 3);
    content->selectChannel(false, 1);
    open(true, QString());
    ASSERT_TRUE(screen->backButton());
    EXPECT_EQ(ids(screen->results(ContentsType::movie)), (QStringList{"5", "1", "2", "3", "4", "6"}));
    EXPECT_EQ(ids(screen->results(ContentsType::series)), (QStringList{"2", "3", "1"}));
    EXPECT_FALSE(screen->isSectionShown(ContentsType::channel));
    shot("pushed-all");

    // A title that matches nothing: the headings over empty rows, still no channel row.
    type("Nothing Like It");
    EXPECT_TRUE(screen->section(ContentsType::movie)->isVisible());
    EXPECT_TRUE(screen->section(ContentsType::series)->isVisible());
    EXPECT_EQ(screen->row(ContentsType::movie)->count(), 0);
    EXPECT_FALSE(screen->section(ContentsType::channel)->isVisible());
    shot("pushed-no-match");

    // Back clears the live selection and closes the page.
    QTest::mouseClick(static_cast<QWidget*>(screen->backButton()), Qt::LeftButton);
    qvtest::spin(10);
    EXPECT_FALSE(route.isOpen());
    EXPECT_EQ(content->state().selectedChannelCategoryIndex, -1);
    EXPECT_EQ(content->state().selectedChannelIndex, -1);
}

TEST_F(SearchScreenTest, AnInitialQueryFromTheCastScreenIsSearchedAtOnce) {
    publishSample();
    open(true, QStringLiteral("STAR"));
    EXPECT_EQ(screen->searchView()->field()->text(), QStringLiteral("STAR"));
    EXPECT_EQ(ids(screen->results(ContentsType::movie)), (QStringList{"5", "1", "3", "6"}));
    EXPECT_TRUE(screen->channelResults().isEmpty());
}

TEST_F(SearchScreenTest, AnotherOrderResortsMoviesAndSeriesKeepsChannelsAndScrollsToTheTop) {
    publishSample();
    open();
    type("a");
    const QStringList channelsBefore = ids(screen->channelResults());
    QScrollBar* bar = screen->page()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    screen->orderButton()->choose(3);
    EXPECT_EQ(screen->orderIndex(), 3);
    EXPECT_EQ(ids(screen->results(ContentsType::movie)), (QStringList{"2", "4", "5", "1", "3", "6"}));
    EXPECT_EQ(ids(screen->results(ContentsType::series)), (QStringList{"3", "1"}));
    EXPECT_EQ(ids(screen->channelResults()), channelsBefore);
    ASSERT_TRUE(qvtest::waitUntil([&] { return bar->value() == 0; }, 2000));
}

TEST_F(SearchScreenTest, KeysMoveOverTheRowsAndLeaveTheFieldItsOwnKeys) {
    publishSample();
    open();
    type("star");
    QLineEdit* field = screen->searchView()->field();
    // Left and Right edit the text while the field has the focus.
    press(Qt::Key_Left);
    EXPECT_EQ(screen->selectedType(), ContentsType::none);
    EXPECT_EQ(field->cursorPosition(), 3);
    // Down enters the channel row; the tile takes the focus 50 ms later.
    press(Qt::Key_Down);
    EXPECT_EQ(screen->selectedType(), ContentsType::channel);
    EXPECT_EQ(screen->selectedIndex(), 0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->row(ContentsType::channel)->focusedRow() == 0; }, 2000));
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Right);  // past the last of three: stays
    EXPECT_EQ(screen->selectedIndex(), 2);
    EXPECT_EQ(screen->row(ContentsType::channel)->selectedRow(), 2);
    shot("keys-channel");
    press(Qt::Key_Down);
    EXPECT_EQ(screen->selectedType(), ContentsType::movie);
    EXPECT_EQ(screen->selectedIndex(), 0);
    EXPECT_EQ(screen->row(ContentsType::channel)->selectedRow(), -1);
    press(Qt::Key_Down);
    EXPECT_EQ(screen->selectedType(), ContentsType::series);
    press(Qt::Key_Down);  // the last row: stays
    EXPECT_EQ(screen->selectedType(), ContentsType::series);
    press(Qt::Key_Left);  // the first tile: stays
    EXPECT_EQ(screen->selectedIndex(), 0);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(screen->selectedType(), ContentsType::channel);
    press(Qt::Key_Up);
    EXPECT_EQ(screen->selectedType(), ContentsType::none);
    EXPECT_EQ(screen->selectedIndex(), -1);
    EXPECT_TRUE(field->hasFocus());

    // A text that finds no movie: Down from the channels skips the empty movie row.
    clearField();
    type("news");
    press(Qt::Key_Down);
    ASSERT_EQ(screen->selectedType(), ContentsType::channel);
    press(Qt::Key_Down);
    EXPECT_EQ(screen->selectedType(), ContentsType::channel);  // no movie or series row below
}

TEST_F(SearchScreenTest, OnThePushedPageNoKeyReachesTheHiddenChannelRow) {
    publishSample();
    open(true, QStringLiteral("star"));
    press(Qt::Key_Down);
    EXPECT_EQ(screen->selectedType(), ContentsType::movie);
    press(Qt::Key_Up);
    EXPECT_EQ(screen->selectedType(), ContentsType::none);
    press(Qt::Key_Return);
    qvtest::spin(20);
    EXPECT_TRUE(handedOver.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SearchScreenTest, EnterOpensTheSelectedMovieOnceAndAgainAfterItsPageClosed) {
    publishSample();
    open();
    type("star");
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Right);  // movie 1, "Star Wars"
    const int depth = ui.navigator()->depth();
    press(Qt::Key_Return);
    screen->handleKeyboard(Qt::Key_Return);  // a second Enter while the page opens
    qvtest::spin(20);
    EXPECT_EQ(opened, QStringList{"1"});
    EXPECT_EQ(tags, QStringList{"content-1"});
    EXPECT_EQ(ui.navigator()->depth(), depth + 1);
    EXPECT_FALSE(screen->isNavigationFree());
    ui.navigator()->pop();
    qvtest::spin(20);
    EXPECT_TRUE(screen->isNavigationFree());
    // A click opens the clicked tile.
    RecordListView* series = screen->row(ContentsType::series);
    QTest::mouseClick(series->viewport(), Qt::LeftButton, Qt::NoModifier, series->rowRect(1).center());
    qvtest::spin(20);
    EXPECT_EQ(opened, (QStringList{"1", "1"}));  // series 1 ("Starman") is second, newest first
    EXPECT_EQ(screen->selectedType(), ContentsType::series);
}

TEST_F(SearchScreenTest, AdultNamesAskForThePinAndItemsWithoutACategoryDoNotOpen) {
    publishSample();
    open();
    type("star");
    // "stardust" is in "Adult Movies": the PIN first; a wrong one opens nothing.
    screen->selectItem(ContentsType::movie, 2);
    screen->handleKeyboard(Qt::Key_Return);
    qvtest::spin(10);
    auto* prompt = ui.navigator()->topPage()->findChild<PinCodeWidget*>();
    ASSERT_TRUE(prompt);
    shot("pin");
    QTest::keyClicks(prompt->findChild<QLineEdit*>(), "1111");
    prompt->checkPin();
    qvtest::spin(10);
    EXPECT_TRUE(opened.isEmpty());
    prompt->findChild<QLineEdit*>()->clear();
    QTest::keyClicks(prompt->findChild<QLineEdit*>(), "8426");
    prompt->checkPin();
    qvtest::spin(20);
    EXPECT_EQ(opened, QStringList{"3"});
    ui.navigator()->pop();
    qvtest::spin(20);

    // "Lone STAR" names category 99, which the catalogue does not have: nothing at all.
    const int depth = ui.navigator()->depth();
    screen->selectItem(ContentsType::movie, 0);
    screen->handleKeyboard(Qt::Key_Return);
    qvtest::spin(20);
    EXPECT_EQ(ui.navigator()->depth(), depth);
    EXPECT_EQ(opened, QStringList{"3"});
    // Nor does a channel whose category is not loaded.
    screen->selectItem(ContentsType::channel, 2);  // "Orphan Star"
    screen->handleKeyboard(Qt::Key_Return);
    qvtest::spin(20);
    EXPECT_TRUE(handedOver.isEmpty());
    EXPECT_EQ(ui.navigator()->depth(), depth);
}

TEST_F(SearchScreenTest, AnM3uSeriesGetsItsEpisodesBeforeItsPage) {
    globals().isM3uPlaylist = true;
    publishSample();
    auto episode = std::make_shared<EpisodModel>();
    episode->id = QStringLiteral("e1");
    content->state().series[0]->episods = {episode};
    open();
    type("starman");
    screen->selectItem(ContentsType::series, 0);
    screen->handleKeyboard(Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty());  // 50 ms after the episodes
    ASSERT_TRUE(qvtest::waitUntil([&] { return !opened.isEmpty(); }, 2000));
    EXPECT_EQ(opened, QStringList{"1"});
    EXPECT_FALSE(episods->state().episods.isEmpty());
}

TEST_F(SearchScreenTest, ABigCatalogueIsIndexedOffTheUiThreadAndSearchedWhenReady) {
    ContentState s = content->state().copyWith(ContentProcessStatus::LOADED);
    s.channelCategories = categories({{"all", "ALL"}, {"10", "News"}});
    for (int i = 0; i < 30000; ++i) s.channels.append(channel(QString::number(i), QStringLiteral("Channel %1").arg(i), "10"));
    content->publish(s);
    // Every worker of the pool held until the screen is shown: a free worker on an idle core
    // could otherwise finish the index before the screen's first look at it. Nothing may paint
    // meanwhile (the raster engine fills on the same pool), so the event loop does not run.
    QSemaphore gate;
    const int workers = QThreadPool::globalInstance()->maxThreadCount();
    for (int i = 0; i < workers; ++i) QThreadPool::globalInstance()->start([&gate] { gate.acquire(); });
    {
        const auto freeWorkers = qScopeGuard([&] { gate.release(workers); });
        screen = new SearchScreen(SearchScreen::Params{});
        page->layout()->addWidget(screen);
        screen->show();
        // The index comes from a worker: not before the event loop ran again.
        EXPECT_FALSE(screen->isIndexReady());
        EXPECT_TRUE(screen->isVisible());
        // Typed before the index is there: searched as soon as it is.
        screen->onSearch(QStringLiteral("channel 2999"));
    }
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->isIndexReady(); }, 10000));
    qvtest::spin(5);
    EXPECT_EQ(ids(screen->channelResults()), (QStringList{"2999", "29990", "29991", "29992", "29993", "29994", "29995", "29996",
                                                         "29997", "29998", "29999"}));
    shot("big-channels");
}

// Where the records of a catalogue the screen no longer shows are freed: never on the UI
// thread, whether a load starts (the state holds no records then), a small catalogue replaces
// it (indexed at once) or a big one does (indexed on a worker).
TEST_F(SearchScreenTest, ACatalogueBeingReplacedIsFreedOffTheUiThread) {
    enum class Next { loading, small, big };
    for (Next next : {Next::loading, Next::small, Next::big}) {
        SCOPED_TRACE(int(next));
        std::atomic<int> freed = 0, freedOnUi = 0;
        QThread* const ui = QThread::currentThread();
        const auto note = [&, ui] {
            ++freed;
            if (QThread::currentThread() == ui) ++freedOnUi;
        };
        {
            ContentState s = content->state().copyWith(ContentProcessStatus::LOADED);
            s.channelCategories = categories({{"all", "ALL"}, {"10", "News"}});
            s.movieCategories = categories({{"all", "ALL"}, {"20", "Action"}});
            s.channels.clear();
            s.movies.clear();
            for (int i = 0; i < 3; ++i) {
                s.channels.append(std::shared_ptr<ChannelModel>(new ChannelModel(*channel(QString::number(i), "Star TV", "10")),
                                                                [note](ChannelModel* c) {
                                                                    note();
                                                                    delete c;
                                                                }));
                s.movies.append(std::shared_ptr<ContentModel>(new ContentModel(*record(QString::number(i), "Star", "20", "1")),
                                                              [note](ContentModel* m) {
                                                                  note();
                                                                  delete m;
                                                              }));
            }
            s.sortKeys = {ContentSortKeys::of(s.movies), ContentSortKeys::of(s.series)};
            content->publish(std::move(s));
        }
        open();
        type("star");
        ASSERT_EQ(screen->channelResults().size(), 3);
        ASSERT_EQ(screen->results(ContentsType::movie).size(), 3);

        ContentState s = content->state().copyWith(next == Next::loading ? ContentProcessStatus::LOADING : ContentProcessStatus::LOADED);
        s.channels.clear();
        s.movies.clear();
        s.sortKeys = {};
        const int channels = next == Next::big ? SearchIndex::kWorkerThreshold + 1 : next == Next::small ? 2 : 0;
        for (int i = 0; i < channels; ++i) s.channels.append(channel(QString::number(100 + i), "Star FM", "10"));
        content->publish(std::move(s));
        if (next != Next::loading) {
            ASSERT_TRUE(qvtest::waitUntil([&] { return screen->channelResults().size() == channels; }, 10000));
        }
        EXPECT_TRUE(screen->results(ContentsType::movie).isEmpty());
        ASSERT_TRUE(qvtest::waitUntil([&] { return freed == 6; }, 5000)) << freed;
        EXPECT_EQ(freedOnUi, 0);
        delete screen.data();
    }
}

// The channel hand-over through the real home screen and the real live TV screen (live test
// catalogue: News 10, Sports 11, Adult Night 12, Kids 13).
class SearchHandOverTest : public livetest::LiveViews {
protected:
    void prepareStore() override {
        StorageRepository& store = getIt().get<StorageRepository>();
        if (!storedOrder.isEmpty()) store.saveListData(QStringLiteral("category-order-channel"), storedOrder);
        if (!locked.isEmpty()) store.saveStringData(QStringLiteral("locked-channels"), locked);
        if (!sort.isEmpty()) store.saveCoreData(QStringLiteral("sort-channel-type"), sort);
    }
    void SetUp() override {
        LiveViews::SetUp();
        // The screens and callbacks the program itself registers.
        ContentScreenRegistry::registerAll();
        home = new HomeScreen;
        root()->navigator()->replaceAll(home);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
    }

    // The search screen of the home screen's Search entry with `text` typed in its field.
    SearchScreen* searchFor(const QString& text) {
        home->onClick(0);
        EXPECT_TRUE(qvtest::waitUntil([&] { return qobject_cast<SearchScreen*>(home->contentView()) != nullptr; }, 3000));
        auto* search = qobject_cast<SearchScreen*>(home->contentView());
        if (!search) return nullptr;
        qvtest::spin(60);
        QLineEdit* field = search->searchView()->field();
        field->setFocus();
        QTest::keyClicks(field, text);
        qvtest::spin(10);
        return search;
    }

    // Searches `text` from the home screen's Search entry, takes the first channel found and
    // opens it with Enter; the live screen the home screen shows then.
    ChannelsScreen* openFirstChannelFound(const QString& text) {
        const QPointer<SearchScreen> search = searchFor(text);
        if (!search) return nullptr;
        qvtest::UiHarness::key(Qt::Key_Down);
        EXPECT_EQ(search->selectedType(), ContentsType::channel);
        qvtest::UiHarness::key(Qt::Key_Return);
        const QPointer<ChannelsScreen> first = qobject_cast<ChannelsScreen*>(home->contentView());
        // A second Enter in a hurry opens no second live screen (the home screen may have
        // deleted the search screen already).
        if (search) search->handleKeyboard(Qt::Key_Return);
        qvtest::waitUntil([&] { return qobject_cast<ChannelsScreen*>(home->contentView()) != nullptr; }, 2000);
        auto* live = qobject_cast<ChannelsScreen*>(home->contentView());
        EXPECT_EQ(live, first.data());
        if (live) qvtest::waitUntil([&] { return live->currentChannel() != nullptr; }, 3000);
        return live;
    }

    void TearDown() override {
        LiveViews::TearDown();
        // What the registration set besides the home screen's factories.
        ChannelsScreen::setCatchUpPage({});
        ContentDetailScreen::setCastPageFactory({});
        ContentDetailPages::clear();
    }

    QStringList storedOrder;
    QString locked;
    QString sort;
};

TEST_F(SearchHandOverTest, AFoundChannelOpensPlayingInTheLiveScreen) {
    ChannelsScreen* live = openFirstChannelFound(QStringLiteral("cartoon"));
    ASSERT_TRUE(live);
    ASSERT_TRUE(live->currentChannel());
    EXPECT_EQ(live->currentChannel()->id, "6");
    EXPECT_EQ(live->currentCategory()->id, "13");
    EXPECT_EQ(live->selectedChannelIndex(), 0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !livetest::opened(*livePlayer(live)).isEmpty(); }, 3000));
    EXPECT_EQ(livetest::opened(*livePlayer(live)).last(), liveUrl(6));
    // Held in the content state, where the live screen keeps its selection.
    EXPECT_EQ(content()->state().selectedChannelCategoryIndex, live->selectedCategoryIndex());
    EXPECT_EQ(content()->state().selectedChannelIndex, 0);
}

// A result clicked plays in the live screen whatever the timing: with the catalogue there
// when the live screen comes, and with a load of the catalogue begun as it comes (the screen
// then gets its catalogue after its first layout), ten clicks each on a different result; and
// a channel handed to a live screen that plays already.
TEST_F(SearchHandOverTest, TheClickedChannelPlaysWhateverTheTiming) {
    for (const bool reloading : {false, true}) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            SCOPED_TRACE(testing::Message() << (reloading ? "catalogue loading" : "catalogue there") << ", click " << attempt);
            SearchScreen* search = searchFor(QStringLiteral("e"));
            ASSERT_TRUE(search);
            // Those that open at once: not "Late Show" of Adult Night nor "PORN Orphan" (the PIN
            // first), nor "Orphan Channel", whose category is not loaded.
            static const QSet<QString> opensAtOnce{"1", "2", "3", "6", "9"};
            QList<ChannelModelPtr> found;
            for (const ChannelModelPtr& c : search->channelResults())
                if (opensAtOnce.contains(c->id)) found.append(c);
            ASSERT_EQ(found.size(), opensAtOnce.size());
            const ChannelModelPtr clicked = found[attempt % found.size()];
            const int tile = int(search->channelResults().indexOf(clicked));
            RecordListView* row = search->row(ContentsType::channel);
            row->scrollToRow(tile);
            QTest::mouseClick(row->viewport(), Qt::LeftButton, Qt::NoModifier, row->rowRect(tile).center());
            if (reloading) content()->loadContents();
            ASSERT_TRUE(qvtest::waitUntil([&] { return qobject_cast<ChannelsScreen*>(home->contentView()) != nullptr; }, 3000));
            auto* live = qobject_cast<ChannelsScreen*>(home->contentView());
            ASSERT_TRUE(qvtest::waitUntil([&] {
                return live->currentChannel() && live->currentChannel()->id == clicked->id && !live->categories().isEmpty() &&
                       content()->state().status != ContentProcessStatus::LOADING;
            }, 5000));
            ASSERT_TRUE(qvtest::waitUntil([&] { return !livetest::opened(*livePlayer(live)).isEmpty(); }, 3000));
            qvtest::spin(50);
            EXPECT_EQ(live->currentChannel()->id, clicked->id);
            EXPECT_EQ(livetest::opened(*livePlayer(live)), QStringList{liveUrl(clicked->id.toInt())});
            EXPECT_EQ(live->currentCategory()->id, clicked->categoryId);
            EXPECT_EQ(live->channelList()->selectedRow(), rowOfChannel(*live, clicked->id.toInt()));
        }
    }
    // A hand-over reaching a live screen that has shown its catalogue and plays already.
    auto* live = qobject_cast<ChannelsScreen*>(home->contentView());
    ASSERT_TRUE(live);
    for (const QString id : {"1", "9", "3", "2", "6", "1", "3", "9", "6", "2"}) {
        SCOPED_TRACE(id.toStdString());
        const int before = int(livetest::opened(*livePlayer(live)).size());
        live->openChannel(id);
        ASSERT_TRUE(qvtest::waitUntil([&] { return live->currentChannel() && live->currentChannel()->id == id; }, 3000));
        qvtest::spin(20);
        EXPECT_EQ(livetest::opened(*livePlayer(live)).mid(before), QStringList{liveUrl(id.toInt())});
        EXPECT_EQ(live->channelList()->selectedRow(), rowOfChannel(*live, id.toInt()));
    }
}

// Full screen of a live screen reached from Search is the one the menu's gives: the menu goes
// while the channel fills the window and comes back with the lists.
TEST_F(SearchHandOverTest, TheHandedLiveScreensFullScreenHidesTheMenu) {
    ChannelsScreen* live = openFirstChannelFound(QStringLiteral("cartoon"));
    ASSERT_TRUE(live);
    ASSERT_TRUE(home->isMenuVisible());
    clickRow(live->channelList(), live->channelList()->selectedRow());
    ASSERT_TRUE(live->inFullScreen());
    EXPECT_FALSE(home->isMenuVisible());
    EXPECT_FALSE(home->menu()->isVisible());
    PlayerControlBar* bar = live->channelPlayer()->controlBar();
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Escape);
    qvtest::spin(40);
    EXPECT_FALSE(live->inFullScreen());
    EXPECT_TRUE(home->isMenuVisible());
    EXPECT_TRUE(home->menu()->isVisible());
}

class SearchHandOverOrderedTest : public SearchHandOverTest {
protected:
    void prepareStore() override {
        // Kids first, News hidden, channels A-Z. In the raw catalogue Sports is the fifth
        // category; the live screen shows it sixth, and the fifth row there is Adult Night.
        storedOrder = {"recent", "all", "favorites", "13", "12", "11", "10"};
        locked = QStringLiteral("10");
        sort = QStringLiteral("a-z");
        SearchHandOverTest::prepareStore();
    }
};

TEST_F(SearchHandOverOrderedTest, TheLiveScreenFindsTheChannelWithItsOwnOrderHiddenCategoriesAndSort) {
    ChannelsScreen* live = openFirstChannelFound(QStringLiteral("espn"));
    ASSERT_TRUE(live);
    ASSERT_TRUE(live->currentChannel());
    EXPECT_EQ(live->currentChannel()->id, "3");
    EXPECT_EQ(live->currentCategory()->id, "11");
    EXPECT_EQ(rowOfCategory(*live, "11"), live->selectedCategoryIndex());
    // Sports sorted A-Z: "ESPN" before "xxx Hot".
    EXPECT_EQ(titles(*live), (QStringList{"ESPN", "xxx Hot"}));
    EXPECT_EQ(live->selectedChannelIndex(), 0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !livetest::opened(*livePlayer(live)).isEmpty(); }, 3000));
    EXPECT_EQ(livetest::opened(*livePlayer(live)).last(), liveUrl(3));
}

// Channels of a live category hidden in the settings are not found: the live screen would
// not open them, so no PIN is asked for nothing and no tile opens nothing.
TEST_F(SearchHandOverTest, ChannelsOfHiddenCategoriesAreNotFound) {
    const struct {
        QStringList hidden;
        const char* text;
        QStringList found;
    } cases[] = {
        {{}, "late show", {"5"}},              // Adult Night, shown
        {{"12"}, "late show", {}},             // Adult Night, hidden
        {{"12"}, "o", {"4", "6", "7", "8"}},   // the rest is still found ("Late Show" is not)
        {{"10"}, "news", {}},                  // News, hidden
        {{"10", "12"}, "a", {"6", "7", "8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hidden.join(u',').toStdString() << " / " << c.text);
        getIt().get<StorageRepository>().saveListData(QStringLiteral("locked-channels"), c.hidden);
        SearchScreen* search = searchFor(QString::fromLatin1(c.text));
        ASSERT_TRUE(search);
        EXPECT_EQ(ids(search->channelResults()), c.found);
        EXPECT_EQ(search->isSectionShown(ContentsType::channel), !c.found.isEmpty());
        // Down and Enter open the first channel found, when there is one; nothing else.
        qvtest::UiHarness::key(Qt::Key_Down);
        qvtest::UiHarness::key(Qt::Key_Return);
        qvtest::spin(150);
        if (c.found.isEmpty()) {
            EXPECT_EQ(home->contentView(), search);
            EXPECT_EQ(root()->navigator()->depth(), 1);
        }
        while (root()->navigator()->depth() > 1) root()->navigator()->pop();  // a PIN prompt of one found
        qvtest::ViewsHarness::flushDeletes();
        home->onClick(1);
        qvtest::spin(200);
    }
}

TEST_F(SearchHandOverTest, AnAdultChannelAsksForThePinFirst) {
    home->onClick(0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return qobject_cast<SearchScreen*>(home->contentView()) != nullptr; }, 3000));
    auto* search = qobject_cast<SearchScreen*>(home->contentView());
    qvtest::spin(60);
    search->onSearch(QStringLiteral("late show"));  // in "Adult Night"
    search->selectItem(ContentsType::channel, 0);
    search->handleKeyboard(Qt::Key_Return);
    qvtest::spin(20);
    auto* prompt = root()->navigator()->topPage()->findChild<PinCodeWidget*>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(home->contentView(), search);
    QTest::keyClicks(prompt->findChild<QLineEdit*>(), "8426");
    prompt->checkPin();
    ASSERT_TRUE(qvtest::waitUntil([&] { return qobject_cast<ChannelsScreen*>(home->contentView()) != nullptr; }, 3000));
    auto* live = qobject_cast<ChannelsScreen*>(home->contentView());
    ASSERT_TRUE(qvtest::waitUntil([&] { return live->currentChannel() && live->currentChannel()->id == "5"; }, 3000));
}

}  // namespace
