// Every road to a movie or series of an adult category whose own title looks harmless: the
// catalogue's fixed rows and the category itself (opened by a tap, then narrowed by a category
// search), the latest items and the search results, each answered with the right PIN, a wrong
// one and a cancel, all by the pointer and the keyboard. And every road to an adult category
// of the catalogue: a drop of its row asks as a tap does, and the rows the screen selects by
// itself (the default row, the row a search leaves at the chosen place, the other kind's
// default) are never such a category.
#include "blocs/episods/episods_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "recorded_content.h"
#include "repositories/content_repository.h"
#include "repositories/panel_address.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/category_list.h"
#include "shared/widgets/lock_input_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/record_grid_view.h"
#include "shared/widgets/record_list_view.h"
#include "shared/widgets/search_view.h"
#include "support/loopback_server.h"
#include "support/test_support.h"
#include "support/ui_harness.h"
#include "views/contents/content_detail_pages.h"
#include "views/contents/content_screen.h"
#include "views/latest/latest_screen.h"
#include "views/search/search_screen.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <optional>
#include <string>

#include <gtest/gtest.h>

using contenttest::categories;
using contenttest::ContentSearchFields;
using contenttest::record;
using contenttest::RecordedContentBloc;
using qvtest::UiHarness;

namespace {

enum class Screen { catalogue, latest, search };
// Where the catalogue shows the item: a fixed row or its own category tapped by the user, the
// latter also after a category search left it the only row.
struct Road {
    const char* name;
    Screen screen;
    ContentsType kind;
    const char* row;  // catalogue only: the row tapped
    const char* categorySearch;
    bool asks;
};

void PrintTo(const Road& road, std::ostream* os) { *os << road.name; }

enum class Answer { right, wrong, cancelled };

class LockHarness : public ::testing::Test {
protected:
    static constexpr const char* kMovie = "7";    // "Quiet Evening" of "Adult Movies"
    static constexpr const char* kSeries = "70";  // "Night Shift" of "XXX Series"

    void SetUp() override {
        getIt().registerLazySingleton<ContentRepository>([] { return new ContentRepository; });
        getIt().registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });
        ASSERT_TRUE(qvtest::await(getIt().get<StorageRepository>().initDataStroage(QStringLiteral("7"))));
        globals().isM3uPlaylist = false;
        // The catalogue and the latest items fetch the selected item's details.
        server.route("GET", "/player_api.php", [](const LoopbackServer::Hit&) {
            LoopbackServer::Reply reply;
            reply.body = "[]";
            return reply;
        });
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(server.base(), "u", "p");
        content = new RecordedContentBloc;
        episods = new EpisodsBloc;
        BlocProvider::provide<ContentBloc>(ui.navigator()->host(), content);
        BlocProvider::provide<EpisodsBloc>(ui.navigator()->host(), episods);
        searchFields = std::make_unique<ContentSearchFields>(content);
        page = ui.navigator()->push(new QWidget).page();
        new QVBoxLayout(page);
        page->layout()->setContentsMargins(0, 0, 0, 0);
        baseDepth = ui.navigator()->depth();
        ContentDetailPages::clear();
        for (ContentsType kind : {ContentsType::movie, ContentsType::series}) {
            ContentDetailPages::setFactory(kind, [this](const ContentDetailPages::Request& request) {
                opened.append(request.item->id);
                return new QWidget;
            });
        }
        publish();
    }
    void TearDown() override {
        searchFields.reset();
        ContentDetailPages::clear();
        while (ui.navigator()->depth() > 1) ui.navigator()->pop();
        UiHarness::flushDeletes();
        delete screen.data();
        delete content;
        delete episods;
    }

    static QList<CategoryModelPtr> usualMovieRows() {
        return categories({{"continue-watching", "Resume to Watch"}, {"all", "ALL"}, {"favorites", "Favorites"},
                           {"10", "Action"}, {"30", "Adult Movies"}});
    }
    static QList<CategoryModelPtr> usualSeriesRows() {
        return categories({{"recent", "Recently Viewed"}, {"all", "ALL"}, {"favorites", "Favorites"}, {"40", "Drama"},
                           {"50", "XXX Series"}});
    }

    void publish(QList<CategoryModelPtr> movieRows = usualMovieRows(), QList<CategoryModelPtr> seriesRows = usualSeriesRows()) {
        ContentState s = content->state().copyWith(ContentProcessStatus::LOADED);
        s.movieCategories = std::move(movieRows);
        // "Golden Hour" is of a category the usual rows do not have.
        s.movies = {record(kMovie, "Quiet Evening", "30", "900"), record("8", "Heat", "10", "800"),
                    record("9", "Golden Hour", "31", "700")};
        s.movies[0]->progress = 0.4;
        s.movies[0]->liked = true;
        s.seriesCategories = std::move(seriesRows);
        s.series = {record(kSeries, "Night Shift", "50", "90"), record("80", "Lost", "40", "80")};
        s.series[0]->watched = true;
        s.series[0]->liked = true;
        s.sortKeys = {ContentSortKeys::of(s.movies), ContentSortKeys::of(s.series)};
        s.counts = CatalogueCounts::of(s.movies, s.series, s.channels);
        content->publish(std::move(s));
    }

    PinCodeWidget* prompt() const { return ui.navigator()->topPage()->findChild<PinCodeWidget*>(); }

    void answer(Answer how) {
        PinCodeWidget* pin = prompt();
        ASSERT_TRUE(pin);
        QLineEdit* field = pin->input()->field();
        if (how != Answer::cancelled) {
            QTest::keyClicks(field, how == Answer::right ? "8426" : "1111");
            QTest::mouseClick(pin->okButton(), Qt::LeftButton);
            qvtest::spin(10);
        }
        if (how == Answer::wrong) {
            ASSERT_EQ(prompt(), pin);  // still asking
            EXPECT_TRUE(pin->isWrong());
        }
        if (how != Answer::right) QTest::mouseClick(pin->cancelButton(), Qt::LeftButton);
        UiHarness::flushDeletes();
        qvtest::spin(10);
        EXPECT_FALSE(prompt());
    }

    static void clickAt(QAbstractScrollArea* view, QRect row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    }

    ContentScreen* openCatalogue(ContentsType kind) {
        auto* catalogue = new ContentScreen(kind, {});
        screen = catalogue;
        page->layout()->addWidget(catalogue);
        catalogue->show();
        qvtest::spin(30);
        return catalogue;
    }
    static int rowOf(const ContentScreen* catalogue, const QString& id) {
        const QList<CategoryModelPtr>& rows = catalogue->shownCategories();
        const auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& c) { return c->id == id; });
        return at == rows.end() ? -1 : int(at - rows.begin());
    }
    // A tap on the row of category `id`, its PIN given where it asks for one.
    void open(ContentScreen* catalogue, const char* id) {
        const int row = rowOf(catalogue, QString::fromLatin1(id));
        ASSERT_GE(row, 0) << id << " not shown";
        CategoryList* list = catalogue->categoriesView();
        clickAt(list, list->rowRect(row));
        qvtest::spin(10);
        if (prompt()) answer(Answer::right);
        ASSERT_EQ(catalogue->selectedCategory()->id, id);
    }
    static QStringList tileIds(const ContentScreen* catalogue) {
        QStringList ids;
        for (int i = 0; i < catalogue->itemCount(); ++i) ids.append(catalogue->itemAt(i)->id);
        return ids;
    }
    // The window as drawn now, over a dark page as the home screen's background shows behind
    // the screens; saved in QV_GRAB_DIR when that is set.
    void grab(const std::string& name) const {
        const QString dir = qEnvironmentVariable("QV_GRAB_DIR");
        if (dir.isEmpty()) return;
        QImage image(ui.window()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0x2A, 0x12, 0x3A));
        ui.window()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QDir().mkpath(dir);
        image.save(dir + u'/' + QString::fromStdString(name) + QStringLiteral(".png"));
    }

    // Shows the road's screen with the item on it and clicks the item's tile.
    void clickTheItem(const Road& road) {
        const QString id = QString::fromLatin1(road.kind == ContentsType::movie ? kMovie : kSeries);
        switch (road.screen) {
            case Screen::catalogue: {
                ContentScreen* catalogue = openCatalogue(road.kind);
                // Its own adult row asks for the PIN first.
                if (road.row) open(catalogue, road.row);
                if (HasFatalFailure()) return;
                if (road.categorySearch) {
                    // At a person's pace: each letter's search is published before the next.
                    QTest::keyClicks(catalogue->categorySearch()->field(), road.categorySearch, Qt::NoModifier, 40);
                    ASSERT_TRUE(qvtest::waitUntil([&] { return catalogue->shownCategories().size() == 1; }, 3000));
                }
                int tile = -1;
                for (int i = 0; i < catalogue->itemCount(); ++i)
                    if (catalogue->itemAt(i)->id == id) tile = i;
                ASSERT_GE(tile, 0) << "not listed";
                RecordGridView* grid = catalogue->contentsView();
                clickAt(grid, grid->rowRect(tile));
                break;
            }
            case Screen::latest: {
                auto* latest = new LatestScreen({}, {});
                screen = latest;
                page->layout()->addWidget(latest);
                latest->show();
                qvtest::spin(30);
                const QList<ContentModelPtr> row = latest->rowItems(road.kind);
                const auto at = std::find_if(row.begin(), row.end(), [&](const auto& m) { return m->id == id; });
                ASSERT_NE(at, row.end());
                RecordListView* view = latest->row(road.kind);
                clickAt(view, view->rowRect(int(at - row.begin())));
                break;
            }
            case Screen::search: {
                SearchScreen::Params params;
                auto* search = new SearchScreen(params);
                screen = search;
                page->layout()->addWidget(search);
                search->show();
                qvtest::spin(30);
                QTest::keyClicks(search->searchView()->field(), road.kind == ContentsType::movie ? "quiet" : "night");
                ASSERT_TRUE(qvtest::waitUntil([&] { return search->results(road.kind).size() == 1; }, 3000));
                RecordListView* view = search->row(road.kind);
                clickAt(view, view->rowRect(0));
                break;
            }
        }
        qvtest::spin(10);
    }

    UiHarness ui{QSize(1300, 800)};
    LoopbackServer server;
    RecordedContentBloc* content = nullptr;
    EpisodsBloc* episods = nullptr;
    std::unique_ptr<ContentSearchFields> searchFields;
    QWidget* page = nullptr;
    int baseDepth = 0;
    QPointer<QWidget> screen;
    QStringList opened;
};

class ParentalLockTest : public LockHarness, public ::testing::WithParamInterface<Road> {};

TEST_P(ParentalLockTest, AnItemOfAnAdultCategoryAsksUnlessTheUserOpenedThatCategory) {
    const Road& road = GetParam();
    const QString id = QString::fromLatin1(road.kind == ContentsType::movie ? kMovie : kSeries);
    for (Answer how : {Answer::right, Answer::wrong, Answer::cancelled}) {
        SCOPED_TRACE(int(how));
        opened.clear();
        clickTheItem(road);
        if (HasFatalFailure()) return;
        EXPECT_EQ(bool(prompt()), road.asks);
        if (how == Answer::right) grab("pin_" + std::string(road.name));
        if (!road.asks) {
            EXPECT_EQ(opened, QStringList{id});
        } else {
            answer(how);
            EXPECT_EQ(opened, how == Answer::right ? QStringList{id} : QStringList());
        }
        while (ui.navigator()->depth() > baseDepth) ui.navigator()->pop();
        UiHarness::flushDeletes();
        delete screen.data();
        // The next screen's category search starts empty again.
        content->searchTitle(false, QString());
        ASSERT_TRUE(qvtest::waitUntil([&] { return content->state().secondSearchTitle.isEmpty(); }, 3000));
        if (!road.asks) break;  // nothing to answer
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ParentalLockTest,
    ::testing::Values(Road{"MovieFromResumeToWatch", Screen::catalogue, ContentsType::movie, "continue-watching", nullptr, true},
                      Road{"MovieFromAll", Screen::catalogue, ContentsType::movie, "all", nullptr, true},
                      Road{"MovieFromAllAtStart", Screen::catalogue, ContentsType::movie, nullptr, nullptr, true},
                      Road{"MovieFromFavorites", Screen::catalogue, ContentsType::movie, "favorites", nullptr, true},
                      Road{"MovieFromItsCategoryOpened", Screen::catalogue, ContentsType::movie, "30", nullptr, false},
                      Road{"MovieFromItsCategoryOpenedThenSearched", Screen::catalogue, ContentsType::movie, "30", "adult", false},
                      Road{"SeriesFromRecentlyViewed", Screen::catalogue, ContentsType::series, "recent", nullptr, true},
                      Road{"SeriesFromAll", Screen::catalogue, ContentsType::series, "all", nullptr, true},
                      Road{"SeriesFromFavorites", Screen::catalogue, ContentsType::series, "favorites", nullptr, true},
                      Road{"SeriesFromItsCategoryOpened", Screen::catalogue, ContentsType::series, "50", nullptr, false},
                      Road{"MovieFromHome", Screen::latest, ContentsType::movie, nullptr, nullptr, true},
                      Road{"SeriesFromHome", Screen::latest, ContentsType::series, nullptr, nullptr, true},
                      Road{"MovieFromSearch", Screen::search, ContentsType::movie, nullptr, nullptr, true},
                      Road{"SeriesFromSearch", Screen::search, ContentsType::series, nullptr, nullptr, true}),
    [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

class CatalogueLockTest : public LockHarness {
protected:
    static StorageRepository& storage() { return getIt().get<StorageRepository>(); }

    // A press held until the row lifts, a move to row `to` and a release there.
    static void longPressDrag(CategoryList* list, int from, int to) {
        QWidget* viewport = list->viewport();
        const QPoint start = list->rowRect(from).center();
        const QPoint end = list->rowRect(to).center();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
        qvtest::spin(RecordView::kLongPressMs + 100);
        ASSERT_EQ(list->draggedRow(), from);
        for (int step = 1; step <= 5; ++step) QTest::mouseMove(viewport, start + (end - start) * step / 5);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
        qvtest::spin(10);
    }
    void typeCategorySearch(ContentScreen* catalogue, const char* text) {
        QTest::keyClicks(catalogue->categorySearch()->field(), text, Qt::NoModifier, 40);
        ASSERT_TRUE(qvtest::waitUntil([&] { return content->state().secondSearchTitle == QLatin1String(text); }, 3000));
        qvtest::spin(20);
    }
    // Where `id` is shown now: selected there, its tiles listed.
    void expectSelected(ContentScreen* catalogue, const char* id, const QStringList& tiles) {
        const int row = id ? rowOf(catalogue, QString::fromLatin1(id)) : -1;
        if (id) {
            ASSERT_GE(row, 0) << id << " not shown";
            ASSERT_TRUE(catalogue->selectedCategory());
            EXPECT_EQ(catalogue->selectedCategory()->id, id);
        }
        EXPECT_EQ(catalogue->selectedCategoryIndex(), row);
        EXPECT_EQ(catalogue->categoriesView()->selectedRow(), row);
        EXPECT_EQ(tileIds(catalogue), tiles);
        if (tiles.isEmpty()) {
            EXPECT_TRUE(catalogue->panelTitle().isEmpty());
        }
    }
    void closeAll() {
        while (ui.navigator()->depth() > baseDepth) ui.navigator()->pop();
        UiHarness::flushDeletes();
        delete screen.data();
        content->searchTitle(false, QString());
        ASSERT_TRUE(qvtest::waitUntil([&] { return content->state().secondSearchTitle.isEmpty(); }, 3000));
        storage().saveListData(QStringLiteral("category-order-movie"), {});
    }
};

// A dropped category opens as a tap on its row would: an adult one after its PIN, and a refused
// or cancelled PIN leaves selected the category that was selected before the drag, wherever
// the new order put it. Opened by its PIN after a drop, the category counts as opened by the
// user: its items ask no second PIN.
TEST_F(CatalogueLockTest, ADroppedCategoryOpensAsATapOnItsRowWould) {
    struct Case {
        const char* name;
        const char* before;  // the row tapped before the drag; null: the default row
        const char* dragged;
        const char* onto;
        std::optional<Answer> answer;  // none: no PIN asked
        const char* selected;
        QStringList tiles;
        bool adultTileAsks;  // a click on "Quiet Evening", where listed
    };
    const Case cases[] = {
        {"adult, right PIN", nullptr, "30", "10", Answer::right, "30", {"7"}, false},
        {"adult, wrong PIN", "10", "30", "10", Answer::wrong, "10", {"8"}, false},
        {"adult, cancelled", nullptr, "30", "10", Answer::cancelled, "all", {"7", "8", "9"}, true},
        {"plain", nullptr, "10", "30", std::nullopt, "10", {"8"}, false},
        {"adult opened before, cancelled", "30", "30", "10", Answer::cancelled, "30", {"7"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentScreen* catalogue = openCatalogue(ContentsType::movie);
        if (c.before) open(catalogue, c.before);
        if (HasFatalFailure()) return;
        const int target = rowOf(catalogue, QString::fromLatin1(c.onto));
        longPressDrag(catalogue->categoriesView(), rowOf(catalogue, QString::fromLatin1(c.dragged)), target);
        if (HasFatalFailure()) return;
        EXPECT_EQ(rowOf(catalogue, QString::fromLatin1(c.dragged)), target);
        EXPECT_EQ(bool(prompt()), c.answer.has_value());
        if (c.answer && prompt()) {
            if (*c.answer == Answer::right) grab("pin_after_drop");
            answer(*c.answer);
        }
        expectSelected(catalogue, c.selected, c.tiles);
        if (const int tile = tileIds(catalogue).indexOf(QLatin1String(kMovie)); tile >= 0) {
            opened.clear();
            RecordGridView* grid = catalogue->contentsView();
            clickAt(grid, grid->rowRect(tile));
            qvtest::spin(10);
            EXPECT_EQ(bool(prompt()), c.adultTileAsks);
            if (prompt()) answer(Answer::cancelled);
            EXPECT_EQ(opened, c.adultTileAsks ? QStringList() : QStringList{kMovie});
        }
        closeAll();
    }
}

// The rows the screen selects by itself never ask the PIN: where the default row, or the row
// left at the chosen place, would ask, the first row that would not is taken, or none (an
// empty grid). Such a category then opens only by a tap and its PIN.
TEST_F(CatalogueLockTest, TheScreenSelectsByItselfNoRowThatWouldAskThePin) {
    struct Case {
        const char* name;
        QList<CategoryModelPtr> movieRows;   // empty: the usual ones
        QList<CategoryModelPtr> seriesRows;  // empty: the usual ones
        const char* tapped;                  // the row tapped first
        const char* categorySearch;          // typed then
        bool toSeries;                       // then the home menu hands the screen the series
        const char* selected;                // null: none
        QStringList tiles;
        const char* unlock;  // tapped at the end, opened after its PIN
    };
    const Case cases[] = {
        {"a category search whose only match is adult", {}, {}, nullptr, "adult", false, nullptr, {}, "30"},
        {"a search leaves an adult row at the chosen place", {}, {}, "10", "t", false, "continue-watching", {"7"}, nullptr},
        {"the default row is adult", categories({{"10", "Action"}, {"30", "Adult Movies"}, {"31", "XXX Gold"}}), {}, nullptr,
         nullptr, false, "10", {"8"}, "31"},
        {"every row is adult", categories({{"30", "Adult Movies"}, {"31", "XXX Gold"}}), {}, nullptr, nullptr, false, nullptr, {}, "30"},
        {"the series' default row is adult", {}, categories({{"40", "Drama"}, {"50", "XXX Series"}}), nullptr, nullptr, true, "40",
         {"80"}, "50"},
        {"the series under a category search", {}, {}, nullptr, "xxx", true, nullptr, {}, "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.movieRows.isEmpty() ? usualMovieRows() : c.movieRows, c.seriesRows.isEmpty() ? usualSeriesRows() : c.seriesRows);
        ContentScreen* catalogue = openCatalogue(ContentsType::movie);
        if (c.tapped) open(catalogue, c.tapped);
        if (c.categorySearch) typeCategorySearch(catalogue, c.categorySearch);
        if (HasFatalFailure()) return;
        if (c.toSeries) {
            catalogue->setContentType(int(ContentsType::series));
            qvtest::spin(10);
        }
        EXPECT_FALSE(prompt());
        expectSelected(catalogue, c.selected, c.tiles);
        if (c.categorySearch && QLatin1String(c.categorySearch) == QLatin1String("adult")) grab("category_search_adult");
        if (c.unlock) {
            const int row = rowOf(catalogue, QString::fromLatin1(c.unlock));
            ASSERT_GE(row, 0);
            CategoryList* list = catalogue->categoriesView();
            clickAt(list, list->rowRect(row));
            qvtest::spin(10);
            EXPECT_TRUE(prompt());
            answer(Answer::right);
            ASSERT_TRUE(catalogue->selectedCategory());
            EXPECT_EQ(catalogue->selectedCategory()->id, c.unlock);
            EXPECT_GT(catalogue->itemCount(), 0);
            for (int i = 0; i < catalogue->itemCount(); ++i) EXPECT_EQ(catalogue->itemAt(i)->categoryId, c.unlock);
        }
        closeAll();
    }
}

}  // namespace
