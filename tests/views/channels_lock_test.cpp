// The parental lock on the live TV screen's roads other than a tap on a row: stepping in full
// screen, a category dropped after a long press, and the choices the screen makes by itself
// (the first channel, the default category with and without a category search).
#include "live_views_support.h"

#include "repositories/util_repository.h"
#include "shared/widgets/lock_input_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/search_view.h"
#include "views/widgets/player_button.h"

#include <QLineEdit>

using namespace livetest;

namespace {

// Channels whose rows ask the PIN sit first, in the middle and last, by title or by category.
const QList<Channel>& lockedCatalogue() {
    static const QList<Channel> channels{
        {1, "AAA Night", "12"},   {2, "BBC News", "10"},     {3, "ESPN", "11"},
        {4, "xxx Hot", "11"},     {5, "Late Show", "12"},    {6, "Cartoon Time", "13"},
        {7, "PORN Orphan", "78"}, {8, "Orphan Channel", "77"}, {9, "Kids Club", "13"},
    };
    return channels;
}

class ChannelsLockTest : public LiveViews {
protected:
    ChannelsLockTest() {
        streamsReply = streamsOf(lockedCatalogue());
        channelCount = lockedCatalogue().size();
    }
    void TearDown() override {
        // The pointer leaves the window, where it would hover the next test's rows.
        if (harness) QTest::mouseMove(root(), QPoint(-10, -10));
        LiveViews::TearDown();
    }

    PinCodeWidget* pinPrompt() const { return root()->navigator()->topPage()->findChild<PinCodeWidget*>(); }
    // Types `pin` into the open prompt and presses OK, as a user does.
    void answerPin(const QString& pin) {
        PinCodeWidget* prompt = pinPrompt();
        ASSERT_TRUE(prompt);
        QLineEdit* field = prompt->input()->field();
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, pin);
        QTest::mouseClick(prompt->okButton(), Qt::LeftButton);
        qvtest::ViewsHarness::flushDeletes();
        qvtest::spin(5);
    }
    void cancelPin() {
        PinCodeWidget* prompt = pinPrompt();
        ASSERT_TRUE(prompt);
        QTest::mouseClick(prompt->cancelButton(), Qt::LeftButton);
        qvtest::ViewsHarness::flushDeletes();
        qvtest::spin(5);
    }
    static QString rightPin() { return QString::fromLatin1(UtilRepository::kDefaultPin); }

    // Opens a category as a user does, giving the PIN where it is asked.
    void openCategory(ChannelsScreen* screen, const QString& id) {
        const int row = rowOfCategory(*screen, id);
        ASSERT_GE(row, 0) << id.toStdString();
        clickRow(screen->categoryList(), row);
        if (pinPrompt()) answerPin(rightPin());
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->currentCategory() && screen->currentCategory()->id == id; }, 3000));
    }

    // Full screen on channel `id` of the list shown: a tap to choose it, another to enter.
    void enterFullScreenOn(ChannelsScreen* screen, int id) {
        const int row = rowOfChannel(*screen, id);
        ASSERT_GE(row, 0) << id;
        clickRow(screen->channelList(), row);
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->currentChannel() && screen->currentChannel()->id == QString::number(id); }, 3000));
        clickRow(screen->channelList(), rowOfChannel(*screen, id));
        ASSERT_TRUE(screen->inFullScreen());
    }

    // A long press on category row `from`, dragged to row `to` and let go there.
    static void dragCategory(ChannelsScreen* screen, int from, int to) {
        CategoryList* list = screen->categoryList();
        const QPoint start = list->rowRect(from).center(), end = list->rowRect(to).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        ASSERT_TRUE(qvtest::waitUntil([&] { return list->draggedRow() == from; }, 3000));
        for (int i = 1; i <= 8; ++i) QTest::mouseMove(list->viewport(), start + (end - start) * i / 8, 16);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, end);
        qvtest::spin(5);
    }

    // Previous or next on the full-screen bar: the pointer over the picture brings the
    // controls up, then a click on the button.
    static void stepWithTheBar(ChannelsScreen* screen, bool next) {
        PlayerControlBar* bar = screen->channelPlayer()->controlBar();
        ASSERT_TRUE(bar);
        // From outside the picture, so that the pointer moves even where it rested before.
        QTest::mouseMove(bar, QPoint(2, 2));
        QTest::mouseMove(bar, bar->rect().center());
        PlayerButton* button = bar->button(next ? PlayerControlBar::Button::next : PlayerControlBar::Button::previous);
        ASSERT_TRUE(button);
        ASSERT_TRUE(qvtest::waitUntil([&] { return button->isVisible(); }, 2000));
        QTest::mouseClick(button, Qt::LeftButton);
        qvtest::spin(5);
    }
};

// Previous and next in full screen never open a channel whose row would ask the PIN: they pass
// over it to the nearest one that would not, or stay where they are. Inside an adult category
// the user has opened, its rows ask nothing and stepping goes row by row.
TEST_F(ChannelsLockTest, SteppingInFullScreenPassesOverChannelsThatAskThePin) {
    const struct {
        const char* category;
        int from;
        bool next;
        int to;
    } cases[] = {
        {"all", 3, true, 6},   // ESPN, past "xxx Hot" and "Late Show" of Adult Night, to Cartoon Time
        {"all", 6, false, 3},  // and back
        {"all", 6, true, 8},   // past "PORN Orphan", whose category is not even loaded
        {"all", 2, false, 2},  // BBC News: before it only "AAA Night" of Adult Night
        {"11", 3, true, 3},    // Sports: ESPN, then only "xxx Hot"
        {"12", 1, true, 5},    // inside Adult Night, opened with its PIN
        {"12", 5, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << ": " << c.from << (c.next ? " next" : " previous"));
        ChannelsScreen* screen = openLive();
        ASSERT_TRUE(screen);
        openCategory(screen, QString::fromLatin1(c.category));
        enterFullScreenOn(screen, c.from);
        const QStringList before = opened(*livePlayer(screen));
        stepWithTheBar(screen, c.next);
        EXPECT_EQ(root()->navigator()->depth(), 1);  // no prompt over the player
        EXPECT_TRUE(screen->inFullScreen());
        EXPECT_EQ(screen->currentChannel()->id, QString::number(c.to));
        EXPECT_EQ(opened(*livePlayer(screen)).last(), liveUrl(c.to));
        if (c.to == c.from) {
            EXPECT_EQ(opened(*livePlayer(screen)), before);
        }
    }
}

// A category dropped after a long press opens as a tap on its row would: an adult one only
// after its PIN. A wrong PIN keeps the prompt; a cancelled one keeps the category that was
// selected before the drag, at its place in the new order, with its channels listed.
TEST_F(ChannelsLockTest, ADroppedCategoryOpensThroughItsPin) {
    enum Answer { none, right, wrongThenCancel, cancel };
    const struct {
        const char* dragged;
        Answer answer;
        const char* selected;  // afterwards
    } cases[] = {
        {"13", none, "13"},            // Kids: opens at once
        {"12", right, "12"},           // Adult Night
        {"12", wrongThenCancel, "10"}, // News, selected before the drag, stays
        {"12", cancel, "10"},
    };
    const QHash<QString, QStringList> channelsOf{
        {"10", {"BBC News"}}, {"12", {"AAA Night", "Late Show"}}, {"13", {"Cartoon Time", "Kids Club"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dragged << " answer " << c.answer);
        ChannelsScreen* screen = openLive();
        ASSERT_TRUE(screen);
        openCategory(screen, QStringLiteral("10"));
        const QString dragged = QString::fromLatin1(c.dragged);
        const int from = rowOfCategory(*screen, dragged);
        const int to = from == 3 ? 4 : 3;  // the first rows after the fixed ones
        dragCategory(screen, from, to);
        // The new order shows and is stored whatever the PIN does.
        EXPECT_EQ(rowOfCategory(*screen, dragged), to);
        const QStringList stored = getIt().get<StorageRepository>().getListData(QStringLiteral("category-order-channel"));
        EXPECT_EQ(stored.indexOf(dragged), to);
        if (c.answer == none) {
            EXPECT_FALSE(pinPrompt());
        } else {
            ASSERT_TRUE(pinPrompt());
            EXPECT_EQ(screen->currentCategory()->id, "10");
            if (c.answer == right) answerPin(rightPin());
            if (c.answer == wrongThenCancel) {
                answerPin(QStringLiteral("0000"));
                ASSERT_TRUE(pinPrompt());
                EXPECT_EQ(screen->currentCategory()->id, "10");
            }
            if (c.answer != right) cancelPin();
        }
        EXPECT_EQ(root()->navigator()->depth(), 1);
        const QString selected = QString::fromLatin1(c.selected);
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->currentCategory()->id == selected; }, 2000));
        qvtest::spin(20);
        EXPECT_EQ(screen->currentCategory()->id, selected);
        EXPECT_EQ(screen->categoryList()->selectedRow(), rowOfCategory(*screen, selected));
        EXPECT_EQ(titles(*screen), channelsOf.value(selected));
    }
}

// Opening Live TV plays the first channel of "ALL" whose row would not ask the PIN, in every
// sort order, also where the content state names an adult row: no stream and no guide of a
// channel that asks is ever requested.
TEST_F(ChannelsLockTest, TheFirstChannelPlayedNeverAsksThePin) {
    const struct {
        const char* sort;
        int stateRow;  // the content state's channel row in "ALL", -1 for none
        int played;
    } cases[] = {
        {"", -1, 2},     // "AAA Night" of Adult Night first: BBC News
        {"a-z", -1, 2},  // "AAA Night" first again
        {"z-a", -1, 8},  // "xxx Hot", "PORN Orphan", then "Orphan Channel"
        {"", 3, 2},      // the state names "xxx Hot"
        {"", 2, 3},      // and here ESPN, which asks nothing
    };
    const QSet<int> asking{1, 4, 5, 7};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sort '" << c.sort << "' row " << c.stateRow);
        getIt().get<StorageRepository>().saveCoreData(QStringLiteral("sort-channel-type"), QString::fromLatin1(c.sort));
        guideRequests.clear();
        players.made.clear();
        home = new HomeScreen;
        root()->navigator()->replaceAll(home);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
        content()->selectChannel(true, 1);
        content()->selectChannel(false, c.stateRow);
        auto* screen = new ChannelsScreen(home->callbacks().onFullScreenToggle);
        home->callbacks().onChangeScreen(screen);
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->currentChannel() && screen->programsLoaded(); }, 3000));
        ASSERT_TRUE(qvtest::waitUntil([&] { return !opened(*livePlayer(screen)).isEmpty(); }, 3000));
        qvtest::spin(50);
        EXPECT_EQ(screen->currentCategory()->id, "all");
        EXPECT_EQ(screen->currentChannel()->id, QString::number(c.played));
        EXPECT_EQ(opened(*livePlayer(screen)), QStringList{liveUrl(c.played)});
        EXPECT_EQ(guideRequests, QList<int>{c.played});
        for (int id : asking) EXPECT_FALSE(guideRequests.contains(id)) << id;
        EXPECT_EQ(screen->channelList()->selectedRow(), rowOfChannel(*screen, c.played));
    }
}

// While the category search holds a text, the default category is the first one shown that
// asks nothing: with "adult" only the adult category is shown and none is selected, no
// channel is listed, and that category opens only by a tap and its PIN.
TEST_F(ChannelsLockTest, ACategorySearchNeverOpensAnAdultCategoryByItself) {
    ChannelsScreen* screen = openLive();
    ASSERT_TRUE(screen);
    const QStringList before = opened(*livePlayer(screen));
    QLineEdit* field = screen->categorySearchView()->field();
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("adult"), Qt::NoModifier, 40);  // at a person's pace
    ASSERT_TRUE(qvtest::waitUntil([&] { return content()->state().secondSearchTitle == QLatin1String("adult"); }, 3000));
    qvtest::spin(20);
    ASSERT_EQ(screen->categories().size(), 1);
    EXPECT_EQ(screen->categories().first()->id, "12");
    EXPECT_EQ(screen->selectedCategoryIndex(), -1);
    EXPECT_EQ(screen->categoryList()->selectedRow(), -1);
    EXPECT_TRUE(titles(*screen).isEmpty());
    EXPECT_EQ(screen->channelList()->size(), 0);
    EXPECT_EQ(opened(*livePlayer(screen)), before);  // the preview plays on what it played

    clickRow(screen->categoryList(), 0);
    ASSERT_TRUE(pinPrompt());
    cancelPin();
    EXPECT_TRUE(titles(*screen).isEmpty());
    clickRow(screen->categoryList(), 0);
    answerPin(rightPin());
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->currentCategory() && screen->currentCategory()->id == "12"; }, 2000));
    EXPECT_EQ(titles(*screen), (QStringList{"AAA Night", "Late Show"}));
    EXPECT_EQ(screen->categoryList()->selectedRow(), 0);
}

}  // namespace
