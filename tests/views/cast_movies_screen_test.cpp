// The cast movies page in the application root, with TMDB at the loopback server: the first
// movie selected with its details, hovering and clicking tiles, the keys, one search page at a
// time, a failed request, the trailer, and the movie page's cast row opening it.
#include "detail_views_support.h"

#include "blocs/content/content_bloc.h"
#include "platform/net/network_image.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/record_list_view.h"
#include "shared/widgets/search_view.h"
#include "shared/widgets/styled_label.h"
#include "views/content_screen_registry.h"
#include "views/contents/cast_movies_keys.h"
#include "views/contents/cast_movies_screen.h"
#include "views/contents/content_detail_screen.h"
#include "views/contents/widgets/cover_backdrop.h"
#include "views/search/search_screen.h"
#include "views/widgets/elided_title.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace detailtest {
namespace {

// Four credits, in the order the row shows them, each covering one case: an integer vote (7 reads
// "7.0"), the only entry with a "key" field and so the only trailer, a null poster, and an empty
// overview with a vote that is a string. Index 0 is the movie selected on load.
const QByteArray kMovies = R"({"id":287,"cast":[)"
                           R"({"id":550,"title":"Fight Club","poster_path":"/fc.jpg","overview":"An insomniac office worker.","release_date":"1999-10-15","vote_average":7},)"
                           R"({"id":1422,"title":"The Departed","poster_path":"/td.jpg","overview":"Undercover.","release_date":"2006-10-05","vote_average":8.16,"key":"iojhqm0JTW4"},)"
                           R"({"id":807,"title":"Se7en","poster_path":null,"overview":"Two detectives.","release_date":"1995-09-22","vote_average":8.4},)"
                           R"({"id":77,"title":"Memento","poster_path":"/m.jpg","overview":"","release_date":"2000-10-11","vote_average":"n/a"}]})";

// Fixture over DetailViews. Its helpers stub the credits request, open a cast page on the
// navigator, wait for loading, and pace key presses.
class CastMoviesScreenTest : public DetailViews {
protected:
    // Stores the reply in the fixture's casts table, keyed by the credits path the screen
    // requests. For person "287" the key is "/3/person/287/movie_credits", the same path the hit
    // checks look up. Status and delay let a test produce a 404 or a reply that comes after the
    // page is gone.
    void serveMoviesOf(const QString& person, const QByteArray& body, int status = 200, int delayMs = 0) {
        LoopbackServer::Reply reply;
        reply.body = body;
        reply.status = status;
        reply.delayMs = delayMs;
        casts.insert(QStringLiteral("/3/person/") + person + QStringLiteral("/movie_credits"), reply);
    }
    // The member carries only an id and a name. `changed` is cleared first so it holds only
    // widgets this page hands to its callback. Waiting for exposure makes the later isVisible
    // checks meaningful.
    CastMoviesScreen* openCast(const QString& person, const QString& name) {
        auto member = std::make_shared<CastModel>();
        member->id = person;
        member->name = name;
        changed.clear();
        auto* screen = new CastMoviesScreen(member, [this](QWidget* w) { changed.append(w); });
        navigator()->push(screen);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen->window()));
        return screen;
    }
    // Polls isLoading for up to 8000 ms. It returns false on timeout, so callers wrap it in
    // ASSERT_TRUE.
    static bool loaded(CastMoviesScreen* screen) {
        return qvtest::waitUntil([screen] { return !screen->isLoading(); }, 8000);
    }
    // After each key it waits the screen's focus delay plus 20 ms, so delayed focus work has run
    // before the next check. The tests call the raw harness key where two presses must arrive back
    // to back.
    static void key(int k) {
        qvtest::ViewsHarness::key(k);
        settle(CastMoviesScreen::kFocusDelayMs + 20);
    }
    // Grabs the whole window, not just the page, into a cast-shots folder next to the build data
    // directory. It asserts nothing; the files are for a look by eye.
    static void shot(QWidget* page, const QString& name) {
        const QString folder = QStringLiteral(QV_BUILD_DATA_DIR "/../tests/cast-shots");
        QDir().mkpath(folder);
        page->window()->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }
    QList<QWidget*> changed;
};

// onKey is a pure function of key, selection and count. A selection of -1 means none, and a
// default Result means no action. Left and Right stop at the ends instead of wrapping. Down, Up
// and Tab keep the selection or pick 0 when there is none, and Escape goes back even with no
// movies.
TEST(CastMoviesKeysTest, KeysOverTheMovieRow) {
    using A = CastMoviesKeys::Action;
    const struct Case {
        const char* name;
        int key, selected, count;
        CastMoviesKeys::Result expected;
    } cases[] = {
        {"Escape goes back", Qt::Key_Escape, 2, 4, {A::goBack, -1}},
        {"Escape with no movies", Qt::Key_Escape, -1, 0, {A::goBack, -1}},
        {"Down keeps the selection", Qt::Key_Down, 2, 4, {A::select, 2}},
        {"Up with none selected: the first", Qt::Key_Up, -1, 4, {A::select, 0}},
        {"Tab", Qt::Key_Tab, 1, 4, {A::select, 1}},
        {"Left", Qt::Key_Left, 2, 4, {A::select, 1}},
        {"Left at the first", Qt::Key_Left, 0, 4, {}},
        {"Left with none selected", Qt::Key_Left, -1, 4, {A::select, 0}},
        {"Right", Qt::Key_Right, 2, 4, {A::select, 3}},
        {"Right at the last", Qt::Key_Right, 3, 4, {}},
        {"Right with none selected", Qt::Key_Right, -1, 4, {A::select, 0}},
        {"Enter finds the selected movie", Qt::Key_Return, 1, 4, {A::findMovie, 1}},
        {"Enter with none selected", Qt::Key_Return, -1, 4, {}},
        {"no movies: arrows do nothing", Qt::Key_Right, -1, 0, {}},
        {"no movies: Enter does nothing", Qt::Key_Return, -1, 0, {}},
        {"another key", Qt::Key_Space, 1, 4, {}},
    };
    // The case name is streamed into the failure message so a broken row can be told apart.
    for (const Case& c : cases) EXPECT_EQ(CastMoviesKeys::onKey(c.key, c.selected, c.count), c.expected) << c.name;
}

TEST_F(CastMoviesScreenTest, TheFirstMovieIsSelectedWithItsDetailsAndPoster) {
    serveMoviesOf("287", kMovies);
    CastMoviesScreen* screen = openCast("287", "Brad Pitt");
    // The loader is already visible right after the push, because the reply is handled
    // asynchronously even with no delay set. The name label comes from the model, not the reply.
    EXPECT_TRUE(screen->loadingWidget()->isVisible());
    EXPECT_EQ(screen->nameLabel()->text(), "Brad Pitt");
    ASSERT_TRUE(loaded(screen));
    const auto hits = server->hits("/3/person/287/movie_credits");
    ASSERT_EQ(hits.size(), 1);
    // Exactly one request, carrying the API key and the language as its query.
    EXPECT_EQ(hits[0].query, "api_key=k3y&language=en-US");
    ASSERT_EQ(screen->movies().size(), 4);
    EXPECT_EQ(screen->selectedIndex(), 0);
    EXPECT_TRUE(screen->detailArea()->isVisible());
    EXPECT_EQ(screen->titleView()->text(), "Fight Club");
    EXPECT_EQ(screen->releaseLabel()->text(), "1999-10-15");
    EXPECT_EQ(screen->voteLabel()->text(), "7.0");
    EXPECT_EQ(screen->overviewView()->text(), "An insomniac office worker.");
    // The backdrop shows the very icon object of the first credit's model.
    EXPECT_EQ(screen->backdrop()->cover(), screen->movies()[0]->icon);
    EXPECT_FALSE(screen->trailerButton()->isVisible());  // no trailer key
    EXPECT_TRUE(screen->findButton()->isVisible());
    EXPECT_TRUE(screen->movieRow()->isVisible());
    EXPECT_EQ(screen->movieRow()->count(), 4);
    // The pause lets the backdrop and tiles paint before the screenshot.
    settle(200);
    shot(screen, "cast-movies");
    // A vote that is no number reads 0.0.
    screen->selectMovie(3);
    EXPECT_EQ(screen->voteLabel()->text(), "0.0");
}

// TMDB rates from 0 to 10; anything else is shown as no rating.
TEST_F(CastMoviesScreenTest, AbsurdVotesAreShownAsNoVote) {
    // The votes probe the 0–10 range. 1e308 lies above it and -5 below it, and both read "0.0".
    // Exactly 10 is kept as "10.0", so the upper bound is inclusive.
    serveMoviesOf("287", R"({"id":287,"cast":[)"
                         R"({"id":1,"title":"Huge","poster_path":"/h.jpg","overview":"A vote of 1e308.","release_date":"1999-10-15","vote_average":1e308},)"
                         R"({"id":2,"title":"Below","poster_path":"/b.jpg","overview":"A vote of -5.","release_date":"2000-01-01","vote_average":-5},)"
                         R"({"id":3,"title":"Top","poster_path":"/t.jpg","overview":"A vote of 10.","release_date":"2001-01-01","vote_average":10}]})");
    CastMoviesScreen* screen = openCast("287", "Brad Pitt");
    ASSERT_TRUE(loaded(screen));
    // The shot names double as trace labels on the vote expectation.
    const char* shots[] = {"cast-movies-1e308", "cast-movies-minus5", "cast-movies-10"};
    const QString votes[] = {"0.0", "0.0", "10.0"};
    for (int i = 0; i < 3; ++i) {
        screen->selectMovie(i);
        EXPECT_EQ(screen->voteLabel()->text(), votes[i]) << shots[i];
        settle(100);
        shot(screen, shots[i]);
    }
}

TEST_F(CastMoviesScreenTest, HoveringSelectsAndAClickOpensTheSearchForTheTitle) {
    serveMoviesOf("287", kMovies);
    CastMoviesScreen* screen = openCast("287", "Brad Pitt");
    ASSERT_TRUE(loaded(screen));
    RecordListView* row = screen->movieRow();
    // Moving the pointer over tile 1, the only credit with a trailer key, selects it without a
    // click and so shows the trailer button.
    QTest::mouseMove(row->viewport(), row->rowRect(1).center());
    EXPECT_EQ(screen->selectedIndex(), 1);
    EXPECT_TRUE(screen->trailerButton()->isVisible());
    // Depth 1 means only the cast page is on the navigator.
    EXPECT_EQ(depth(), 1);
    // The trailer of the selected movie on the video site.
    qvtest::ViewsHarness::click(screen->trailerButton());
    ASSERT_TRUE(qvtest::waitUntil([&] { return !opened.isEmpty(); }));
    // The opened address is built from the selected credit's "key" field.
    EXPECT_EQ(opened, QStringList{"https://www.youtube.com/watch?v=iojhqm0JTW4"});

    // A click on the third tile selects it and opens the search page with its title.
    QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, row->rowRect(2).center());
    // The click is sent twice, yet the depth check below expects a single search page on top, with
    // the third tile selected.
    QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, row->rowRect(2).center());
    settle();
    EXPECT_EQ(screen->selectedIndex(), 2);
    EXPECT_EQ(depth(), 2);
    // qobject_cast yields null when the top page is not a search page, and the ASSERT then stops
    // the test.
    auto* search = qobject_cast<SearchScreen*>(navigator()->topPage());
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->isPushed());
    EXPECT_EQ(search->searchText(), "Se7en");
    EXPECT_EQ(search->searchView()->field()->text(), "Se7en");
    shot(search, "search-from-cast");
    // Back on the cast page, its state as it was; keys work again.
    search->goBack();
    settle();
    EXPECT_EQ(depth(), 1);
    EXPECT_TRUE(screen->isNavigationFree());
    EXPECT_EQ(screen->selectedIndex(), 2);
}

TEST_F(CastMoviesScreenTest, KeysWalkTheRowEnterOpensOneSearchAndEscapeGoesBack) {
    serveMoviesOf("287", kMovies);
    CastMoviesScreen* screen = openCast("287", "Brad Pitt");
    ASSERT_TRUE(loaded(screen));
    // Left at index 0 yields no action, as in the key table.
    key(Qt::Key_Left);  // the first: stays
    EXPECT_EQ(screen->selectedIndex(), 0);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    // Three Rights reach index 3; the fourth yields no action at the last tile.
    key(Qt::Key_Right);  // the last: stays
    EXPECT_EQ(screen->selectedIndex(), 3);
    // The row's focused tile follows the keyboard selection.
    EXPECT_EQ(screen->movieRow()->focusedRow(), 3);
    key(Qt::Key_Down);
    EXPECT_EQ(screen->selectedIndex(), 3);
    key(Qt::Key_Tab);
    EXPECT_EQ(screen->selectedIndex(), 3);
    EXPECT_EQ(screen->titleView()->text(), "Memento");
    // Enter twice quickly: one search page, whose keys are its own.
    qvtest::ViewsHarness::key(Qt::Key_Return);
    qvtest::ViewsHarness::key(Qt::Key_Return);
    settle();
    EXPECT_EQ(depth(), 2);
    auto* search = qobject_cast<SearchScreen*>(navigator()->topPage());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->searchText(), "Memento");
    search->goBack();
    settle();
    // With the search page gone, Escape pops the cast page itself, leaving nothing on the
    // navigator.
    key(Qt::Key_Escape);
    EXPECT_EQ(depth(), 0);
}

TEST_F(CastMoviesScreenTest, AFailedRequestShowsTheNameAlone) {
    // A 404 with an error body in TMDB's shape.
    serveMoviesOf("9", R"({"status_code":34})", 404);
    CastMoviesScreen* screen = openCast("9", "Nobody Known");
    ASSERT_TRUE(loaded(screen));
    // On failure only the name stays. The details, the row and the loader are all hidden.
    EXPECT_TRUE(screen->movies().isEmpty());
    EXPECT_TRUE(screen->nameLabel()->isVisible());
    EXPECT_FALSE(screen->detailArea()->isVisible());
    EXPECT_FALSE(screen->movieRow()->isVisible());
    EXPECT_FALSE(screen->loadingWidget()->isVisible());
    // The failure is silent: no toast appears within 300 ms.
    EXPECT_TRUE(toastsDuring(300).isEmpty());
    // With zero movies, Enter and Right yield no action, so no search page is pushed.
    key(Qt::Key_Return);
    key(Qt::Key_Right);
    EXPECT_EQ(depth(), 1);
    shot(screen, "cast-failed");
}

TEST_F(CastMoviesScreenTest, ALateReplyOfAClosedPageIsDropped) {
    // The reply is held back 400 ms so the page can be closed before it arrives.
    serveMoviesOf("287", kMovies, 200, 400);
    // The QPointer turns null once the screen is deleted, which the last check relies on.
    QPointer<CastMoviesScreen> screen = openCast("287", "Brad Pitt");
    settle();
    navigator()->pop();
    // Runs deferred deletions so the screen is really destroyed, not just popped, before the reply
    // lands.
    qvtest::ViewsHarness::flushDeletes();
    // Waiting for the hit proves the request was sent before the page was deleted.
    ASSERT_TRUE(qvtest::waitUntil([&] { return !server->hits("/3/person/287/movie_credits").isEmpty(); }, 3000));
    // 600 ms outlasts the 400 ms delay, so the late reply has been handled by now. The test passes
    // only if handling it touched no deleted page.
    settle(600);
    EXPECT_TRUE(screen.isNull());
}

TEST_F(CastMoviesScreenTest, TheMoviePagesCastRowOpensTheMembersMovies) {
    // Registers the content screens so the detail page can build its cast page.
    ContentScreenRegistry::registerAll();
    // Two cast members for the movie; the second has no profile path. Index 1 is member 819, whose
    // credits are served next.
    serveCast("550", R"({"id":550,"cast":[{"id":287,"name":"Brad Pitt","profile_path":"/a.jpg"},{"id":819,"name":"Edward Norton"}]})");
    serveMoviesOf("819", kMovies);
    const PageHandle page = ContentDetailScreen::open(host(), item("101", "Fight Club", "550"));
    auto* detail = qobject_cast<ContentDetailScreen*>(page.page());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(qvtest::waitUntil([&] { return detail->casts().size() == 2; }, 8000));
    // Opens the member at index 1 of the detail page's cast list.
    detail->onClickCast(1);
    settle();
    auto* cast = qobject_cast<CastMoviesScreen*>(navigator()->topPage());
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->nameLabel()->text(), "Edward Norton");
    ASSERT_TRUE(loaded(cast));
    EXPECT_EQ(cast->movies().size(), 4);
    // Find Movie from there: the search page, which hands no screen anywhere.
    qvtest::ViewsHarness::click(cast->findButton());
    settle();
    auto* search = qobject_cast<SearchScreen*>(navigator()->topPage());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->searchText(), "Fight Club");
    // Resets the cast page factory and the stored detail pages so later tests don't inherit them.
    ContentDetailScreen::setCastPageFactory({});
    ContentDetailPages::clear();
}

}  // namespace
}  // namespace detailtest
