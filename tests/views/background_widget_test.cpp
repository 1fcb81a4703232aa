/*
 * Tests the BackgroundWidget page frame inside a frameless 1300x800 top-level window built by
 * FrameWindow. FrameWindow also makes that window WindowFrame's fallback, and on destruction it
 * clears the fallback and the close-request handler so the next test starts without them. The
 * tests check whether the title bar is present and how it is laid out, the default and replaced
 * background pictures by comparing grabbed pixels, and cover images fetched through ImageLoader
 * from a LoopbackServer (a 404 and a white PNG). They also drive maximise, minimise and close from
 * the title bar and check the close button's fill in each pointer state.
 */
#include "platform/net/image_loader.h"
#include "platform/host/window_close_interception.h"
#include "platform/host/window_frame.h"
#include "support/loopback_server.h"
#include "shared/widgets/styled_label.h"
#include "support/test_support.h"
#include "views/widgets/background_widget.h"
#include "views/widgets/title_bar_area.h"
#include "views/widgets/title_bar_button.h"
#include "views/widgets/window_buttons.h"
#include "views/widgets/window_drag_area.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A top-level window that the window operations drive, holding one page frame.
class FrameWindow {
public:
    explicit FrameWindow(BackgroundWidget::Params params) : window(new QWidget) {
        window->setWindowFlag(Qt::FramelessWindowHint);
        window->resize(1300, 800);
        auto* layout = new QVBoxLayout(window);
        // Zero margins make the frame fill the window exactly, which the geometry checks below
        // depend on.
        layout->setContentsMargins(0, 0, 0, 0);
        frame = new BackgroundWidget(std::move(params));
        layout->addWidget(frame);
        WindowFrame::setFallbackWindow(window);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    ~FrameWindow() {
        // Clears any handler a test installed, so a later close click cannot call a lambda that
        // captures a finished test's locals.
        WindowCloseInterception::setCloseRequestHandler({});
        WindowFrame::setFallbackWindow(nullptr);
        delete window;
    }
    QWidget* window;
    BackgroundWidget* frame;
};

// A plain white 200x300 picture, PNG-encoded in memory, to serve as a cover.
QByteArray whitePng() {
    QImage image(200, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(BackgroundWidgetTest, TitleBarOnlyWhenAskedAndTheBodyBelowIt) {
    {
        BackgroundWidget::Params params;
        params.showTitleBar = false;
        FrameWindow w(params);
        EXPECT_EQ(w.frame->titleBar(), nullptr);
        EXPECT_EQ(w.frame->findChild<WindowDragArea*>(), nullptr);
        EXPECT_EQ(w.frame->findChild<WindowButtons*>(), nullptr);
        // A 1-pixel border on each side: 1300−2 = 1298 and 800−2 = 798.
        EXPECT_EQ(w.frame->body()->geometry(), QRect(1, 1, 1298, 798));  // inside the 1-px border
    }
    {
        FrameWindow w(BackgroundWidget::Params{});
        ASSERT_NE(w.frame->titleBar(), nullptr);
        EXPECT_EQ(w.frame->titleBar()->height(), TitleBarArea::kHeight);
        // The body starts below the top border plus the title bar.
        EXPECT_EQ(w.frame->body()->geometry().top(), 1 + TitleBarArea::kHeight);
        EXPECT_EQ(w.frame->titleBar()->productName()->text(), QStringLiteral("Quorvia Player"));
        // Minimise, maximise, close at the right end, after the drag area.
        WindowButtons* buttons = w.frame->titleBar()->buttons();
        const int x0 = buttons->minimizeButton()->mapTo(w.window, QPoint()).x();
        const int x1 = buttons->maximizeButton()->mapTo(w.window, QPoint()).x();
        const int x2 = buttons->closeButton()->mapTo(w.window, QPoint()).x();
        EXPECT_LT(w.frame->titleBar()->dragArea()->geometry().right(), x0);
        EXPECT_LT(x0, x1);
        EXPECT_LT(x1, x2);
        // The close button ends where the 1-pixel right border begins, at column 1299.
        EXPECT_EQ(x2 + TitleBarButton::kWidth, 1299);
    }
}

TEST(BackgroundWidgetTest, EmptyBackgroundNameDrawsTheDefaultPicture) {
    BackgroundWidget::Params params;
    FrameWindow w(params);
    // With no name given, the widget reports its default picture.
    EXPECT_EQ(w.frame->backgroundImage(), QStringLiteral("assets/images/bg_settings.png"));
    const QImage defaultShot = w.frame->grab().toImage();
    w.frame->setBackgroundImage(QStringLiteral("assets/images/bg_playlist.png"));
    const QImage playlistShot = w.frame->grab().toImage();
    // A single sample at (650,600) is enough to tell the two pictures apart.
    EXPECT_NE(defaultShot.pixel(650, 600), playlistShot.pixel(650, 600));
    w.frame->setBackgroundImage(QString());
    // An empty name goes back to the default picture, pixel for pixel.
    EXPECT_EQ(w.frame->grab().toImage().pixel(650, 600), defaultShot.pixel(650, 600));
}

TEST(BackgroundWidgetTest, CoverShowsAtTheTopAndAFailedOneLeavesTheBackground) {
    QTemporaryDir cache;
    // A fresh disk cache and an emptied memory cache make the loader fetch from the server rather
    // than reuse an earlier image.
    ImageLoader::instance().setCacheDirectory(cache.path());
    ImageLoader::instance().clearMemory();
    LoopbackServer server;
    server.route("GET", "/cover.png", LoopbackServer::Reply{200, whitePng(), "image/png"});
    server.route("GET", "/missing.png", LoopbackServer::Reply{404, "no", "text/plain"});

    FrameWindow w(BackgroundWidget::Params{});
    const QImage plain = w.frame->grab().toImage();
    const QPoint topCentre(650, 80);
    const QPoint bottomLeft(20, 780);

    QSignalSpy settled(w.frame, &BackgroundWidget::coverSettled);
    w.frame->setCoverImage(server.url(QStringLiteral("/missing.png")).toString());
    // Loading is asynchronous. coverSettled fires once per attempt, and its first argument tells
    // whether the cover loaded.
    ASSERT_TRUE(qvtest::waitUntil([&] { return settled.size() == 1; }));
    EXPECT_FALSE(settled[0][0].toBool());
    EXPECT_FALSE(w.frame->isCoverShown());
    // A failed cover leaves the grab identical to the plain page.
    EXPECT_EQ(w.frame->grab().toImage(), plain);

    w.frame->setCoverImage(server.url(QStringLiteral("/cover.png")).toString());
    ASSERT_TRUE(qvtest::waitUntil([&] { return settled.size() == 2; }));
    EXPECT_TRUE(settled[1][0].toBool());
    EXPECT_TRUE(w.frame->isCoverShown());
    const QImage covered = w.frame->grab().toImage();
    // The white picture brightens the top of the page; far from the top right it is faded
    // out and the background shows as before.
    EXPECT_GT(qGray(covered.pixel(topCentre)), qGray(plain.pixel(topCentre)) + 40);
    EXPECT_EQ(covered.pixel(bottomLeft), plain.pixel(bottomLeft));
    // Darkened at the ends of the diagonal: the top right corner stays dark.
    EXPECT_LT(qGray(covered.pixel(1290, 60)) + 40, qGray(covered.pixel(topCentre)));

    // Clearing takes effect at once, without waiting for a signal.
    w.frame->setCoverImage(QString());
    EXPECT_FALSE(w.frame->isCoverShown());
    EXPECT_EQ(w.frame->grab().toImage(), plain);
}

TEST(BackgroundWidgetTest, TitleBarButtonsAndDragAreaDriveTheWindow) {
    FrameWindow w(BackgroundWidget::Params{});
    WindowButtons* buttons = w.frame->titleBar()->buttons();
    WindowDragArea* drag = w.frame->titleBar()->dragArea();

    // A double-click on the drag area toggles maximise; the second one restores.
    QTest::mouseDClick(drag, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
    EXPECT_TRUE(MainWindow::isMaximized());
    QTest::mouseDClick(drag, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
    EXPECT_FALSE(MainWindow::isMaximized());
    QTest::mouseClick(buttons->maximizeButton(), Qt::LeftButton);
    EXPECT_TRUE(MainWindow::isMaximized());
    QTest::mouseClick(buttons->maximizeButton(), Qt::LeftButton);
    EXPECT_FALSE(MainWindow::isMaximized());
    QTest::mouseClick(buttons->minimizeButton(), Qt::LeftButton);
    EXPECT_TRUE(w.window->windowState() & Qt::WindowMinimized);
    // Restores the window so later steps and tests do not start minimised.
    MainWindow::restore();

    // Close only asks: with a handler the window stays, and the handler decides.
    int asked = 0;
    // Returning false refuses the close, so the window must stay visible.
    WindowCloseInterception::setCloseRequestHandler([&] {
        ++asked;
        return false;
    });
    QTest::mouseClick(buttons->closeButton(), Qt::LeftButton);
    // Waits because the handler can run after the click has returned.
    ASSERT_TRUE(qvtest::waitUntil([&] { return asked == 1; }));
    EXPECT_TRUE(w.window->isVisible());

    // Pointer states of the close button: red under the pointer, the accent while pressed.
    TitleBarButton* close = buttons->closeButton();
    EXPECT_EQ(close->currentFill(), QColor(Qt::transparent));
    // A synthetic enter event stands in for the pointer arriving, since no real pointer moves
    // here.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(close, &enter);
    EXPECT_EQ(close->currentFill(), TitleBarButtonColors::closeButtonColors().mouseOver);
    QTest::mousePress(close, Qt::LeftButton);
    EXPECT_EQ(close->currentFill(), TitleBarButtonColors::closeButtonColors().mouseDown);
    // Released outside the button: no click.
    QTest::mouseRelease(close, Qt::LeftButton, Qt::NoModifier, QPoint(-20, 5));
    // Gives a queued click time to arrive; asked still being 1 shows none came.
    qvtest::spin(20);
    EXPECT_EQ(asked, 1);
}

}  // namespace
