// The controls the screens build on: sliders, the side drawer, the bottom sheet, the focus
// list, the switch, the colour picker, the tabs and the drop-down. Each test table checks what
// the control computes or draws; with QV_GRAB_DIR set every state is also saved as a picture.
#include "controls_test_support.h"

#include "platform/media/fake_media_player.h"
#include "platform/media/video_seek_bar.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"
#include "platform/ui/retranslation.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_colors.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/back_btn.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/check_item.h"
#include "shared/widgets/color_picker.h"
#include "shared/widgets/color_picker_dialog.h"
#include "shared/widgets/color_swatch.h"
#include "shared/widgets/copy_text_widget.h"
#include "shared/widgets/drop_down_btn.h"
#include "shared/widgets/focus_list.h"
#include "shared/widgets/icon_btn.h"
#include "shared/widgets/marquee_text.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/order_by_btn.h"
#include "shared/widgets/side_drawer.h"
#include "shared/widgets/styled_label.h"
#include "shared/widgets/tab_strip.h"
#include "support/test_support.h"
#include "support/ui_harness.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using qvtest::UiHarness;
using namespace qvcontrols;

namespace {

// Each test gets its own UiHarness. Controls built with screen() as parent all share one dark
// page, which is pushed on the harness navigator by the first call.
class ControlsTest : public ::testing::Test {
protected:
    UiHarness ui;
    // A dark page filling the window, as the screens are.
    QWidget* screen() {
        if (!screen_) {
            // The page is taken from the handle the push returns, and it is cached so later calls
            // push nothing more.
            screen_ = ui.navigator()->push(darkPage()).page();
        }
        return screen_;
    }
    // Stays null until screen() is first called, so a test that never calls it pushes no page.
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
    // The track runs from x 8 to x 208. A press at 108 gives (108 − 8) / 200 × 200 = 100. A
    // vertical press at y 58 gives 208 − 58 = 150. With range 20..100 in ten divisions of 8, a
    // press at 62 gives 20 + 54/200 × 80 = 41.6, and 44 is 2.4 away while 36 is 5.6 away.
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
        // The start value, 77 or 60, differs from every expected result, so a recorded change
        // shows that the click really moved the slider.
        params.value = c.minimum == 0 ? 77 : 60;
        QList<int> changes;
        params.onChanged = [&](int v) { changes << v; };
        AppSlider slider(params, screen());
        slider.resize(c.orientation == Qt::Horizontal ? QSize(216, 20) : QSize(20, 216));
        slider.show();
        QTest::mouseClick(&slider, Qt::LeftButton, {}, c.press);
        SCOPED_TRACE(testing::Message() << "press at " << c.press.x() << "," << c.press.y());
        EXPECT_EQ(slider.value(), c.expected);
        // Press and release at the same spot report exactly one change.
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
    // Range 80 in ten divisions gives steps of 8 and 11 values; in eight divisions it gives steps
    // of 10 and 9 values.
    const Case cases[] = {{10, {20, 28, 36, 44, 52, 60, 68, 76, 84, 92, 100}}, {8, {20, 30, 40, 50, 60, 70, 80, 90, 100}}};
    for (const Case& c : cases) {
        AppSlider slider({Qt::Horizontal, 20, 100, c.divisions, 20}, screen());
        slider.resize(300, 20);
        slider.show();
        QSet<int> reached;
        // Every pixel of the 300 px widget is tried, including the insets, so the set must reach
        // both ends and hold nothing between divisions.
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
    // Horizontal, range 20..100, ten divisions, starting at 36, the same field order the other
    // slider tests use.
    AppSlider::Params params{Qt::Horizontal, 20, 100, 10, 36};
    params.valueLabel = [](int v) { return QString::number(v); };
    params.onChanged = [&](int v) { changes << v; };
    params.onChangeEnd = [&](int v) { ends << v; };
    AppSlider slider(params, screen());
    slider.setGeometry(100, 300, 216, 20);
    slider.show();

    // A value set by the program is never reported to onChanged.
    slider.setValue(52);  // set by the program: not reported
    EXPECT_TRUE(changes.isEmpty());

    // x 8 is the start of the track, so the press itself reports 20 and brings up the bubble
    // showing valueLabel's text.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_NE(slider.valueBubble(), nullptr);
    EXPECT_TRUE(slider.valueBubble()->isVisible());
    EXPECT_EQ(slider.valueBubble()->text(), "20");
    // (52 − 8) / 200 × 80 + 20 = 37.6, which snaps to 36. At x 54 the value is 38.4, still 36, so
    // no second report.
    QTest::mouseMove(&slider, QPoint(52, 10));  // 37.6 -> division 36
    QTest::mouseMove(&slider, QPoint(54, 10));  // still 36: not reported again
    EXPECT_EQ(slider.valueBubble()->text(), "36");
    // The bubble stands above the knob, centred on it.
    const QPoint knob = slider.mapTo(slider.window(), slider.knobCenter().toPoint());
    const QRect bubble = slider.valueBubble()->geometry();
    EXPECT_NEAR(bubble.center().x(), knob.x(), 1);
    EXPECT_LT(bubble.bottom(), slider.mapTo(slider.window(), QPoint(0, 0)).y());
    grab(slider.window(), "slider_dragged");
    // Releasing at 208, the end of the track, reports 100 both as a change and as the end of the
    // drag, and removes the bubble.
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(208, 10));
    EXPECT_EQ(changes, QList<int>({20, 36, 100}));
    EXPECT_EQ(ends, QList<int>{100});
    EXPECT_EQ(slider.valueBubble(), nullptr);

    // Disabled, it ignores the pointer.
    slider.setEnabled(false);
    // Once disabled, a click at the track start leaves the value at 100 and adds no report.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(slider.value(), 100);
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(ControlsTest, SliderLeavesWheelAndKeysToItsPage) {
    // Without keyboard focus the slider must also turn down wheel and key events, so the scrolling
    // page can handle them.
    AppSlider slider({Qt::Vertical, 0, 200, 0, 100}, screen());
    slider.resize(20, 216);
    slider.show();
    EXPECT_EQ(slider.focusPolicy(), Qt::NoFocus);
    // An angle delta of 120 upwards is one wheel notch. Not accepting it lets the event pass on to
    // the parent.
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
        bool hovered = false;
    };
    // Value 50 of 200 puts the knob at 25 %. In the horizontal slider the filled part lies left of
    // it (30); in the vertical slider it fills upwards from the bottom, so 190 is filled and 60 is
    // not.
    const Case cases[] = {
        {"slider_horizontal", Qt::Horizontal, true, {30, 10}, {150, 10}},
        {"slider_vertical", Qt::Vertical, true, {10, 190}, {10, 60}},
        {"slider_disabled", Qt::Horizontal, false, {30, 10}, {150, 10}},
        {"slider_hovered", Qt::Horizontal, true, {30, 10}, {150, 10}, true},
    };
    for (const Case& c : cases) {
        AppSlider slider({c.orientation, 0, 200, 0, 50}, screen());
        slider.resize(c.orientation == Qt::Horizontal ? QSize(216, 20) : QSize(20, 216));
        slider.setEnabled(c.enabled);
        slider.show();
        leave(&slider);
        // Hover is set by hand on the attribute, after the pointer state was cleared, so only the
        // hovered case draws the halo.
        if (c.hovered) slider.setAttribute(Qt::WA_UnderMouse, true);
        const QImage image = grab(&slider, c.name);
        // Under the pointer a faint accent halo stands around the knob.
        const QPoint aside = c.orientation == Qt::Horizontal ? QPoint(0, 8) : QPoint(8, 0);
        const QColor besideKnob = pixel(image, slider.knobCenter().toPoint() + aside);
        // The halo is detected 8 px beside the knob's centre as red exceeding blue by more than 6,
        // an accent tint the other cases must not show.
        EXPECT_EQ(besideKnob.red() > besideKnob.blue() + 6, c.hovered) << c.name << " " << besideKnob.name().toStdString();
        const QPoint knob = slider.knobCenter().toPoint();
        // Horizontal: 8 + 0.25 × 200 = 58. Vertical: 208 − 0.25 × 200 = 158.
        EXPECT_EQ(knob, c.orientation == Qt::Horizontal ? QPoint(58, 10) : QPoint(10, 158)) << c.name;
        // A disabled slider draws its filled part and knob in flat grey instead of the accent.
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
        // The unfilled track is lighter than the page 6 px off the track.
        EXPECT_GT(rest.lightness(), pixel(image, c.inRest + (c.orientation == Qt::Horizontal ? QPoint(0, 6) : QPoint(6, 0))).lightness())
            << c.name;
    }
}

TEST_F(ControlsTest, SeekBarDrawsLikeTheSliders) {
    // The fake player has a 100 s duration at 25 s, which matches the slider at 25 of 100, so both
    // grabs must be identical pixel for pixel.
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
    // A 300 px panel at the right edge of a 1280 × 720 host, 630 high, is centred: y = (720 − 630)
    // / 2 = 45, x = 1280 − 300 = 980. In the last case the 250 px host clips the panel to 250
    // wide; widening the host to 350 gives the full 300 at x 50.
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
        // With no animation, open and close take effect at once, so the geometry can be read right
        // away.
        params.animationMs = 0;
        SideDrawer drawer(&host, params);
        EXPECT_FALSE(drawer.isVisible());
        drawer.open();
        EXPECT_TRUE(drawer.isOpen());
        // The drawer itself covers the whole host. Everything outside the panel is its scrim.
        EXPECT_EQ(drawer.geometry(), host.rect());
        EXPECT_EQ(drawer.panel()->geometry(), c.open);
        // It follows its host.
        host.resize(c.host + QSize(100, 0));
        // An empty openInAWiderHost leaves the expected rect derived from open: it moves 100 px
        // right for the right edge and stays put for the left.
        const QRect wider = c.openInAWiderHost.isValid() ? c.openInAWiderHost
                                                         : c.open.translated(c.edge == Qt::RightEdge ? 100 : 0, 0);
        EXPECT_EQ(drawer.panel()->geometry(), wider);
        drawer.close();
        EXPECT_FALSE(drawer.isVisible());
    }
}

TEST_F(ControlsTest, SideDrawerClosesOnTheScrimAndGivesTheFocusBack) {
    QWidget* host = screen();
    // Focus sits here before opening; the drawer must give it back here after closing.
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
    // Opening moves the focus into the drawer.
    EXPECT_TRUE(drawer.isAncestorOf(QApplication::focusWidget()));
    content->setFocus();
    // The panel click uses panel coordinates. The scrim click at x 400 uses drawer coordinates,
    // left of a right-edge panel that starts 300 px before the host's right end.
    QTest::mouseClick(drawer.panel(), Qt::LeftButton, {}, QPoint(150, 300));  // on the panel: stays
    EXPECT_TRUE(drawer.isOpen());
    QTest::mouseClick(&drawer, Qt::LeftButton, {}, QPoint(400, 300));  // on the scrim: closes
    EXPECT_FALSE(drawer.isOpen());
    EXPECT_EQ(closed, 1);
    // After a scrim close the focus returns to the widget that held it before the drawer opened.
    EXPECT_EQ(QApplication::focusWidget(), owner);
}

TEST_F(ControlsTest, SideDrawerSlidesAndTurnsBack) {
    QWidget* host = screen();
    SideDrawer::Params params;
    params.panelHeight = 630;
    // The default animation time is kept here, so progress and geometry change over time.
    SideDrawer drawer(host, params);
    int opened = 0, closed = 0;
    QObject::connect(&drawer, &SideDrawer::opened, [&] { ++opened; });
    QObject::connect(&drawer, &SideDrawer::closed, [&] { ++closed; });
    drawer.open();
    // Just after open the slide has not finished, so progress is below 1.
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
    // Fully closed, the panel rests just past the host's right end.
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
    // The host is grabbed before opening so the scrim's darkening can be measured at the same
    // point.
    const QImage closed = grab(host, "side_drawer_closed");
    drawer.open();
    const QImage open = grab(host, "side_drawer_open");
    const QRect panel = drawer.panel()->geometry();
    const QPoint onScrim(200, 400);
    EXPECT_LT(pixel(open, onScrim).lightness(), pixel(closed, onScrim).lightness());
    // 200 px below the panel's centre lies clear of the label, so the surface colour shows there.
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
    // The width in the hint is fixed at 100; only the asked height varies.
    explicit Band(int height) : height_(height) {}
    QSize sizeHint() const override { return {100, height_}; }

private:
    int height_;
};

// Returns a new unparented Band for a sheet to take as its content.
QWidget* band(int height) { return new Band(height); }

TEST_F(ControlsTest, BottomSheetStandsAtTheBottomOfTheWindow) {
    struct Case {
        int maxWidth, contentHeight;
        QRect open;
    };
    // The window is 1300 × 800. A 260 px content therefore starts at 800 − 260 = 540. A 1000 px
    // maximum width is centred at (1300 − 1000) / 2 = 150. A 2000 px request is clipped to the
    // full height.
    const Case cases[] = {
        {0, 260, {0, 540, 1300, 260}},
        {1000, 240, {150, 560, 1000, 240}},
        {0, 2000, {0, 0, 1300, 800}},  // never taller than the window
    };
    // The screen page is pushed before the loop so each sheet opens over the same page.
    screen();
    for (const Case& c : cases) {
        BottomSheet::Options options;
        options.maxWidth = c.maxWidth;
        options.animationMs = 0;
        PageHandle handle = BottomSheet::open(screen(), band(c.contentHeight), options);
        ASSERT_TRUE(handle.isOpen());
        auto* sheet = qobject_cast<BottomSheet*>(handle.page());
        ASSERT_NE(sheet, nullptr);
        // The sheet covers the whole window, and its content takes the rect computed from the
        // options.
        EXPECT_EQ(sheet->geometry(), ui.window()->rect());
        EXPECT_EQ(sheet->content()->geometry(), c.open);
        // of() finds the sheet from a widget inside it.
        EXPECT_EQ(BottomSheet::of(sheet->content()), sheet);
        handle.close();
    }
}

TEST_F(ControlsTest, BottomSheetIsDismissedOutsideAndKeepsItsKeys) {
    QWidget* page = screen();
    QStringList screenKeys;
    // Records every key that reaches the screen page, to check which keys the sheet lets through.
    KeyListener listener(page, [&](const QKeyEvent& e) { screenKeys << QKeySequence(e.key()).toString(); });
    page->setFocus();

    struct Case {
        const char* how;
        bool dismissible;
        bool closes;
    };
    // Only the two dismissible cases, outside press and Escape, close the sheet. A press inside
    // never does, and a sheet that is not dismissible ignores both.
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
        // y 100 lies on the dimmed page above a 240 px sheet; y 700 lies inside the sheet, which
        // spans 560..800.
        if (how == "press outside") ui.clickAt(QPoint(650, 100));
        if (how == "press inside") ui.clickAt(QPoint(650, 700));
        if (how == "Escape") UiHarness::key(Qt::Key_Escape);
        // Right is pressed after every case. It reaches the screen only where the sheet has
        // already closed.
        UiHarness::key(Qt::Key_Right);
        EXPECT_EQ(handle.isOpen(), !c.closes);
        // Sheets still open are closed here, and spinning the event loop once lets the close
        // finish before the closed callback is checked.
        handle.close();
        qvtest::spin(1);
        EXPECT_TRUE(closed);
    }
    // Keys pressed in the sheet never reached the screen beneath.
    EXPECT_EQ(screenKeys.count("Right"), 2);  // only those after the sheet had closed
    // Escape never reached the screen: even the sheet that is not dismissible keeps it.
    EXPECT_EQ(screenKeys.count("Esc"), 0);
}

TEST_F(ControlsTest, BottomSheetSlidesUpAndDown) {
    screen();
    BottomSheet::Options options;
    // 222 / 255 is about 0.87.
    options.color = QColor(0, 0, 0, 222);  // black at 87 %
    // With square top corners the sheet's content reaches the very edge, so (5, 795) is the
    // sheet's black.
    options.topRadius = 0;
    auto* strip = new QLabel("S1 E1    S1 E2    S1 E3");
    strip->setStyleSheet("color: white; font-size: 20px;");
    strip->setFixedHeight(240);
    PageHandle handle = BottomSheet::open(screen(), strip, options);
    auto* sheet = qobject_cast<BottomSheet*>(handle.page());
    // Right after opening, the sheet still sits lower than its open position, as it slides up.
    EXPECT_GT(sheet->sheetGeometry().top(), sheet->openSheetGeometry().top());
    ASSERT_TRUE(qvtest::waitUntil([&] { return sheet->isRaised(); }));
    // The strip's fixed 240 px height places it at 800 − 240 = 560 once raised.
    EXPECT_EQ(strip->geometry(), QRect(0, 560, 1300, 240));
    const QImage image = grab(ui.window(), "bottom_sheet_open");
    EXPECT_LT(pixel(image, {650, 100}).lightness(), 60);  // the dimmed page
    EXPECT_TRUE(near(pixel(image, {5, 795}), QColor(0, 0, 0)));
    sheet->dismiss();
    // Dismissing starts the slide down; the handle reports the sheet open until the slide ends.
    EXPECT_TRUE(handle.isOpen());  // on its way down
    ASSERT_TRUE(qvtest::waitUntil([&] { return !handle.isOpen(); }));
}

// ---------------------------------------------------------------------------------------------
// Focus list

// A plain tile: the list draws its focused look as a ring.
QWidget* tile(QWidget* parent, QRect geometry) {
    auto* w = new QWidget(parent);
    w->setGeometry(geometry);
    w->show();
    return w;
}

// `count` tiles of 120 x 120 in rows of `columns`, 20 apart.
QList<QWidget*> tiles(QWidget* parent, int count, int columns) {
    QList<QWidget*> items;
    // Tiles sit 160 px apart: index 4 in 3 columns lands in column 1, row 1, at (200, 200, 120,
    // 120).
    for (int i = 0; i < count; ++i) items << tile(parent, {40 + (i % columns) * 160, 40 + (i / columns) * 160, 120, 120});
    return items;
}

void pressKey(int key, bool autoRepeat = false) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    // The press goes to the widget with focus. The release goes to whichever widget has focus
    // after the press, as the press may move it.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
}

TEST_F(ControlsTest, FocusListMovesOverItsGrid) {
    struct Case {
        int columns, count, from;
        int key;
        int expected;
    };
    // A grid of two playlists and the add tile, and a list dialog of three rows.
    const Case cases[] = {
        {3, 3, -1, Qt::Key_Right, 0}, {3, 3, -1, Qt::Key_Tab, 0}, {3, 3, -1, Qt::Key_Down, 2},
        {3, 3, -1, Qt::Key_Left, -1}, {3, 3, -1, Qt::Key_Up, -1}, {3, 3, -1, Qt::Key_Return, -1},
        {3, 3, 0, Qt::Key_Down, 0},  // 3 lies beyond the add tile
        {3, 3, 1, Qt::Key_Right, 2}, {3, 3, 2, Qt::Key_Tab, 2}, {3, 3, 2, Qt::Key_Left, 1},
        {3, 7, 4, Qt::Key_Up, 1},    {3, 7, 4, Qt::Key_Down, 4},  {3, 7, 3, Qt::Key_Down, 6},
        {1, 3, 0, Qt::Key_Down, 1},  {1, 3, 2, Qt::Key_Down, 2},  {1, 3, 0, Qt::Key_Up, 0},
        {1, 3, 1, Qt::Key_Right, 2}, {1, 3, 1, Qt::Key_Escape, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, " << c.count << " items, from " << c.from << ", key "
                                        << QKeySequence(c.key).toString().toStdString());
        auto* page = darkPage();
        page->setParent(screen());
        page->resize(screen()->size());
        page->show();
        page->setFocus();
        QList<int> selections;
        auto* list = new FocusList(page, {c.columns, true, false, true, false, 50, {}, [&](int i) { selections << i; }});
        list->setItems(tiles(page, c.count, c.columns));
        // select runs before selections is cleared, so only the key's effect is recorded.
        if (c.from >= 0) list->select(c.from);
        // As in the list dialogs, the focus starts on the page, so the key reaches the list only
        // through its page.
        page->setFocus();  // the list dialogs start with the focus on the page itself
        selections.clear();
        pressKey(c.key);
        EXPECT_EQ(list->selectedIndex(), c.expected);
        // The selection callback fires only when the key changes the selection.
        EXPECT_EQ(selections, c.expected != c.from ? QList<int>{c.expected} : QList<int>{});
        // Deleting the page removes this round's list and tiles before the next round.
        delete page;
    }
}

TEST_F(ControlsTest, FocusListFocusesLaterAndLeavesTheKeysToItsScreen) {
    QWidget* page = screen();
    QStringList screenKeys;
    KeyListener screenListener(page, [&](const QKeyEvent& e) { screenKeys << QKeySequence(e.key()).toString(); });
    // A focusable field in the same page, to check that Tab stays inside the list.
    auto* field = new QLineEdit(page);  // Tab must not wander here
    field->setGeometry(40, 600, 200, 30);
    field->show();
    QList<int> activated;
    FocusList::Params params;
    params.columns = 3;
    params.onActivated = [&](int i) { activated << i; };
    FocusList list(page, params);
    list.setItems(tiles(page, 4, 3));
    page->setFocus();

    // The selection changes on the key press itself; the keyboard focus moves to the item only
    // afterwards.
    pressKey(Qt::Key_Right);
    EXPECT_EQ(list.selectedIndex(), 0);
    EXPECT_EQ(list.focusedIndex(), -1) << "the focus follows later";
    ASSERT_TRUE(qvtest::waitUntil([&] { return list.focusedIndex() == 0; }));

    pressKey(Qt::Key_Tab);
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_NE(QApplication::focusWidget(), field);
    // Enter before the focus arrived uses the item that has it.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(activated, QList<int>{0});
    ASSERT_TRUE(qvtest::waitUntil([&] { return list.focusedIndex() == 1; }));
    pressKey(Qt::Key_Enter);
    // Enter activates the focused item 1; Space does not activate anything.
    pressKey(Qt::Key_Space);  // not an activation key here
    EXPECT_EQ(activated, QList<int>({0, 1}));

    // Every key also reached the screen's own listener.
    EXPECT_EQ(screenKeys, QStringList({"Right", "Tab", "Return", "Enter", "Space"}));

    // Held keys repeat: the repeats are not moves.
    pressKey(Qt::Key_Right);
    // Only the first, non-repeated Right moves, taking the selection from 1 to 2; auto-repeated
    // presses are ignored.
    pressKey(Qt::Key_Right, true);
    pressKey(Qt::Key_Right, true);
    EXPECT_EQ(list.selectedIndex(), 2);
}

TEST_F(ControlsTest, FocusListFollowsThePointer) {
    QWidget* page = screen();
    struct Case {
        bool hoverSelects, leaveClears;
        int afterEnter, afterLeave;
    };
    // The hover rule decides whether entering an item selects it, and the leave rule whether
    // leaving it clears the selection again.
    const Case cases[] = {{true, false, 1, 1}, {true, true, 1, -1}, {false, false, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hover " << c.hoverSelects << ", leave " << c.leaveClears);
        FocusList::Params params;
        params.hoverSelects = c.hoverSelects;
        params.leaveClears = c.leaveClears;
        FocusList list(page, params);
        const QList<QWidget*> items = tiles(page, 3, 3);
        list.setItems(items);
        page->setFocus();
        QEvent enter(QEvent::HoverEnter);
        QCoreApplication::sendEvent(items[1], &enter);
        EXPECT_EQ(list.selectedIndex(), c.afterEnter);
        // Waiting for the focus to arrive first means the leave has to take focus away from an
        // item that really holds it.
        if (c.afterEnter == 1) {
            ASSERT_TRUE(qvtest::waitUntil([&] { return list.focusedIndex() == 1; }));
        }
        QEvent leave(QEvent::HoverLeave);
        QCoreApplication::sendEvent(items[1], &leave);
        EXPECT_EQ(list.selectedIndex(), c.afterLeave);
        if (c.afterLeave == -1 && c.afterEnter == 1) {
            // The item gave the focus up to the screen, whose keys keep working.
            EXPECT_EQ(QApplication::focusWidget(), page);
        }
        // A press selects, whatever the hover rule.
        QTest::mousePress(items[2], Qt::LeftButton);
        // A press and release selects item 2 under any hover rule.
        QTest::mouseRelease(items[2], Qt::LeftButton);
        EXPECT_EQ(list.selectedIndex(), 2);
        // This round's tiles are deleted before the next round creates new ones.
        qDeleteAll(items);
    }
}

TEST_F(ControlsTest, FocusListTakesAScreensOwnMoves) {
    // The settings entries: Right walks 1 -> 7 -> 2 -> 8 ...; no move keeps the entry.
    QWidget* page = screen();
    const QList<int> horizontal = {1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6, 7};
    // The move callback reads the list, so it captures the pointer by reference and the list is
    // assigned after the callback exists.
    FocusList* list = nullptr;
    FocusList::Params params;
    // Called with the current index and key. It returns the next index: for Right while an item
    // has focus, the entry after `from` in horizontal; for any other key, or with no focused item,
    // `from` itself, or 0 when nothing is selected.
    params.move = [&](int from, int key) {
        if (key != Qt::Key_Right || list->focusedIndex() < 0) return from < 0 ? 0 : from;
        const int at = horizontal.indexOf(from);
        return at >= 0 && at + 1 < horizontal.size() ? horizontal[at + 1] : from;
    };
    list = new FocusList(page, params);
    // Twelve tiles in two columns for the settings entries.
    list->setItems(tiles(page, 12, 2));
    list->select(1);
    ASSERT_TRUE(qvtest::waitUntil([&] { return list->focusedIndex() == 1; }));
    QList<int> walked;
    for (int i = 0; i < 3; ++i) {
        pressKey(Qt::Key_Right);
        walked << list->selectedIndex();
        // The callback only walks while an item has focus, so each step waits for the focus to
        // reach the new entry before the next Right.
        ASSERT_TRUE(qvtest::waitUntil([&] { return list->focusedIndex() == walked.last(); }));
    }
    EXPECT_EQ(walked, QList<int>({7, 2, 8}));
    // Re-selecting the same entry focuses it again after the focus went elsewhere.
    page->setFocus();
    pressKey(Qt::Key_Down);
    EXPECT_EQ(list->selectedIndex(), 8);
    EXPECT_TRUE(qvtest::waitUntil([&] { return list->focusedIndex() == 8; }));
}

TEST_F(ControlsTest, FocusListShowsTheFocusedLook) {
    QWidget* page = screen();
    // Rows that draw the look themselves...
    auto* rows = new QWidget(page);
    rows->setGeometry(40, 40, 500, 200);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<QWidget*> checks;
    for (const char* label : {"Default", "Order by A-Z", "Order by Z-A"}) {
        // The second argument is true only for the first row. The rows draw the selected look
        // themselves through their "selected" property, so that list draws no ring.
        auto* row = new CheckItem(label, checks.isEmpty(), {});
        column->addWidget(row);
        checks << row;
    }
    column->addStretch(1);
    rows->show();
    // Empty params give the rows' list no columns value, while the grid is given 3 columns.
    FocusList dialogRows(page, {});
    dialogRows.setItems(checks);
    for (QWidget* w : checks) leave(w);
    // ... and plain tiles that get the ring.
    const QList<QWidget*> plain = tiles(page, 3, 3);
    // The plain tiles are shifted 600 px right so they do not overlap the rows.
    for (QWidget* w : plain) w->move(w->x() + 600, w->y());
    FocusList grid(page, {3});
    grid.setItems(plain);

    // Grabbed before any selection, so the row border can be compared with and without the
    // selected look.
    const QImage none = grab(page, "focus_list_none");
    dialogRows.select(1);
    grid.select(2);
    const QImage selected = grab(page, "focus_list_selected");

    EXPECT_TRUE(checks[1]->property("selected").toBool());
    EXPECT_FALSE(checks[0]->property("selected").toBool());
    const QRect row = static_cast<CheckItem*>(checks[1])->row();
    const QPoint onRowBorder = checks[1]->mapTo(page, QPoint(row.center().x(), row.top()));
    // The top border of the selected check row takes the accent border colour; before selection it
    // was far from it.
    EXPECT_TRUE(near(pixel(selected, onRowBorder), QColor::fromRgba(AppColors::accentBorder), 20));
    EXPECT_FALSE(near(pixel(none, onRowBorder), QColor::fromRgba(AppColors::accentBorder), 60));

    ASSERT_NE(grid.ring(), nullptr);
    EXPECT_TRUE(grid.ring()->isVisible());
    // The ring extends 4 px around the tile on every side, so 3 px above the tile's top lies on
    // it.
    EXPECT_EQ(grid.ring()->geometry(), plain[2]->geometry().adjusted(-4, -4, 4, 4));
    const QPoint onRing = QPoint(plain[2]->geometry().center().x(), plain[2]->geometry().top() - 3);
    EXPECT_TRUE(near(pixel(selected, onRing), QColor::fromRgba(AppColors::accentBorder), 20));
    // The ring follows its item and leaves with the selection.
    plain[2]->move(plain[2]->pos() + QPoint(0, 200));
    EXPECT_EQ(grid.ring()->geometry(), plain[2]->geometry().adjusted(-4, -4, 4, 4));
    // Selecting -1 hides the ring and clears the row's selected property.
    grid.select(-1);
    EXPECT_FALSE(grid.ring()->isVisible());
    dialogRows.select(-1);
    EXPECT_FALSE(checks[1]->property("selected").toBool());

    // Replacing the items keeps a selection that is still in range.
    grid.select(2);
    grid.setItems(plain.mid(0, 2));
    EXPECT_EQ(grid.selectedIndex(), -1);
    grid.select(1);
    grid.setItems(plain);
    EXPECT_EQ(grid.selectedIndex(), 1);
}

TEST_F(ControlsTest, FocusListSelectsIconButtonsThroughTheirLook) {
    QWidget* page = screen();
    QList<QWidget*> entries;
    for (const char* label : {"Parental Control", "Sorting"}) {
        IconBtn::Params params;
        params.label = label;
        params.imageName = "check_on.png";
        auto* entry = new IconBtn(params, page);
        entry->setGeometry(40, 40 + 80 * entries.size(), 300, 70);
        entry->show();
        entries << entry;
    }
    FocusList list(page, {});
    list.setItems(entries);
    list.select(1);
    EXPECT_TRUE(static_cast<IconBtn*>(entries[1])->isSelected());
    EXPECT_FALSE(static_cast<IconBtn*>(entries[0])->isSelected());
    // Icon buttons show their selection through their own look, so the list creates no ring.
    EXPECT_EQ(list.ring(), nullptr);
    // The inset of the selected button animates to 0 within the second allowed.
    ASSERT_TRUE(qvtest::waitUntil([&] { return static_cast<IconBtn*>(entries[1])->inset() == 0; }, 1000));
    grab(page, "focus_list_icon_btn");
}

// ---------------------------------------------------------------------------------------------
// Switch

TEST_F(ControlsTest, SwitchTurnsOnClicksOnly) {
    struct Case {
        bool start;
        int clicks;
        QList<bool> reported;
    };
    // An odd number of clicks flips the start state and reports each new state; zero clicks report
    // nothing.
    const Case cases[] = {{true, 1, {false}}, {false, 1, {true}}, {false, 2, {true, false}}, {true, 0, {}}};
    for (const Case& c : cases) {
        QList<bool> reported;
        AppSwitch toggle(c.start, [&](bool on) { reported << on; }, screen());
        toggle.show();
        for (int i = 0; i < c.clicks; ++i) QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.rect().center());
        EXPECT_EQ(reported, c.reported) << c.start << " clicked " << c.clicks;
        EXPECT_EQ(toggle.isChecked(), c.clicks % 2 ? !c.start : c.start);
        // Changing the state from the program is not reported, and once disabled, a click reports
        // nothing either.
        toggle.setChecked(!toggle.isChecked());  // by the program: not reported
        EXPECT_EQ(reported, c.reported);
        toggle.setEnabled(false);
        QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.rect().center());
        EXPECT_EQ(reported, c.reported) << "disabled";
    }
}

TEST_F(ControlsTest, SwitchDrawsItsState) {
    const QColor accent = QColor::fromRgba(AppColors::accentBorder);
    struct Case {
        const char* name;
        bool on, enabled;
        double knobX, knobRadius;
        bool accentTrack;
    };
    // Off: the knob sits at x 16 with radius 8. On: at x 36 with radius 12. The accent track is
    // drawn only when on and enabled.
    const Case cases[] = {
        {"switch_off", false, true, 16, 8, false},
        {"switch_on", true, true, 36, 12, true},
        {"switch_on_disabled", true, false, 36, 12, false},
    };
    for (const Case& c : cases) {
        AppSwitch toggle(c.on, {}, screen());
        toggle.setEnabled(c.enabled);
        toggle.show();
        leave(&toggle);
        EXPECT_EQ(toggle.size(), QSize(52, 32));
        EXPECT_DOUBLE_EQ(toggle.knobCenter().x(), c.knobX) << c.name;
        EXPECT_DOUBLE_EQ(toggle.knobRadius(), c.knobRadius) << c.name;
        const QImage image = grab(&toggle, c.name);
        // The track is sampled on the side of the knob away from it: x 10 when the knob is right,
        // x 42 when it is left.
        const QPoint trackBeside(c.on ? 10 : 42, 16);  // the track on the knob's other side
        EXPECT_EQ(near(pixel(image, trackBeside), accent, 12), c.accentTrack) << c.name;
        // The knob is light; a disabled knob only needs to pass a lower threshold.
        EXPECT_GT(pixel(image, toggle.knobCenter().toPoint()).lightness(), c.enabled ? 190 : 60) << c.name;
    }
    // Under the pointer a faint light stands around the knob.
    {
        AppSwitch toggle(true, {}, screen());
        toggle.show();
        leave(&toggle);
        const QImage idle = grab(&toggle, "switch_on_idle");
        // The enter event is sent directly, so the switch takes the hover state with no real
        // pointer.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&toggle, &enter);
        const QImage hovered = grab(&toggle, "switch_on_hovered");
        // 14 px below the centre lies just outside the on knob's 12 px radius.
        const QPoint rim = toggle.knobCenter().toPoint() + QPoint(0, 14);  // just outside the knob
        EXPECT_GT(pixel(hovered, rim).lightness(), pixel(idle, rim).lightness());
    }
    // The knob slides.
    AppSwitch toggle(false, {}, screen());
    toggle.show();
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.rect().center());
    // Right after the click the knob is still moving; position reaches 1 at the on position, x 36.
    EXPECT_LT(toggle.position(), 1.0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return toggle.position() == 1.0; }, 2000));
    EXPECT_DOUBLE_EQ(toggle.knobCenter().x(), 36);
}

// ---------------------------------------------------------------------------------------------
// Colour picker

TEST_F(ControlsTest, ColorPickerKeepsTheGivenAlpha) {
    struct Case {
        QRgb given;
        QPoint pressAtWheelOffset;  // from the wheel's centre, in units of its radius / 10
        QRgb reported;
    };
    // The angle gives the hue: red at the right, 90° on at the top, cyan at the left. The distance
    // from the centre gives the saturation, with white at the centre. The brightness comes up to
    // full, while the given alpha is always kept.
    const Case cases[] = {
        {0xFFFFFFFF, {10, 0}, 0xFFFF0000},  // opaque white -> red at the right edge
        {0xDE000000, {10, 0}, 0xDEFF0000},  // black at 87 %: the brightness comes up, the alpha stays
        {0x80FFFFFF, {-10, 0}, 0x8000FFFF},  // cyan at the left
        {0xFF00FF00, {0, 0}, 0xFFFFFFFF},   // the centre is white
        {0xFF0000FF, {0, -10}, 0xFF80FF00},  // the top is a quarter turn on from red
    };
    for (const Case& c : cases) {
        QList<QColor> reported;
        ColorPicker picker(QColor::fromRgba(c.given), [&](const QColor& color) { reported << color; }, screen());
        picker.show();
        EXPECT_EQ(picker.color().rgba(), c.given) << "unchanged until picked";
        const QRectF wheel = picker.wheelRect();
        // The offset is scaled by 0.999 so a full-radius press still lands just inside the wheel.
        const QPointF at = wheel.center() + QPointF(c.pressAtWheelOffset) * (wheel.width() / 2 / 10) * 0.999;
        QTest::mouseClick(&picker, Qt::LeftButton, {}, at.toPoint());
        // One click reports exactly one colour.
        ASSERT_EQ(reported.size(), 1);
        const QColor got = reported[0];
        const QColor want = QColor::fromRgba(c.reported);
        EXPECT_EQ(got.alpha(), want.alpha()) << std::hex << c.given;
        EXPECT_TRUE(near(got, want, 3)) << std::hex << c.given << " gave " << got.rgba();
        // The mark stands where the press was.
        EXPECT_LE(QLineF(picker.wheelMark(), at).length(), 1.5);
    }
}

TEST_F(ControlsTest, ColorPickerBrightnessBarKeepsTheHue) {
    QList<QColor> reported;
    ColorPicker picker(QColor::fromRgba(0xCCFF0000), [&](const QColor& color) { reported << color; }, screen());
    picker.show();
    const QRectF bar = picker.barRect();
    // Press at the bar's left, move to its middle and release at its right: each of the three
    // reports a colour.
    QTest::mousePress(&picker, Qt::LeftButton, {}, QPoint(int(bar.left()) + 1, int(bar.center().y())));
    QTest::mouseMove(&picker, QPoint(int(bar.center().x()), int(bar.center().y())));
    QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(int(bar.right()), int(bar.center().y())));
    ASSERT_EQ(reported.size(), 3);
    // The bar sets only the brightness: the left end is black and the right end the full red, both
    // with alpha 0xCC.
    EXPECT_EQ(reported[0].rgba(), 0xCC000000u);  // black, alpha kept
    EXPECT_NEAR(reported[1].valueF(), 0.5, 0.02);
    EXPECT_EQ(reported[2].rgba(), 0xCCFF0000u);  // and back to the same red
    // Stored as the unsigned ARGB number, black at 87 % is 3707764736.
    picker.setColor(QColor::fromRgba(0xDD000000));
    // 0xDD × 2^24 = 221 × 16777216 = 3707764736.
    EXPECT_EQ(QString::number(picker.color().rgba()), "3707764736");
}

TEST_F(ControlsTest, ColorPickerDrawsTheHuesAroundTheWheel) {
    ColorPicker picker(Qt::white, {}, screen());
    picker.show();
    const QImage image = grab(&picker, "color_picker");
    const QRectF wheel = picker.wheelRect();
    // Sampling at 90 % of the radius gives 90 % saturation: the low channels come to 255 × 0.1 ≈
    // 26. At the top (hue 90°) the red channel is 255 × (1 − 0.9 × 0.5) ≈ 140.
    const double r = wheel.width() / 2 * 0.9;
    struct Case {
        QPointF direction;
        QColor expected;  // 90 % saturated
    };
    const Case cases[] = {
        {{1, 0}, QColor(255, 26, 26)},   {{0, -1}, QColor(140, 255, 26)}, {{-1, 0}, QColor(26, 255, 255)},
        {{0, 1}, QColor(140, 26, 255)},  {{0, 0}, QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        const QPoint at = (wheel.center() + c.direction * r).toPoint();
        EXPECT_TRUE(near(pixel(image, at), c.expected, 10))
            << at.x() << "," << at.y() << " is " << pixel(image, at).name().toStdString();
        // colorAt returns the colour that was drawn at that point, within the same tolerance.
        EXPECT_TRUE(near(picker.colorAt(at), c.expected, 10));
    }
    // The bar runs from black to the full colour (white here).
    const QRectF bar = picker.barRect();
    // With white as the colour, the bar runs from near black at its left to near white at its
    // right.
    EXPECT_LT(pixel(image, QPoint(int(bar.left()) + 4, int(bar.top()) + 4)).lightness(), 30);
    EXPECT_GT(pixel(image, QPoint(int(bar.right()) - 14, int(bar.top()) + 4)).lightness(), 220);
}

TEST_F(ControlsTest, ColorDialogKeepsTheLastColourHoweverItCloses) {
    screen();
    // The dialog is closed in each of the four ways in turn; none of them may undo or repeat the
    // colour already picked.
    const QStringList ways = {"OK", "Cancel", "outside", "Escape"};
    for (const QString& way : ways) {
        SCOPED_TRACE(way.toStdString());
        QColor last;
        int changes = 0;
        PageHandle handle = ColorPickerDialog::open(screen(), "Select Subtitle Color", QColor::fromRgba(0xFFFFFFFF),
                                                    [&](const QColor& c) {
                                                        last = c;
                                                        ++changes;
                                                    });
        auto* dialog = qobject_cast<ColorPickerDialog*>(handle.page());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title()->text(), "Select Subtitle Color");
        EXPECT_EQ(dialog->title()->textStyle().color, QColor(Qt::black));
        EXPECT_EQ(dialog->okButton()->label(), "OK");
        EXPECT_EQ(dialog->cancelButton()->label(), "Cancel");
        EXPECT_GT(dialog->okButton()->x(), dialog->cancelButton()->x()) << "OK at the right";
        if (way == "OK") grab(ui.window(), "color_dialog");

        ColorPicker* picker = dialog->picker();
        const QRectF wheel = picker->wheelRect();
        // A press a quarter of the wheel's width left of the centre is reported at once, before
        // the dialog closes.
        QTest::mouseClick(picker, Qt::LeftButton, {}, (wheel.center() + QPointF(-wheel.width() / 4, 0)).toPoint());
        EXPECT_EQ(changes, 1) << "applied at once";
        const QColor picked = picker->color();
        EXPECT_EQ(last, picked);

        if (way == "OK") QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        if (way == "Cancel") QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        if (way == "outside") ui.clickAt(QPoint(5, 5));
        if (way == "Escape") UiHarness::key(Qt::Key_Escape);
        EXPECT_FALSE(handle.isOpen());
        // Closing, even by Cancel, Escape or outside press, adds no report and keeps the picked
        // colour.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(last, picked);
    }
}

TEST_F(ControlsTest, ColorSwatchShowsItsColour) {
    struct Case {
        const char* name;
        QRgb color;
        bool chequered;
    };
    // Only the translucent black draws a chequer, so two pixels 6 px apart differ; opaque colours
    // fill solidly with their own colour.
    const Case cases[] = {{"color_swatch_white", 0xFFFFFFFF, false},
                          {"color_swatch_black", 0xFF000000, false},
                          {"color_swatch_black_87", 0xDE000000, true}};
    for (const Case& c : cases) {
        int clicks = 0;
        ColorSwatch swatch(QColor::fromRgba(c.color), [&] { ++clicks; }, screen());
        swatch.show();
        leave(&swatch);
        EXPECT_EQ(swatch.size(), QSize(45, 45));
        const QImage image = grab(&swatch, c.name);
        const QColor a = pixel(image, {20, 20});
        const QColor b = pixel(image, {26, 20});
        EXPECT_EQ(a != b, c.chequered) << c.name;
        if (!c.chequered) {
            EXPECT_EQ(a.rgb(), QColor::fromRgba(c.color).rgb());
        }
        // A faint border keeps a dark sample apart from the dark page.
        if (c.color == 0xFF000000) {
            // For opaque black, the edge at (22, 0) is at least 20 lighter than the fill.
            EXPECT_GT(pixel(image, {22, 0}).lightness(), a.lightness() + 20);
        }
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&swatch, &enter);
        const QImage hovered = grab(&swatch, QString(c.name) + "_hovered");
        // Under the pointer, the edge turns near the accent border colour.
        EXPECT_TRUE(near(pixel(hovered, {22, 0}), QColor::fromRgba(AppColors::accentBorder), 30));
        QTest::mouseClick(&swatch, Qt::LeftButton);
        EXPECT_EQ(clicks, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Tabs

// The horizontal extent of the light pixels (text) inside `box` of `image`; empty when none.
std::pair<int, int> lightColumns(const QImage& image, QRect box, int threshold = 90) {
    // Columns are scanned left to right; each column stops at its first light pixel. The result
    // holds the first and last columns with any light pixel, both -1 when there are none.
    int first = -1, last = -1;
    for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            if (pixel(image, {x, y}).lightness() > threshold) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

int brightest(const QImage& image, QRect box) {
    // Starts at 0, so an empty box gives 0.
    int best = 0;
    for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.top(); y <= box.bottom(); ++y) best = std::max(best, pixel(image, {x, y}).lightness());
    }
    return best;
}

TEST_F(ControlsTest, TabStripDrawsItsTabsFromTheLeft) {
    struct Case {
        const char* name;
        QStringList labels;
        int padding;
        int current;
        bool divider;
    };
    // Both rows start at x 0 with adjacent tabs. The season row has a divider and a red indicator,
    // so its underline can be told apart from the accent one.
    const Case cases[] = {
        {"tabs_seasons", {"Season 1", "Season 2", "Season 10"}, 20, 1, true},
        {"tabs_days", {"2024-03-29", "2024-03-30", "2024-03-31"}, 16, 2, false},
    };
    const QColor accent = QColor::fromRgba(AppColors::accent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabStrip::Params params;
        params.labels = c.labels;
        params.tabPadding = c.padding;
        params.currentIndex = c.current;
        params.divider = c.divider;
        if (c.divider) params.indicatorColor = Qt::red;
        TabStrip tabs(params, screen());
        tabs.resize(700, 46);
        tabs.show();
        const QImage image = grab(&tabs, c.name);
        EXPECT_EQ(tabs.tabRect(0).left(), 0);
        for (int i = 0; i < tabs.count(); ++i) {
            const QRect tab = tabs.tabRect(i);
            if (i > 0) {
                // Each tab begins at the pixel after the previous one's right edge.
                EXPECT_EQ(tab.left(), tabs.tabRect(i - 1).right() + 1);
            }
            // The label stands in the middle with the padding on both sides.
            // (The ink of a text is a few pixels narrower than its advance.)
            const auto [first, last] = lightColumns(image, tab.adjusted(0, 0, 0, -6));
            ASSERT_GE(first, 0) << i;
            // The ink is a few pixels narrower than its advance, so the space left beside it is
            // between twice the padding and 7 px more.
            const int room = tab.width() - (last - first + 1);
            EXPECT_GE(room, 2 * c.padding) << i;
            EXPECT_LE(room, 2 * c.padding + 7) << i;
            // The space left and right of the label differs by at most 4 px.
            EXPECT_LE(std::abs((first - tab.left()) - (tab.right() - last)), 4) << i;
            // White when selected, grey otherwise.
            const int light = brightest(image, tab.adjusted(0, 0, 0, -6));
            if (i == c.current) {
                EXPECT_GT(light, 235) << i;
            } else {
                EXPECT_LT(light, 175) << i;
            }
            // The underline under the selected tab only.
            const QColor under = pixel(image, {tab.center().x(), 44});
            const QColor expected = c.divider ? QColor(Qt::red) : accent;
            EXPECT_EQ(near(under, expected, 40), i == c.current) << i << " " << under.name().toStdString();
        }
        // The divider runs on under the empty rest of the row.
        const QColor rest = pixel(image, {690, 45});
        EXPECT_EQ(rest.lightness() > pixel(image, {690, 40}).lightness(), c.divider);
    }
}

// The strip stands on pictures and gradients: between and after its tabs the page shows.
TEST_F(ControlsTest, TabStripLetsThePageShowThrough) {
    const QColor page(200, 90, 40);
    QWidget backdrop(screen());
    backdrop.setAutoFillBackground(true);
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, page);
    backdrop.setPalette(palette);
    backdrop.resize(700, 46);
    TabStrip::Params params;
    params.labels = {"2024-03-29", "2024-03-30"};
    params.currentIndex = 0;
    auto* tabs = new TabStrip(params, &backdrop);
    tabs->resize(700, 46);
    backdrop.show();
    const QImage image = grab(&backdrop, "tabs_over_page");
    // Beside the tabs and past the last one, the pixels are the backdrop's orange: the strip
    // paints no background of its own.
    for (const QPoint at : {QPoint(690, 5), QPoint(690, 25), QPoint(tabs->tabRect(1).right() + 20, 20)}) {
        EXPECT_TRUE(near(pixel(image, at), page)) << at.x() << "," << at.y() << " " << pixel(image, at).name().toStdString();
    }
}

TEST_F(ControlsTest, TabStripTapsSelectAndReport) {
    QList<int> taps;
    TabStrip::Params params;
    params.labels = {"2024-03-29", "2024-03-30", "2024-03-31"};
    params.onTap = [&](int i) { taps << i; };
    TabStrip tabs(params, screen());
    tabs.resize(700, 46);
    tabs.show();
    QWidget* row = tabs.row();
    const auto center = [&](int i) { return tabs.tabRect(i).center(); };

    QTest::mouseClick(row, Qt::LeftButton, {}, center(2));
    EXPECT_EQ(tabs.currentIndex(), 2);
    // Tapping the tab that is already selected is reported again.
    QTest::mouseClick(row, Qt::LeftButton, {}, center(2));  // the selected tab again: reported again
    // A press past the last tab selects and reports nothing.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(680, 20));  // past the last tab
    // Pressed on one tab, let go on another: no tap.
    QTest::mousePress(row, Qt::LeftButton, {}, center(0));
    QTest::mouseRelease(row, Qt::LeftButton, {}, center(1));
    // Only the two taps on tab 2 count; the press that moved to another tab before release counts
    // as none.
    EXPECT_EQ(taps, QList<int>({2, 2}));
    EXPECT_EQ(tabs.currentIndex(), 2);

    // A tab under the pointer lights up.
    leave(row);
    const QImage before = grab(&tabs, "tabs_idle");
    QTest::mouseMove(row, center(1));
    const QImage hovered = grab(&tabs, "tabs_hovered");
    EXPECT_GT(brightest(hovered, tabs.tabRect(1).adjusted(0, 0, 0, -6)), brightest(before, tabs.tabRect(1).adjusted(0, 0, 0, -6)));

    // The program's selection is not a tap; the underline slides there.
    tabs.setCurrentIndex(0);
    EXPECT_NE(tabs.indicatorRect(), QRectF(tabs.targetIndicatorRect()));
    ASSERT_TRUE(qvtest::waitUntil([&] { return tabs.indicatorRect() == QRectF(tabs.targetIndicatorRect()); }));
    // The target underline spans the tab's width, starting at row 43 and 3 px high.
    EXPECT_EQ(tabs.targetIndicatorRect(), QRect(tabs.tabRect(0).left(), 43, tabs.tabRect(0).width(), 3));
    EXPECT_EQ(taps.size(), 2);

    // New labels keep a selection that still exists.
    tabs.setLabels({"Season 1", "Season 2"});
    EXPECT_EQ(tabs.currentIndex(), 0);
    tabs.setCurrentIndex(1);
    tabs.setLabels({"Season 1"});
    EXPECT_EQ(tabs.currentIndex(), -1);
    EXPECT_TRUE(tabs.targetIndicatorRect().isEmpty());
}

TEST_F(ControlsTest, TabStripScrollsToItsSelection) {
    QStringList seasons;
    for (int i = 1; i <= 30; ++i) seasons << QString("Season %1").arg(i);
    TabStrip::Params params;
    params.labels = seasons;
    params.tabPadding = 20;
    TabStrip tabs(params, screen());
    tabs.resize(400, 46);
    tabs.show();
    EXPECT_EQ(tabs.scrollOffset(), 0) << "starts at the left";
    // Each selection scrolls the row so the selected tab lies fully within the 400 px; ending at 0
    // brings the offset back to 0.
    for (int index : {25, 29, 3, 0}) {
        tabs.setCurrentIndex(index);
        const QRect shown = tabs.tabRect(index).translated(-tabs.scrollOffset(), 0);
        EXPECT_GE(shown.left(), 0) << index;
        EXPECT_LE(shown.right(), 399) << index;
    }
    EXPECT_EQ(tabs.scrollOffset(), 0);
    grab(&tabs, "tabs_scrolling");

    // The wheel scrolls the row while there is something to scroll, and goes on otherwise.
    QWheelEvent wheel(QPointF(100, 20), tabs.mapToGlobal(QPointF(100, 20)), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(tabs.viewport(), &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_GT(tabs.scrollOffset(), 0);
    // A single tab fits in the row, so the wheel is not accepted and passes on.
    TabStrip few({{"Season 1"}}, screen());
    few.resize(400, 46);
    few.show();
    QWheelEvent more(QPointF(100, 20), few.mapToGlobal(QPointF(100, 20)), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(few.viewport(), &more);
    EXPECT_FALSE(more.isAccepted());
}

// ---------------------------------------------------------------------------------------------
// Drop-down

// The largest red-over-green excess in `box`: accent text stands out, white and grey do not.
int redness(const QImage& image, QRect box) {
    // Starts at −255, the lowest possible red minus green.
    int best = -255;
    for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const QColor c = pixel(image, {x, y});
            best = std::max(best, c.red() - c.green());
        }
    }
    return best;
}

TEST_F(ControlsTest, OrderByMenuMarksTheCurrentTextAndReportsPositions) {
    QWidget* page = screen();
    QList<int> changes;
    OrderByBtn button("Order by number", [&](int i) { changes << i; }, page);
    button.move(900, 60);
    button.show();
    leave(&button);
    // The button is 250 × 43; the current text is entry 1 of the five order entries.
    EXPECT_EQ(button.size(), QSize(250, 43));
    EXPECT_EQ(button.currentText(), "Order by number");
    EXPECT_EQ(button.items(), QStringList({"Order by added", "Order by number", "Order by rating", "Order by A-Z",
                                           "Order by Z-A"}));
    grab(&button, "order_by_idle");

    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(button.isMenuOpen());
    // 200 wide, under the button, five entries of 50.
    const QRect frame = button.menuGeometry();
    // x 900, y 60 + 43 + 4 = 107, 200 wide and 5 × 50 + 12 = 262 high.
    EXPECT_EQ(frame, QRect(900, 60 + 43 + 4, 200, 5 * 50 + 12));
    QListView* list = button.menuList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->visualRect(list->model()->index(3, 0)).height(), 50);
    EXPECT_EQ(button.markedIndex(), 1);
    const QImage menu = grab(ui.window(), "order_by_menu");
    // Entry rects are mapped into the window's coordinates because the menu is grabbed from the
    // window.
    const auto entry = [&](int i) { return list->visualRect(list->model()->index(i, 0)).translated(list->mapTo(ui.window(), QPoint())); };
    // Only the current entry, 1, is drawn in the reddish accent; the other entries stay white or
    // grey.
    EXPECT_GT(redness(menu, entry(1)), 100) << "the current text in the accent colour";
    for (int i : {0, 2, 3, 4}) EXPECT_LT(redness(menu, entry(i)), 30) << i;

    // Clicking entry 2 closes the menu, reports position 2 and updates the button's text.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    EXPECT_FALSE(button.isMenuOpen());
    EXPECT_EQ(changes, QList<int>{2});
    EXPECT_EQ(button.currentText(), "Order by rating");
    EXPECT_EQ(button.textView()->text(), "Order by rating");
    // Chosen again, reported again; now marked.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.markedIndex(), 2);
    list = button.menuList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    EXPECT_EQ(changes, QList<int>({2, 2}));
    UiHarness::flushDeletes();
}

TEST_F(ControlsTest, DropDownClosesWithoutAChoiceAndKeepsItsKeys) {
    QWidget* page = screen();
    QStringList screenKeys;
    KeyListener listener(page, [&](const QKeyEvent& e) { screenKeys << QKeySequence(e.key()).toString(); });
    QList<int> changes;
    OrderByBtn button("Order by number", [&](int i) { changes << i; }, page);
    button.move(100, 60);
    button.show();

    struct Case {
        const char* how;
        QList<int> changes;
    };
    // Outside press and Escape choose nothing. From the current entry 1, Down and Return pick 2;
    // Up, Up and Enter pick 0, as the second Up stays at the top.
    const Case cases[] = {{"outside", {}}, {"Escape", {}}, {"Down Return", {2}}, {"Up Up Enter", {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        changes.clear();
        // Each round starts from entry 1; the changes that choose may cause are cleared before the
        // round is measured.
        button.choose(1);
        changes.clear();
        button.openMenu();
        ASSERT_TRUE(button.isMenuOpen());
        // The open menu's list takes the focus, so the keys go to it.
        EXPECT_EQ(QApplication::focusWidget(), button.menuList());
        const QString how = c.how;
        if (how == "outside") ui.clickAt(QPoint(700, 700));
        for (const QString& key : how.split(' ')) {
            if (key == "Escape") UiHarness::key(Qt::Key_Escape);
            if (key == "Down") UiHarness::key(Qt::Key_Down);
            if (key == "Up") UiHarness::key(Qt::Key_Up);
            if (key == "Return") UiHarness::key(Qt::Key_Return);
            if (key == "Enter") UiHarness::key(Qt::Key_Enter);
        }
        EXPECT_FALSE(button.isMenuOpen());
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(button.currentText(), c.changes.isEmpty() ? "Order by number" : button.items()[c.changes[0]]);
        UiHarness::flushDeletes();
    }
    // The menu consumed every key; none reached the screen's listener.
    EXPECT_TRUE(screenKeys.isEmpty()) << screenKeys.join(' ').toStdString();
}

TEST_F(ControlsTest, DropDownMenuFindsRoomAndScrolls) {
    QWidget* page = screen();
    struct Case {
        const char* name;
        QPoint at;
        int items;
        QRect frame;
        bool scrollBar;
    };
    // The menu is 4 px from the button and 5 × 50 + 12 = 262 high. At y 700 there is no room
    // below, so it opens above: 700 − 4 − 262 = 434. At x 1200 it is pulled back to 1300 − 200 =
    // 1100, and y is 100 + 43 + 4 = 147. Twelve entries are capped at 280 px with a scroll bar.
    const Case cases[] = {
        {"drop_down_low", {300, 700}, 5, {300, 700 - 4 - 262, 200, 262}, false},   // no room below: above it
        {"drop_down_right", {1200, 100}, 5, {1100, 147, 200, 262}, false},          // kept inside the window
        {"drop_down_long", {100, 100}, 12, {100, 147, 200, 280}, true},             // at most 280 high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropDownBtn::Params params;
        params.caption = "Item 3";
        for (int i = 0; i < c.items; ++i) params.items << QString("Item %1").arg(i);
        DropDownBtn button(params, page);
        button.move(c.at);
        button.show();
        button.openMenu();
        EXPECT_EQ(button.menuGeometry(), c.frame);
        EXPECT_EQ(button.menuList()->verticalScrollBar()->isVisible(), c.scrollBar);
        grab(ui.window(), c.name);
        button.closeMenu();
        UiHarness::flushDeletes();
    }
    // A button that goes away takes its open menu with it.
    {
        auto* gone = new DropDownBtn({"Item 3", {"Item 0", "Item 3"}}, page);
        gone->show();
        gone->openMenu();
        // The open menu is a second page on the navigator, and deleting its button removes it.
        ASSERT_EQ(ui.navigator()->depth(), 2);
        delete gone;
        EXPECT_EQ(ui.navigator()->depth(), 1);
        UiHarness::flushDeletes();
    }
    // Relabelled while the button reads its caption: the entries change, the text stays.
    DropDownBtn button({"Item 3", {"Item 0", "Item 3"}}, page);
    // The caption is not among the new entries, so the text stays and no entry is marked.
    button.setItems({"Élément 0", "Élément 3"});
    EXPECT_EQ(button.currentText(), "Item 3");
    EXPECT_EQ(button.markedIndex(), -1);
}

TEST_F(ControlsTest, OrderEntriesFollowALanguageChange) {
    OrderByBtn button("Order by number", {}, screen());
    const QStringList english = button.items();
    // Switching to German and announcing it relabels the five entries; switching back restores the
    // English ones.
    AppLocalizationsX::setLocale(QStringLiteral("de"));
    Retranslation::announce();
    const QStringList german = button.items();
    AppLocalizationsX::setLocale(QStringLiteral("en"));
    Retranslation::announce();
    ASSERT_EQ(german.size(), 5);
    EXPECT_NE(german, english);
    EXPECT_EQ(button.items(), english);
}

TEST_F(ControlsTest, DropDownButtonLightsUpUnderThePointer) {
    OrderByBtn button("Order by number", {}, screen());
    button.show();
    leave(&button);
    const QImage idle = grab(&button, "order_by_idle_plain");
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovered());
    const QImage hovered = grab(&button, "order_by_hovered");
    // Under the pointer the pill grows lighter. The corner pixel at (1, 1) is unchanged, and the
    // arrow box starting 30 px from the right end stays white.
    const QPoint inside(30, 35);  // under the picture, inside the pill
    EXPECT_GT(pixel(hovered, inside).lightness(), pixel(idle, inside).lightness());
    // The corners are round: outside the pill nothing is drawn.
    EXPECT_EQ(pixel(hovered, {1, 1}), pixel(idle, {1, 1}));
    // The arrow at the right end is white.
    EXPECT_GT(brightest(idle, QRect(250 - 30, 15, 20, 12)), 230);
}

// ---------------------------------------------------------------------------------------------
// Icon buttons without padding

// The box around the light pixels of `image` (logical coordinates); empty when none.
QRect lightBounds(const QImage& image, int threshold = 120) {
    QRect box;
    // The scan runs over the logical size (pixels divided by the device pixel ratio); each light
    // pixel is united as a 1 × 1 rect, giving an empty QRect when none is light.
    const QSize size = (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (pixel(image, {x, y}).lightness() > threshold) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

TEST_F(ControlsTest, IconButtonsAreTheirIconsWithoutPadding) {
    QWidget* page = screen();
    int backs = 0;
    auto* back = new BackBtn("Back", "arrow", [&] { ++backs; }, page);
    back->move(100, 100);
    back->show();
    auto* copy = new CopyTextWidget("00:1A:2B:3C:4D:5E", "", 30, AppFonts::textDarkTheme().bodyLarge.withSize(18), page);
    copy->setGeometry(100, 200, 400, 40);
    copy->show();
    QWidget* copyButton = copy->copyButton();

    struct Case {
        const char* name;
        QWidget* button;
        QSize size;
        int minInk;         // the icon's drawing spans at least this much of it
        int lightest;       // white, or white at 70 % over the page
    };
    // The back button is 35 px square with at least 22 px of ink. The copy button is 15 px square
    // with at least 10 px of ink, and its lightest pixel is white at 70 % over the page.
    const Case cases[] = {{"back_btn_no_padding", back, {35, 35}, 22, 250}, {"copy_button", copyButton, {15, 15}, 10, 186}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.button->size(), c.size);
        const QImage image = grab(c.button, c.name);
        const QRect ink = lightBounds(image);
        EXPECT_GE(ink.width(), c.minInk);
        EXPECT_GE(ink.height(), c.minInk);
        const int light = brightest(image, QRect(QPoint(), c.size));
        // The brightest pixel must lie within −12 and +5 of the expected lightness.
        EXPECT_GE(light, c.lightest - 12);
        EXPECT_LE(light, c.lightest + 5);
        // An icon, not a light box: its top right corner is empty.
        EXPECT_LT(pixel(image, {c.size.width() - 1, 0}).lightness(), 60);
    }
    // A press runs the action inside the icon only.
    ui.clickAt(QPoint(100 + 34, 100 + 34));
    ui.clickAt(QPoint(100 + 40, 100 + 17));
    EXPECT_EQ(backs, 1);
    // The copy button stands right after the text, centred on its line.
    QGuiApplication::clipboard()->clear();
    const QRect label = copy->textLabel()->geometry();
    // The button starts at the pixel after the label and is centred on the label's line within 1
    // px.
    EXPECT_EQ(copyButton->geometry().left(), label.right() + 1);
    EXPECT_NEAR(copyButton->geometry().center().y(), label.center().y(), 1);
    // (14, 14) is the last pixel inside the 15 px button.
    ui.clickAt(copyButton->mapTo(ui.window(), QPoint(14, 14)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "00:1A:2B:3C:4D:5E");
    grab(copy, "copy_text_row");
}

}  // namespace
