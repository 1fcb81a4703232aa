// The host window on a real display: what needs OpenGL, which the offscreen platform lacks.
#include "host_test_support.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <QOpenGLWidget>
#include <QTest>

using hosttest::HostWindowTest;

// The first OpenGL picture in the window (the first video surface) makes Qt replace the
// native window; the new one is active again, with the focus where the application had it, so
// the keys keep reaching the program without a click.
TEST_F(HostWindowTest, TheNativeWindowMadeAnewForTheFirstPictureKeepsTheKeyboard) {
    QWidget* w = openShown();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto* field = new QLineEdit(view());
    field->show();
    field->setFocus();
    const WId before = w->internalWinId();
    auto* picture = new QOpenGLWidget(view());
    picture->resize(160, 90);
    picture->show();
    ASSERT_TRUE(qvtest::waitUntil([&] { return w->internalWinId() != before && w->isVisible(); }, 3000));
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(QApplication::focusWidget(), field);
}
