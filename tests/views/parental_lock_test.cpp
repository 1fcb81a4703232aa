// Every road to a movie or series of an adult category whose own title looks harmless: the
// catalogue's fixed rows and the category itself (opened by a tap, or shown by a category
// search), the latest items and the search results, each answered with the right PIN, a wrong
// one and a cancel, all by the pointer and the keyboard.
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

#include <gtest/gtest.h>

using contenttest::categories;
using contenttest::ContentSearchFields;
using contenttest::record;
using contenttest::RecordedContentBloc;
using qvtest::UiHarness;

namespace {

enum class Screen { catalogue, latest, search };
// Where the catalogue shows the item: a fixed row or its own category tapped by the user, or
// its own category left as the only row by a category search (chosen by the screen).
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

class ParentalLockTest : public ::testing::TestWithParam<Road> {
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

    void publish() {
        ContentState s = content->state().copyWith(ContentProcessStatus::LOADED);
        s.movieCategories = categories({{"continue-watching", "Resume to Watch"}, {"all", "ALL"}, {"favorites", "Favorites"},
                                        {"10", "Action"}, {"30", "Adult Movies"}});
        s.movies = {record(kMovie, "Quiet Evening", "30", "900"), record("8", "Heat", "10", "800")};
        s.movies[0]->progress = 0.4;
        s.movies[0]->liked = true;
        s.seriesCategories = categories({{"recent", "Recently Viewed"}, {"all", "ALL"}, {"favorites", "Favorites"},
                                         {"40", "Drama"}, {"50", "XXX Series"}});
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

    // Shows the road's screen with the item on it and clicks the item's tile.
    void clickTheItem(const Road& road) {
        const QString id = QString::fromLatin1(road.kind == ContentsType::movie ? kMovie : kSeries);
        switch (road.screen) {
            case Screen::catalogue: {
                auto* catalogue = new ContentScreen(road.kind, {});
                screen = catalogue;
                page->layout()->addWidget(catalogue);
                catalogue->show();
                qvtest::spin(30);
                if (road.row) {
                    const QList<CategoryModelPtr>& rows = catalogue->shownCategories();
                    const auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& c) { return c->id == road.row; });
                    ASSERT_NE(at, rows.end());
                    CategoryList* list = catalogue->categoriesView();
                    clickAt(list, list->rowRect(int(at - rows.begin())));
                    qvtest::spin(10);
                    // Its own adult row asks for the PIN first.
                    if (prompt()) answer(Answer::right);
                    ASSERT_EQ(catalogue->selectedCategory()->id, road.row);
                }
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

TEST_P(ParentalLockTest, AnItemOfAnAdultCategoryAsksUnlessTheUserOpenedThatCategory) {
    const Road& road = GetParam();
    const QString id = QString::fromLatin1(road.kind == ContentsType::movie ? kMovie : kSeries);
    for (Answer how : {Answer::right, Answer::wrong, Answer::cancelled}) {
        SCOPED_TRACE(int(how));
        opened.clear();
        clickTheItem(road);
        if (HasFatalFailure()) return;
        EXPECT_EQ(bool(prompt()), road.asks);
        if (const QString dir = qEnvironmentVariable("QV_GRAB_DIR"); !dir.isEmpty() && how == Answer::right) {
            QDir().mkpath(dir);
            ui.window()->grab().save(dir + QStringLiteral("/pin_") + QString::fromLatin1(road.name) + QStringLiteral(".png"));
        }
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
                      Road{"MovieFromItsCategoryFoundBySearch", Screen::catalogue, ContentsType::movie, nullptr, "adult", true},
                      Road{"SeriesFromRecentlyViewed", Screen::catalogue, ContentsType::series, "recent", nullptr, true},
                      Road{"SeriesFromAll", Screen::catalogue, ContentsType::series, "all", nullptr, true},
                      Road{"SeriesFromFavorites", Screen::catalogue, ContentsType::series, "favorites", nullptr, true},
                      Road{"SeriesFromItsCategoryOpened", Screen::catalogue, ContentsType::series, "50", nullptr, false},
                      Road{"MovieFromHome", Screen::latest, ContentsType::movie, nullptr, nullptr, true},
                      Road{"SeriesFromHome", Screen::latest, ContentsType::series, nullptr, nullptr, true},
                      Road{"MovieFromSearch", Screen::search, ContentsType::movie, nullptr, nullptr, true},
                      Road{"SeriesFromSearch", Screen::search, ContentsType::series, nullptr, nullptr, true}),
    [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
