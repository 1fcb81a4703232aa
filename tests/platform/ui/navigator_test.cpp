/*
 * Tests for Navigator, the stack of page and dialog routes in a UiHarness window. They cover which
 * routes stay visible, how a PageHandle closes only its own route, dismissal by the barrier and
 * Escape, stack changes made from inside a click handler, focus coming back when the top route
 * goes, and how keys reach KeyListeners. Each test builds its own UiHarness and pushes plain named
 * widgets made by page and dialogBox. Results are checked through routes(), depth(), topPage() and
 * the focused widget. Object names are the only identity the checks compare, so every helper sets
 * one.
 */
#include "platform/ui/focus_request.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"
#include "shared/widgets/normal_btn.h"
#include "support/test_support.h"
#include "support/ui_harness.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using qvtest::UiHarness;

namespace {

// Makes a new widget with no parent, named so that visiblePages and the topPage checks can tell
// pages apart.
QWidget* page(const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    return w;
}

// The fixed size keeps the box smaller than the window. The barrier tests rely on this: they press
// a corner point to land outside the box and the window's centre to land inside it.
QWidget* dialogBox(const QString& name, QSize size = QSize(200, 100)) {
    auto* w = page(name);
    w->setFixedSize(size);
    return w;
}

// A page with two fields, one above the other.
struct TwoFields {
    QWidget* page;
    QLineEdit* first;
    QLineEdit* second;
};
// The layout stacks first above second. FocusFollowsTheTopRouteAndComesBack relies on this order,
// because Tab from second wraps round to first.
TwoFields twoFields(const QString& name) {
    TwoFields p{page(name), new QLineEdit, new QLineEdit};
    auto* layout = new QVBoxLayout(p.page);
    layout->addWidget(p.first);
    layout->addWidget(p.second);
    return p;
}

// Collects names in routes() order, bottom route first. That is why "detail" comes before its
// dialog "question" in the expected lists.
QStringList visiblePages(const Navigator& nav) {
    QStringList names;
    for (PageRoute* route : nav.routes()) {
        if (route->isVisible()) names << route->content()->objectName();
    }
    return names;
}

TEST(NavigatorTest, StackShowsEverythingDownToTheTopmostFullPage) {
    UiHarness ui;
    Navigator& nav = *ui.navigator();
    nav.push(page("home"));
    nav.push(page("detail"));
    // The full page detail hides home beneath it.
    EXPECT_EQ(visiblePages(nav), QStringList({"detail"}));
    nav.showDialog(dialogBox("question"));
    // A dialog does not hide the page below it, so both stay visible.
    EXPECT_EQ(visiblePages(nav), QStringList({"detail", "question"}));
    // Every route fills the window, dialogs included (their barrier covers it).
    for (PageRoute* route : nav.routes()) EXPECT_EQ(route->geometry(), ui.window()->rect());

    // The spy records each closed page widget in argument 0, in the order the routes close, top
    // first.
    QSignalSpy closed(&nav, &Navigator::pageClosed);
    EXPECT_TRUE(nav.pop());
    EXPECT_TRUE(nav.pop());
    EXPECT_EQ(visiblePages(nav), QStringList({"home"}));
    ASSERT_EQ(closed.size(), 2);
    EXPECT_EQ(closed[0][0].value<QWidget*>()->objectName(), "question");
    EXPECT_EQ(closed[1][0].value<QWidget*>()->objectName(), "detail");

    nav.push(page("a"));
    nav.showDialog(dialogBox("b"));
    closed.clear();
    // replaceAll closes all three routes, from the top down, and returns a handle to the new
    // single route.
    PageHandle splash = nav.replaceAll(page("splash"));
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.topPage()->objectName(), "splash");
    EXPECT_EQ(closed.size(), 3);  // b, a, home
    EXPECT_TRUE(splash.isOpen());

    // Routes follow the window's size after it is resized, not only the size they had when pushed.
    ui.window()->resize(900, 700);
    EXPECT_EQ(nav.topRoute()->geometry(), QRect(0, 0, 900, 700));
}

TEST(NavigatorTest, HandleClosesOnlyItsOwnRoute) {
    UiHarness ui;
    Navigator& nav = *ui.navigator();
    nav.push(page("home"));
    PageHandle overlay = nav.showDialog(dialogBox("progress"));
    PageHandle question = nav.showDialog(dialogBox("question"));

    // Closing a dialog that is not on top takes out that one only.
    overlay.close();
    // The handle reports closed at once, and question, which sat above it, stays on top.
    EXPECT_FALSE(overlay.isOpen());
    ASSERT_EQ(nav.depth(), 2);
    EXPECT_EQ(nav.topPage()->objectName(), "question");

    // The user dismisses the question by a press on the barrier; the code's later close is stale.
    ui.clickAt(QPoint(5, 5));
    // The barrier press closed the dialog through its route, and the handle sees that.
    EXPECT_FALSE(question.isOpen());
    // Both closes hit handles that are already closed, so they must change nothing; the depth
    // check that follows proves it.
    question.close();
    overlay.close();
    ASSERT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.topPage()->objectName(), "home");

    // Handles outlive their routes' widgets.
    UiHarness::flushDeletes();
    // Once deferred deletes have run, page() gives nullptr instead of a dangling widget, and close
    // still does nothing.
    EXPECT_EQ(question.page(), nullptr);
    question.close();
    EXPECT_EQ(nav.depth(), 1);

    bool notified = false;
    // onClosed on a handle that is already closed still calls back. The test waits for the call
    // rather than expecting it at once.
    question.onClosed(ui.window(), [&] { notified = true; });
    EXPECT_TRUE(qvtest::waitUntil([&] { return notified; }));
}

TEST(NavigatorTest, BarrierAndEscapeDismissOnlyDismissibleDialogs) {
    // Each case sets the dialog's barrierDismissible and one action; closes is the expected
    // result.
    struct Case {
        const char* name;
        bool dismissible;
        enum { pressOutside, pressInside, escape } action;
        bool closes;
    };
    const Case cases[] = {
        {"outside closes", true, Case::pressOutside, true},
        {"inside stays", true, Case::pressInside, false},
        {"escape closes", true, Case::escape, true},
        {"locked outside stays", false, Case::pressOutside, false},
        {"locked escape stays", false, Case::escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiHarness ui;
        Navigator& nav = *ui.navigator();
        nav.push(page("home"));
        Navigator::DialogOptions options;
        options.barrierDismissible = c.dismissible;
        PageHandle dialog = nav.showDialog(dialogBox("dialog", QSize(300, 200)), options);
        // The centre lies inside the 300x200 box, while (10, 10) lies outside it, on the barrier.
        const QPoint centre = ui.window()->rect().center();
        switch (c.action) {
        case Case::pressOutside: ui.clickAt(QPoint(10, 10)); break;
        case Case::pressInside: ui.clickAt(centre); break;
        case Case::escape: UiHarness::key(Qt::Key_Escape); break;
        }
        EXPECT_EQ(dialog.isOpen(), !c.closes);
        // A close leaves only home (depth 1); otherwise the dialog stays as the second route.
        EXPECT_EQ(nav.depth(), c.closes ? 1 : 2);
    }
}

TEST(NavigatorTest, StackChangesFromInsideAClickHandlerAreSafe) {
    UiHarness ui;
    Navigator& nav = *ui.navigator();
    nav.push(page("home"));
    auto* detail = page("detail");
    auto* layout = new QVBoxLayout(detail);
    NormalBtn::Params params;
    params.label = QStringLiteral("Back");
    // The handler pops the very page that holds the button, then pushes another, while the click
    // is still being delivered.
    params.onClick = [&nav] {
        nav.pop();
        nav.push(page("player"));
    };
    auto* button = new NormalBtn(params);
    layout->addWidget(button);
    nav.push(detail);
    QPointer<QWidget> watch = detail;

    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_EQ(nav.topPage()->objectName(), "player");
    // Deletion of the popped page is deferred, so the button's code can unwind without using a
    // freed widget.
    EXPECT_TRUE(watch);  // still alive while its handler unwinds...
    UiHarness::flushDeletes();
    EXPECT_FALSE(watch);  // ...and gone on the next turn
}

TEST(NavigatorTest, FocusFollowsTheTopRouteAndComesBack) {
    UiHarness ui;
    Navigator& nav = *ui.navigator();
    // The page is left unnamed in the binding as home; second gets the focus that must come back
    // later.
    const auto [home, first, second] = twoFields("home");
    nav.push(home);
    second->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), second);

    auto* sheet = dialogBox("sheet", QSize(300, 100));
    auto* field = new QLineEdit(sheet);
    nav.showDialog(sheet);
    field->setFocus();
    QTest::keyClicks(field, "ab");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(second->text(), "");
    // Tab stays inside the dialog: its only control keeps the focus.
    UiHarness::key(Qt::Key_Tab);
    // With one control in the dialog, Tab cycles back to field instead of leaving for home's
    // fields.
    EXPECT_EQ(QApplication::focusWidget(), field);

    nav.pop();
    // Popping the dialog gives focus back to the control that held it before the dialog opened.
    EXPECT_EQ(QApplication::focusWidget(), second);
    UiHarness::key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

// A key reaches the focused control first, then the listeners from the innermost screen out,
// whatever each of them did with it.
TEST(NavigatorTest, KeysReachTheScreenAndThenItsHost) {
    UiHarness ui;
    Navigator& nav = *ui.navigator();
    QStringList log;
    auto* home = page("home");
    home->setFocusPolicy(Qt::StrongFocus);
    auto* homeLayout = new QVBoxLayout(home);
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    auto* search = new QLineEdit;
    contentLayout->addWidget(search);
    homeLayout->addWidget(content);
    // Each log entry is name:key:accepted. The content listener also records the field's text,
    // which shows that the field handled the key before the listener saw it.
    new KeyListener(home, [&](const QKeyEvent& e) { log << QStringLiteral("home:%1:%2").arg(e.key()).arg(e.isAccepted()); });
    new KeyListener(content, [&](const QKeyEvent& e) {
        log << QStringLiteral("content:%1:%2:%3").arg(e.key()).arg(e.isAccepted()).arg(search->text());
    });
    nav.push(home);
    search->setFocus();

    struct Case {
        int key;
        QStringList expected;
    };
    // Only the letter is accepted by the field. Escape and Down reach both listeners unaccepted,
    // and the text stays "a".
    const Case cases[] = {
        // The field takes the letter (accepted) and both screens still see it, after the field.
        {Qt::Key_A, {QString("content:%1:1:a").arg(Qt::Key_A), QString("home:%1:1").arg(Qt::Key_A)}},
        {Qt::Key_Escape, {QString("content:%1:0:a").arg(Qt::Key_Escape), QString("home:%1:0").arg(Qt::Key_Escape)}},
        {Qt::Key_Down, {QString("content:%1:0:a").arg(Qt::Key_Down), QString("home:%1:0").arg(Qt::Key_Down)}},
    };
    for (const Case& c : cases) {
        log.clear();
        UiHarness::key(c.key);
        EXPECT_EQ(log, c.expected) << c.key;
    }

    // A page pushed over the home screen keeps its keys: nothing reaches the screens beneath.
    auto* player = page("player");
    player->setFocusPolicy(Qt::StrongFocus);
    QStringList playerLog;
    new KeyListener(player, [&](const QKeyEvent& e) { playerLog << QString::number(e.key()); });
    // The player page takes focus as the new top route, so keys stop at it.
    nav.push(player);
    log.clear();
    UiHarness::key(Qt::Key_Escape);
    EXPECT_EQ(playerLog, QStringList({QString::number(Qt::Key_Escape)}));
    EXPECT_TRUE(log.isEmpty());

    nav.pop();
    log.clear();
    UiHarness::key(Qt::Key_Escape);
    // After the pop, both home listeners (content and home) get the key again.
    EXPECT_EQ(log.size(), 2);
}

// Screens act on a key going down: the repeats of a held key reach the focused control (a held
// letter keeps typing) but no listener, unless the listener asks for them.
TEST(NavigatorTest, AHeldKeyReachesTheListenersOnce) {
    UiHarness ui;
    auto* screen = page("list");
    auto* layout = new QVBoxLayout(screen);
    auto* field = new QLineEdit;
    layout->addWidget(field);
    QStringList log;
    new KeyListener(screen, [&](const QKeyEvent& e) { log << QStringLiteral("screen:%1").arg(e.key()); });
    auto* wantsRepeats = new KeyListener(screen, [&](const QKeyEvent& e) { log << QStringLiteral("all:%1").arg(e.key()); });
    wantsRepeats->setIgnoresAutoRepeat(false);
    ui.navigator()->push(screen);
    field->setFocus();

    // holdKey(key, n) sends one press plus n repeats. Three repeats give 4 events for the listener
    // that takes repeats, and 1 for the default one, which ignores them.
    UiHarness::holdKey(Qt::Key_Down, 3);
    EXPECT_EQ(log.count(QStringLiteral("screen:%1").arg(Qt::Key_Down)), 1);
    EXPECT_EQ(log.count(QStringLiteral("all:%1").arg(Qt::Key_Down)), 4);

    UiHarness::holdKey(Qt::Key_X, 2);
    // Two repeats type three letters, since the field takes every repeat.
    EXPECT_EQ(field->text(), QStringLiteral("xxx"));
    EXPECT_EQ(log.count(QStringLiteral("screen:%1").arg(Qt::Key_X)), 1);
}

// Held Escape: the dialog its first press opened stays open.
TEST(NavigatorTest, AHeldEscapeDoesNotCloseTheDialogItsFirstPressOpened) {
    UiHarness ui;
    Navigator& nav = *ui.navigator();
    auto* screen = page("home");
    screen->setFocusPolicy(Qt::StrongFocus);
    // Every Escape this listener sees opens a dialog. Because repeats are ignored by default, only
    // the first press opens one.
    new KeyListener(screen, [&](const QKeyEvent& e) {
        if (e.key() == Qt::Key_Escape) nav.showDialog(dialogBox("question"));
    });
    nav.push(screen);
    screen->setFocus();
    // The 5 repeats must neither open more dialogs nor dismiss the open one by Escape.
    UiHarness::holdKey(Qt::Key_Escape, 5);
    ASSERT_EQ(nav.depth(), 2);
    EXPECT_EQ(nav.topPage()->objectName(), QStringLiteral("question"));
    // A fresh press still dismisses it.
    UiHarness::key(Qt::Key_Escape);
    EXPECT_EQ(nav.depth(), 1);
}

TEST(NavigatorTest, DelayedFocusRequestsSkipTargetsThatAreGone) {
    UiHarness ui;
    auto* screen = ui.navigator()->push(page("list")).page();
    auto* layout = new QVBoxLayout(screen);
    auto* kept = new QLineEdit;
    auto* removed = new QLineEdit;
    layout->addWidget(kept);
    layout->addWidget(removed);
    kept->setFocus();
    // The 50 ms request targets a widget deleted right after, and the 10 ms one targets a widget
    // that is hidden before it fires. The 80 ms spin outlasts both delays, so neither may move
    // focus from kept.
    FocusRequest::after(removed, 50);
    delete removed;
    auto* hidden = new QLineEdit(screen);
    FocusRequest::after(hidden, 10);
    hidden->hide();
    qvtest::spin(80);
    EXPECT_EQ(QApplication::focusWidget(), kept);
    FocusRequest::after(hidden, 10);
    hidden->show();
    // The same request on a shown widget does move focus, so the skip above came from the target's
    // state, not from the delay.
    EXPECT_TRUE(qvtest::waitUntil([&] { return hidden->hasFocus(); }));
}

// The window is not always the active one while pages come and go (the program's native window
// is replaced when the first video surface comes, and the user may be in another window): the
// keys still come back to the control that had them, and with them the keys the window gets.
TEST(NavigatorTest, FocusComesBackEvenWhileTheWindowIsNotTheActiveOne) {
    struct Case {
        const char* name;
        bool dialog;
        // awayBeforeOpening chooses whether the other window takes activation before the top route
        // opens or after it.
        bool awayBeforeOpening;
    };
    const Case cases[] = {
        {"dialog opened and closed while away", true, true},
        {"page opened and closed while away", false, true},
        {"page opened here, closed while away", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiHarness ui;
        Navigator& nav = *ui.navigator();
        const TwoFields home = twoFields("home");
        nav.push(home.page);
        QLineEdit* second = home.second;
        ui.window()->activateWindow();
        ASSERT_TRUE(qvtest::waitUntil([&] { return QApplication::activeWindow() == ui.window(); }));
        second->setFocus();
        QWidget other;
        // A second top-level window, placed apart from the test window, takes activation away from
        // it.
        other.setGeometry(1400, 10, 200, 100);
        other.show();
        // Returns whether the other window became active in time, so each case can assert it.
        const auto away = [&other] {
            other.activateWindow();
            return qvtest::waitUntil([&other] { return QApplication::activeWindow() == &other; });
        };

        if (c.awayBeforeOpening) {
            ASSERT_TRUE(away());
        }
        auto* top = c.dialog ? dialogBox("question") : page("player");
        auto* field = new QLineEdit(top);
        if (c.dialog) nav.showDialog(top);
        else nav.push(top);
        field->setFocus();
        if (!c.awayBeforeOpening) {
            ASSERT_TRUE(away());
        }
        nav.pop();
        // The window is not active here, so the check reads the window's own focus widget rather
        // than the application's.
        EXPECT_EQ(ui.window()->focusWidget(), second);

        ui.window()->activateWindow();
        ASSERT_TRUE(qvtest::waitUntil([&] { return QApplication::activeWindow() == ui.window(); }));
        // Once the window is active again, that same control holds the application's focus.
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
}

TEST(NavigatorTest, AScreenThatTakesTabKeepsTheFocusWhereItIs) {
    UiHarness ui;
    Navigator& nav = *ui.navigator();
    auto* screen = page("settings");
    auto* layout = new QVBoxLayout(screen);
    auto* a = new QLineEdit;
    auto* b = new QLineEdit;
    layout->addWidget(a);
    layout->addWidget(b);
    int tabs = 0;
    auto* listener = new KeyListener(screen, [&](const QKeyEvent& e) { tabs += e.key() == Qt::Key_Tab; });
    // With takesTab set, Tab goes to the listener and the focus stays on a.
    listener->setTakesTab(true);
    nav.push(screen);
    a->setFocus();
    UiHarness::key(Qt::Key_Tab);
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(QApplication::focusWidget(), a);

    // Cleared, Tab moves focus to b as usual, and the listener still counts the key.
    listener->setTakesTab(false);
    UiHarness::key(Qt::Key_Tab);
    EXPECT_EQ(tabs, 2);
    EXPECT_EQ(QApplication::focusWidget(), b);
}

}  // namespace
