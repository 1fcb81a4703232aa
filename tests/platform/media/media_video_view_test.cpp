// The video view's layout, subtitles, full-screen page and overlay controls, with the fake
// player on the offscreen platform (where the view uses its plain stand-in surface).
#include "platform/media/fake_media_player.h"
#include "platform/media/mpv_media_player.h"
#include "platform/ui/navigator.h"
#include "platform/media/video_full_screen_button.h"
#include "platform/media/video_seek_bar.h"
#include "platform/media/video_surface.h"
#include "platform/media/video_view.h"
#include "support/test_support.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(MediaVideoView, TheBoxFillsTheHeightAndAFixedWidthIsCentred) {
    FakeMediaPlayer player;
    VideoView view(&player);
    auto* overlay = new QWidget;
    view.setOverlay(overlay);
    view.resize(1000, 600);
    view.show();
    // With no width the box is the whole view; 798 px is centred, (1000 − 798) / 2 = 101 from the
    // left; 1400 px is wider than the view and gives the full 1000.
    const struct {
        std::optional<int> width;
        QRect box;
    } cases[] = {
        {std::nullopt, QRect(0, 0, 1000, 600)},
        {798, QRect(101, 0, 798, 600)},
        {1400, QRect(0, 0, 1000, 600)},
    };
    for (const auto& c : cases) {
        view.setVideoWidth(c.width);
        EXPECT_EQ(view.boxRect(), c.box);
        // The surface, the subtitle view and the overlay all take the box's geometry.
        EXPECT_EQ(view.surface()->widget()->geometry(), c.box);
        EXPECT_EQ(view.subtitleView()->geometry(), c.box);
        EXPECT_EQ(overlay->geometry(), c.box);
    }
    // Drawn in this order: picture, subtitles, overlay on top.
    const QObjectList& children = view.children();
    EXPECT_LT(children.indexOf(view.surface()->widget()), children.indexOf(view.subtitleView()));
    EXPECT_LT(children.indexOf(view.subtitleView()), children.indexOf(overlay));
    // The overlay is the last child, so it is on top and childAt at the centre finds it.
    EXPECT_EQ(view.childAt(500, 300), overlay);

    // Replacing the overlay deletes the old one at once, so the guard is already null on the next
    // line.
    QPointer<QWidget> old = overlay;
    view.setOverlay(new QWidget);
    EXPECT_TRUE(old.isNull());
}

TEST(MediaVideoView, OffscreenTheRealPlayerGetsThePlainSurface) {
    MpvMediaPlayer player;
    VideoView view(&player);
    // On the offscreen platform even the real player gets a surface that draws no picture.
    EXPECT_FALSE(view.surface()->drawsPicture());
    view.resize(320, 180);
    view.show();
    qvtest::spin(50);
    const QImage picture = view.grab().toImage();
    // The plain surface paints black; (160, 90) is the centre of the 320×180 view.
    EXPECT_EQ(picture.pixelColor(160, 90), QColor(Qt::black));
}

TEST(MediaVideoView, SubtitleLinesFollowThePlayerAndTheConfiguration) {
    FakeMediaPlayer player;
    VideoView view(&player);
    view.resize(1920, 1080);
    view.show();
    SubtitleViewConfiguration config;
    config.style = config.style.withSize(40).withColor(Qt::yellow);
    config.backgroundColor = Qt::blue;
    view.setSubtitleConfiguration(config);
    player.sendSubtitleText(QStringLiteral("Bonjour\nCeci est un essai"));
    VideoSubtitleView* subtitles = view.subtitleView();
    EXPECT_EQ(subtitles->text(), "Bonjour\nCeci est un essai");

    QList<QRectF> lines = subtitles->lineRects();
    ASSERT_EQ(lines.size(), 2);
    // The last line's bottom sits 24 px above the view's bottom edge.
    EXPECT_NEAR(lines[1].bottom(), 1080 - 24, 1);
    // The lines are stacked with no gap: the first ends where the second begins.
    EXPECT_NEAR(lines[0].bottom(), lines[1].top(), 1);
    // Each line is centred in the width padded by 16 px on each side: 16 + (1920 − 32) / 2 = 960.
    for (const QRectF& line : lines) EXPECT_NEAR(line.center().x(), 16 + (1920 - 32) / 2.0, 1);
    // The second line has the longer text, so its box is wider.
    EXPECT_GT(lines[1].width(), lines[0].width());

    // The colours reach the screen: background behind the line, text in it.
    const QImage picture = view.grab().toImage();
    // Scans the box of the bottom line: exact blue pixels are the background, and strongly red and
    // green pixels with little blue are the yellow text, allowing for anti-aliased edges.
    const QRect bottom = lines[1].toAlignedRect();
    int blue = 0, yellow = 0;
    for (int y = bottom.top(); y < bottom.bottom(); ++y)
        for (int x = bottom.left(); x < bottom.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c == QColor(Qt::blue)) ++blue;
            if (c.red() > 200 && c.green() > 200 && c.blue() < 80) ++yellow;
        }
    EXPECT_GT(blue, 0);
    EXPECT_GT(yellow, 0);

    // The size is meant for a full-HD view and shrinks with the area.
    const struct {
        QSize size;
        double font;
    } sizes[] = {{{1920, 1080}, 40}, {{3840, 2160}, 40}, {{960, 540}, 20}, {{480, 270}, 10}};
    for (const auto& s : sizes) {
        view.resize(s.size);
        EXPECT_NEAR(subtitles->scaledFontSize(), s.font, 0.01) << s.size.width();
    }

    // Hidden subtitles, and likewise empty text, give no line boxes at all.
    config.visible = false;
    view.setSubtitleConfiguration(config);
    EXPECT_TRUE(subtitles->lineRects().isEmpty());
    config.visible = true;
    view.setSubtitleConfiguration(config);
    player.sendSubtitleText(QString());
    EXPECT_TRUE(subtitles->lineRects().isEmpty());

    // A long line wraps within the padded width.
    view.resize(400, 300);
    config.style = config.style.withSize(160);
    view.setSubtitleConfiguration(config);
    player.sendSubtitleText(QStringLiteral("une phrase assez longue pour ne pas tenir sur une seule ligne ici"));
    lines = subtitles->lineRects();
    EXPECT_GT(lines.size(), 1);
    for (const QRectF& line : lines) EXPECT_LE(line.width(), 400 - 32 + 1);
}

namespace {
// A window with the view between two other widgets, as a screen would lay it out.
struct Screen {
    QWidget window;
    QWidget* left;
    QWidget* right;
    VideoView* view;
    QWidget* overlay;
    explicit Screen(MediaPlayer* player) {
        auto* layout = new QHBoxLayout(&window);
        left = new QWidget;
        right = new QWidget;
        view = new VideoView(player);
        overlay = new QWidget;
        // StrongFocus lets the overlay hold the keyboard, so the tests can check that focus
        // survives the view's move into and out of the page.
        overlay->setFocusPolicy(Qt::StrongFocus);
        view->setOverlay(overlay);
        layout->addWidget(left);
        layout->addWidget(view);
        layout->addWidget(right);
        window.resize(900, 500);
        window.show();
        overlay->setFocus();
        // Lets the show and focus events settle before a test starts.
        qvtest::spin(20);
    }
};
}  // namespace

TEST(MediaVideoView, FullScreenPageCoversTheWindowAndGivesTheViewBack) {
    FakeMediaPlayer player;
    Screen screen(&player);
    VideoView* view = screen.view;
    QSignalSpy changes(view, &VideoView::fullScreenChanged);
    EXPECT_FALSE(VideoView::isInFullScreenPage(screen.overlay));

    view->enterFullScreen();
    EXPECT_TRUE(view->isFullScreen());
    EXPECT_TRUE(VideoView::isInFullScreenPage(screen.overlay));
    // Entering full screen moves the view into a page that is a child of the window and covers its
    // whole rect.
    QWidget* page = view->parentWidget();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), &screen.window);
    EXPECT_EQ(page->geometry(), screen.window.rect());
    EXPECT_EQ(view->geometry(), page->rect());
    EXPECT_TRUE(screen.overlay->hasFocus()) << "the controls keep the keyboard";
    // The page follows the window: after the resize it covers 1000×640.
    screen.window.resize(1000, 640);
    qvtest::spin(20);
    EXPECT_EQ(page->geometry(), QRect(0, 0, 1000, 640));

    view->enterFullScreen();  // already there: nothing changes
    EXPECT_EQ(view->parentWidget(), page);

    // The page is deleted later, not at once, so the guard only turns null after the spin.
    QPointer<QWidget> pageGuard = page;
    view->exitFullScreen();
    EXPECT_FALSE(view->isFullScreen());
    EXPECT_EQ(view->parentWidget(), &screen.window);
    // The view goes back to its old layout slot, index 1, between the left and right widgets.
    EXPECT_EQ(screen.window.layout()->indexOf(view), 1);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(screen.overlay->hasFocus());
    qvtest::spin(20);
    EXPECT_TRUE(pageGuard.isNull());
    // fullScreenChanged fires once per real change, true then false; the repeated
    // enterFullScreen() emitted nothing.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
}

TEST(MediaVideoView, FullScreenButtonTogglesItsViewAndAPageLayerCanHostThePage) {
    FakeMediaPlayer player;
    Screen screen(&player);
    auto* button = new VideoFullScreenButton(screen.overlay, 40);
    button->show();
    QList<QWidget*> presented, dismissed;
    // The host gets a present and a dismiss callback: present parents the page to the view's
    // window and shows it, dismiss deletes it later.
    VideoView::setFullScreenPageHost({[&](QWidget* page, QWidget* view) {
                                          presented.append(page);
                                          page->setParent(view->window());
                                          page->show();
                                      },
                                      [&](QWidget* page) {
                                          dismissed.append(page);
                                          page->deleteLater();
                                      }});
    // The button lives in the overlay and toggles the view that holds it.
    button->click();
    EXPECT_TRUE(screen.view->isFullScreen());
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(screen.view->parentWidget(), presented[0]);
    button->click();
    EXPECT_FALSE(screen.view->isFullScreen());
    EXPECT_EQ(dismissed, presented);
    // The host is set on the class rather than on one view, so it is reset for the tests that
    // follow.
    VideoView::resetFullScreenPageHost();
}

TEST(MediaVideoView, FullScreenPageIsARouteOfTheEnclosingNavigator) {
    FakeMediaPlayer player;
    Screen screen(&player);
    // With a navigator on the window, entering full screen pushes the page as its route (depth 1)
    // instead of laying it over the window directly.
    Navigator navigator(&screen.window);
    screen.view->enterFullScreen();
    ASSERT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.topPage(), screen.view->parentWidget());
    EXPECT_TRUE(screen.overlay->hasFocus());
    screen.view->exitFullScreen();
    EXPECT_EQ(navigator.depth(), 0);
    EXPECT_EQ(screen.window.layout()->indexOf(screen.view), 1);

    // A page layer that clears its stack hands the view back instead of deleting it.
    screen.view->enterFullScreen();
    QPointer<QWidget> page = screen.view->parentWidget();
    // Popping the route hands the view back to its window instead of deleting it along with the
    // page.
    navigator.pop();
    EXPECT_FALSE(screen.view->isFullScreen());
    EXPECT_EQ(screen.view->parentWidget(), &screen.window);
    qvtest::spin(20);
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(screen.view->isVisible());
}

TEST(MediaVideoView, ClosingTheScreenDuringFullScreenTakesThePageAlong) {
    FakeMediaPlayer player;
    QWidget window;
    auto* screen = new QWidget(&window);  // the screen that holds the view
    auto* layout = new QHBoxLayout(screen);
    QPointer<VideoView> view = new VideoView(&player);
    layout->addWidget(view);
    window.show();
    view->enterFullScreen();
    QPointer<QWidget> page = view->parentWidget();
    ASSERT_EQ(page->parentWidget(), &window);

    // Deleting the view's original parent also deletes the page, although the page belongs to the
    // window, and the view inside it.
    delete screen;
    qvtest::spin(20);
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(view.isNull());

    // The same with the page on a navigator.
    Navigator navigator(&window);
    screen = new QWidget(&window);
    layout = new QHBoxLayout(screen);
    view = new VideoView(&player);
    layout->addWidget(view);
    view->enterFullScreen();
    ASSERT_EQ(navigator.depth(), 1);
    page = view->parentWidget();
    delete screen;
    qvtest::spin(20);
    // With a navigator the page's route is popped as well.
    EXPECT_EQ(navigator.depth(), 0);
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(view.isNull());
}

TEST(MediaVideoView, SeekBarSeeksToTheReleasedShare) {
    FakeMediaPlayer player;
    VideoSeekBar bar(&player);
    bar.resize(216, 20);  // 200 px of track between the 8-px insets
    bar.show();
    // A click at the middle of the bar makes no call while the duration is unknown.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(108, 10));
    EXPECT_TRUE(player.calls.isEmpty()) << "nothing to seek in a media of unknown length";

    player.mutableState().duration = 100s;
    player.sendPosition(25s);
    // 25 s of a 100 s media shows a share of 0.25.
    EXPECT_DOUBLE_EQ(bar.shownShare(), 0.25);
    // x 58 is 50 px into the track, a share of 0.25; moving to x 158 (150 px in) shows 0.75.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(58, 10));
    QTest::mouseMove(&bar, QPoint(158, 10));
    EXPECT_TRUE(bar.isDragging());
    EXPECT_DOUBLE_EQ(bar.shownShare(), 0.75);
    EXPECT_TRUE(player.calls.isEmpty()) << "dragging alone does not seek";
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(158, 10));
    // The seek comes only on release: 0.75 × 100 s = 75 s, sent as 75000000 microseconds.
    EXPECT_EQ(player.calls, QStringList{"seek 75000000"});

    // Outside the track the share stops at the ends.
    player.calls.clear();
    // x 2 lies left of the track and clamps to 0; x 215 lies past its end at 208 and clamps to the
    // full 100 s.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(215, 10));
    EXPECT_EQ(player.calls, (QStringList{"seek 0", "seek 100000000"}));
}
