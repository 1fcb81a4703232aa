// The live TV screen's marked row follows the playing channel through what changes the lists
// under it: a channel search, a favourite toggled inside Favorites, a re-watch in Recently
// Viewed, and a return from the EPG page.
#include "live_views_support.h"

#include "shared/widgets/back_btn.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/search_view.h"
#include "views/reply/reply_screen.h"

#include <QLineEdit>

using namespace livetest;

namespace {

class ChannelsSelectionTest : public LiveViews {
protected:
    void SetUp() override {
        LiveViews::SetUp();
        // The EPG button opens whatever page this factory builds; returning a ReplyScreen lets
        // visitTheEpgPage cast the open page back and use its loading state and back button.
        ChannelsScreen::setCatchUpPage([](const ChannelModelPtr& c) { return new ReplyScreen(c); });
    }
    void TearDown() override {
        // The factory is static on ChannelsScreen, so it is reset to empty here to keep it from
        // reaching tests that run later.
        ChannelsScreen::setCatchUpPage({});
        // Parks the pointer outside the root widget, but only while a harness exists.
        if (harness) QTest::mouseMove(root(), QPoint(-10, -10));
        LiveViews::TearDown();
    }

    // Channel `id` of the list shown tapped, and waited for until it plays.
    void play(ChannelsScreen* screen, int id) {
        const int row = rowOfChannel(*screen, id);
        // A negative row means the channel is not in the list shown, so the helper stops before
        // clicking, and the message carries the id.
        ASSERT_GE(row, 0) << id;
        clickRow(screen->channelList(), row);
        // An ASSERT in a void helper only returns from the helper, so callers must check
        // HasFatalFailure afterwards.
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->currentChannel()->id == QString::number(id); }, 3000)) << id;
        qvtest::spin(20);
    }
    // Full screen through the playing channel's row, and back with Escape on the bar.
    void watch(ChannelsScreen* screen, int id) {
        play(screen, id);
        // A second tap on the row that is already playing enters full screen; a tap on another row
        // only switches channel.
        clickRow(screen->channelList(), rowOfChannel(*screen, id));
        ASSERT_TRUE(screen->inFullScreen());
        qvtest::spin(20);
        PlayerControlBar* bar = screen->channelPlayer()->controlBar();
        // Focus goes to the control bar before Escape is sent, and the wait then confirms that
        // full screen was left.
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Escape);
        ASSERT_TRUE(qvtest::waitUntil([&] { return !screen->inFullScreen(); }, 2000));
        qvtest::spin(30);
    }
    void typeChannelSearch(ChannelsScreen* screen, const QString& text) {
        QLineEdit* field = screen->channelSearchView()->field();
        QTest::mouseClick(field, Qt::LeftButton);
        // The keys go in 40 ms apart, and the wait passes only once searchTitle equals the whole
        // text, so every typed character has reached the search.
        QTest::keyClicks(field, text, Qt::NoModifier, 40);
        ASSERT_TRUE(qvtest::waitUntil([&] { return content()->state().searchTitle == text; }, 3000));
        qvtest::spin(20);
    }
    void clickFavorite(ChannelsScreen* screen) {
        // The flag and id are read before the click, so the wait ends on a toggle in either
        // direction; the id is looked up again through channel() rather than through
        // currentChannel.
        const bool liked = screen->currentChannel()->liked;
        const QString id = screen->currentChannel()->id;
        QTest::mouseClick(screen->favoriteButton(), Qt::LeftButton);
        ASSERT_TRUE(qvtest::waitUntil([&] { return channel(id.toInt())->liked != liked; }, 3000));
        qvtest::spin(30);
    }
    // The EPG page of the playing channel, left by its back button.
    void visitTheEpgPage(ChannelsScreen* screen) {
        QTest::mouseClick(screen->epgButton(), Qt::LeftButton);
        ASSERT_TRUE(screen->catchUpPage().isOpen());
        // qobject_cast yields null when the page is not a ReplyScreen, which the next assertion
        // catches.
        auto* page = qobject_cast<ReplyScreen*>(screen->catchUpPage().page());
        ASSERT_TRUE(page);
        ASSERT_TRUE(qvtest::waitUntil([&] { return !page->isLoading(); }, 3000));
        QTest::mouseClick(static_cast<QWidget*>(page->backButton()), Qt::LeftButton);
        // Deferred deletions run right after the back click, so the page is gone before the wait
        // for the closed page and re-enabled play; page must not be touched after this.
        qvtest::ViewsHarness::flushDeletes();
        ASSERT_TRUE(qvtest::waitUntil([&] { return !screen->catchUpPage().isOpen() && screen->playEnabled(); }, 2000));
        qvtest::spin(50);
    }
};

TEST_F(ChannelsSelectionTest, TheMarkedRowIsThePlayingChannelsAndATapOpensTheTappedOne) {
    // Each case drives a fresh screen through act, then checks the category, the titles, the
    // playing id and the marked row. A tap on tapped must then play it without full screen, and a
    // second tap must enter it.
    const struct Case {
        const char* name;
        std::function<void(ChannelsScreen*)> act;
        const char* category;  // shown afterwards
        QStringList titles;
        int playing;
        int tapped;  // another row tapped afterwards: it plays, no full screen
    } cases[] = {
        {"re-watched in Recently Viewed",
         [this](ChannelsScreen* s) {
             // Watching 1, 3 and 6, then 3 again, expects ESPN, Cartoon Time, BBC News: newest
             // first, with 3 moved to the top.
             for (int id : {1, 3, 6}) watch(s, id);
             chooseCategory(s, QStringLiteral("recent"));
             watch(s, 3);  // row 1, then first
         },
         "recent", {"ESPN", "Cartoon Time", "BBC News"}, 3, 6},
        {"a channel search",
         [this](ChannelsScreen* s) {
             play(s, 2);  // Al Jazeera, row 1 of ALL
             // The search leaves BBC News and abc news (1 and 9). Al Jazeera keeps playing, so the
             // expected marked row is whatever rowOfChannel gives for 2 in the filtered list.
             typeChannelSearch(s, QStringLiteral("news"));
         },
         "all", {"BBC News", "abc news"}, 2, 9},
        {"removed from Favorites inside Favorites",
         [this](ChannelsScreen* s) {
             // Ids 3 and 1 are both liked, then 3 is unliked inside Favorites, leaving only BBC
             // News while 3 keeps playing.
             for (int id : {3, 1}) {
                 play(s, id);
                 clickFavorite(s);
             }
             chooseCategory(s, QStringLiteral("favorites"));
             play(s, 3);
             clickFavorite(s);
         },
         "favorites", {"BBC News"}, 3, 1},
        {"added to Favorites while they are shown",
         [this](ChannelsScreen* s) {
             play(s, 6);
             chooseCategory(s, QStringLiteral("favorites"));
             // Liking 6 while Favorites is shown must add Cartoon Time to the visible list without
             // moving the mark off the playing row.
             clickFavorite(s);
         },
         "favorites", {"BBC News", "Cartoon Time"}, 6, 1},
        {"back from the EPG page with a search",
         [this](ChannelsScreen* s) {
             typeChannelSearch(s, QStringLiteral("news"));
             play(s, 9);
             visitTheEpgPage(s);
         },
         "all", {"BBC News", "abc news"}, 9, 1},
        {"back from the EPG page in a category",
         [this](ChannelsScreen* s) {
             chooseCategory(s, QStringLiteral("10"));
             play(s, 2);
             visitTheEpgPage(s);
         },
         "10", {"BBC News", "Al Jazeera", "abc news"}, 2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelsScreen* screen = openLive();
        ASSERT_TRUE(screen);
        c.act(screen);
        // Assertions inside act only return from the lambda, so the loop ends here rather than
        // checking a half-driven screen.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(screen->currentCategory());
        EXPECT_EQ(screen->currentCategory()->id, QString::fromLatin1(c.category));
        EXPECT_EQ(screen->categoryList()->selectedRow(), rowOfCategory(*screen, QString::fromLatin1(c.category)));
        EXPECT_EQ(titles(*screen), c.titles);
        EXPECT_EQ(screen->currentChannel()->id, QString::number(c.playing));
        // The player's last opened URL must still be the playing channel's, so no list change
        // restarted another stream.
        EXPECT_EQ(opened(*livePlayer(screen)).last(), liveUrl(c.playing));
        EXPECT_EQ(screen->channelList()->selectedRow(), rowOfChannel(*screen, c.playing));
        // The search field and the content state must agree, including after the EPG page closes.
        EXPECT_EQ(screen->channelSearchView()->field()->text(), content()->state().searchTitle);

        const int row = rowOfChannel(*screen, c.tapped);
        ASSERT_GE(row, 0);
        clickRow(screen->channelList(), row);
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->currentChannel()->id == QString::number(c.tapped); }, 2000));
        EXPECT_FALSE(screen->inFullScreen());
        EXPECT_EQ(opened(*livePlayer(screen)).last(), liveUrl(c.tapped));
        qvtest::spin(20);
        EXPECT_EQ(screen->channelList()->selectedRow(), rowOfChannel(*screen, c.tapped));
        // This second tap lands on the row that is now playing, so full screen must follow.
        clickRow(screen->channelList(), rowOfChannel(*screen, c.tapped));
        EXPECT_TRUE(screen->inFullScreen());
        EXPECT_EQ(screen->currentChannel()->id, QString::number(c.tapped));
    }
}

}  // namespace
