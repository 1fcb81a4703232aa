// The movie and series catalogue screen over recorded content states, with the panel's
// details answered by a loopback server: what it shows, which details it fetches and when,
// replies that come too late, opening an item once, the PIN, drag reordering, the other kind.
#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_guard.h"
#include "recorded_content.h"
#include "repositories/content_repository.h"
#include "repositories/panel_address.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/widgets/category_list.h"
#include "shared/widgets/content_item.h"
#include "shared/widgets/lock_input_widget.h"
#include "shared/widgets/marquee_text.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/order_by_btn.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/record_grid_view.h"
#include "support/loopback_server.h"
#include "support/test_support.h"
#include "support/ui_harness.h"
#include "views/contents/content_detail_pages.h"
#include "views/contents/content_screen.h"
#include "views/contents/widgets/content_detail_panel.h"

#include <QCursor>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>

using qvtest::UiHarness;

// The panel's texts by name in failure messages.
void PrintTo(const ContentDetailTexts& t, std::ostream* os) {
    *os << QStringList{t.plot, t.year, t.duration, t.languageCount, t.rating, t.genre, t.codec}.join(u'|').toStdString();
}

namespace {

using contenttest::ContentSearchFields;
using contenttest::RecordedContentBloc;

ContentModelPtr record(const QString& id, const QString& title, const QString& category, const QString& added) {
    ContentModelPtr m = contenttest::record(id, title, category, added);
    m->icon = QStringLiteral("http://127.0.0.1:9/poster/%1.png").arg(id);
    m->rating = "6.5";
    return m;
}

QList<CategoryModelPtr> movieCategories() {
    return {std::make_shared<CategoryModel>("continue-watching", "Resume to Watch"), std::make_shared<CategoryModel>("all", "ALL"),
            std::make_shared<CategoryModel>("favorites", "Favorites"),           std::make_shared<CategoryModel>("10", "Action"),
            std::make_shared<CategoryModel>("20", "Drama"),                      std::make_shared<CategoryModel>("30", "Adult Movies")};
}

// Twelve movies, newest first by their place: movie 1 is the newest.
QList<ContentModelPtr> someMovies() {
    QList<ContentModelPtr> out;
    const QStringList titles{"Heat",  "Alien", "Brazil",  "Cars",   "Drive",   "Fargo",
                             "Gandhi", "Hugo", "Inferno", "Jaws", "XXX Night", "Zodiac"};
    for (int i = 0; i < titles.size(); ++i)
        out.append(record(QString::number(i + 1), titles[i], i == 10 ? "10" : (i % 2 ? "20" : "10"), QString::number(1700000100 - i)));
    return out;
}

class ContentScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        getIt().registerLazySingleton<ContentRepository>([] { return new ContentRepository; });
        getIt().registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });
        ASSERT_TRUE(qvtest::await(storage().initDataStroage(QStringLiteral("7"))));
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(server.base(), "u", "p");
        server.route("GET", "/player_api.php", [this](const LoopbackServer::Hit& hit) {
            const QUrlQuery query(QString::fromUtf8(hit.query));
            const QString id = query.queryItemValue(query.hasQueryItem("vod_id") ? "vod_id" : "series_id", QUrl::FullyDecoded);
            requested.append(id);
            LoopbackServer::Reply reply;
            reply.delayMs = delays.value(id, 0);
            reply.body = bodies.value(id, QStringLiteral(R"({"info":{"plot":"Plot of %1","releasedate":"2001-01-01","duration":"01:45:00","genre":"Drama"}})")
                                              .arg(id)
                                              .toUtf8());
            if (failing.contains(id)) {
                reply.status = 500;
                reply.body = "{}";
            }
            return reply;
        });
        content = new RecordedContentBloc;
        episods = new EpisodsBloc;
        page = ui.navigator()->push(new QWidget).page();
        new QVBoxLayout(page);
        page->layout()->setContentsMargins(0, 0, 0, 0);
        BlocProvider::provide<ContentBloc>(page, content);
        BlocProvider::provide<EpisodsBloc>(page, episods);
        ContentDetailPages::clear();
        searchFields = std::make_unique<ContentSearchFields>(content);
    }
    void TearDown() override {
        searchFields.reset();
        ContentDetailPages::clear();
        delete screen.data();
        delete content;
        delete episods;
    }

    static StorageRepository& storage() { return getIt().get<StorageRepository>(); }

    void publish(QList<ContentModelPtr> movies, QList<CategoryModelPtr> categories = movieCategories(),
                 QList<ContentModelPtr> series = {}, QList<CategoryModelPtr> seriesCategories = {}, QString search = {},
                 QString categorySearch = {}) {
        ContentState s = content->state().copyWith(ContentProcessStatus::LOADED);
        s.movies = std::move(movies);
        s.movieCategories = std::move(categories);
        s.series = std::move(series);
        s.seriesCategories = std::move(seriesCategories);
        s.searchTitle = std::move(search);
        s.secondSearchTitle = std::move(categorySearch);
        s.counts = CatalogueCounts::of(s.movies, s.series, s.channels);
        s.sortKeys = {ContentSortKeys::of(s.movies), ContentSortKeys::of(s.series)};
        content->publish(std::move(s));
    }

    ContentScreen* open(ContentsType kind = ContentsType::movie) {
        screen = new ContentScreen(kind, [this](const QString& url) { covers.append(url); });
        page->layout()->addWidget(screen);
        screen->show();
        qvtest::spin(30);
        return screen;
    }
    // The first item's details are in and the panel above the grid is laid out, so the tiles
    // stay where the pointer is sent.
    void settled() {
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->detailTexts().plot == "Plot of " + screen->itemAt(0)->id; }));
        qvtest::spin(20);
    }

    QStringList shownIds() const {
        QStringList ids;
        for (int i = 0; i < screen->itemCount(); ++i) ids.append(screen->itemAt(i)->id);
        return ids;
    }
    // The screen as drawn now, over a dark page as the home screen's background shows behind
    // it; saved in QV_GRAB_DIR when that is set.
    QImage grab(const char* name) const {
        QImage image(screen->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0x2A, 0x12, 0x3A));
        screen->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QString dir = qEnvironmentVariable("QV_GRAB_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            image.save(dir + "/" + name + ".png");
        }
        return image;
    }
    QStringList categoryIds() const {
        QStringList ids;
        for (const auto& c : screen->shownCategories()) ids.append(c->id);
        return ids;
    }
    void hover(int tile) {
        RecordGridView* grid = screen->contentsView();
        QTest::mouseMove(grid->viewport(), grid->rowRect(tile).center());
    }
    void clickTile(int tile) {
        RecordGridView* grid = screen->contentsView();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->rowRect(tile).center());
    }

    UiHarness ui{QSize(1300, 800)};
    LoopbackServer server;
    QStringList requested;
    QHash<QString, int> delays;
    QHash<QString, QByteArray> bodies;  // details replies other than the usual one, by id
    QSet<QString> failing;
    RecordedContentBloc* content = nullptr;
    EpisodsBloc* episods = nullptr;
    std::unique_ptr<ContentSearchFields> searchFields;
    QWidget* page = nullptr;
    QPointer<ContentScreen> screen;
    QStringList covers;
};

TEST_F(ContentScreenTest, ShowsTheCategoriesTheGridAndTheFirstItemWithItsDetails) {
    ContentState loading = content->state().copyWith(ContentProcessStatus::LOADING);
    content->publish(loading);
    open();
    EXPECT_TRUE(screen->isLoadingShown());

    publish(someMovies());
    EXPECT_FALSE(screen->isLoadingShown());
    EXPECT_EQ(categoryIds(), QStringList({"continue-watching", "all", "favorites", "10", "20", "30"}));
    EXPECT_EQ(screen->selectedCategoryIndex(), 1);
    EXPECT_EQ(screen->categoriesView()->selectedRow(), 1);
    EXPECT_EQ(screen->itemCount(), 12);
    EXPECT_EQ(screen->contentsView()->columns(), 5);
    // The first item at once: its title, its cover on the home background, its details.
    EXPECT_EQ(screen->selectedItemIndex(), 0);
    EXPECT_EQ(screen->contentsView()->selectedRow(), 0);
    EXPECT_EQ(covers, QStringList({"http://127.0.0.1:9/poster/1.png"}));
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->detailTexts().plot == "Plot of 1"; }));
    EXPECT_EQ(requested, QStringList({"1"}));
    EXPECT_EQ(screen->panelTitle(), "Heat");
    EXPECT_TRUE(screen->detailPanel()->isVisible());
    EXPECT_EQ(screen->detailPanel()->firstLine(), QStringList({"2001", ".", "1hr 45min", ".", "1 Language"}));
    EXPECT_EQ(screen->titleView()->text(), "Heat");
    EXPECT_EQ(screen->orderButton()->currentText(), "Order by number");
}

TEST_F(ContentScreenTest, OnlyTheTileWhereThePointerRestsFetchesItsDetails) {
    publish(someMovies());
    open();
    settled();
    ASSERT_EQ(requested.size(), 1);
    covers.clear();
    hover(3);
    EXPECT_EQ(screen->selectedItemIndex(), 3);
    EXPECT_EQ(screen->panelTitle(), "Cars");
    EXPECT_TRUE(screen->detailTexts().plot.isEmpty());  // until its own details arrive
    hover(4);
    EXPECT_EQ(screen->panelTitle(), "Drive");
    EXPECT_EQ(covers, QStringList({"http://127.0.0.1:9/poster/4.png", "http://127.0.0.1:9/poster/5.png"}));
    qvtest::spin(ContentScreen::kDetailsDelayMs / 2);
    EXPECT_EQ(requested, QStringList({"1"}));  // not before 400 ms
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->detailTexts().plot == "Plot of 5"; }));
    qvtest::spin(ContentScreen::kDetailsDelayMs);
    EXPECT_EQ(requested, QStringList({"1", "5"}));
}

TEST_F(ContentScreenTest, ADetailsReplyIsShownOnlyWhileItsItemIsSelected) {
    publish(someMovies());
    open();
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->detailTexts().plot == "Plot of 1"; }));
    delays.insert("3", 900);
    screen->selectContent(2);  // movie 3, answered late
    ASSERT_TRUE(qvtest::waitUntil([&] { return requested.contains("3"); }));
    screen->selectContent(5);  // movie 6, answered at once
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->detailTexts().plot == "Plot of 6"; }));
    // Movie 3's reply arrives after movie 6 was shown: it is dropped.
    qvtest::spin(1100);
    EXPECT_EQ(screen->detailTexts().plot, "Plot of 6");
    EXPECT_EQ(screen->panelTitle(), "Fargo");

    // Back on the late item: its new reply counts, the earlier one for it never did.
    delays.insert("3", 0);
    screen->selectContent(2);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->detailTexts().plot == "Plot of 3"; }));
}

TEST_F(ContentScreenTest, AClosedScreenDropsItsRepliesAndTimers) {
    publish(someMovies());
    open();
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->detailTexts().plot == "Plot of 1"; }));
    delays.insert("3", 600);
    screen->selectContent(2);
    ASSERT_TRUE(qvtest::waitUntil([&] { return requested.contains("3"); }));
    screen->selectContent(7);  // its 400 ms wait is running when the screen closes
    // The home screen takes a screen out of its content area like this: closed now, deleted
    // on the next turn.
    PageGuard::closeAll(screen);
    screen->deleteLater();
    qvtest::spin(1000);
    EXPECT_FALSE(screen);
    EXPECT_FALSE(requested.contains("8"));
}

TEST_F(ContentScreenTest, AClickOpensOnePageUntilItCloses) {
    QList<ContentDetailPages::Request> opened;
    ContentDetailPages::setFactory(ContentsType::movie, [&](const ContentDetailPages::Request& r) {
        opened.append(r);
        return new QWidget;
    });
    publish(someMovies());
    open();
    const int depth = ui.navigator()->depth();
    clickTile(2);
    clickTile(2);
    screen->onClickContent(4);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(ui.navigator()->depth(), depth + 1);
    EXPECT_EQ(opened[0].item->id, "3");
    EXPECT_EQ(opened[0].kind, ContentsType::movie);
    EXPECT_EQ(opened[0].transitionTag, "content-3");
    EXPECT_FALSE(opened[0].posterOnScreen.isEmpty());
    EXPECT_FALSE(screen->isNavigationFree());

    ui.navigator()->pop();
    qvtest::spin(10);
    EXPECT_TRUE(screen->isNavigationFree());
    clickTile(3);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].item->id, "4");
}

TEST_F(ContentScreenTest, AnAdultItemAsksForThePinUnlessItsCategoryDid) {
    QStringList opened;
    ContentDetailPages::setFactory(ContentsType::movie, [&](const ContentDetailPages::Request& r) {
        opened.append(r.item->id);
        return new QWidget;
    });
    QList<ContentModelPtr> movies = someMovies();
    movies.append(record("13", "xxx Party", "30", "1"));
    publish(movies);
    open();
    // "XXX Night" (movie 11) in "all": the PIN first.
    const int at = shownIds().indexOf("11");
    ASSERT_GE(at, 0);
    const int depth = ui.navigator()->depth();
    screen->onClickContent(at);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(ui.navigator()->depth(), depth + 1);
    auto* prompt = ui.navigator()->topPage()->findChild<PinCodeWidget*>();
    ASSERT_TRUE(prompt);
    QTest::keyClicks(prompt->findChild<QLineEdit*>(), "8426");
    prompt->checkPin();
    qvtest::spin(10);
    EXPECT_EQ(opened, QStringList({"11"}));
    ui.navigator()->pop();
    qvtest::spin(10);

    // In "Adult Movies" the category asked when it was chosen: its items open directly.
    screen->selectCategory(5);
    EXPECT_EQ(shownIds(), QStringList({"13"}));
    screen->onClickContent(0);
    EXPECT_EQ(opened, QStringList({"11", "13"}));
}

TEST_F(ContentScreenTest, TheSortButtonOrdersTheGridFromItsTop) {
    publish(someMovies());
    open();
    EXPECT_EQ(shownIds().mid(0, 3), QStringList({"1", "2", "3"}));  // newest added first
    screen->contentsView()->scrollToRow(10);
    screen->orderButton()->choose(3);
    EXPECT_EQ(screen->sortIndex(), 3);
    EXPECT_EQ(screen->orderButton()->currentText(), "Order by A-Z");
    EXPECT_EQ(shownIds(), QStringList({"2", "3", "4", "5", "6", "7", "1", "8", "9", "10", "11", "12"}));
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->contentsView()->scrollOffset() == 0; }, 2000));
    screen->orderButton()->choose(4);
    EXPECT_EQ(shownIds().first(), "12");
}

// The frame and the panel describe one item after the grid got another list: the hovered
// "Cars" where the new order or the item search put it, or, once the search leaves it out,
// the first item shown with its own details.
TEST_F(ContentScreenTest, TheSelectionFollowsItsItemIntoAnotherOrderOrASearch) {
    struct Case {
        const char* name;
        int order;           // a sort position chosen in the menu, or -1
        const char* search;  // typed into the item search, or null
        const char* selected;
    };
    for (const Case& c : {Case{"A-Z", 3, nullptr, "4"}, Case{"a search that keeps it", -1, "ar", "4"},
                          Case{"a search that leaves it out", -1, "far", "6"}}) {
        SCOPED_TRACE(c.name);
        publish(someMovies());
        open();
        settled();
        hover(3);
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->detailTexts().plot == "Plot of 4"; }));
        ASSERT_EQ(screen->panelTitle(), "Cars");
        if (c.order >= 0) {
            OrderByBtn* button = screen->orderButton();
            QTest::mouseMove(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QListView* menu = button->menuList();
            ASSERT_TRUE(menu);
            QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualRect(menu->model()->index(c.order, 0)).center());
            ASSERT_EQ(screen->sortIndex(), c.order);
        } else {
            QLineEdit* field = screen->itemSearch()->field();
            QTest::mouseMove(field);
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClicks(field, c.search, Qt::NoModifier, 40);
            ASSERT_TRUE(qvtest::waitUntil([&] { return content->state().searchTitle == c.search; }));
            qvtest::spin(10);
        }
        const int row = screen->contentsView()->selectedRow();
        EXPECT_EQ(row, screen->selectedItemIndex());
        ASSERT_TRUE(screen->itemAt(row)) << row << " of " << screen->itemCount();
        EXPECT_EQ(screen->itemAt(row)->id, c.selected);
        EXPECT_EQ(screen->panelTitle(), screen->itemAt(row)->title);
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->detailTexts().plot == QStringLiteral("Plot of ") + c.selected; }));
        EXPECT_EQ(screen->titleView()->text(), screen->itemAt(row)->title);
        delete screen.data();
    }
}

TEST_F(ContentScreenTest, SearchesRebuildAndMarksOnlyRepaint) {
    const QList<ContentModelPtr> movies = someMovies();
    publish(movies);
    open();
    settled();
    hover(6);
    ASSERT_EQ(screen->selectedItemIndex(), 6);
    // A favourite marked elsewhere: the same lists, the same selection.
    movies[6]->liked = true;
    ContentState marked = content->state().copyWith(ContentProcessStatus::LIKED);
    content->publish(marked);
    EXPECT_EQ(screen->selectedItemIndex(), 6);
    EXPECT_EQ(screen->itemCount(), 12);

    publish(movies, movieCategories(), {}, {}, "IN");
    EXPECT_EQ(shownIds(), QStringList({"9"}));  // "Inferno"
    publish(movies, movieCategories(), {}, {}, "", "dra");
    EXPECT_EQ(categoryIds(), QStringList({"20"}));
    EXPECT_EQ(screen->selectedCategoryIndex(), 0);
    EXPECT_EQ(shownIds(), QStringList({"2", "4", "6", "8", "10", "12"}));
}

// Letters typed faster than the search handlers' pause (all within one turn of the event
// loop): the whole word is what the state holder publishes and what the lists show, never a
// letter typed before it. (The category text takes no part in the state's equality, so a late
// letter's result looks like the early one's.)
TEST_F(ContentScreenTest, AWordTypedAtOnceIsSearchedWhole) {
    publish(someMovies());
    struct Case {
        const char* name;
        bool itemSearch;
        const char* word;
        QStringList categories;
        QStringList items;
    };
    const Case cases[] = {
        {"categories", false, "drama", {"20"}, {"2", "4", "6", "8", "10", "12"}},
        {"items", true, "zodiac", {"continue-watching", "all", "favorites", "10", "20", "30"}, {"12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        QLineEdit* field = (c.itemSearch ? screen->itemSearch() : screen->categorySearch())->field();
        QTest::keyClicks(field, c.word);
        qvtest::spin(60);
        const ContentState& state = content->state();
        EXPECT_EQ(c.itemSearch ? state.searchTitle : state.secondSearchTitle, QString::fromLatin1(c.word));
        EXPECT_EQ(state.status, ContentProcessStatus::SEARCHED);
        EXPECT_EQ(categoryIds(), c.categories);
        EXPECT_EQ(shownIds(), c.items);
        delete screen.data();
        content->searchTitle(c.itemSearch, QString());
        ASSERT_TRUE(qvtest::waitUntil([&] { return content->state().searchTitle.isEmpty() && content->state().secondSearchTitle.isEmpty(); }));
    }
}

TEST_F(ContentScreenTest, DelayedFocusStaysWithinTheListShownThen) {
    publish(someMovies());
    open();
    screen->selectContent(9);
    screen->selectCategory(4);
    // Before the 50 ms focus requests run, a search leaves fewer rows than they asked for.
    publish(someMovies(), movieCategories(), {}, {}, "zodiac", "act");
    ASSERT_EQ(screen->itemCount(), 0);
    qvtest::spin(ContentScreen::kFocusDelayMs + 60);
    // The requests for rows that are gone do nothing: the focus stays where it was.
    EXPECT_FALSE(screen->contentsView()->hasFocus());
    EXPECT_FALSE(screen->categoriesView()->hasFocus());
    EXPECT_LT(screen->contentsView()->focusedRow(), screen->itemCount());

    // A request for a row that is still there is served.
    screen->selectCategory(0);
    qvtest::spin(ContentScreen::kFocusDelayMs + 60);
    EXPECT_EQ(screen->categoriesView()->focusedRow(), 0);
}

TEST_F(ContentScreenTest, ADropMovesTheCategoryByIdAndKeepsHiddenOnesInPlace) {
    storage().saveListData("locked-movies", {"20"});
    publish(someMovies());
    open();
    ASSERT_EQ(categoryIds(), QStringList({"continue-watching", "all", "favorites", "10", "30"}));
    // "Adult Movies" dropped on "Action".
    emit screen->categoriesView()->rowDropped(4, 3);
    EXPECT_EQ(storage().getListData("category-order-movie"),
              QStringList({"continue-watching", "all", "favorites", "30", "20", "10"}));
    EXPECT_EQ(categoryIds(), QStringList({"continue-watching", "all", "favorites", "30", "10"}));
    // The dropped category opens after its PIN, at its new place.
    auto* prompt = ui.navigator()->topPage()->findChild<PinCodeWidget*>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(screen->selectedCategory()->id, "all");
    QTest::keyClicks(prompt->input()->field(), "8426");
    QTest::mouseClick(prompt->okButton(), Qt::LeftButton);
    qvtest::spin(10);
    EXPECT_EQ(screen->selectedCategoryIndex(), 3);
    EXPECT_EQ(screen->selectedCategory()->id, "30");
    // The fixed categories stay where they are.
    emit screen->categoriesView()->rowDropped(3, 1);
    EXPECT_EQ(categoryIds(), QStringList({"continue-watching", "all", "favorites", "30", "10"}));
}

TEST_F(ContentScreenTest, TheOtherKindInPlaceWithItsOwnHiddenCategoriesAndResumedSeries) {
    QList<ContentModelPtr> series{record("Lost", "Lost", "s1", "5"), record("StarTrek:Discovery", "Star Trek: Discovery", "s2", "9"),
                                  record("Dark", "Dark", "s1", "7")};
    for (const auto& s : series) s->watched = true;
    const QList<CategoryModelPtr> seriesCategories{std::make_shared<CategoryModel>("recent", "Recently Viewed"),
                                                   std::make_shared<CategoryModel>("all", "ALL"),
                                                   std::make_shared<CategoryModel>("favorites", "Favorites"),
                                                   std::make_shared<CategoryModel>("s1", "Crime"),
                                                   std::make_shared<CategoryModel>("s2", "Space")};
    storage().saveListData("locked-series", {"s1"});
    storage().saveListData("continue-watch-episods", {"StarTrek:Discovery:1204-0.40", "Lost:7-0.10"});
    publish(someMovies(), movieCategories(), series, seriesCategories);
    open();
    screen->selectCategory(4);
    const QPointer<ContentScreen> same = screen;

    screen->setContentType(int(ContentsType::series));
    EXPECT_EQ(screen, same);
    EXPECT_EQ(categoryIds(), QStringList({"recent", "all", "favorites", "s2"}));
    EXPECT_EQ(screen->selectedCategoryIndex(), 1);
    EXPECT_EQ(shownIds(), QStringList({"StarTrek:Discovery", "Dark", "Lost"}));
    ASSERT_TRUE(qvtest::waitUntil([&] { return requested.contains("StarTrek:Discovery"); }));
    // The series last resumed heads "Recently Viewed", whatever the order.
    screen->onOrderChanged(3);
    screen->selectCategory(0);
    EXPECT_EQ(shownIds(), QStringList({"StarTrek:Discovery", "Dark", "Lost"}));
    screen->onOrderChanged(4);
    EXPECT_EQ(shownIds(), QStringList({"StarTrek:Discovery", "Lost", "Dark"}));

    screen->setContentType(int(ContentsType::movie));
    EXPECT_EQ(categoryIds(), QStringList({"continue-watching", "all", "favorites", "10", "20", "30"}));
    EXPECT_EQ(screen->selectedCategoryIndex(), 1);
}

// What the panel shows when the home menu hands the screen the other kind: the first series'
// title alone until its details come, and when they never come, nothing of the last movie.
TEST_F(ContentScreenTest, NoTextOfTheLastMovieStaysUnderTheFirstSeries) {
    const QList<ContentModelPtr> series{record("s1", "Lost", "s10", "9"), record("s2", "Dark", "s10", "8")};
    const QList<CategoryModelPtr> seriesCategories{std::make_shared<CategoryModel>("recent", "Recently Viewed"),
                                                   std::make_shared<CategoryModel>("all", "ALL"),
                                                   std::make_shared<CategoryModel>("s10", "Crime")};
    publish(someMovies(), movieCategories(), series, seriesCategories);
    open();
    settled();
    ASSERT_EQ(screen->detailPanel()->firstLine(), QStringList({"2001", ".", "1hr 45min", ".", "1 Language"}));
    ASSERT_EQ(screen->detailTexts().genre, "Drama");
    // The first series' details come late, and then fail.
    delays.insert("s1", 300);
    failing.insert("s1");

    // As the home screen does for its Series entry.
    screen->setContentType(int(ContentsType::series));
    const auto nothingOfTheMovie = [&] {
        EXPECT_EQ(screen->panelTitle(), "Lost");
        EXPECT_EQ(screen->titleView()->text(), "Lost");
        EXPECT_EQ(screen->detailTexts(), ContentDetailTexts());
        EXPECT_TRUE(screen->detailPanel()->firstLine().isEmpty());
        EXPECT_TRUE(screen->detailPanel()->plotAsShown().join("").isEmpty());
    };
    nothingOfTheMovie();
    ASSERT_TRUE(qvtest::waitUntil([&] { return requested.contains("s1"); }));
    qvtest::spin(400);  // the failed reply is in
    nothingOfTheMovie();
    grab("catalogue_series_after_movies");
}

TEST_F(ContentScreenTest, AnM3uSeriesOpensWithItsEpisodesAndAPanelSeriesAtOnce) {
    auto series = record("Lost", "Lost", "s1", "5");
    auto episode = std::make_shared<EpisodModel>();
    episode->id = "77";
    episode->seriesId = "Lost";
    series->episods = {episode};
    const QList<CategoryModelPtr> categories{std::make_shared<CategoryModel>("recent", "Recently Viewed"),
                                             std::make_shared<CategoryModel>("all", "ALL")};
    QList<int> episodesWhenOpened;
    ContentDetailPages::setFactory(ContentsType::series, [&](const ContentDetailPages::Request&) {
        episodesWhenOpened.append(int(episods->state().episods.size()));
        return new QWidget;
    });
    publish({}, {}, {series}, categories);
    open(ContentsType::series);

    globals().isM3uPlaylist = true;
    screen->onClickContent(0);
    EXPECT_TRUE(episodesWhenOpened.isEmpty());  // the episodes first, the page 50 ms later
    ASSERT_TRUE(qvtest::waitUntil([&] { return !episodesWhenOpened.isEmpty(); }, 2000));
    EXPECT_EQ(episodesWhenOpened, QList<int>({1}));
    EXPECT_EQ(episods->state().status, EpisodsProcessStatus::LOADED);
    ui.navigator()->pop();
    qvtest::spin(10);

    globals().isM3uPlaylist = false;
    episods->clear();
    qvtest::spin(10);
    screen->onClickContent(0);
    EXPECT_EQ(episodesWhenOpened, QList<int>({1, 0}));  // at once; its page loads them itself
}

TEST_F(ContentScreenTest, ACatalogueBeingReplacedIsLetGoOfOffTheUiThread) {
    // The selected record may still be held by its details request, which lets go of it on the
    // UI thread when it ends; the rest of the catalogue is the screen's alone.
    std::atomic<int> freedOnUi = 0;
    std::atomic<int> freedElsewhere = 0;
    QThread* const ui = QThread::currentThread();
    {
        QList<ContentModelPtr> movies;
        for (int i = 0; i < 3; ++i)
            movies.append(std::shared_ptr<ContentModel>(new ContentModel(*record(QString::number(i + 1), "M", "10", "1")),
                                                        [&, ui](ContentModel* m) {
                                                            ++(QThread::currentThread() == ui ? freedOnUi : freedElsewhere);
                                                            delete m;
                                                        }));
        publish(movies);
    }
    open();
    ASSERT_EQ(screen->itemCount(), 3);
    // A new load starts: the state holds no records any more, the screen was the last holder.
    ContentState loading = content->state().copyWith(ContentProcessStatus::LOADING);
    loading.movies.clear();
    loading.movieCategories.clear();
    loading.sortKeys = {};
    content->publish(loading);
    EXPECT_EQ(screen->itemCount(), 0);
    EXPECT_TRUE(qvtest::waitUntil([&] { return freedElsewhere >= 2; }, 10000));
    EXPECT_LE(freedOnUi, 1);
}

// A panel sends ratings of 1e308 and -5 and durations of "-5:-3": broken fields, shown as no
// rating and no duration rather than drawn across the line (grabs in QV_GRAB_DIR when set).
TEST_F(ContentScreenTest, AbsurdRatingsAndDurationsOfTheHeroLineAreShownAsNone) {
    bodies["1"] = R"({"info":{"plot":"Plot of 1","releasedate":"2001-01-01","duration":"-5:-3","rating":"1e308","genre":"Drama"}})";
    bodies["2"] = R"({"info":{"plot":"Plot of 2","releasedate":"2002-01-01","duration":"1:-3","rating":"-5","genre":"Drama"}})";
    bodies["3"] = R"({"info":{"plot":"Plot of 3","releasedate":"2003-01-01","duration":"01:45:00","rating":"10","genre":"Drama"}})";
    // Under a real display the pointer must not rest on a tile and select it.
    QCursor::setPos(ui.window()->frameGeometry().bottomRight() + QPoint(40, 40));
    QList<ContentModelPtr> movies = someMovies();
    movies[0]->rating = "1e308";
    movies[1]->rating = "-5";
    publish(movies);
    open();
    settled();
    const QString dir = qEnvironmentVariable("QV_GRAB_DIR");
    const struct {
        int tile;
        QStringList line;
        const char* shot;
    } cases[] = {
        {0, {"2001", ".", "1 Language"}, "hero_line_1e308"},
        {1, {"2002", ".", "1 Language"}, "hero_line_minus5"},
        {2, {"2003", ".", "1hr 45min", ".", "1 Language", "10.0"}, "hero_line_10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        const qsizetype asked = requested.size();
        hover(c.tile);
        ASSERT_TRUE(qvtest::waitUntil([&] {
            return requested.size() > asked && screen->detailTexts().plot == "Plot of " + screen->itemAt(c.tile)->id;
        }));
        EXPECT_EQ(screen->detailPanel()->firstLine(), c.line);
        qvtest::spin(50);
        if (!dir.isEmpty()) {
            // Over a dark page, as the home screen's background shows behind the screen.
            QImage image(screen->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(0x2A, 0x12, 0x3A));
            screen->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            QDir().mkpath(dir);
            image.save(dir + "/" + c.shot + ".png");
        }
    }
    QTest::mouseMove(ui.window(), QPoint(-10, -10));
}

// What a person sees while the catalogue loads, with nothing in it, with titles in other
// scripts, and in a right-to-left and a CJK language (grabs in QV_GRAB_DIR when it is set).
TEST_F(ContentScreenTest, LooksInItsStatesAndLanguages) {
    content->publish(content->state().copyWith(ContentProcessStatus::LOADING));
    open();
    EXPECT_TRUE(screen->isLoadingShown());
    grab("catalogue_loading");

    publish({}, {});
    EXPECT_FALSE(screen->isLoadingShown());
    EXPECT_TRUE(screen->shownCategories().isEmpty());
    EXPECT_EQ(screen->itemCount(), 0);
    EXPECT_TRUE(screen->panelTitle().isEmpty());
    EXPECT_FALSE(screen->detailPanel()->isVisible());
    grab("catalogue_empty");

    QList<ContentModelPtr> movies = someMovies();
    const QStringList titles{"千と千尋の神隠し", "霸王别姬", "الرسالة", "Амели", "Ψ Η τελευταία παράσταση"};
    for (int i = 0; i < titles.size(); ++i) movies[i]->title = titles[i];
    movies[1]->progress = 0.46;
    publish(movies);
    settled();
    EXPECT_EQ(screen->titleView()->text(), "千と千尋の神隠し");
    grab("catalogue_loaded");
    delete screen.data();

    struct Language {
        const char* code;
        const char* shot;
    };
    for (const Language& language : {Language{"ar", "catalogue_arabic"}, Language{"zh", "catalogue_chinese"}}) {
        SCOPED_TRACE(language.code);
        AppLocalizationsX::setLocale(QString::fromLatin1(language.code));
        open();
        settled();
        EXPECT_EQ(screen->orderButton()->currentText(), loc().order_by_number());
        EXPECT_EQ(screen->detailPanel()->firstLine().value(4), "1 " + loc().language());
        grab(language.shot);
        delete screen.data();
    }
    AppLocalizationsX::setLocale(QStringLiteral("en"));
}

}  // namespace
