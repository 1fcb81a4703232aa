// The yes/no questions answered from the keyboard alone: the focus starts on Yes and shows,
// Left, Right, Tab and Shift+Tab move it between the two buttons, Enter and Space press the
// focused one, Escape cancels. Each question of the application, with what its answers do.
#include "player_views_support.h"

#include "shared/config/app_globals.h"
#include "shared/widgets/normal_btn.h"
#include "support/ui_harness.h"
#include "shared/widgets/yes_no_dialog_view.h"
#include "views/home_screen.h"

#include <QApplication>

namespace playertest {
namespace {

// The five ways a question can be closed from the keyboard; saysYes counts only the two pressed on
// Yes as agreeing, and each test compares what happened against that.
enum class Answer { enterOnYes, spaceOnYes, enterOnNo, spaceOnNo, escape };

bool saysYes(Answer a) { return a == Answer::enterOnYes || a == Answer::spaceOnYes; }

// Label for SCOPED_TRACE, so a failure inside a loop over kAnswers names the answer being tried.
const char* nameOf(Answer a) {
    switch (a) {
    case Answer::enterOnYes: return "Enter on Yes";
    case Answer::spaceOnYes: return "Space on Yes";
    case Answer::enterOnNo: return "Enter on No";
    case Answer::spaceOnNo: return "Space on No";
    case Answer::escape: return "Escape";
    }
    // Reached only by a value outside the enum, since every enumerator returns inside the switch.
    return "";
}

const Answer kAnswers[] = {Answer::enterOnYes, Answer::spaceOnYes, Answer::enterOnNo, Answer::spaceOnNo, Answer::escape};

class QuestionKeysTest : public PlayerViews {
protected:
    void SetUp() override {
        PlayerViews::SetUp();
        // Off the window: a pointer resting where a button comes would light it up.
        QTest::mouseMove(root(), QPoint(-20, -20));
    }

    // Null whenever the top page is not a yes/no dialog, so the tests use it both to reach the
    // open question and to check that it has closed.
    YesNoDialogView* question() const { return qobject_cast<YesNoDialogView*>(root()->navigator()->topPage()); }

    // Each press is followed by a 10 ms spin so that queued focus and paint events are handled
    // before the next check reads the buttons.
    static void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        qvtest::UiHarness::key(k, modifiers);
        qvtest::spin(10);
    }

    // The open question's buttons under the keys, ending with the focus back on Yes.
    void walk() {
        YesNoDialogView* q = question();
        ASSERT_NE(q, nullptr);
        // Waited for up to 2 s because the Yes button may take the focus only after the dialog has
        // opened.
        ASSERT_TRUE(qvtest::waitUntil([&] { return q->yesButton()->hasFocus(); }, 2000));
        EXPECT_TRUE(q->yesButton()->isLit());
        EXPECT_FALSE(q->noButton()->isLit());
        // Right on No stays on No and Left on Yes stays on Yes, while Tab and Backtab wrap;
        // traced: Right No, Right No, Left Yes, Left Yes, Tab No, Tab Yes, Backtab No, Backtab
        // Yes, so the walk ends on Yes as answer() needs.
        const struct {
            int key;
            Qt::KeyboardModifiers modifiers;
            bool onYes;
        } steps[] = {{Qt::Key_Right, Qt::NoModifier, false}, {Qt::Key_Right, Qt::NoModifier, false},
                     {Qt::Key_Left, Qt::NoModifier, true},   {Qt::Key_Left, Qt::NoModifier, true},
                     {Qt::Key_Tab, Qt::NoModifier, false},   {Qt::Key_Tab, Qt::NoModifier, true},
                     {Qt::Key_Backtab, Qt::ShiftModifier, false}, {Qt::Key_Backtab, Qt::ShiftModifier, true}};
        for (const auto& s : steps) {
            key(s.key, s.modifiers);
            EXPECT_EQ(q->yesButton()->hasFocus(), s.onYes) << "key " << s.key;
            EXPECT_EQ(q->noButton()->hasFocus(), !s.onYes) << "key " << s.key;
            // Only No's lit state is checked at each step; Yes's lit state is checked once, before
            // the walk.
            EXPECT_EQ(q->noButton()->isLit(), !s.onYes) << "key " << s.key;
        }
    }

    // The walk always comes first, so every answer is given after the full round of moves; the No
    // answers then take one Right from Yes. Whatever the answer, the question must be gone
    // afterwards.
    void answer(Answer a) {
        walk();
        switch (a) {
        case Answer::enterOnYes: key(Qt::Key_Return); break;
        case Answer::spaceOnYes: key(Qt::Key_Space); break;
        case Answer::enterOnNo:
            key(Qt::Key_Right);
            key(Qt::Key_Return);
            break;
        case Answer::spaceOnNo:
            key(Qt::Key_Right);
            key(Qt::Key_Space);
            break;
        case Answer::escape: key(Qt::Key_Escape); break;
        }
        EXPECT_EQ(question(), nullptr);
    }
};

TEST_F(QuestionKeysTest, ExitQuestionYesEndsTheProgramAndEveryOtherAnswerKeepsItOpen) {
    auto* home = new HomeScreen;
    root()->navigator()->replaceAll(home);
    qvtest::spin(20);
    for (Answer a : kAnswers) {
        SCOPED_TRACE(nameOf(a));
        // Cleared on each round so that a quit code recorded by an earlier Yes cannot count for
        // this answer.
        harness->quitCodes.clear();
        key(Qt::Key_Escape);
        ASSERT_TRUE(home->isExitAsked());
        answer(a);
        // Only a Yes may record a quit, with code 0; any other answer must record none.
        EXPECT_EQ(harness->quitCodes, saysYes(a) ? QList<int>{0} : QList<int>{});
        EXPECT_FALSE(home->isExitAsked());
        // The keys are back with the screen under the question.
        EXPECT_TRUE(home->isAncestorOf(QApplication::focusWidget()));
    }
}

TEST_F(QuestionKeysTest, UpdateQuestionAnsweredNoFromTheKeyboard) {
    for (Answer a : {Answer::enterOnNo, Answer::spaceOnNo, Answer::escape}) {
        SCOPED_TRACE(nameOf(a));
        // Set before each new HomeScreen, which then opens the question by itself; the test waits
        // up to 2 s for it.
        globals().hasUpdate = true;
        globals().latestVersion = QStringLiteral("9.9.9");
        auto* home = new HomeScreen;
        root()->navigator()->replaceAll(home);
        ASSERT_TRUE(qvtest::waitUntil([&] { return question() != nullptr; }, 2000));
        answer(a);
        EXPECT_EQ(root()->navigator()->topPage(), home);
    }
    // Reset so that later tests do not open the update question.
    globals().hasUpdate = false;
}

TEST_F(QuestionKeysTest, StopPlaybackQuestionYesLeavesThePlayer) {
    loadMovies();
    for (Answer a : kAnswers) {
        SCOPED_TRACE(nameOf(a));
        PlayerScreen* screen = openPlayer(ContentsType::movie, movie("101"));
        ASSERT_NE(screen, nullptr);
        // Tracks whether the page is deleted: after flushDeletes, the player counts as left when
        // it is either gone or its handle is no longer open.
        QPointer<PlayerScreen> page(screen);
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->isAncestorOf(QApplication::focusWidget()); }, 2000));
        key(Qt::Key_Escape);
        answer(a);
        qvtest::ViewsHarness::flushDeletes();
        EXPECT_EQ(page.isNull() || !PageHandle::of(page).isOpen(), saysYes(a));
        closeAll();
    }
}

TEST_F(QuestionKeysTest, ResumeQuestionYesGoesOnFromTheSavedPlace) {
    loadMovies();
    for (Answer a : kAnswers) {
        SCOPED_TRACE(nameOf(a));
        // A progress of 0.5 on a 7200 s duration gives a resume point of 3600 s, which is the
        // "seek 3600000000" expected on Yes (3600 s written in microseconds).
        movie("101")->progress = 0.5;
        PlayerScreen* screen = openPlayer(ContentsType::movie, movie("101"));
        ASSERT_NE(screen, nullptr);
        FakeMediaPlayer& player = *players.last();
        player.mutableState().duration = 7200s;
        player.sendPosition(2s);
        ASSERT_TRUE(screen->resumeQuestion().isOpen());
        // Cleared once the question is open, so only the calls made by the answer itself are
        // compared.
        player.calls.clear();
        answer(a);
        EXPECT_EQ(player.calls, saysYes(a) ? QStringList{"seek 3600000000"} : QStringList{});
        // Still playing: the question only chose where.
        EXPECT_TRUE(PageHandle::of(screen).isOpen());
        closeAll();
    }
}

}  // namespace
}  // namespace playertest
