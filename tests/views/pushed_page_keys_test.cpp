// Pages pushed over the home screen with the pointer take the keys as they open, even while
// the screen beneath still has a delayed focus request of its own running (the list row the
// same click selected), and Escape on them goes back: one channel's guide over the live TV
// screen, a cast member's movies over the movie page.
#include "detail_views_support.h"
#include "live_views_support.h"

#include "shared/widgets/normal_btn.h"
#include "views/contents/cast_movies_screen.h"
#include "views/contents/content_detail_screen.h"
#include "views/reply/reply_screen.h"

#include <QApplication>

namespace {

bool holdsTheKeys(QWidget* page) {
    QWidget* focused = QApplication::focusWidget();
    return focused && (focused == page || page->isAncestorOf(focused));
}

// A click on the view's row, where a person's pointer lands.
void clickRow(RecordView* view, int row) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->rowRect(row).center());
}

class EpgPageKeysTest : public livetest::LiveViews {
protected:
    livetest::FakeLivePlayers players;
};

TEST_F(EpgPageKeysTest, TheGuideOpenedByAClickTakesTheKeysAndEscapeGoesBack) {
    ChannelsScreen::setCatchUpPage([](const ChannelModelPtr& channel) { return new ReplyScreen(channel); });
    ChannelsScreen* screen = openLive();
    ASSERT_NE(screen, nullptr);
    // A channel row clicked first (its focus comes 50 ms later), then the EPG button at once.
    clickRow(screen->channelList(), 0);
    qvtest::ViewsHarness::click(screen->epgButton());
    auto* guide = qobject_cast<ReplyScreen*>(root()->navigator()->topPage());
    ASSERT_NE(guide, nullptr);
    qvtest::spin(150);
    EXPECT_TRUE(holdsTheKeys(guide));
    qvtest::ViewsHarness::key(Qt::Key_Escape);
    qvtest::spin(20);
    EXPECT_EQ(root()->navigator()->topPage(), home);
    EXPECT_FALSE(home->isExitAsked());
    EXPECT_TRUE(holdsTheKeys(screen));
    ChannelsScreen::setCatchUpPage({});
}

const QByteArray kCast = R"({"id":77,"cast":[{"id":11,"name":"Ann Lee","profile_path":"/a.jpg"},)"
                         R"({"id":12,"name":"Bo Ray","profile_path":"/b.jpg"}]})";
const QByteArray kMoviesOfBo = R"({"id":12,"cast":[)"
                               R"({"id":550,"title":"Fight Club","poster_path":"/fc.jpg","release_date":"1999-10-15","vote_average":7},)"
                               R"({"id":807,"title":"Se7en","poster_path":null,"release_date":"1995-09-22","vote_average":8.4}]})";

class CastPageKeysTest : public detailtest::DetailViews {};

TEST_F(CastPageKeysTest, TheCastPageOpenedByAClickTakesTheKeysAndEscapeGoesBack) {
    ContentDetailScreen::setCastPageFactory([](const CastModelPtr& member) { return new CastMoviesScreen(member, [](QWidget*) {}); });
    serveCast("550", kCast);
    LoopbackServer::Reply movies;
    movies.body = kMoviesOfBo;
    casts.insert(QStringLiteral("/3/person/12/movie_credits"), movies);
    auto* detail = qobject_cast<ContentDetailScreen*>(ContentDetailScreen::open(host(), item("101", "Keys", "550"), {}).page());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return detail->castView()->count() == 2; }, 8000));
    clickRow(detail->castView(), 1);
    auto* cast = topPage<CastMoviesScreen>();
    ASSERT_NE(cast, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !cast->isLoading() && cast->selectedIndex() == 0; }, 8000));
    qvtest::spin(150);
    EXPECT_TRUE(holdsTheKeys(cast));
    qvtest::ViewsHarness::key(Qt::Key_Right);
    EXPECT_EQ(cast->selectedIndex(), 1);
    qvtest::ViewsHarness::key(Qt::Key_Escape);
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_EQ(topPage<ContentDetailScreen>(), detail);
    qvtest::spin(60);
    EXPECT_TRUE(holdsTheKeys(detail));
    ContentDetailScreen::setCastPageFactory({});
}

}  // namespace
