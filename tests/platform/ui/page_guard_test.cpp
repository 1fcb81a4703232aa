#include "platform/ui/navigator.h"
#include "platform/ui/page_guard.h"
#include "support/test_support.h"
#include "support/ui_harness.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using qvtest::Gate;
using qvtest::UiHarness;

namespace {

// What a screen does with a reply: shows it only when its token is still live. It records to
// `shown` rather than into the screen, since the screen may be gone when the reply comes.
QCoro::Task<> showWhenReplied(PageGuard::Token live, Gate& reply, QStringList& shown, QString id, bool& resumed) {
    co_await reply.wait();
    resumed = true;
    if (!live) co_return;
    shown.append(id);
}

// A details request for item "a" is waiting for its reply; then something happens, then the
// reply arrives.
TEST(PageGuardTest, ALateReplyIsShownOnlyWhileItsScreenIsOpenAndItsItemSelected) {
    UiHarness ui;
    Navigator& nav = *ui.navigator();
    struct Case {
        const char* name;
        bool forItem;  // the token belongs to the selected item, not only to the screen
        std::function<void(PageGuard&)> meanwhile;
        bool shown;
    };
    const Case cases[] = {
        {"nothing happens", true, [](PageGuard&) {}, true},
        {"another item is selected", true, [](PageGuard& g) { g.select("b"); }, false},
        {"another item, then the same one again", true, [](PageGuard& g) { g.select("b"); g.select("a"); }, true},
        {"another item, screen-wide token", false, [](PageGuard& g) { g.select("b"); }, true},
        // The route has left the stack but its widget lives until the event loop turns: the
        // reply of that turn must not reach it.
        {"the page is closed", true, [&](PageGuard&) { nav.pop(); }, false},
        {"every page is replaced", false, [&](PageGuard&) { nav.replaceAll(new QWidget); }, false},
        {"the page is closed and deleted", false, [&](PageGuard&) { nav.pop(); UiHarness::flushDeletes(); }, false},
        {"the guard is closed by hand", false, [](PageGuard& g) { g.close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* screen = new QWidget;
        nav.push(screen);
        QPointer<PageGuard> guard = new PageGuard(screen);
        guard->select("a");
        Gate reply;
        QStringList shown;
        bool resumed = false;
        const PageGuard::Token token = c.forItem ? guard->tokenFor("a") : guard->token();
        QCoro::Task<> pending = showWhenReplied(token, reply, shown, QStringLiteral("a"), resumed);
        c.meanwhile(*guard);
        // At once, before the event loop turns (and deletes a closed page).
        EXPECT_EQ(bool(token), c.shown);
        reply.open();
        ASSERT_TRUE(qvtest::waitUntil([&] { return resumed; }));
        EXPECT_EQ(shown, c.shown ? QStringList{"a"} : QStringList{});
        nav.replaceAll(new QWidget);
        UiHarness::flushDeletes();
    }
}

TEST(PageGuardTest, TimersRunOnlyWhileTheirTokenIsLive) {
    UiHarness ui;
    auto* screen = new QWidget;
    ui.navigator()->push(screen);
    auto* guard = new PageGuard(screen);
    guard->select("a");
    QStringList ran;
    guard->after(5, [&] { ran << "screen"; });
    guard->after(5, guard->tokenFor("a"), [&] { ran << "a"; });
    guard->after(5, guard->tokenFor("b"), [&] { ran << "b"; });
    ASSERT_TRUE(qvtest::waitUntil([&] { return ran.size() >= 2; }));
    qvtest::spin(20);
    EXPECT_EQ(ran, QStringList({"screen", "a"}));

    // The 400 ms debounce: the pointer moved on to "b" before the timer of "a" fired.
    ran.clear();
    guard->after(5, guard->tokenFor("a"), [&] { ran << "a"; });
    guard->select("b");
    guard->after(5, guard->tokenFor("b"), [&] { ran << "b"; });
    ASSERT_TRUE(qvtest::waitUntil([&] { return !ran.isEmpty(); }));
    qvtest::spin(20);
    EXPECT_EQ(ran, QStringList({"b"}));

    ran.clear();
    guard->after(5, [&] { ran << "screen"; });
    ui.navigator()->pop();
    qvtest::spin(30);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(PageGuard::Token());
}

}  // namespace
