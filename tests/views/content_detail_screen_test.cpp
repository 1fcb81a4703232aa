// The movie detail page in the application root, against a panel and TMDB at the loopback
// server: the details and the cast, late replies of a closed page, TMDB nulls, unreadable
// replies, the keys, the navigation flag, the favourite, the trailer and the poster flight.
#include "detail_views_support.h"

#include "models/json_object.h"
#include "platform/net/network_image.h"
#include "platform/ui/retranslation.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/record_list_view.h"
#include "shared/widgets/yes_no_dialog_view.h"
#include "views/contents/content_detail_screen.h"
#include "views/contents/widgets/cover_backdrop.h"
#include "views/contents/widgets/detail_header.h"

#include <QTest>

namespace detailtest {
namespace {

// A TMDB credits reply of three members, the last with a null profile path. With three members,
// the cast cursor in the key test can only reach indices 0 to 2.
const QByteArray kCast3 = R"({"id":77,"cast":[{"id":11,"name":"Ann Lee","profile_path":"/a.jpg"},)"
                          R"({"id":12,"name":"Bo Ray","profile_path":"/b.jpg"},{"id":13,"name":"Cy Fox","profile_path":null}]})";

class ContentDetailScreenTest : public DetailViews {
protected:
    // Opens the page through ContentDetailScreen::open on the fixture's host and waits until its
    // window is exposed. The EXPECTs only record a failure. The result is null when the page is
    // not a ContentDetailScreen, so callers assert on it before use.
    ContentDetailScreen* openMovie(const ContentModelPtr& movie, PosterHero::Source hero = {}) {
        const PageHandle page = ContentDetailScreen::open(host(), movie, std::move(hero));
        auto* screen = qobject_cast<ContentDetailScreen*>(page.page());
        EXPECT_NE(screen, nullptr);
        if (screen) EXPECT_TRUE(QTest::qWaitForWindowExposed(screen->window()));
        return screen;
    }
    // Waits up to 8000 ms for the page to stop loading. A false result lets the caller's
    // ASSERT_TRUE fail instead of reading a half-filled page.
    static bool loaded(ContentDetailScreen* screen) {
        return qvtest::waitUntil([screen] { return !screen->isLoading(); }, 8000);
    }
    static void key(int k) { qvtest::ViewsHarness::key(k); }
};

TEST_F(ContentDetailScreenTest, ShowsThePanelsDetailsAndTheCastFromTmdb) {
    // The panel answers vod id 101 with the sample movie, and TMDB answers id 550 with the sample
    // credits. The third argument of item() gives the movie that TMDB id.
    serveDetails("get_vod_info", "101", qvtest::readFile(qvtest::corpusPath("panel/movie.json")));
    serveCast("550", qvtest::readFile(qvtest::corpusPath("tmdb/movie-credits.json")));
    ContentModelPtr movie = item("101", "Movie Title", "550");
    movie->icon = server->base() + "/poster.jpg";
    // A catalogue trailer that the reply's own trailer key must replace, as checked below.
    movie->trailer = "fromcatalogue";
    ContentDetailScreen* screen = openMovie(movie);
    ASSERT_NE(screen, nullptr);
    // Checked before loaded(): the loading widget shows from the moment the page opens.
    EXPECT_TRUE(screen->loadingWidget()->isVisible());
    shot(screen, "offscreen-movie-loading");
    ASSERT_TRUE(loaded(screen));
    EXPECT_FALSE(screen->loadingWidget()->isVisible());
    settle(300);
    shot(screen, "offscreen-movie-loaded");

    DetailHeader* header = screen->header();
    EXPECT_EQ(header->title(), "Movie Title");
    // The first line runs year, separator, a timer mark, duration, separator, language count and
    // rating, all taken from the sample reply.
    EXPECT_EQ(header->infoTexts(), (QStringList{"2023", ".", "[timer]", "2hr 0min", ".", "1 Language", "7.8"}));
    EXPECT_TRUE(header->plot().startsWith("A brief description"));
    EXPECT_EQ(header->genre(), "Action, Drama, Sci-Fi");
    EXPECT_EQ(screen->trailerKey(), "abcdefghijk");
    EXPECT_TRUE(screen->trailerButton()->isVisible());
    // The reply's cover replaces the poster behind the page.
    EXPECT_EQ(screen->backdrop()->cover(), "https://example.com/images/cover_big.jpg");

    // The cast of the movie's TMDB id, in TMDB's order.
    ASSERT_TRUE(screen->castRow()->isVisible());
    // The sample credits hold 76 members, and the list view shows one row per member. Index 1 is
    // checked to show that TMDB's order is kept.
    ASSERT_EQ(screen->casts().size(), 76);
    EXPECT_EQ(screen->casts()[1]->name, "Brad Pitt");
    EXPECT_EQ(screen->castView()->count(), 76);
    // Exactly one credits request is made, for the movie's TMDB id. Its query carries the key and
    // then language=en-US.
    const auto hits = server->hits("/3/movie/550/credits");
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].query, "api_key=k3y&language=en-US");
    EXPECT_EQ(detailRequests("get_vod_info"), 1);

    // The trailer button opens the reply's trailer.
    qvtest::ViewsHarness::click(screen->trailerButton());
    // The trailer URL is recorded asynchronously, so the check waits for it before comparing.
    ASSERT_TRUE(qvtest::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{"https://www.youtube.com/watch?v=abcdefghijk"});
}

TEST_F(ContentDetailScreenTest, TheReplyDecidesTheTrailerAndTheLanguageCount) {
    struct Case {
        const char* name;
        QByteArray body;
        QString catalogueTrailer;
        bool trailerShown;
        QString languages;
    };
    const Case cases[] = {
        {"a reply without a trailer loses the catalogue's", R"({"info":{"plot":"p"}})", "cat", false, "1 Language"},
        {"a failed request keeps the catalogue's", "", "cat", true, ""},
        {"two countries", R"({"info":{"country":"A, B","youtube_trailer":"t"}})", "", true, "2 Language"},
    };
    for (const Case& c : cases) {
        // Each case gets its own vod id, 300 plus its index (case 2 asks for "302"), so a body
        // served for one case never answers another. Case 1 serves nothing, so its request fails.
        const QString id = QString::number(300 + int(&c - cases));
        if (!c.body.isEmpty()) serveDetails("get_vod_info", id, c.body);
        ContentModelPtr movie = item(id, "M");
        movie->trailer = c.catalogueTrailer;
        ContentDetailScreen* screen = openMovie(movie);
        ASSERT_TRUE(loaded(screen)) << c.name;
        EXPECT_EQ(screen->trailerButton()->isVisible(), c.trailerShown) << c.name;
        const QStringList info = screen->header()->infoTexts();
        // value(0) gives an empty string when no entry mentions Language, which is what the failed
        // case expects.
        EXPECT_EQ(info.filter("Language").value(0), c.languages) << c.name;
        // item() gets no TMDB id here, so no case shows the cast row.
        EXPECT_FALSE(screen->castRow()->isVisible()) << c.name;
        // Each case closes its page so the next one opens on an empty stack.
        closeAll();
    }
}

// A page closed while its details are on their way goes no further: nothing is shown, no cast
// is asked for, no message comes.
TEST_F(ContentDetailScreenTest, RepliesThatArriveAfterThePageClosedAreDropped) {
    // The details reply is held back 300 ms, long enough to close the page before it comes.
    serveDetails("get_vod_info", "101", qvtest::readFile(qvtest::corpusPath("panel/movie.json")), 300);
    serveCast("550", kCast3);
    ContentDetailScreen* screen = openMovie(item("101", "First", "550"));
    ASSERT_NE(screen, nullptr);
    // 50 ms lets the request leave while its reply is still held back.
    settle(50);
    screen->goBack();
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_EQ(depth(), 0);
    // The server still receives the request. The 600 ms that follow outlast the 300 ms delay, so
    // the late reply has arrived by the time of the checks below.
    ASSERT_TRUE(qvtest::waitUntil([&] { return detailRequests("get_vod_info") == 1; }));
    settle(600);
    EXPECT_EQ(tmdbRequests(), 0);
    EXPECT_EQ(toast(), "");

    // The same with the cast on its way: the next page is not touched by the late cast.
    serveDetails("get_vod_info", "102", R"({"info":{"plot":"second"}})");
    // This time the details come at once, and the cast reply is the one held back 300 ms.
    serveCast("551", kCast3, 300);
    ContentDetailScreen* first = openMovie(item("102", "Second", "551"));
    // Waiting for the TMDB request means the details were already handled when the page closes.
    ASSERT_TRUE(qvtest::waitUntil([&] { return tmdbRequests() == 1; }));
    first->goBack();
    qvtest::ViewsHarness::flushDeletes();
    serveDetails("get_vod_info", "103", R"({"info":{"plot":"third"}})");
    // Movie 103 has no TMDB id, so any cast on this page could only come from the late reply for
    // 551.
    ContentDetailScreen* next = openMovie(item("103", "Third"));
    ASSERT_TRUE(loaded(next));
    settle(500);
    EXPECT_TRUE(next->casts().isEmpty());
    EXPECT_FALSE(next->castRow()->isVisible());
    EXPECT_EQ(next->header()->plot(), "third");
}

TEST_F(ContentDetailScreenTest, NoTmdbRequestWithoutAnIdAndNullsDoNotEmptyTheCast) {
    // The reply carries a tmdb_id but the item has none. The zero TMDB requests below show that
    // the id is not taken from the details reply.
    serveDetails("get_vod_info", "101", R"({"info":{"plot":"p","tmdb_id":550}})");
    ContentDetailScreen* screen = openMovie(item("101", "Without an id"));
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(tmdbRequests(), 0);
    EXPECT_FALSE(screen->castRow()->isVisible());
    shot(screen, "offscreen-movie-no-cast");
    closeAll();

    // A movie whose catalogue entry had "tmdb": null, or the 0 panels write for none, has no
    // id either.
    for (const char* entry : {R"({"stream_id":105,"name":"Null id","tmdb":null})", R"({"stream_id":106,"name":"Zero id","tmdb":0})",
                              R"({"stream_id":107,"name":"Zero text","tmdb":"0"})"}) {
        SCOPED_TRACE(entry);
        // Each catalogue entry is parsed and turned into a record by ContentModel::fromJson, with
        // the id field set to "105" for all three.
        const auto parsed = JsonReply::parseObject(entry);
        ASSERT_TRUE(parsed.has_value());
        ContentModelPtr noId = ContentModel::fromJson(JsonObject(parsed->root()), {{"id", FieldValue(QStringLiteral("105"))}});
        ASSERT_NE(noId, nullptr);
        screen = openMovie(noId);
        ASSERT_TRUE(loaded(screen));
        EXPECT_EQ(tmdbRequests(), 0);
        closeAll();
    }

    // One member has null fields, one entry is null itself, and one member has a null name. The
    // two members stay and the null entry is skipped, as the size of 2 shows.
    serveCast("77", R"({"cast":[{"id":1,"name":"Ann","profile_path":null,"character":null},null,)"
                    R"({"id":2,"name":null,"profile_path":"/b.jpg","known_for_department":null}]})");
    screen = openMovie(item("102", "With nulls", "77"));
    ASSERT_TRUE(loaded(screen));
    ASSERT_EQ(screen->casts().size(), 2);
    EXPECT_EQ(screen->casts()[0]->name, "Ann");
    EXPECT_TRUE(screen->castRow()->isVisible());
}

TEST_F(ContentDetailScreenTest, AnAbsurdRatingAndANegativeDurationAreShownAsNone) {
    // Both the rating and the duration are out of range, yet the year and the genre around them
    // are still read.
    serveDetails("get_vod_info", "101",
                 R"({"info":{"plot":"kept","releasedate":"2001-02-03","duration":"-5:-3","rating":"1e308","genre":"g"}})");
    ContentDetailScreen* screen = openMovie(item("101", "Absurd", ""));
    ASSERT_TRUE(loaded(screen));
    // There is no duration, no rating and no separator between them: only year, separator and
    // language count remain.
    EXPECT_EQ(screen->header()->infoTexts(), (QStringList{"2001", ".", "1 Language"}));
    EXPECT_EQ(screen->header()->genre(), "g");
    shot(screen, "offscreen-movie-absurd");
}

TEST_F(ContentDetailScreenTest, AnUnreadableReplyKeepsWhatWasReadAndAsksNoCast) {
    // "90" has no colon, which ends the reading at the duration. Plot and year are kept, while the
    // language count and the genre that come after it stay empty.
    serveDetails("get_vod_info", "101", R"({"info":{"plot":"kept","releasedate":"2001-02-03","duration":"90","genre":"g"}})");
    serveCast("550", kCast3);
    ContentDetailScreen* screen = openMovie(item("101", "Broken", "550"));
    ASSERT_TRUE(loaded(screen));
    // The failure is reported by a toast, waited for up to 3000 ms after loading ends.
    ASSERT_TRUE(qvtest::waitUntil([&] { return toast() == "Failed to load the details"; }, 3000));
    EXPECT_EQ(screen->header()->plot(), "kept");
    EXPECT_EQ(screen->header()->infoTexts(), (QStringList{"2001", "."}));
    EXPECT_EQ(screen->header()->genre(), "");
    shot(screen, "offscreen-movie-unreadable");
    settle(200);
    // The broken reply asks for no cast even though the item has TMDB id 550.
    EXPECT_EQ(tmdbRequests(), 0);
}

// The page's own words follow a change of the language; the layout keeps its direction.
TEST_F(ContentDetailScreenTest, TheWordsFollowTheLanguage) {
    serveDetails("get_vod_info", "101", qvtest::readFile(qvtest::corpusPath("panel/movie.json")));
    serveCast("550", kCast3);
    ContentDetailScreen* screen = openMovie(item("101", "Language", "550"));
    ASSERT_TRUE(loaded(screen));
    // The English label is kept to compare each other language against, and to check the way back.
    const QString english = screen->favoriteButton()->label();
    for (const char* language : {"ar", "zh"}) {
        AppLocalizationsX::setLocale(QString::fromLatin1(language));
        Retranslation::announce();
        EXPECT_EQ(screen->watchButton()->label(), loc().watch_now()) << language;
        EXPECT_EQ(screen->favoriteButton()->label(), loc().favorite()) << language;
        EXPECT_NE(screen->favoriteButton()->label(), english) << language;
        EXPECT_TRUE(screen->header()->infoTexts().contains("1 " + loc().language())) << language;
        // Even under "ar", the header keeps its left-to-right layout.
        EXPECT_EQ(screen->header()->layoutDirection(), Qt::LeftToRight);
        settle(100);
        shot(screen, QStringLiteral("offscreen-movie-") + language);
    }
    // English is restored so later tests read English labels such as "Favorite".
    AppLocalizationsX::setLocale(QStringLiteral("en"));
    Retranslation::announce();
    EXPECT_EQ(screen->favoriteButton()->label(), english);
}

TEST_F(ContentDetailScreenTest, EnterPlaysTheMovieOnceAndTheArrowsWalkTheCast) {
    serveCast("550", kCast3);
    ContentDetailScreen* screen = openMovie(item("101", "Keys", "550"));
    ASSERT_NE(screen, nullptr);
    // The page must hold the focus before the first key, or Return would go elsewhere.
    ASSERT_TRUE(qvtest::waitUntil([&] { return QApplication::focusWidget() == screen; }, 2000));
    // What Enter presses shows: Watch, while no cast member is selected.
    EXPECT_TRUE(screen->watchButton()->isLit());
    // Enter right after opening plays, before the details are in.
    key(Qt::Key_Return);
    // Depth 2: the player is pushed above the detail page at once, before the details are in.
    ASSERT_EQ(depth(), 2);
    auto* player = topPage<PlayerScreen>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(openedByLast(), QStringList{"http://panel.example/movie/u/p/101.mp4"});
    // A second Enter (and the page's own play) opens nothing more.
    key(Qt::Key_Return);
    screen->goToNext();
    EXPECT_EQ(depth(), 2);
    EXPECT_EQ(players.made.size(), 1);
    // Leaving the player by its control bar returns to the detail page, which then finishes
    // loading.
    player->controlBar()->goBackAction();
    qvtest::ViewsHarness::flushDeletes();
    ASSERT_EQ(depth(), 1);
    ASSERT_TRUE(loaded(screen));

    // One key press and where the cursor must be after it: in the cast row or not, and the
    // selected member, with -1 for none.
    struct Step {
        int key;
        bool inRow;
        int selected;
    };
    // Traced with three members: Right enters at 0 and walks to 2, and a fourth Right stays at 2.
    // Left goes to 1 and Up leaves the row. Down comes back at 0 rather than at 1, and Left at 0
    // stays at 0. Tab leaves the row, and the next Tab re-enters it at 0.
    const Step steps[] = {{Qt::Key_Right, true, 0}, {Qt::Key_Right, true, 1}, {Qt::Key_Right, true, 2},
                          {Qt::Key_Right, true, 2}, {Qt::Key_Left, true, 1},  {Qt::Key_Up, false, -1},
                          {Qt::Key_Down, true, 0},  {Qt::Key_Left, true, 0},  {Qt::Key_Tab, false, -1},
                          {Qt::Key_Tab, true, 0}};
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(screen->castCursor().inCastRow(), s.inRow) << "key " << s.key;
        EXPECT_EQ(screen->castCursor().selected(), s.selected) << "key " << s.key;
        EXPECT_EQ(screen->castView()->selectedRow(), s.selected) << "key " << s.key;
        // Watch is lit exactly when the cursor is outside the cast row.
        EXPECT_EQ(screen->watchButton()->isLit(), !s.inRow) << "key " << s.key;
        // Tab stays with the page: the focus never leaves it.
        EXPECT_TRUE(screen->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == screen);
    }
    // The selected member's tile gets the focus 50 ms later.
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->castView()->focusedRow() == 0; }, 2000));

    // Escape on the detail page closes it, so depth is 0 once the deletes run.
    key(Qt::Key_Escape);
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_EQ(depth(), 0);
}

TEST_F(ContentDetailScreenTest, ACastMemberOpensOnePageThroughTheHook) {
    serveCast("550", kCast3);
    QList<QString> asked;
    // The hook records each member's id and returns a focusable placeholder page.
    ContentDetailScreen::setCastPageFactory([&asked](const CastModelPtr& member) {
        asked.append(member->id);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("castMovies"));
        page->setFocusPolicy(Qt::StrongFocus);
        return page;
    });
    ContentDetailScreen* screen = openMovie(item("101", "Hook", "550"));
    ASSERT_TRUE(loaded(screen));
    RecordListView* row = screen->castView();
    // The centre of the second member's tile, index 1, whose id is "12".
    const QPoint second = row->rowRect(1).center();
    QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, second);
    // Two clicks and a direct call for member 2 while the first page is open still open only one
    // page.
    screen->onClickCast(2);
    EXPECT_EQ(asked, QStringList{"12"});
    EXPECT_EQ(depth(), 2);
    EXPECT_EQ(navigator()->topPage()->objectName(), "castMovies");
    navigator()->pop();
    qvtest::ViewsHarness::flushDeletes();
    // Back on the page (the pointer left the second member selected), Enter on the member
    // before it opens that one.
    EXPECT_EQ(screen->castCursor().selected(), 1);
    // Left moves the selection from index 1 to 0, so Return opens member "11".
    key(Qt::Key_Left);
    key(Qt::Key_Return);
    EXPECT_EQ(asked, (QStringList{"12", "11"}));
    // An empty factory clears the hook, whose lambda refers by reference to this test's local
    // list.
    ContentDetailScreen::setCastPageFactory({});
}

TEST_F(ContentDetailScreenTest, TheFavouriteTwiceLeavesItAsItWas) {
    ContentDetailScreen* screen = openMovie(item("101", "Fav"));
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(screen->favoriteButton()->label(), "Favorite");
    // One click flips three things: liked, the header's heart and the button's label.
    qvtest::ViewsHarness::click(screen->favoriteButton());
    EXPECT_TRUE(screen->liked());
    EXPECT_TRUE(screen->header()->showsHeart());
    EXPECT_EQ(screen->favoriteButton()->label(), "Remove from Favorite");
    settle();
    // The favourite is checked in the store after settle(), under the movie kind and the item's
    // id.
    EXPECT_TRUE(store().getFavoriteContents(ContentsType::movie).contains("101"));
    qvtest::ViewsHarness::click(screen->favoriteButton());
    settle();
    EXPECT_FALSE(screen->liked());
    EXPECT_FALSE(screen->header()->showsHeart());
    EXPECT_FALSE(store().getFavoriteContents(ContentsType::movie).contains("101"));
    // The toasts in their turn, 50 above the bottom.
    EXPECT_EQ(toast(), "Added to favorite");
    const QRect pill = navigator()->toasts()->toastRect();
    // The toast's bottom edge lies 50 px above the host's bottom, give or take 2 px.
    EXPECT_LE(std::abs(host()->height() - 50 - pill.bottom()), 2);
    ASSERT_TRUE(qvtest::waitUntil([&] { return toast() == "Removed from favorite"; }, 3000));
}

TEST_F(ContentDetailScreenTest, LeavingThePlayerKeepsThePosition) {
    using namespace std::chrono_literals;
    ContentDetailScreen* screen = openMovie(item("101", "Resume"));
    ASSERT_TRUE(loaded(screen));
    qvtest::ViewsHarness::click(screen->watchButton());
    auto* player = topPage<PlayerScreen>();
    ASSERT_NE(player, nullptr);
    FakeMediaPlayer& fake = *players.last();
    // With a duration of 3600 s and a position of 900 s, the saved fraction is 900 / 3600 = 0.25.
    fake.mutableState().duration = 3600s;
    fake.sendPosition(900s);
    player->controlBar()->goBackAction();
    settle();
    // The continue-watching entry is the item id and the fraction joined by a dash: "101-0.25".
    EXPECT_EQ(store().getListData("continue-watch-movies").value(0), "101-0.25");
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_EQ(topPage<ContentDetailScreen>(), screen);
    EXPECT_TRUE(screen->isNavigationFree());
}

// The program's window is not the active one while its first player plays (its native window is
// replaced when the video surface comes), and the keys still go to the window's focus widget:
// the player takes them after a question was answered No, and the page takes them again at once
// after the player was left, without a click.
TEST_F(ContentDetailScreenTest, PlayerAndPageTakeTheKeysWhileTheWindowIsNotTheActiveOne) {
    serveCast("550", kCast3);
    ContentDetailScreen* screen = openMovie(item("101", "Keys back", "550"));
    ASSERT_TRUE(loaded(screen));
    qvtest::ViewsHarness::click(screen->watchButton());
    auto* player = topPage<PlayerScreen>();
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(openedByLast().isEmpty());
    QWidget* window = screen->window();
    // A second window takes the activation, so the program's window is not the active one.
    QWidget other;
    other.setGeometry(1400, 10, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(qvtest::waitUntil([&] { return QApplication::activeWindow() == &other; }));
    // Keys go to the program window's focus widget, or to the window itself when it has none,
    // whichever window is active.
    const auto windowKey = [window](int k) {
        QWidget* target = window->focusWidget();
        QTest::keyClick(target ? target : window, Qt::Key(k));
    };
    // Waits up to 1000 ms for a yes/no dialog on top of the stack, and returns null when none
    // comes.
    const auto question = [this] {
        YesNoDialogView* view = nullptr;
        qvtest::waitUntil([&] { return (view = topPage<YesNoDialogView>()) != nullptr; }, 1000);
        return view;
    };

    windowKey(Qt::Key_Escape);
    ASSERT_NE(question(), nullptr) << "Escape in the player asks before it leaves";
    qvtest::ViewsHarness::click(question()->noButton());
    windowKey(Qt::Key_Space);
    // Space after answering No must reach the player and pause it.
    EXPECT_TRUE(player->controlBar()->isPausedOrEnded()) << "Space after No did not reach the player";

    windowKey(Qt::Key_Escape);
    ASSERT_NE(question(), nullptr);
    qvtest::ViewsHarness::click(question()->yesButton());
    qvtest::ViewsHarness::flushDeletes();
    ASSERT_EQ(topPage<ContentDetailScreen>(), screen);
    // Down enters the cast row only if the page has taken the keys back without a click.
    windowKey(Qt::Key_Down);
    EXPECT_TRUE(screen->castCursor().inCastRow());
    windowKey(Qt::Key_Up);
    // Up leaves the cast row first, so that Escape closes the page.
    windowKey(Qt::Key_Escape);
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_EQ(depth(), 0);
}

TEST_F(ContentDetailScreenTest, ThePosterFliesFromTheTileIntoPlace) {
    // A tile's poster where the screen beneath shows it.
    auto* tile = new QWidget(host());
    tile->setAutoFillBackground(true);
    QPalette red = tile->palette();
    red.setColor(QPalette::Window, Qt::red);
    tile->setPalette(red);
    // A 160 by 200 red tile; the pixel checked at (80, 100) is its centre.
    tile->setGeometry(300, 300, 160, 200);
    tile->show();
    tile->raise();
    // The picture is captured from the screen at the tile's global rectangle and tagged for item
    // 101.
    PosterHero::Source hero = PosterHero::fromScreen(QRect(tile->mapToGlobal(QPoint(0, 0)), tile->size()), "content-101");
    ASSERT_TRUE(hero.isValid());
    EXPECT_EQ(hero.picture.pixelColor(80, 100), QColor(Qt::red));
    // The tile is deleted before the page opens, so the flight can only use the captured picture.
    delete tile;
    ContentDetailScreen* screen = openMovie(item("101", "Hero"), hero);
    auto* flight = screen->window()->findChild<PosterHero*>();
    ASSERT_NE(flight, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return flight->isFlying(); }, 2000));
    // While the flight runs, the header's own poster stays hidden.
    EXPECT_TRUE(screen->header()->poster()->isHidden());
    const QRect target(screen->header()->poster()->mapTo(screen->window(), QPoint(0, 0)), QSize(250, 350));
    // The QPointer turns null once the flight widget is destroyed, which marks its end.
    QPointer<PosterHero> gone(flight);
    ASSERT_TRUE(qvtest::waitUntil([&] { return gone.isNull(); }, 3000));
    EXPECT_FALSE(screen->header()->poster()->isHidden());
    // After the flight, the poster shows at the same place it had during the flight, in its 250 by
    // 350 size.
    EXPECT_EQ(QRect(screen->header()->poster()->mapTo(screen->window(), QPoint(0, 0)), QSize(250, 350)), target);
    closeAll();

    // Another item's tag, or no picture: no flight.
    hero.tag = PosterHero::tag("999");
    // The same picture with another item's tag makes no flight and leaves the poster shown.
    screen = openMovie(item("101", "Hero"), hero);
    settle(20);
    EXPECT_EQ(screen->window()->findChild<PosterHero*>(), nullptr);
    EXPECT_FALSE(screen->header()->poster()->isHidden());
}

}  // namespace
}  // namespace detailtest
