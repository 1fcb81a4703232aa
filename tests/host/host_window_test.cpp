#include "host_test_support.h"
#include "qv_native_plugins.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <dlfcn.h>

using hosttest::HostWindowTest;

namespace {
const QvWindowFrameOps* frameOps() {
    auto fn = reinterpret_cast<QvWindowFrameApiFn>(dlsym(RTLD_DEFAULT, "window_frame_api"));
    return fn ? fn()->ops : nullptr;
}
int entryCalls() { return qApp->property("qv.test.entryCalls").toInt(); }
}  // namespace

TEST_F(HostWindowTest, OpensHiddenAtTheStartPlaceWithTheViewFillingIt) {
    open();
    ASSERT_TRUE(opened);
    QWidget* w = window->GetHandle();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(10, 10, 1280, 720));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quorvia Player"));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->parentWidget(), w);
    EXPECT_EQ(view()->geometry(), w->rect());
    EXPECT_EQ(qApp->property("qv.engineView").value<QObject*>(), view());

    // Shown, the view follows the window's size.
    qvlinux::WindowFrame::reset();
    w->show();
    w->resize(900, 500);
    ASSERT_TRUE(qvtest::waitUntil([this] { return view()->geometry() == QRect(0, 0, 900, 500); }));
}

TEST_F(HostWindowTest, TheApplicationStartsOnTheEventLoopWithTheArguments) {
    qvhost::EngineProject project = hosttest::fixtureProject();
    project.entryPointArguments = {"first", "with space", "ü"};
    open(project);
    ASSERT_TRUE(opened);
    // Not inside the controller's creation: the plugins are registered before the app runs.
    EXPECT_EQ(entryCalls(), 0);
    ASSERT_TRUE(qvtest::waitUntil([] { return entryCalls() == 1; }));
    EXPECT_EQ(qApp->property("qv.test.entryArgs").toStringList(),
              (QStringList{QStringLiteral("first"), QStringLiteral("with space"), QStringLiteral("ü")}));
}

TEST_F(HostWindowTest, PluginsAreRegisteredInTheirFixedOrder) {
    open();
    ASSERT_TRUE(opened);
    const std::vector<std::string> expected = {QV_PLUGIN_WINDOW_FRAME, QV_PLUGIN_WINDOW_CLOSE,  QV_PLUGIN_VIDEO_PLAYER,
                                               QV_PLUGIN_VIDEO_OUTPUT, QV_PLUGIN_SCREEN_INFO,   QV_PLUGIN_URL_LAUNCHER,
                                               QV_PLUGIN_SYSTEM_VOLUME, QV_PLUGIN_WINDOW_MANAGER};
    EXPECT_EQ(engine()->registrarNames(), expected);
}

TEST_F(HostWindowTest, ShowRequestsWaitUntilTheApplicationAllowsShowing) {
    open();
    ASSERT_TRUE(opened);
    QWidget* w = window->GetHandle();
    // The host asks to be shown after the first drawn frame; the frame holds that back.
    qvtest::spin(100);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(window->ShowNormal());
    w->show();
    EXPECT_FALSE(w->isVisible());

    const QvWindowFrameOps* ops = frameOps();
    ASSERT_NE(ops, nullptr);
    static bool ran = false;
    ran = false;
    ops->run_after_first_frame([](void*) { ran = true; }, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([] { return ran; }));
    EXPECT_FALSE(w->isVisible());  // allowed, but only the application shows it
    ops->show();
    EXPECT_TRUE(w->isVisible());
}

TEST_F(HostWindowTest, TheFirstFrameShowsTheWindowOnceShowingIsAllowed) {
    // An application that allows showing before the host's own request comes in.
    const QvWindowFrameOps* ops = frameOps();
    ASSERT_NE(ops, nullptr);
    ops->run_after_first_frame([](void*) {}, nullptr);
    open();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(qvtest::waitUntil([this] { return window->GetHandle()->isVisible(); }));
}

TEST_F(HostWindowTest, ASecondOpenWindowReplacesTheFirst) {
    open();
    ASSERT_TRUE(opened);
    QPointer<QWidget> first = window->GetHandle();
    QPointer<QWidget> firstView = view();
    ASSERT_TRUE(window->OpenWindow(QStringLiteral("Quorvia Player"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(firstView.isNull());
    ASSERT_NE(window->GetHandle(), nullptr);
    EXPECT_EQ(view()->parentWidget(), window->GetHandle());
    EXPECT_EQ(qApp->property("qv.engineView").value<QObject*>(), view());
}

TEST_F(HostWindowTest, AnEngineThatCannotStartFailsTheWindow) {
    testing::internal::CaptureStderr();
    open(qvhost::EngineProject("/nonexistent/data"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(opened);
    EXPECT_NE(err.find("Failed to create view controller."), std::string::npos) << err;
    EXPECT_EQ(engine(), nullptr);
    EXPECT_TRUE(qApp->property("qv.engineView").isNull() || qApp->property("qv.engineView").value<QObject*>() == nullptr);
}

TEST_F(HostWindowTest, ClosingTheWindowEndsTheEventLoopWithZero) {
    open();
    ASSERT_TRUE(opened);
    window->SetQuitWhenClosed(true);
    QPointer<QWidget> w = window->GetHandle();
    QTimer::singleShot(0, w, [w] { w->close(); });
    // The window quits the application's own loop: a QCoreApplication::exit() outside it would
    // leave every later event loop of this process returning at once.
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, [] { QCoreApplication::exit(42); });
    late.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(window->controller(), nullptr);  // the engine stopped with its window
}

// Activating the window gives the engine's view the keyboard, but a control inside the view
// that holds the window's focus keeps it: a window that comes back (or whose native window was
// made anew for the first video surface) must not take the keys from the control the
// application focused meanwhile.
TEST_F(HostWindowTest, ActivationKeepsTheFocusTheApplicationGaveInsideTheView) {
    QWidget* w = openShown();
    ASSERT_NE(w, nullptr);
    auto* first = new QLineEdit(view());
    auto* second = new QLineEdit(view());
    first->show();
    second->show();
    QWidget other;
    other.setGeometry(1400, 10, 100, 100);

    enum Focus { nothing, firstControl, secondWhileAway, hiddenControl };
    const struct {
        Focus focus;
        QWidget* expected;
    } cases[] = {
        {nothing, view()},
        {firstControl, first},
        {secondWhileAway, second},  // asked for while another window was active
        {hiddenControl, view()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.focus));
        second->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        if (c.focus == nothing) view()->setFocus();
        if (c.focus == firstControl || c.focus == hiddenControl) first->setFocus();
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        if (c.focus == secondWhileAway) second->setFocus();
        if (c.focus == hiddenControl) first->hide();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(QApplication::focusWidget(), c.expected);
        first->show();
        other.hide();
    }
}
