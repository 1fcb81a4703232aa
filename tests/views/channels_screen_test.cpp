// The live TV screen inside the home screen, over the loopback panel's live catalogue and fake
// media players.
#include "live_views_support.h"

#include "repositories/util_repository.h"
#include "blocs/localization/localization_bloc.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/search_view.h"
#include "shared/widgets/yes_no_dialog_view.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/lock_input_widget.h"
#include "views/widgets/elided_title.h"
#include "views/widgets/home_menu_view.h"

#include <QDir>
#include <QKeyEvent>

using namespace livetest;

namespace {

class ChannelsScreenTest : public LiveViews {
protected:
    // Waits for the guide of the current channel to be on screen.
    static void waitForPrograms(ChannelsScreen* screen) {
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->programsLoaded(); }, 5000));
    }
    PinCodeWidget* pinPrompt() const { return root()->navigator()->topPage()->findChild<PinCodeWidget*>(); }
    void enterPin(const QString& pin) {
        PinCodeWidget* prompt = pinPrompt();
        ASSERT_TRUE(prompt);
        prompt->input()->field()->setText(pin);
        prompt->checkPin();
        qvtest::ViewsHarness::flushDeletes();
        qvtest::spin(5);
    }
};

// Opening on a catalogue with channels: "ALL" selected, its first channel the selected row,
// playing in the preview with its programmes, the running one first and in the accent colour.
TEST_F(ChannelsScreenTest, OpensOnAllWithTheFirstChannelPlayingAndItsGuide) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    EXPECT_EQ(players.buffers.value(0), MediaPlayerConfiguration::kLiveBufferSize);
    QStringList shownCategories;
    for (const CategoryModelPtr& c : screen->categories()) shownCategories.append(c->id);
    // The category no channel uses is not there; the fixed ones head the list.
    EXPECT_EQ(shownCategories, (QStringList{"recent", "all", "favorites", "10", "11", "12", "13"}));
    EXPECT_EQ(screen->selectedCategoryIndex(), 1);
    EXPECT_EQ(screen->categoryList()->selectedRow(), 1);
    EXPECT_EQ(titles(*screen).size(), catalogue().size());
    EXPECT_EQ(screen->channelList()->selectedRow(), 0);
    ASSERT_TRUE(screen->currentChannel());
    EXPECT_EQ(screen->currentChannel()->id, "1");
    // The first-load choice is the screen's own, not the content state's.
    EXPECT_EQ(content()->state().selectedChannelIndex, -1);
    EXPECT_EQ(opened(*livePlayer(screen)), QStringList{liveUrl(1)});
    EXPECT_TRUE(livePlayer(screen)->calls.contains("open " + liveUrl(1) + " http-user-agent=" + AppConstants::USER_AGENT));
    EXPECT_TRUE(screen->currentChannelPanel()->isVisible());
    EXPECT_EQ(screen->channelTitle()->text(), "BBC News");

    waitForPrograms(screen);
    // The guide's third entry runs now: it and up to nine following are kept, four shown.
    ASSERT_TRUE(screen->currentProgram());
    EXPECT_EQ(screen->currentProgram()->id, "102");
    EXPECT_EQ(screen->programs().size(), 10);
    EXPECT_EQ(screen->programs().first()->id, "102");
    EXPECT_EQ(screen->programList()->size(), 4);
    EXPECT_EQ(screen->programList()->currentRow(), 0);
    EXPECT_EQ(screen->programList()->textsAt(0)->title, "1 2");
    const ChannelModelPtr bbc = channel(1);
    EXPECT_EQ(bbc->programs.size(), 10);
    EXPECT_EQ(bbc->currentProgram, screen->currentProgram());
    // The bar over the preview shows the running programme from the channel's cache.
    ASSERT_TRUE(screen->channelPlayer()->controlBar());
    EXPECT_TRUE(screen->channelPlayer()->controlBar()->isPreview());
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->channelPlayer()->controlBar()->infoProgrammes().current != nullptr; }, 2000));
    EXPECT_EQ(screen->channelPlayer()->controlBar()->infoProgrammes().current->id, "102");
}

// The marked row is the playing channel's: it stays across the refresh after the favourite
// button, the first load's choice too, and another category marks that channel where it is
// listed.
TEST_F(ChannelsScreenTest, SelectionIsKeptAcrossARefresh) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->channelList()->selectedRow(), 0);
    screen->toggleFavorite();
    ASSERT_TRUE(qvtest::waitUntil([&] { return channel(1)->liked; }, 3000));
    qvtest::spin(20);
    EXPECT_EQ(screen->channelList()->selectedRow(), 0);
    EXPECT_EQ(screen->currentChannel()->id, "1");  // the preview keeps its channel
    EXPECT_TRUE(screen->channelLikedMark()->isVisible());
    EXPECT_EQ(screen->favoriteButton()->label(), "Remove from Favorite");

    clickRow(screen->channelList(), 2);
    ASSERT_TRUE(qvtest::waitUntil([&] { return content()->state().selectedChannelIndex == 2; }, 3000));
    EXPECT_EQ(screen->currentChannel()->id, "3");
    EXPECT_EQ(screen->channelList()->selectedRow(), 2);
    screen->toggleFavorite();
    ASSERT_TRUE(qvtest::waitUntil([&] { return channel(3)->liked; }, 3000));
    qvtest::spin(20);
    EXPECT_EQ(screen->channelList()->selectedRow(), 2);
    EXPECT_EQ(screen->currentChannel()->id, "3");
    EXPECT_EQ(opened(*livePlayer(screen)), (QStringList{liveUrl(1), liveUrl(3)}));

    // Another category: the preview keeps playing, its programme rows empty, its row marked.
    waitForPrograms(screen);
    chooseCategory(screen, QStringLiteral("favorites"));
    EXPECT_EQ(titles(*screen), (QStringList{"BBC News", "ESPN"}));
    EXPECT_EQ(screen->channelList()->selectedRow(), 1);
    EXPECT_EQ(screen->currentChannel()->id, "3");
    EXPECT_TRUE(screen->programs().isEmpty());
    EXPECT_EQ(screen->programList()->size(), 0);
    EXPECT_EQ(opened(*livePlayer(screen)).size(), 2);
}

// The parental PIN: an adult category, an adult channel in a normal category, a channel of an
// adult category from "ALL", and a channel whose category the panel did not list.
TEST_F(ChannelsScreenTest, AsksThePinForAdultCategoriesAndChannels) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    const struct {
        const char* category;  // opened first
        int channel;           // then tapped
        bool asks;
    } cases[] = {
        {"all", 4, true},    // "xxx Hot" in Sports
        {"11", 3, false},    // "ESPN"
        {"all", 5, true},    // "Late Show" of the adult category, tapped in ALL
        {"all", 8, true},    // "PORN Orphan": its category is not loaded, its title still counts
        {"all", 7, false},   // "Orphan Channel"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << " / " << c.channel);
        chooseCategory(screen, QString::fromLatin1(c.category));
        const int row = rowOfChannel(*screen, c.channel);
        ASSERT_GE(row, 0);
        clickRow(screen->channelList(), row);
        if (c.asks) {
            ASSERT_TRUE(pinPrompt());
            EXPECT_NE(screen->currentChannel()->id, QString::number(c.channel));
            enterPin(QStringLiteral("0000"));  // wrong: nothing selected, the prompt stays
            EXPECT_NE(screen->currentChannel()->id, QString::number(c.channel));
            enterPin(QString::fromLatin1(UtilRepository::kDefaultPin));
            EXPECT_EQ(root()->navigator()->depth(), 1);
        } else {
            EXPECT_EQ(root()->navigator()->depth(), 1);
        }
        EXPECT_EQ(screen->currentChannel()->id, QString::number(c.channel));
        EXPECT_EQ(opened(*livePlayer(screen)).last(), liveUrl(c.channel));
    }

    // The adult category asks when it is opened; inside it, its channels do not ask again.
    const int adult = rowOfCategory(*screen, QStringLiteral("12"));
    clickRow(screen->categoryList(), adult);
    ASSERT_TRUE(pinPrompt());
    EXPECT_NE(screen->currentCategory()->id, "12");
    enterPin(QString::fromLatin1(UtilRepository::kDefaultPin));
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->currentCategory()->id == "12"; }, 2000));
    EXPECT_EQ(titles(*screen), QStringList{"Late Show"});
    clickRow(screen->channelList(), 0);
    qvtest::spin(10);
    EXPECT_EQ(root()->navigator()->depth(), 1);
    EXPECT_EQ(screen->currentChannel()->id, "5");
    EXPECT_EQ(opened(*livePlayer(screen)).last(), liveUrl(5));
}

// Full screen: the menu goes, Next switches at once while the guide is slow, a guide that
// arrives for a channel no longer shown is dropped, Back brings the lists and the menu back.
TEST_F(ChannelsScreenTest, FullScreenHidesTheMenuAndNextSwitchesAtOnce) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    waitForPrograms(screen);
    ASSERT_TRUE(home->isMenuVisible());
    // Browsing, the screen answers no key: Escape reaches the home screen's exit question.
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_Escape);
    ASSERT_TRUE(qvtest::waitUntil([&] { return home->isExitAsked(); }, 1000));
    auto* question = qobject_cast<YesNoDialogView*>(root()->navigator()->topPage());
    ASSERT_TRUE(question);
    qvtest::ViewsHarness::click(question->noButton());
    qvtest::ViewsHarness::flushDeletes();
    ASSERT_FALSE(home->isExitAsked());
    clickRow(screen->channelList(), 0);  // the selected row again
    ASSERT_TRUE(screen->inFullScreen());
    EXPECT_FALSE(home->isMenuVisible());
    EXPECT_FALSE(home->menu()->isVisible());
    EXPECT_FALSE(screen->browseView()->isVisible());
    PlayerControlBar* bar = screen->channelPlayer()->controlBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isPreview());
    EXPECT_EQ(opened(*livePlayer(screen)).size(), 1);  // the same stream goes on
    // Entering through the channel marks it watched.
    ASSERT_TRUE(qvtest::waitUntil([&] { return channel(1)->watched; }, 2000));

    guideDelayMs[2] = 700;
    guideRequests.clear();
    bar->onSkip(true);
    EXPECT_EQ(screen->currentChannel()->id, "2");
    EXPECT_EQ(opened(*livePlayer(screen)).last(), liveUrl(2));  // before any guide came
    // A second quick Next starts from the channel now shown.
    screen->channelPlayer()->controlBar()->onSkip(true);
    EXPECT_EQ(screen->currentChannel()->id, "3");
    EXPECT_EQ(opened(*livePlayer(screen)), (QStringList{liveUrl(1), liveUrl(2), liveUrl(3)}));
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->programsLoaded(); }, 3000));
    EXPECT_EQ(screen->programs().first()->id, "302");
    ASSERT_TRUE(qvtest::waitUntil([&] { return guideRequests == QList<int>({2, 3}); }, 3000));
    qvtest::spin(900);  // channel 2's guide has come and gone by now
    EXPECT_EQ(screen->programs().first()->id, "302");
    EXPECT_EQ(channel(3)->programs.first()->id, "302");
    EXPECT_TRUE(channel(2)->programs.isEmpty());
    EXPECT_EQ(content()->state().selectedChannelIndex, 2);
    EXPECT_TRUE(channel(3)->watched);

    // Back (Escape on the bar): the lists again, the stepped-to channel selected, and Escape
    // never reached the home screen's exit question.
    PlayerControlBar* fullBar = screen->channelPlayer()->controlBar();
    fullBar->setFocus();
    QTest::keyClick(fullBar, Qt::Key_Escape);
    qvtest::spin(40);
    EXPECT_FALSE(screen->inFullScreen());
    EXPECT_TRUE(home->isMenuVisible());
    EXPECT_FALSE(home->isExitAsked());
    EXPECT_TRUE(screen->browseView()->isVisible());
    EXPECT_EQ(screen->channelList()->selectedRow(), 2);
    EXPECT_TRUE(screen->channelPlayer()->controlBar()->isPreview());
    EXPECT_EQ(opened(*livePlayer(screen)).size(), 3);
    EXPECT_EQ(screen->programList()->size(), 4);
    EXPECT_EQ(screen->programList()->programAt(0)->id, "302");

    // In again through the preview: a new showing whose back leaves again.
    QTest::mouseClick(screen->channelPlayer(), Qt::LeftButton);
    ASSERT_TRUE(screen->inFullScreen());
    screen->channelPlayer()->controlBar()->goBack();
    qvtest::spin(20);
    EXPECT_FALSE(screen->inFullScreen());
    EXPECT_TRUE(home->isMenuVisible());
}

// Stepping at the ends of the list, and after a search that left the content state's index
// past the list shown.
TEST_F(ChannelsScreenTest, SteppingStaysInsideTheShownList) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    chooseCategory(screen, QStringLiteral("10"));  // BBC News, Al Jazeera, abc news
    clickRow(screen->channelList(), 2);
    ASSERT_TRUE(qvtest::waitUntil([&] { return content()->state().selectedChannelIndex == 2; }, 2000));
    clickRow(screen->channelList(), 2);
    ASSERT_TRUE(screen->inFullScreen());
    const int before = int(opened(*livePlayer(screen)).size());
    screen->onSkip(true);  // the last row: nothing
    EXPECT_EQ(screen->currentChannel()->id, "9");
    screen->onSkip(false);
    screen->onSkip(false);
    EXPECT_EQ(screen->currentChannel()->id, "1");
    screen->onSkip(false);  // the first row: nothing
    EXPECT_EQ(screen->currentChannel()->id, "1");
    EXPECT_EQ(opened(*livePlayer(screen)).size(), before + 2);
    screen->channelPlayer()->controlBar()->goBackAction();
    qvtest::spin(20);
    ASSERT_FALSE(screen->inFullScreen());

    // Channel 9 at position 8, then a search leaves one row: the state's 8 lies past it, and
    // the playing channel is not shown, so no row is marked.
    chooseCategory(screen, QStringLiteral("all"));
    clickRow(screen->channelList(), rowOfChannel(*screen, 9));
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->currentChannel()->id == "9"; }, 2000));
    ASSERT_TRUE(qvtest::waitUntil([&] { return content()->state().selectedChannelIndex == 8; }, 2000));
    searchChannels(QStringLiteral("bbc"));
    EXPECT_EQ(titles(*screen), QStringList{"BBC News"});
    EXPECT_EQ(screen->selectedChannelIndex(), -1);
    screen->onPreviewTap();
    ASSERT_TRUE(screen->inFullScreen());
    screen->onSkip(false);  // nowhere to go back to from outside the list
    EXPECT_EQ(screen->currentChannel()->id, "9");
    screen->onSkip(true);  // into the list, at its first row
    EXPECT_EQ(screen->currentChannel()->id, "1");
    screen->onSkip(true);  // and no further
    EXPECT_EQ(screen->currentChannel()->id, "1");
}

// "Recently Viewed" lists the channels in the order they were last watched, each once.
TEST_F(ChannelsScreenTest, RecentlyViewedFollowsTheWatchOrder) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    for (int id : {1, 3, 1, 6}) {
        clickRow(screen->channelList(), rowOfChannel(*screen, id));
        if (!screen->inFullScreen()) clickRow(screen->channelList(), rowOfChannel(*screen, id));
        ASSERT_TRUE(screen->inFullScreen()) << id;
        qvtest::spin(10);
        screen->leaveFullScreen();
        qvtest::spin(30);
    }
    // An adult channel entered in full screen is not listed...
    clickRow(screen->channelList(), rowOfChannel(*screen, 4));
    enterPin(QString::fromLatin1(UtilRepository::kDefaultPin));
    clickRow(screen->channelList(), rowOfChannel(*screen, 4));
    enterPin(QString::fromLatin1(UtilRepository::kDefaultPin));
    ASSERT_TRUE(screen->inFullScreen());
    screen->leaveFullScreen();
    qvtest::spin(30);
    chooseCategory(screen, QStringLiteral("recent"));
    EXPECT_EQ(titles(*screen), (QStringList{"Cartoon Time", "BBC News", "ESPN"}));
    // ... while one stepped onto in full screen is.
    clickRow(screen->channelList(), 0);
    clickRow(screen->channelList(), 0);
    ASSERT_TRUE(screen->inFullScreen());
    screen->onSkip(true);
    screen->onSkip(true);
    EXPECT_EQ(screen->currentChannel()->id, "3");
    screen->leaveFullScreen();
    qvtest::spin(30);
    EXPECT_EQ(titles(*screen), (QStringList{"ESPN", "BBC News", "Cartoon Time"}));
}

// The stream is opened again only for another address or an asked-for reload: a search
// keystroke, a subtitle size, a pause and a rebuild keep it.
TEST_F(ChannelsScreenTest, TheStreamReopensOnlyForANewAddressOrAReload) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    FakeMediaPlayer* player = livePlayer(screen);
    ASSERT_EQ(opened(*player).size(), 1);
    searchChannels(QStringLiteral("b"));
    searchChannels(QStringLiteral(""));
    screen->channelPlayer()->rebuild();
    screen->channelPlayer()->controlBar()->chooseSubtitleSize(36);
    EXPECT_EQ(screen->channelPlayer()->subtitleSize(), 36);
    player->pause();
    screen->channelPlayer()->rebuild();  // plays on from where it was
    EXPECT_TRUE(player->state().playing);
    screen->onPreviewTap();
    screen->leaveFullScreen();
    EXPECT_EQ(opened(*player).size(), 1);
    // The watchdog's reload opens it again at once.
    player->mutableState().playing = false;
    for (int tick = 0; tick < 2; ++tick) screen->channelPlayer()->controlBar()->runWatchdog();
    EXPECT_EQ(opened(*player), (QStringList{liveUrl(1), liveUrl(1)}));
}

// The EPG button pauses the preview under the catch-up page; when the page closes the live
// stream starts afresh.
TEST_F(ChannelsScreenTest, TheEpgPagePausesThePreviewAndItsCloseReopensIt) {
    QPointer<QWidget> page;
    QList<QString> channels;
    ChannelsScreen::setCatchUpPage([&](const ChannelModelPtr& c) {
        channels.append(c->id);
        page = new QWidget;
        return page.data();
    });
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    FakeMediaPlayer* player = livePlayer(screen);
    qvtest::ViewsHarness::click(screen->epgButton());
    qvtest::ViewsHarness::click(screen->epgButton());  // a double click opens one page
    ASSERT_TRUE(page);
    EXPECT_EQ(channels, QList<QString>{"1"});
    EXPECT_EQ(root()->navigator()->depth(), 2);
    EXPECT_FALSE(screen->playEnabled());
    EXPECT_EQ(player->calls.last(), "pause");
    EXPECT_TRUE(screen->channelPlayer()->controlBar()->isPausedByOwner());
    screen->catchUpPage().close();
    qvtest::spin(20);
    EXPECT_TRUE(screen->playEnabled());
    EXPECT_EQ(opened(*player), (QStringList{liveUrl(1), liveUrl(1)}));
    EXPECT_EQ(player->calls.last(), "play");
    EXPECT_FALSE(screen->channelPlayer()->controlBar()->isPausedByOwner());
    ChannelsScreen::setCatchUpPage({});
}

// Closing the screen releases its player once, after the control bar let go of it, and
// closes the PIN prompt it opened without touching the page beneath.
TEST_F(ChannelsScreenTest, ClosingReleasesThePlayerOnceAndClosesItsPrompt) {
    for (const bool categoryPrompt : {false, true}) {
        SCOPED_TRACE(categoryPrompt ? "the prompt of a category" : "the prompt of a channel");
        ChannelsScreen* screen = openLive();
        ASSERT_TRUE(screen);
        QPointer<WatchedPlayer> player = livePlayer(screen);
        QPointer<PlayerControlBar> bar = screen->channelPlayer()->controlBar();
        int disposals = 0;
        bool barTicksAtDisposal = true;
        player->onDispose = [&] {
            ++disposals;
            barTicksAtDisposal = bar && bar->isWatchdogRunning();
        };
        if (categoryPrompt) clickRow(screen->categoryList(), rowOfCategory(*screen, QStringLiteral("12")));
        else clickRow(screen->channelList(), rowOfChannel(*screen, 4));
        ASSERT_TRUE(pinPrompt());
        ASSERT_EQ(root()->navigator()->depth(), 2);
        // Another menu entry takes the screen out of the content area.
        QPointer<ChannelsScreen> gone(screen);
        home->onClick(1);
        ASSERT_TRUE(qvtest::waitUntil([&] { return !gone; }, 3000));
        qvtest::ViewsHarness::flushDeletes();
        EXPECT_EQ(disposals, 1);
        EXPECT_FALSE(barTicksAtDisposal);
        // The prompt closed through its own handle; the home page beneath it stays.
        EXPECT_EQ(root()->navigator()->depth(), 1);
        EXPECT_EQ(root()->navigator()->topPage(), home);
    }
}

// The screen's texts follow the interface language in place (pictured in two scripts).
TEST_F(ChannelsScreenTest, FollowsTheInterfaceLanguage) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    waitForPrograms(screen);
    const QString folder = qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/../tests/live-shots");
    QDir().mkpath(folder);
    root()->grab().save(folder + QStringLiteral("/live_en.png"));
    for (const char* code : {"zh", "ar"}) {
        SCOPED_TRACE(code);
        root()->localizationBloc().selectLanguage(QString::fromLatin1(code));
        ASSERT_TRUE(qvtest::waitUntil([&] { return root()->currentCode() == QLatin1String(code); }));
        EXPECT_NE(screen->favoriteButton()->label(), "Favorite");
        EXPECT_EQ(screen->favoriteButton()->label(), loc().favorite());
        EXPECT_EQ(screen->epgButton()->label(), TextCase::upper(loc().epg()));
        EXPECT_EQ(screen->categorySearchView()->field()->placeholderText(), loc().search_category());
        EXPECT_EQ(screen->channelSearchView()->field()->placeholderText(), loc().search_channels());
        qvtest::spin(30);
        root()->grab().save(folder + QStringLiteral("/live_%1.png").arg(QLatin1String(code)));
    }
    root()->localizationBloc().selectLanguage(QStringLiteral("en"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return root()->currentCode() == QLatin1String("en"); }));
}

// The preview is rounded over the page behind it; the same player in full screen is square.
TEST_F(ChannelsScreenTest, OnlyThePreviewHasRoundedCorners) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    const auto pixel = [&](QPoint at) {
        return root()->grab().toImage().pixel(screen->channelPlayer()->mapTo(root(), at));
    };
    const QSize preview = screen->channelPlayer()->size();
    const QRgb black = qRgb(0, 0, 0);
    for (const QPoint corner : {QPoint(0, 0), QPoint(preview.width() - 1, preview.height() - 1)}) {
        EXPECT_NE(pixel(corner), black);
        const QPoint inside = corner + QPoint(corner.x() ? -12 : 12, corner.y() ? -12 : 12);
        EXPECT_EQ(pixel(inside), black);
    }
    screen->onPreviewTap();
    ASSERT_TRUE(screen->inFullScreen());
    qvtest::spin(20);
    EXPECT_EQ(pixel(QPoint(0, 0)), black);
}

// The current channel's name under the preview, at the width the screen gives it in the
// demo's window: one line where it fits, with the favourite mark right after it; a name too
// long for the place takes two lines, the second cut with an ellipsis, the mark still inside.
class ChannelsTitleTest : public ChannelsScreenTest {
protected:
    ChannelsTitleTest() {
        streamsReply = streamsOf({{1, "FR: Nova Family", "10"},
                                  {2,
                                   "DE: Crest Action and Adventure Documentaries of the Northern Seas, "
                                   "the Fjords and the Islands Beyond Them, All Day HD",
                                   "10"}});
        channelCount = 2;
    }
    // Where a child of the channel panel lies in it.
    static QRect inPanel(ChannelsScreen* screen, const QWidget* w) {
        return QRect(w->mapTo(screen->currentChannelPanel(), QPoint(0, 0)), w->size());
    }
    void like(ChannelsScreen* screen) {
        QTest::mouseClick(screen->favoriteButton(), Qt::LeftButton, Qt::NoModifier, screen->favoriteButton()->rect().center());
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->channelLikedMark()->isVisible(); }, 3000));
        qvtest::spin(20);
    }
};

TEST_F(ChannelsTitleTest, TheNameTakesOneLineWhereItFitsAndTwoCutOnesWhereItDoesNot) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    ElidedTitle* title = screen->channelTitle();
    QLabel* mark = screen->channelLikedMark();
    const int panelWidth = screen->currentChannelPanel()->width();
    ASSERT_EQ(screen->currentChannel()->id, "1");
    EXPECT_EQ(title->lines(), QStringList{"FR: Nova Family"});
    like(screen);
    EXPECT_EQ(title->lines(), QStringList{"FR: Nova Family"});
    EXPECT_EQ(inPanel(screen, mark).left(), inPanel(screen, title).right() + 1 + 10);

    clickRow(screen->channelList(), 1);
    ASSERT_TRUE(qvtest::waitUntil([&] { return title->text() == screen->channels().value(1)->title; }, 3000));
    qvtest::spin(20);
    const QStringList lines = title->lines();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    EXPECT_LE(inPanel(screen, title).right(), panelWidth - 20);
    like(screen);
    ASSERT_EQ(title->lines().size(), 2);
    EXPECT_LE(inPanel(screen, mark).right(), panelWidth - 20);
    EXPECT_GT(inPanel(screen, mark).left(), inPanel(screen, title).right());
}

// The lists bring a far selection near the top: the content state's selection when the screen
// opens (row index - 3 at the top in 100 ms, above position 7), and the screen's own when it
// leaves full screen (in 50 ms, above position 8). At or below those positions the list stays
// where it was. Over a catalogue of 30 categories with two channels each.
class ChannelsScrollTest : public ChannelsScreenTest {
protected:
    ChannelsScrollTest() {
        QByteArray categories = "[", streams = "[";
        for (int c = 0; c < 30; ++c)
            categories += QStringLiteral(R"(%1{"category_id":"%2","category_name":"Group %2"})").arg(c ? "," : "").arg(c).toUtf8();
        for (int i = 1; i <= 60; ++i)
            streams += QStringLiteral(R"(%1{"stream_id":%2,"name":"Channel %2","category_id":"%3","tv_archive":0,"stream_icon":""})")
                           .arg(i > 1 ? "," : "")
                           .arg(i)
                           .arg((i - 1) / 2)
                           .toUtf8();
        categoriesReply = categories + "]";
        streamsReply = streams + "]";
        channelCount = 60;
    }
};

TEST_F(ChannelsScrollTest, AFarSelectionComesNearTheTopOnOpeningAndOnLeavingFullScreen) {
    enum Moment { opening, leaving };
    const struct {
        Moment moment;
        bool categories;  // the category list, else the channel list
        int position;     // selected there
        int top;          // the list's first row afterwards
        int durationMs;   // of its scroll; 0: none
    } cases[] = {
        {opening, false, 10, 7, 100}, {opening, false, 7, 0, 0},
        {opening, true, 10, 7, 100},  {opening, true, 7, 0, 0},
        {leaving, false, 12, 9, 50},  {leaving, false, 8, 2, 0},
        {leaving, true, 12, 9, 50},   {leaving, true, 8, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.moment == opening ? "opening" : "leaving") << (c.categories ? " categories " : " channels ")
                                        << c.position);
        ChannelsScreen* screen = nullptr;
        if (c.moment == opening) {
            // As another screen hands one over: the selection in the content state first ("ALL",
            // position 1, for the channel cases), then the screen.
            home = new HomeScreen;
            root()->navigator()->replaceAll(home);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
            const int category = c.categories ? c.position : 1, channel = c.categories ? -1 : c.position;
            content()->selectChannel(true, category);
            content()->selectChannel(false, channel);
            ASSERT_TRUE(qvtest::waitUntil([&] {
                return content()->state().selectedChannelCategoryIndex == category && content()->state().selectedChannelIndex == channel;
            }, 2000));
            screen = new ChannelsScreen(home->callbacks().onFullScreenToggle);
            home->callbacks().onChangeScreen(screen);
            ASSERT_TRUE(qvtest::waitUntil([&] { return !screen->categories().isEmpty(); }, 3000));
        } else {
            screen = openLive();
        }
        ASSERT_TRUE(screen);
        RecordView* list = c.categories ? static_cast<RecordView*>(screen->categoryList()) : screen->channelList();
        if (c.moment == leaving) {
            qvtest::spin(150);  // the opening's own scroll is over
            if (c.categories) {
                clickRow(screen->categoryList(), c.position);
                ASSERT_TRUE(qvtest::waitUntil([&] { return screen->selectedCategoryIndex() == c.position; }, 2000));
                screen->onPreviewTap();
            } else {
                clickRow(screen->channelList(), c.position);
                ASSERT_TRUE(qvtest::waitUntil([&] { return screen->selectedChannelIndex() == c.position; }, 2000));
                clickRow(screen->channelList(), c.position);
            }
            ASSERT_TRUE(screen->inFullScreen());
            qvtest::spin(150);
            list->scrollToRow(2);
            screen->leaveFullScreen();
        }
        // A scroll comes after the screen's own delays and lasts its duration; a slow machine
        // may need longer than that to show it. Where none is due, a moment shows that none came.
        if (c.durationMs)
            qvtest::waitUntil([&] { return list->firstVisibleRow() == c.top && !list->isScrollAnimating(); }, 5000);
        else
            qvtest::spin(200);
        EXPECT_EQ(list->firstVisibleRow(), c.top);
        if (c.durationMs || c.moment == opening) EXPECT_EQ(list->scrollDurationMs(), c.durationMs);
        EXPECT_FALSE(list->isScrollAnimating());
    }
}

// With the auto-play setting off the preview is a black box a tap does not open; the first
// channel tap turns it on.
class ChannelsAutoPlayOffTest : public ChannelsScreenTest {
protected:
    void prepareStore() override { getIt().get<StorageRepository>().saveCoreData(QStringLiteral("channel-auto-play"), QStringLiteral("0")); }
};

TEST_F(ChannelsAutoPlayOffTest, ThePreviewIsABlackBoxUntilAChannelIsTapped) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    FakeMediaPlayer* player = livePlayer(screen);
    EXPECT_FALSE(globals().channelAutoPlay);
    EXPECT_EQ(opened(*player), QStringList{liveUrl(1)});  // opened, then held
    EXPECT_EQ(player->calls.last(), "pause");
    EXPECT_FALSE(screen->channelPlayer()->videoView()->isVisible());
    screen->onPreviewTap();
    EXPECT_FALSE(screen->inFullScreen());
    clickRow(screen->channelList(), 1);
    EXPECT_TRUE(globals().channelAutoPlay);
    EXPECT_EQ(player->calls.last(), "play");
    EXPECT_TRUE(screen->channelPlayer()->videoView()->isVisible());
}

}  // namespace
