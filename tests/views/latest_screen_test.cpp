// The latest items over recorded content states, with the panel's details answered by a
// loopback server: the 40 newest of each kind, the first movie selected with its details at
// once, hovered tiles' details 400 ms later and only while still selected, opening one page
// at a time, the PIN, the other orders.
#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "repositories/content_repository.h"
#include "repositories/panel_address.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/marquee_text.h"
#include "shared/widgets/order_by_btn.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/record_list_view.h"
#include "shared/widgets/styled_label.h"
#include "support/loopback_server.h"
#include "support/test_support.h"
#include "support/ui_harness.h"
#include "views/contents/content_detail_pages.h"
#include "views/contents/widgets/content_detail_panel.h"
#include "views/latest/latest_screen.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>

using qvtest::UiHarness;

namespace {

// Makes the bloc's protected state emission callable from the tests, so each test pushes a
// finished ContentState straight to the screen without any loading. The tests read the rows right
// after publish without spinning the event loop.
class RecordedContentBloc : public ContentBloc {
public:
    void publish(ContentState state) { emitState(std::move(state)); }
};

// Builds one catalogue record. `added` is kept as a decimal string because the newest-first orders
// compare it with toLongLong. The icon address is what the screen hands to the cover callback, and
// the tests compare covers with it.
ContentModelPtr record(const QString& id, const QString& title, const QString& category, qint64 added) {
    auto m = std::make_shared<ContentModel>();
    m->id = id;
    m->title = title;
    m->categoryId = category;
    m->added = QString::number(added);
    m->icon = QStringLiteral("http://127.0.0.1:9/poster/%1.png").arg(id);
    return m;
}

// Keeps the list's order, so whole rows can be compared with an expected list in one check.
QStringList ids(const QList<ContentModelPtr>& items) {
    QStringList out;
    for (const ContentModelPtr& m : items) out.append(m->id);
    return out;
}

// Each test gets a 1300x800 harness window and a loopback panel that answers detail requests. It
// also gets a blank page hosting the screen, with the detail pages replaced by factories that only
// record which item was opened.
class LatestScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The repositories are registered before anything resolves them; lazy, so they are built
        // on first use.
        getIt().registerLazySingleton<ContentRepository>([] { return new ContentRepository; });
        getIt().registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });
        // The store has to be ready before the screen reads it; a failed init ends SetUp through
        // the ASSERT.
        ASSERT_TRUE(qvtest::await(getIt().get<StorageRepository>().initDataStroage(QStringLiteral("7"))));
        globals().isM3uPlaylist = false;
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(server.base(), "u", "p");
        // Movies ask with vod_id and series with series_id; the id is logged in `requested`,
        // delayed by `delays` (0 if absent) and rated from `ratings` ("7" if absent). Example:
        // vod_id=27 logs "27" and returns "Plot of 27", which the panel shows with rating 7.0.
        server.route("GET", "/player_api.php", [this](const LoopbackServer::Hit& hit) {
            const QUrlQuery query(QString::fromUtf8(hit.query));
            const QString id = query.queryItemValue(query.hasQueryItem("vod_id") ? "vod_id" : "series_id", QUrl::FullyDecoded);
            requested.append(id);
            LoopbackServer::Reply reply;
            reply.delayMs = delays.value(id, 0);
            reply.body = QStringLiteral(R"({"info":{"plot":"Plot of %1","releasedate":"2001-01-01","duration":"01:45:00","genre":"Drama",)"
                                        R"("rating":"%2","video":{"codec_name":"h264"}}})")
                             .arg(id, ratings.value(id, QStringLiteral("7")))
                             .toUtf8();
            return reply;
        });
        // Both blocs are owned by the fixture and deleted in TearDown. They are provided on the
        // navigator host so the screen can look them up.
        content = new RecordedContentBloc;
        episods = new EpisodsBloc;
        BlocProvider::provide<ContentBloc>(ui.navigator()->host(), content);
        BlocProvider::provide<EpisodsBloc>(ui.navigator()->host(), episods);
        // The screen sits on this pushed page, inset 100 on the left and 30 on the right, over a
        // dark background for the screenshots.
        page = ui.navigator()->push(new QWidget).page();
        new QVBoxLayout(page);
        page->layout()->setContentsMargins(100, 0, 30, 0);
        QPalette dark = page->palette();
        dark.setColor(QPalette::Window, QColor(0x14, 0x1a, 0x26));
        page->setPalette(dark);
        page->setAutoFillBackground(true);
        // The factories are cleared first so none from another test survive. Each one logs the
        // requested item's id in `opened` and returns a focusable blank widget in place of a real
        // detail page.
        ContentDetailPages::clear();
        for (ContentsType kind : {ContentsType::movie, ContentsType::series}) {
            ContentDetailPages::setFactory(kind, [this](const ContentDetailPages::Request& request) {
                opened.append(request.item->id);
                auto* detail = new QWidget;
                detail->setFocusPolicy(Qt::StrongFocus);
                return detail;
            });
        }
    }
    // The factories are cleared and the pages popped and flushed before the screen is deleted. The
    // blocs go last because the screen still refers to them; `screen` may already be null, and
    // deleting null does nothing.
    void TearDown() override {
        ContentDetailPages::clear();
        while (ui.navigator()->depth() > 1) ui.navigator()->pop();
        UiHarness::flushDeletes();
        delete screen.data();
        delete content;
        delete episods;
    }

    // `movies` movies and `series` series; item i was added at 1000 + (i * 37) % count, so
    // the newest are spread over the list.
    void publish(int movies, int series) {
        // copyWith keeps everything else of the current state and only marks it loaded.
        ContentState s = content->state().copyWith(ContentProcessStatus::LOADED);
        // Category "20" holds every movie. "21", "Porn Stars", only gets used when a test moves a
        // movie into it to trigger the PIN.
        s.movieCategories = {std::make_shared<CategoryModel>("all", "ALL"), std::make_shared<CategoryModel>("20", "Action"),
                             std::make_shared<CategoryModel>("21", "Porn Stars")};
        s.seriesCategories = {std::make_shared<CategoryModel>("all", "ALL"), std::make_shared<CategoryModel>("30", "Drama")};
        // Since 37 shares no factor with 100 or 60, `(i * 37) % movies` gives each movie a
        // different value. Example with 100: i=27 gives 999 % 100 = 99, so "Movie 027" is the
        // newest at 1099.
        for (int i = 0; i < movies; ++i)
            s.movies.append(record(QString::number(i), QStringLiteral("Movie %1").arg(i, 3, 10, QLatin1Char('0')),
                                   "20", 1000 + (i * 37) % movies));
        for (int i = 0; i < series; ++i)
            s.series.append(record(QStringLiteral("s%1").arg(i), QStringLiteral("Series %1").arg(i), "30", 5000 + i));
        // The sort keys are rebuilt from the finished lists, so they always describe exactly the
        // records published.
        s.sortKeys = {ContentSortKeys::of(s.movies), ContentSortKeys::of(s.series)};
        content->publish(std::move(s));
    }
    // The ids of the catalogue's `kind` ordered newest first.
    QStringList newest(ContentsType kind, int n) const {
        // Copies the list, sorts it newest first with stable_sort, and then takes at most n ids;
        // mid returns fewer when the list is shorter.
        QList<ContentModelPtr> items = kind == ContentsType::movie ? content->state().movies : content->state().series;
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->added.toLongLong() > b->added.toLongLong(); });
        return ids(items.mid(0, n));
    }

    LatestScreen* open() {
        // The screen gets an empty first argument and a cover callback that logs each cover
        // address. `screen` is a QPointer, so it turns null if the screen is destroyed elsewhere.
        screen = new LatestScreen({}, [this](const QString& url) { covers.append(url); });
        page->layout()->addWidget(screen);
        // The pointer away from the tiles: where an earlier test left it, it would hover one.
        QTest::mouseMove(ui.window(), QPoint(2, 2));
        screen->show();
        // Lets layout and the first selection settle before the test reads the screen.
        qvtest::spin(30);
        return screen;
    }
    // The tile is scrolled into view first, so its rectangle lies inside the viewport the pointer
    // moves over.
    void hover(ContentsType kind, int tile) {
        RecordListView* row = screen->row(kind);
        row->scrollToRow(tile);
        QTest::mouseMove(row->viewport(), row->rowRect(tile).center());
    }
    // There is no scroll here: the tests hover the same tile first, which has already brought it
    // into view.
    void click(ContentsType kind, int tile) {
        RecordListView* row = screen->row(kind);
        QTest::mouseClick(row->viewport(), Qt::LeftButton, Qt::NoModifier, row->rowRect(tile).center());
    }
    // Returns -1 when the id is not shown in that row.
    int tileOf(ContentsType kind, const QString& id) const {
        return int(ids(screen->rowItems(kind)).indexOf(id));
    }
    // Saves a picture of the whole window beside the build data directory for a person to look at.
    // Nothing is asserted about it.
    void shot(const QString& name) {
        const QString folder = QStringLiteral(QV_BUILD_DATA_DIR "/../tests/latest-shots");
        QDir().mkpath(folder);
        screen->window()->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    UiHarness ui{QSize(1300, 800)};
    LoopbackServer server;
    QStringList requested;
    QHash<QString, int> delays;
    QHash<QString, QString> ratings;
    RecordedContentBloc* content = nullptr;
    EpisodsBloc* episods = nullptr;
    QWidget* page = nullptr;
    QPointer<LatestScreen> screen;
    QStringList covers;
    QStringList opened;
};

// 100 movies and 3 series. Only the newest movie's details are asked for. Its first line reads the
// reply: "2001" from the release date, "1hr 45min" from "01:45:00", "h264" from the codec and
// "7.0" from the default rating "7".
TEST_F(LatestScreenTest, TheFortyNewestOfEachKindAndTheFirstMovieWithItsDetailsAtOnce) {
    publish(100, 3);
    open();
    EXPECT_EQ(ids(screen->rowItems(ContentsType::movie)), newest(ContentsType::movie, 40));
    EXPECT_EQ(ids(screen->rowItems(ContentsType::series)), newest(ContentsType::series, 3));
    const QString first = newest(ContentsType::movie, 1).first();
    EXPECT_EQ(screen->selectedType(), ContentsType::movie);
    EXPECT_EQ(screen->selectedIndex(), 0);
    EXPECT_EQ(screen->title(), content->state().movies[first.toInt()]->title);
    ASSERT_FALSE(covers.isEmpty());
    EXPECT_EQ(covers.first(), content->state().movies[first.toInt()]->icon);
    // The details come back from the server asynchronously, so the test waits for the plot rather
    // than reading it at once.
    ASSERT_TRUE(qvtest::waitUntil([&] { return !screen->texts().plot.isEmpty(); }, 3000));
    EXPECT_EQ(requested, QStringList{first});
    EXPECT_EQ(screen->texts().plot, "Plot of " + first);
    EXPECT_EQ(screen->detailPanel()->firstLine(), (QStringList{"2001", ".", "1hr 45min", ".", "1 Language", "h264", "7.0"}));
    EXPECT_EQ(screen->titleView()->text(), screen->title());
    EXPECT_TRUE(screen->rowHeading(ContentsType::movie)->isVisible());
    qvtest::spin(100);
    shot("latest");
    // The first movie tile holds the focus (the screen answers no keys; the home screen does).
    EXPECT_EQ(screen->row(ContentsType::movie)->focusedRow(), 0);
}

// The five series were added at 5000 to 5004, so newest first they are s4, s3, s2, and tile 2 is
// s2. Until that hover, nothing is selected and no request is made.
TEST_F(LatestScreenTest, WithoutMoviesNothingIsSelectedUntilATileIsHovered) {
    publish(0, 5);
    open();
    EXPECT_FALSE(screen->rowHeading(ContentsType::movie)->isVisible());
    EXPECT_EQ(screen->row(ContentsType::movie)->count(), 0);
    EXPECT_EQ(screen->selectedType(), ContentsType::none);
    EXPECT_TRUE(screen->title().isEmpty());
    EXPECT_FALSE(screen->detailPanel()->isVisible());
    EXPECT_TRUE(requested.isEmpty());
    shot("no-movies");
    hover(ContentsType::series, 2);
    EXPECT_EQ(screen->selectedType(), ContentsType::series);
    EXPECT_EQ(screen->title(), "Series 2");
    EXPECT_TRUE(screen->detailPanel()->isVisible());
    ASSERT_TRUE(qvtest::waitUntil([&] { return requested == QStringList{"s2"}; }, 3000));
}

// Each hover comes 40 ms after the last, so tiles 1 to 3 stop being selected before their details
// delay runs out. Only tile 4 adds a request: one for the first movie plus one makes two.
TEST_F(LatestScreenTest, OnlyTheTileThePointerRestsOnFetchesItsDetails) {
    publish(60, 3);
    open();
    ASSERT_TRUE(qvtest::waitUntil([&] { return requested.size() == 1; }, 3000));
    for (int tile = 1; tile <= 4; ++tile) {
        hover(ContentsType::movie, tile);
        qvtest::spin(40);
    }
    const QString last = ids(screen->rowItems(ContentsType::movie))[4];
    ASSERT_TRUE(qvtest::waitUntil([&] { return requested.size() == 2; }, 3000));
    // A further full delay shows that no leftover request follows the one for tile 4.
    qvtest::spin(LatestScreen::kDetailsDelayMs);
    EXPECT_EQ(requested.last(), last);
    EXPECT_EQ(requested.size(), 2);
    // The cover of every selection goes to the home screen, which shows the last one later.
    EXPECT_EQ(covers.last(), content->state().movies[last.toInt()]->icon);
}

TEST_F(LatestScreenTest, ALateDetailsReplyIsDroppedAndATappedTileShowsOnlyItsOwnTexts) {
    publish(60, 3);
    // Opens the screen and copies its movie row in one step, so the tiles can be referred to by
    // position below.
    const QList<ContentModelPtr> shownMovies = [&] {
        open();
        return screen->rowItems(ContentsType::movie);
    }();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !screen->texts().plot.isEmpty(); }, 3000));
    // Tile 1's reply comes late, after tile 2 became the selected one.
    const QString one = shownMovies[1]->id, two = shownMovies[2]->id;
    // Tile 1's reply is held for 900 ms. The test hovers tile 2 only after tile 1's request has
    // reached the server, so that reply is still on its way when the selection moves.
    delays.insert(one, 900);
    hover(ContentsType::movie, 1);
    ASSERT_TRUE(qvtest::waitUntil([&] { return requested.contains(one); }, 3000));
    hover(ContentsType::movie, 2);
    EXPECT_EQ(screen->title(), shownMovies[2]->title);
    EXPECT_TRUE(screen->texts().plot.isEmpty());
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->texts().plot == "Plot of " + two; }, 3000));
    // By now tile 1's late reply has come back; title and plot must still be tile 2's.
    qvtest::spin(900);
    EXPECT_EQ(screen->title(), shownMovies[2]->title);
    EXPECT_EQ(screen->texts().plot, "Plot of " + two);

    // A tap on another tile while one is selected: its title first, then its own texts.
    delays.insert(shownMovies[5]->id, 300);
    // Called directly rather than by a mouse click. The selection and title change at once; the
    // plot stays empty until the reply arrives 300 ms later, and the page for tile 5 is opened.
    screen->onClickItem(5, ContentsType::movie);
    EXPECT_EQ(screen->selectedIndex(), 5);
    EXPECT_EQ(screen->title(), shownMovies[5]->title);
    EXPECT_TRUE(screen->texts().plot.isEmpty());
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->texts().plot == "Plot of " + shownMovies[5]->id; }, 3000));
    EXPECT_EQ(opened, QStringList{shownMovies[5]->id});
}

// Where the records of a catalogue the rows no longer show are freed: never on the UI thread,
// whether a load starts first (the state holds no records then) or the new catalogue comes
// at once; the selection of the old one goes with it.
TEST_F(LatestScreenTest, ACatalogueBeingReplacedIsFreedOffTheUiThread) {
    // The same check runs twice, once going through a loading state and once without; SCOPED_TRACE
    // labels any failure with the flag.
    for (const bool loadingFirst : {true, false}) {
        SCOPED_TRACE(loadingFirst);
        // The counters are atomic because the deleter may run on any thread. It records every free
        // and, separately, those that happen on the thread the test runs on.
        std::atomic<int> freed = 0, freedOnUi = 0;
        QThread* const ui = QThread::currentThread();
        {
            ContentState s = content->state().copyWith(ContentProcessStatus::LOADED);
            s.movieCategories = {std::make_shared<CategoryModel>("all", "ALL"), std::make_shared<CategoryModel>("20", "Action")};
            s.movies.clear();
            for (int i = 0; i < 3; ++i)
                s.movies.append(std::shared_ptr<ContentModel>(new ContentModel(*record(QString::number(i), "Old", "20", 10 + i)),
                                                              [&freed, &freedOnUi, ui](ContentModel* m) {
                                                                  ++freed;
                                                                  if (QThread::currentThread() == ui) ++freedOnUi;
                                                                  delete m;
                                                              }));
            s.sortKeys = {ContentSortKeys::of(s.movies), ContentSortKeys::of(s.series)};
            content->publish(std::move(s));
        }
        open();
        ASSERT_EQ(screen->rowItems(ContentsType::movie).size(), 3);
        ASSERT_TRUE(qvtest::waitUntil([&] { return !screen->texts().plot.isEmpty(); }, 3000));  // no reply on its way
        ASSERT_EQ(screen->title(), "Old");

        // The loading state carries no records, and the rows and title must already be empty when
        // publish returns.
        if (loadingFirst) {
            ContentState loading = content->state().copyWith(ContentProcessStatus::LOADING);
            loading.movies.clear();
            loading.sortKeys = {};
            content->publish(std::move(loading));
            EXPECT_TRUE(screen->rowItems(ContentsType::movie).isEmpty());
            EXPECT_TRUE(screen->title().isEmpty());
        }
        ContentState next = content->state().copyWith(ContentProcessStatus::LOADED);
        next.movies = {record("n1", "New", "20", 99)};
        next.sortKeys = {ContentSortKeys::of(next.movies), ContentSortKeys::of(next.series)};
        content->publish(std::move(next));
        EXPECT_EQ(ids(screen->rowItems(ContentsType::movie)), QStringList{"n1"});
        EXPECT_EQ(screen->title(), "New");
        // All three old records must be freed within five seconds; the failure message prints how
        // many were.
        ASSERT_TRUE(qvtest::waitUntil([&] { return freed == 3; }, 5000)) << freed;
        EXPECT_EQ(freedOnUi, 0);
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->texts().plot == "Plot of n1"; }, 3000));
        // Deleting the screen here means the second round opens a fresh one, starting again from
        // the old catalogue that round publishes.
        delete screen.data();
    }
}

TEST_F(LatestScreenTest, AClickOpensOnePageAndAPornCategoryAsksForThePin) {
    publish(60, 3);
    open();
    const int tile = tileOf(ContentsType::movie, "3");
    ASSERT_GE(tile, 0);
    hover(ContentsType::movie, tile);
    // A second click on the same tile must not open a second page while the first is showing.
    click(ContentsType::movie, tile);
    click(ContentsType::movie, tile);
    qvtest::spin(20);
    EXPECT_EQ(opened, QStringList{"3"});
    // While the opened page is on top, the screen reports navigation as busy; popping the page
    // frees it again.
    EXPECT_FALSE(screen->isNavigationFree());
    ui.navigator()->pop();
    qvtest::spin(20);
    EXPECT_TRUE(screen->isNavigationFree());

    // The sixth tile is in "Porn Stars": the PIN; the panel already shows the tapped movie.
    const int adult = 5;
    const ContentModelPtr adultMovie = screen->rowItems(ContentsType::movie)[adult];
    // The record is shared with the row, so changing its category here moves the shown movie into
    // "Porn Stars".
    adultMovie->categoryId = QStringLiteral("21");
    hover(ContentsType::movie, adult);
    click(ContentsType::movie, adult);
    qvtest::spin(10);
    auto* prompt = ui.navigator()->topPage()->findChild<PinCodeWidget*>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(screen->title(), adultMovie->title);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->texts().plot == "Plot of " + adultMovie->id; }, 3000));
    // The PIN prompt's field is filled with the PIN the tests type, then checked, which opens the
    // movie's page.
    QTest::keyClicks(prompt->findChild<QLineEdit*>(), "8426");
    prompt->checkPin();
    qvtest::spin(20);
    EXPECT_EQ(opened, (QStringList{"3", adultMovie->id}));
    ui.navigator()->pop();
    qvtest::spin(20);

    // The seventh tile's category is not in the catalogue: its details come, no page opens.
    const ContentModelPtr orphan = screen->rowItems(ContentsType::movie)[6];
    // "99" is in no movie category of this catalogue. The details are still requested, but no page
    // opens.
    orphan->categoryId = QStringLiteral("99");
    // The request count before the click, so the wait below only passes when a new request
    // arrives.
    const int asked = int(requested.size());
    screen->onClickItem(6, ContentsType::movie);
    ASSERT_TRUE(qvtest::waitUntil([&] { return requested.size() > asked; }, 3000));
    EXPECT_EQ(requested.last(), orphan->id);
    qvtest::spin(20);
    EXPECT_EQ(opened, (QStringList{"3", adultMovie->id}));
}

TEST_F(LatestScreenTest, AToZShowsTheFirstFortyTitlesAndARatingThatIsNoNumberReadsZero) {
    publish(100, 3);
    ratings.insert("0", "inf");
    open();
    // Still the newest at 1099, by the formula in publish.
    const QString selected = newest(ContentsType::movie, 1).first();  // "Movie 027"
    screen->orderButton()->choose(3);
    QStringList expected;
    // The titles are zero-padded to three digits, so A to Z puts the ids in numeric order and the
    // first forty are 0 to 39.
    for (int i = 0; i < 40; ++i) expected.append(QString::number(i));  // "Movie 000" ... "Movie 039"
    EXPECT_EQ(ids(screen->rowItems(ContentsType::movie)), expected);
    // The selection stays with its movie, now further along the row.
    EXPECT_EQ(screen->title(), "Movie 027");
    // "Movie 027" is now at index 27; both the screen's index and the row's own selection follow
    // it.
    EXPECT_EQ(screen->selectedIndex(), expected.indexOf(selected));
    EXPECT_EQ(screen->row(ContentsType::movie)->selectedRow(), expected.indexOf(selected));
    // Choosing movie 0 shows its rating "inf" as 0.0.
    screen->onClickItem(0, ContentsType::movie);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->texts().plot == "Plot of 0"; }, 3000));
    // The rating string "inf" is not taken as a number, so the panel shows 0.0.
    EXPECT_EQ(screen->detailPanel()->firstLine().last(), "0.0");
}

TEST_F(LatestScreenTest, AnM3uSeriesGetsItsEpisodesBeforeItsPage) {
    globals().isM3uPlaylist = true;
    publish(5, 3);
    auto episode = std::make_shared<EpisodModel>();
    episode->id = QStringLiteral("e1");
    content->state().series[2]->episods = {episode};
    open();
    // With three series added at 5000 to 5002, tile 0 is s2, the only one given an episode.
    screen->onClickItem(0, ContentsType::series);  // the newest series, s2
    // The page does not open at once; it opens only after the episodes have reached the episodes
    // bloc.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(qvtest::waitUntil([&] { return !opened.isEmpty(); }, 2000));
    EXPECT_EQ(opened, QStringList{"s2"});
    EXPECT_FALSE(episods->state().episods.isEmpty());
}

}  // namespace
