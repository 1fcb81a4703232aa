// The controls the screens build on: sliders, the side drawer, the bottom sheet, the focus
// list, the switch, the colour picker, the tabs and the drop-down. Each test table checks what
// the control computes or draws; with QV_GRAB_DIR set every state is also saved as a picture.
#include "controls_test_support.h"

#include "platform/media/fake_media_player.h"
#include "platform/media/video_seek_bar.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"
#include "shared/theme/app_colors.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/side_drawer.h"
#include "support/test_support.h"
#include "support/ui_harness.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using qvtest::UiHarness;
using namespace qvcontrols;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    UiHarness ui;
    // A dark page filling the window, as the screens are.
    QWidget* screen() {
        if (!screen_) {
            screen_ = ui.navigator()->push(darkPage()).page();
        }
        return screen_;
    }
    QWidget* screen_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Sliders

TEST_F(ControlsTest, SliderMapsThePointerToValues) {
    // 216 px of widget hold 200 px of track between the 8-px knob insets.
    struct Case {
        Qt::Orientation orientation;
        int minimum, maximum, divisions;
        QPoint press;
        int expected;
    };
    const Case cases[] = {
        {Qt::Horizontal, 0, 200, 0, {108, 10}, 100},
        {Qt::Horizontal, 0, 200, 0, {2, 10}, 0},      // before the start: the start
        {Qt::Horizontal, 0, 200, 0, {215, 10}, 200},  // past the end: the end
        {Qt::Vertical, 0, 200, 0, {10, 208}, 0},      // vertical: the bottom is the minimum
        {Qt::Vertical, 0, 200, 0, {10, 8}, 200},
        {Qt::Vertical, 0, 200, 0, {10, 58}, 150},
        {Qt::Horizontal, 20, 100, 10, {62, 10}, 44},  // 41.6 lies nearest to the division 44
        {Qt::Horizontal, 20, 100, 8, {62, 10}, 40},   // and to 40 in eight divisions
        {Qt::Horizontal, 20, 100, 10, {208, 10}, 100},
    };
    for (const Case& c : cases) {
        AppSlider::Params params;
        params.orientation = c.orientation;
        params.minimum = c.minimum;
        params.maximum = c.maximum;
        params.divisions = c.divisions;
        params.value = c.minimum == 0 ? 77 : 60;
        QList<int> changes;
        params.onChanged = [&](int v) { changes << v; };
        AppSlider slider(params, screen());
        slider.resize(c.orientation == Qt::Horizontal ? QSize(216, 20) : QSize(20, 216));
        slider.show();
        QTest::mouseClick(&slider, Qt::LeftButton, {}, c.press);
        SCOPED_TRACE(testing::Message() << "press at " << c.press.x() << "," << c.press.y());
        EXPECT_EQ(slider.value(), c.expected);
        EXPECT_EQ(changes, QList<int>{c.expected});
        // The knob is drawn where that value lies.
        EXPECT_EQ(slider.valueAt(slider.knobCenter()), c.expected);
    }
}

TEST_F(ControlsTest, SliderWithDivisionsOffersOnlyItsDivisions) {
    struct Case {
        int divisions;
        QList<int> offered;
    };
    const Case cases[] = {{10, {20, 28, 36, 44, 52, 60, 68, 76, 84, 92, 100}}, {8, {20, 30, 40, 50, 60, 70, 80, 90, 100}}};
    for (const Case& c : cases) {
        AppSlider slider({Qt::Horizontal, 20, 100, c.divisions, 20}, screen());
        slider.resize(300, 20);
        slider.show();
        QSet<int> reached;
        for (int x = 0; x < slider.width(); ++x) reached.insert(slider.valueAt(QPointF(x, 10)));
        QList<int> sorted(reached.begin(), reached.end());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, c.offered) << c.divisions << " divisions";
        // A stored value between divisions is shown as it is.
        slider.setValue(40);
        EXPECT_EQ(slider.value(), 40);
    }
}

TEST_F(ControlsTest, SliderReportsPointerMovesOnlyAndShowsTheValueWhileDragged) {
    QList<int> changes, ends;
    AppSlider::Params params{Qt::Horizontal, 20, 100, 10, 36};
    params.valueLabel = [](int v) { return QString::number(v); };
    params.onChanged = [&](int v) { changes << v; };
    params.onChangeEnd = [&](int v) { ends << v; };
    AppSlider slider(params, screen());
    slider.setGeometry(100, 300, 216, 20);
    slider.show();

    slider.setValue(52);  // set by the program: not reported
    EXPECT_TRUE(changes.isEmpty());

    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_NE(slider.valueBubble(), nullptr);
    EXPECT_TRUE(slider.valueBubble()->isVisible());
    EXPECT_EQ(slider.valueBubble()->text(), "20");
    QTest::mouseMove(&slider, QPoint(52, 10));  // 37.6 -> division 36
    QTest::mouseMove(&slider, QPoint(54, 10));  // still 36: not reported again
    EXPECT_EQ(slider.valueBubble()->text(), "36");
    // The bubble stands above the knob, centred on it.
    const QPoint knob = slider.mapTo(slider.window(), slider.knobCenter().toPoint());
    const QRect bubble = slider.valueBubble()->geometry();
    EXPECT_NEAR(bubble.center().x(), knob.x(), 1);
    EXPECT_LT(bubble.bottom(), slider.mapTo(slider.window(), QPoint(0, 0)).y());
    grab(slider.window(), "slider_dragged");
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(208, 10));
    EXPECT_EQ(changes, QList<int>({20, 36, 100}));
    EXPECT_EQ(ends, QList<int>{100});
    EXPECT_EQ(slider.valueBubble(), nullptr);

    // Disabled, it ignores the pointer.
    slider.setEnabled(false);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(slider.value(), 100);
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(ControlsTest, SliderLeavesWheelAndKeysToItsPage) {
    AppSlider slider({Qt::Vertical, 0, 200, 0, 100}, screen());
    slider.resize(20, 216);
    slider.show();
    EXPECT_EQ(slider.focusPolicy(), Qt::NoFocus);
    QWheelEvent wheel(QPointF(10, 100), slider.mapToGlobal(QPointF(10, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&slider, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &up);
    EXPECT_FALSE(up.isAccepted());
    EXPECT_EQ(slider.value(), 100);
}

TEST_F(ControlsTest, SliderDrawsTheFilledPartFromItsStart) {
    const QColor filled = QColor::fromRgba(AppColors::accentBorder);
    struct Case {
        const char* name;
        Qt::Orientation orientation;
        bool enabled;
        QPoint inFilled, inRest;  // on the track, either side of the knob at 25 %
    };
    const Case cases[] = {
        {"slider_horizontal", Qt::Horizontal, true, {30, 10}, {150, 10}},
        {"slider_vertical", Qt::Vertical, true, {10, 190}, {10, 60}},
        {"slider_disabled", Qt::Horizontal, false, {30, 10}, {150, 10}},
    };
    for (const Case& c : cases) {
        AppSlider slider({c.orientation, 0, 200, 0, 50}, screen());
        slider.resize(c.orientation == Qt::Horizontal ? QSize(216, 20) : QSize(20, 216));
        slider.setEnabled(c.enabled);
        slider.show();
        leave(&slider);
        const QImage image = grab(&slider, c.name);
        const QPoint knob = slider.knobCenter().toPoint();
        EXPECT_EQ(knob, c.orientation == Qt::Horizontal ? QPoint(58, 10) : QPoint(10, 158)) << c.name;
        const QColor expectFilled = c.enabled ? filled : QColor(150, 150, 150);
        EXPECT_TRUE(near(pixel(image, c.inFilled), expectFilled)) << c.name;
        EXPECT_TRUE(near(pixel(image, knob), expectFilled)) << c.name;
        // The knob is wider than the track.
        const QPoint across = c.orientation == Qt::Horizontal ? QPoint(0, 3) : QPoint(3, 0);
        const QPoint acrossKnob = knob + across;
        const QPoint acrossTrack = c.inFilled + across;
        EXPECT_TRUE(near(pixel(image, acrossKnob), expectFilled)) << c.name;
        EXPECT_FALSE(near(pixel(image, acrossTrack), expectFilled)) << c.name;
        // The rest of the track is a faint white over the page.
        const QColor rest = pixel(image, c.inRest);
        EXPECT_FALSE(near(rest, expectFilled)) << c.name;
        EXPECT_GT(rest.lightness(), pixel(image, c.inRest + (c.orientation == Qt::Horizontal ? QPoint(0, 6) : QPoint(6, 0))).lightness())
            << c.name;
    }
}

TEST_F(ControlsTest, SeekBarDrawsLikeTheSliders) {
    FakeMediaPlayer player;
    player.mutableState().duration = 100s;
    player.sendPosition(25s);
    VideoSeekBar bar(&player, screen());
    bar.resize(216, 20);
    bar.show();
    AppSlider slider({Qt::Horizontal, 0, 100, 0, 25}, screen());
    slider.resize(216, 20);
    slider.show();
    leave(&bar);
    leave(&slider);
    EXPECT_EQ(grab(&bar, "seek_bar"), grab(&slider, "seek_bar_slider"));
}

// ---------------------------------------------------------------------------------------------
// Side drawer

TEST_F(ControlsTest, SideDrawerStandsAtItsEdge) {
    struct Case {
        Qt::Edge edge;
        int panelHeight;
        QSize host;
        QRect open;
        QRect openInAWiderHost;  // 100 px wider; empty: `open` moved with the edge
    };
    const Case cases[] = {
        {Qt::RightEdge, 630, {1280, 720}, {980, 45, 300, 630}},
        {Qt::RightEdge, 630, {800, 500}, {500, 0, 300, 500}},  // never taller than its host
        {Qt::LeftEdge, 0, {800, 600}, {0, 0, 300, 600}},       // 0: the host's height
        {Qt::RightEdge, 0, {250, 400}, {0, 0, 250, 400}, {50, 0, 300, 400}},  // nor wider
    };
    for (const Case& c : cases) {
        QWidget host(screen());
        host.resize(c.host);
        host.show();
        SideDrawer::Params params;
        params.edge = c.edge;
        params.panelHeight = c.panelHeight;
        params.animationMs = 0;
        SideDrawer drawer(&host, params);
        EXPECT_FALSE(drawer.isVisible());
        drawer.open();
        EXPECT_TRUE(drawer.isOpen());
        EXPECT_EQ(drawer.geometry(), host.rect());
        EXPECT_EQ(drawer.panel()->geometry(), c.open);
        // It follows its host.
        host.resize(c.host + QSize(100, 0));
        const QRect wider = c.openInAWiderHost.isValid() ? c.openInAWiderHost
                                                         : c.open.translated(c.edge == Qt::RightEdge ? 100 : 0, 0);
        EXPECT_EQ(drawer.panel()->geometry(), wider);
        drawer.close();
        EXPECT_FALSE(drawer.isVisible());
    }
}

TEST_F(ControlsTest, SideDrawerClosesOnTheScrimAndGivesTheFocusBack) {
    QWidget* host = screen();
    auto* owner = new QLineEdit(host);  // where the focus was before the drawer
    owner->setGeometry(10, 10, 200, 30);
    owner->show();
    owner->setFocus();
    SideDrawer::Params params;
    params.panelHeight = 630;
    params.animationMs = 0;
    SideDrawer drawer(host, params);
    auto* content = new QLineEdit;
    drawer.setContent(content);
    int closed = 0;
    QObject::connect(&drawer, &SideDrawer::closed, [&] { ++closed; });

    drawer.open();
    EXPECT_TRUE(drawer.isAncestorOf(QApplication::focusWidget()));
    content->setFocus();
    QTest::mouseClick(drawer.panel(), Qt::LeftButton, {}, QPoint(150, 300));  // on the panel: stays
    EXPECT_TRUE(drawer.isOpen());
    QTest::mouseClick(&drawer, Qt::LeftButton, {}, QPoint(400, 300));  // on the scrim: closes
    EXPECT_FALSE(drawer.isOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(QApplication::focusWidget(), owner);
}

TEST_F(ControlsTest, SideDrawerSlidesAndTurnsBack) {
    QWidget* host = screen();
    SideDrawer::Params params;
    params.panelHeight = 630;
    SideDrawer drawer(host, params);
    int opened = 0, closed = 0;
    QObject::connect(&drawer, &SideDrawer::opened, [&] { ++opened; });
    QObject::connect(&drawer, &SideDrawer::closed, [&] { ++closed; });
    drawer.open();
    EXPECT_LT(drawer.progress(), 1.0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return opened == 1; }));
    EXPECT_EQ(drawer.panelGeometry(), drawer.openPanelGeometry());
    // Closed half-way in, it goes back out without ever reporting itself open.
    drawer.close();
    drawer.open();
    drawer.close();
    ASSERT_TRUE(qvtest::waitUntil([&] { return closed == 1; }));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(drawer.isVisible());
    EXPECT_EQ(drawer.panelGeometry().left(), host->width());
}

TEST_F(ControlsTest, SideDrawerDrawsAPanelOverAScrim) {
    QWidget* host = screen();
    SideDrawer::Params params;
    params.panelHeight = 630;
    params.animationMs = 0;
    SideDrawer drawer(host, params);
    auto* content = new QLabel("Play Speed");
    content->setStyleSheet("color: white; font-size: 18px; padding: 20px;");
    content->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    drawer.setContent(content);
    const QImage closed = grab(host, "side_drawer_closed");
    drawer.open();
    const QImage open = grab(host, "side_drawer_open");
    const QRect panel = drawer.panel()->geometry();
    const QPoint onScrim(200, 400);
    EXPECT_LT(pixel(open, onScrim).lightness(), pixel(closed, onScrim).lightness());
    EXPECT_TRUE(near(pixel(open, panel.center() + QPoint(0, 200)), QColor::fromRgba(AppColors::surface).rgb(), 4));
    // The corners that face the host are round: the scrim shows there.
    EXPECT_EQ(pixel(open, panel.topLeft() + QPoint(1, 1)), pixel(open, panel.topLeft() - QPoint(3, 0)));
    // The outer corners are square.
    EXPECT_TRUE(near(pixel(open, panel.topRight() + QPoint(-1, 1)), QColor::fromRgba(AppColors::surface).rgb(), 4));
}

// ---------------------------------------------------------------------------------------------
// Bottom sheet

// A content that asks for `height` but can be given less.
class Band : public QWidget {
public:
    explicit Band(int height) : height_(height) {}
    QSize sizeHint() const override { return {100, height_}; }

private:
    int height_;
};

QWidget* band(int height) { return new Band(height); }

TEST_F(ControlsTest, BottomSheetStandsAtTheBottomOfTheWindow) {
    struct Case {
        int maxWidth, contentHeight;
        QRect open;
    };
    const Case cases[] = {
        {0, 260, {0, 540, 1300, 260}},
        {1000, 240, {150, 560, 1000, 240}},
        {0, 2000, {0, 0, 1300, 800}},  // never taller than the window
    };
    screen();
    for (const Case& c : cases) {
        BottomSheet::Options options;
        options.maxWidth = c.maxWidth;
        options.animationMs = 0;
        PageHandle handle = BottomSheet::open(screen(), band(c.contentHeight), options);
        ASSERT_TRUE(handle.isOpen());
        auto* sheet = qobject_cast<BottomSheet*>(handle.page());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->geometry(), ui.window()->rect());
        EXPECT_EQ(sheet->content()->geometry(), c.open);
        EXPECT_EQ(BottomSheet::of(sheet->content()), sheet);
        handle.close();
    }
}

TEST_F(ControlsTest, BottomSheetIsDismissedOutsideAndKeepsItsKeys) {
    QWidget* page = screen();
    QStringList screenKeys;
    KeyListener listener(page, [&](const QKeyEvent& e) { screenKeys << QKeySequence(e.key()).toString(); });
    page->setFocus();

    struct Case {
        const char* how;
        bool dismissible;
        bool closes;
    };
    const Case cases[] = {
        {"press outside", true, true}, {"press inside", true, false}, {"Escape", true, true},
        {"press outside", false, false}, {"Escape", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << (c.dismissible ? "" : " (not dismissible)"));
        BottomSheet::Options options;
        options.dismissible = c.dismissible;
        options.animationMs = 0;
        auto* content = band(240);
        content->setFocusPolicy(Qt::StrongFocus);
        PageHandle handle = BottomSheet::open(page, content, options);
        EXPECT_EQ(QApplication::focusWidget(), content);
        bool closed = false;
        handle.onClosed(page, [&] { closed = true; });
        const QString how = c.how;
        if (how == "press outside") ui.clickAt(QPoint(650, 100));
        if (how == "press inside") ui.clickAt(QPoint(650, 700));
        if (how == "Escape") UiHarness::key(Qt::Key_Escape);
        UiHarness::key(Qt::Key_Right);
        EXPECT_EQ(handle.isOpen(), !c.closes);
        handle.close();
        qvtest::spin(1);
        EXPECT_TRUE(closed);
    }
    // Keys pressed in the sheet never reached the screen beneath.
    EXPECT_EQ(screenKeys.count("Right"), 2);  // only those after the sheet had closed
    EXPECT_EQ(screenKeys.count("Esc"), 0);
}

TEST_F(ControlsTest, BottomSheetSlidesUpAndDown) {
    screen();
    BottomSheet::Options options;
    options.color = QColor(0, 0, 0, 222);  // black at 87 %
    options.topRadius = 0;
    auto* strip = new QLabel("S1 E1    S1 E2    S1 E3");
    strip->setStyleSheet("color: white; font-size: 20px;");
    strip->setFixedHeight(240);
    PageHandle handle = BottomSheet::open(screen(), strip, options);
    auto* sheet = qobject_cast<BottomSheet*>(handle.page());
    EXPECT_GT(sheet->sheetGeometry().top(), sheet->openSheetGeometry().top());
    ASSERT_TRUE(qvtest::waitUntil([&] { return sheet->isRaised(); }));
    EXPECT_EQ(strip->geometry(), QRect(0, 560, 1300, 240));
    const QImage image = grab(ui.window(), "bottom_sheet_open");
    EXPECT_LT(pixel(image, {650, 100}).lightness(), 60);  // the dimmed page
    EXPECT_TRUE(near(pixel(image, {5, 795}), QColor(0, 0, 0)));
    sheet->dismiss();
    EXPECT_TRUE(handle.isOpen());  // on its way down
    ASSERT_TRUE(qvtest::waitUntil([&] { return !handle.isOpen(); }));
}

}  // namespace
