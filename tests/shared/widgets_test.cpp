/*
 * Drives the shared widgets inside an offscreen UI harness and checks them by their pixels,
 * geometry and callbacks. The fixture pushes one plain page onto the harness's navigator the first
 * time it is needed, and the tests build their widgets under that page. They grab widgets into
 * images (also saved under QV_GRAB_DIR when that is set) and measure where ink lands with
 * inkBounds and logical. Input is simulated with sent enter and leave events and QTest clicks and
 * keys, and qvtest::waitUntil or spin lets animations and timers run. Some tests change
 * process-wide state: the app version, the stored time format, CategoryItem's count source,
 * SearchView's content search and the ImageLoader cache. Only the count source and the content
 * search are put back at the end of their tests.
 */
#include "platform/ui/asset_picture.h"
#include "platform/net/image_loader.h"
#include "platform/ui/navigator.h"
#include "platform/net/network_image.h"
#include "platform/ui/page_route.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/toast_overlay.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/alert_dialog_frame.h"
#include "shared/widgets/app_version_widget.h"
#include "shared/widgets/back_btn.h"
#include "shared/widgets/category_item.h"
#include "shared/widgets/category_list.h"
#include "shared/widgets/check_item.h"
#include "shared/widgets/content_default_image.h"
#include "shared/widgets/copy_text_widget.h"
#include "shared/widgets/default_image_widget.h"
#include "shared/widgets/fading_circle_spinner.h"
#include "shared/widgets/header_view.h"
#include "shared/widgets/icon_btn.h"
#include "shared/widgets/liked_watchd_widget.h"
#include "shared/widgets/loading_gif_widget.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/lock_input_widget.h"
#include "shared/widgets/marquee_text.h"
#include "shared/widgets/no_connect_view.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/normal_input_widget.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/search_view.h"
#include "shared/widgets/styled_label.h"
#include "shared/widgets/time_counter.h"
#include "shared/widgets/yes_no_dialog_view.h"
#include "support/loopback_server.h"
#include "support/test_support.h"
#include "support/ui_harness.h"

#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

using qvtest::UiHarness;

namespace {

// Renders `w` at `size` (or its own size) offscreen; with QV_GRAB_DIR set the picture is also
// saved there for a person to look at.
QImage grab(QWidget* w, const QString& name, QSize size = QSize()) {
    // The default QSize() is invalid, so without a size argument the widget keeps whatever size it
    // already has.
    if (size.isValid()) w->resize(size);
    // Polishing and activating the layout settle the style and the child geometry before the grab,
    // because a layout otherwise applies its geometry lazily and an unshown widget could paint
    // children at stale places.
    w->ensurePolished();
    if (w->layout()) w->layout()->activate();
    // The image is in device pixels; its devicePixelRatio carries the scale, which logical and
    // inkBounds divide back out.
    const QImage image = w->grab().toImage();
    // The file is named `name`.png, so a second grab under the same name (as "marquee" is)
    // overwrites the first.
    const QString dir = qEnvironmentVariable("QV_GRAB_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    return image;
}

// Divides the device size by the ratio: a 320x100 grab at ratio 2 gives 160x50, the size the
// widget has in layout units.
QSize logical(const QImage& image) { return (QSizeF(image.size()) / image.devicePixelRatio()).toSize(); }

// Where a grab differs from `background` (by default: where anything was drawn on the
// transparent grab), in logical pixels; empty when nowhere.
QRect inkBounds(const QImage& image, QColor background = Qt::transparent) {
    // Converting first makes pixelColor compare the same way whatever format the grab came in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const double ratio = image.devicePixelRatio();
    QRect ink;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (argb.pixelColor(x, y).rgba() != background.rgba())
                ink |= QRect(int(x / ratio), int(y / ratio), 1, 1);
    return ink;
}

// Clicks at the centre of the widget's own rect, in its local coordinates.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

// Defaults of 150x40 match the first NormalBtn case, so callers that only need a label get that
// size.
NormalBtn::Params buttonParams(const QString& label, double width = 150, double height = 40) {
    NormalBtn::Params p;
    p.label = label;
    p.buttonWidth = width;
    p.buttonHeight = height;
    return p;
}

// Gives every test a fresh harness; screen() creates its page lazily, so a test that never calls
// it leaves the navigator without that page.
class WidgetsTest : public ::testing::Test {
protected:
    UiHarness ui;
    // The page is pushed once and then cached, which is why the navigator's depth is 1 while
    // nothing else is open.
    QWidget* screen() { return screen_ ? screen_ : (screen_ = ui.navigator()->push(new QWidget).page()); }
    QWidget* screen_ = nullptr;
};

TEST_F(WidgetsTest, NormalBtnSizeFillAndHover) {
    struct Case {
        const char* label;
        double width, height;
        QSize expected;
    };
    // Each expected size is 10 px larger both ways than requested: 150x40 gives 160x50 and 30x30
    // gives 40x40. The last case has no label.
    const Case cases[] = {{"YES", 150, 40, {160, 50}}, {"RELOAD", 170, 40, {180, 50}}, {"", 30, 30, {40, 40}}};
    for (const Case& c : cases) {
        int clicks = 0;
        auto params = buttonParams(c.label, c.width, c.height);
        params.onClick = [&] { ++clicks; };
        NormalBtn button(params, screen());
        button.show();
        QEvent leave(QEvent::Leave);  // wherever the test's pointer happens to be
        // sendEvent delivers synchronously, so the hover flag can be asserted on the very next
        // line.
        QCoreApplication::sendEvent(&button, &leave);
        ASSERT_FALSE(button.isHovered());
        const QImage idle = grab(&button, QString("normal_btn_idle_%1").arg(c.label));
        EXPECT_EQ(logical(idle), c.expected);
        // Idle: filled with the idle colour right to the edge of the border.
        EXPECT_EQ(idle.pixelColor(idle.width() / 2, 1).rgb(), QColor(0xDF095C).rgb());

        // Local, window and global positions are all (5, 5), a point inside every button size
        // tested.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&button, &enter);
        ASSERT_TRUE(button.isHovered());
        const QImage hover = grab(&button, QString("normal_btn_hover_%1").arg(c.label));
        EXPECT_EQ(hover.pixelColor(hover.width() / 2, 0).rgb(), QColor(0x979292).rgb());  // 2-px border
        EXPECT_NE(hover.pixelColor(4, hover.height() / 2).rgb(), QColor(0xDF095C).rgb());  // gradient inside

        click(&button);  // an empty label still clicks
        EXPECT_EQ(clicks, 1);
    }
    // Unbounded width: the button takes what its row gives it.
    auto params = buttonParams("OK", 0, 40);
    // A width of 0 leaves the width unbounded; the height still gets the same 10 px added as in
    // the sized cases (40 gives 50).
    NormalBtn wide(params);
    EXPECT_EQ(wide.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(wide.height(), 50);
}

TEST_F(WidgetsTest, SmallControlsRenderAtTheirSizes) {
    BackBtn back("Back", "arrow", {}, screen());
    EXPECT_EQ(logical(grab(&back, "back_btn")), QSize(35, 35));

    CheckItem check("Show the channel numbers in the list", true, {}, screen());
    // The label from the row's padding on, the check mark at its far end.
    const QRect checkInk = inkBounds(grab(&check, "check_item", QSize(400, 56)));
    // The row is QRect(5, 3, 390, 50), so it spans x 5..394; the label must start 5 to 8 px into
    // the row and the check mark must end 5 to 10 px before its right edge.
    EXPECT_GE(checkInk.left(), 10);
    EXPECT_LE(checkInk.left(), 13);
    EXPECT_LE(checkInk.right(), 389);
    EXPECT_GE(checkInk.right(), 384);
    EXPECT_EQ(check.row(), QRect(5, 3, 390, 50));

    LoadingWidget loading(80, screen());
    // The size hint is the square of the size passed in.
    EXPECT_EQ(loading.sizeHint(), QSize(80, 80));
    const QRect spinnerInk = inkBounds(grab(&loading, "loading_widget", QSize(80, 80)));
    // A ring of dots as wide as the spinner (one dot at a time may fade out completely).
    EXPECT_GE(spinnerInk.width(), 70);
    EXPECT_GE(spinnerInk.height(), 70);

    LoadingGifWidget splash(screen());
    // Logo, 30 px, spinner: one column centred both ways.
    const QRect splashInk = inkBounds(grab(&splash, "loading_gif_widget", QSize(300, 300)));
    // Logo 150 plus gap 30 plus spinner 70 make 250 px, so centred in 300 the column runs from 25
    // to 274, the limits checked here.
    EXPECT_NEAR(splashInk.center().x(), 150, 2);
    EXPECT_GE(splashInk.top(), 25);
    EXPECT_LE(splashInk.bottom(), 274);
    EXPECT_EQ(splash.logo()->height(), 150);
    EXPECT_EQ(splash.spinner()->spinnerSize(), 70);

    LikedWatchdWidget badge(true, "7.26", 5, true, screen());
    const QImage badgeImage = grab(&badge, "liked_watchd", QSize(100, 40));
    // The badge rect is the only ink in the grab, and (7, 18) lies inside it, where the badge
    // colour is checked.
    EXPECT_EQ(badge.badge(), QRect(5, 8, 30, 20));
    EXPECT_EQ(inkBounds(badgeImage), badge.badge());
    EXPECT_EQ(badgeImage.pixelColor(7, 18).rgb(), QColor(0x2196F3).rgb());
    // With the last argument false there is neither a badge nor any text.
    LikedWatchdWidget none(true, "7.26", 5, false, screen());
    EXPECT_EQ(none.badge(), QRect());
    EXPECT_EQ(none.shownText(), "");

    DefaultImageWidget placeholder(QColor(0x22, 0x22, 0x22), false, {}, ImageFit::cover, screen());
    EXPECT_EQ(placeholder.pictureName(), "def_image.png");
    // The picture is drawn over the fill.
    EXPECT_FALSE(inkBounds(grab(&placeholder, "default_image", QSize(200, 300)), QColor(0x22, 0x22, 0x22)).isEmpty());
    DefaultImageWidget error(Qt::black, true, "err_image.png", ImageFit::contain, screen());
    EXPECT_EQ(error.pictureName(), "err_image.png");

    ContentDefaultImage logo(QMargins(10, 10, 10, 10), screen());
    const QImage logoImage = grab(&logo, "content_default_image", QSize(150, 220));
    // Margins of 10 on every side of a 150x220 grab leave a 130x200 box starting at (10, 10).
    EXPECT_EQ(logo.logoBox(), QRect(10, 10, 130, 200));
    EXPECT_GT(logoImage.pixelColor(2, 2).alpha(), 0);  // the grey fill reaches into the padding
    // The logo stays inside its box.
    const QRect logoInk = inkBounds(logoImage, logoImage.pixelColor(2, 2));
    EXPECT_FALSE(logoInk.isEmpty());
    EXPECT_TRUE(logo.logoBox().contains(logoInk));

    HeaderView header("Settings", 45, 30, 30, screen());
    header.adjustSize();
    // The constructor's numbers end up as left 30, top 45, right 20 and bottom 30 margins.
    EXPECT_EQ(header.layout()->contentsMargins(), QMargins(30, 45, 20, 30));
    EXPECT_EQ(header.titleLabel()->font().pixelSize(), 38);
    // The title inside the margins: 30 from the left, 45 from the top, 30 from the bottom.
    const QRect titleInk = inkBounds(grab(&header, "header_view", QSize(500, 130)));
    EXPECT_NEAR(titleInk.left(), 30, 4);
    EXPECT_GE(titleInk.top(), 45);
    // The grab is 130 tall and the bottom margin is 30, so the title's ink must end above y 100.
    EXPECT_LT(titleInk.bottom(), 100);

    // Written to the shared globals and left there after this test.
    globals().appVersion = "1.2.3";
    AppVersionWidget version("Version", screen());
    EXPECT_EQ(version.text(), "Version : 1.2.3");
    // Centred, above its 20 px bottom margin.
    const QRect versionInk = inkBounds(grab(&version, "app_version", QSize(300, 40)));
    EXPECT_NEAR(versionInk.center().x(), 150, 3);
    // In a 40 px tall grab, ending above y 20 keeps the text clear of the 20 px bottom margin.
    EXPECT_LT(versionInk.bottom(), 20);
}

// The cases show one decimal after rounding ("7.26" gives "7.3", "8" gives "8.0") with surrounding
// spaces trimmed (" 6.04 " gives "6.0"). Empty, non-numeric and nan text give "0.0", and so does
// anything outside what a rating can be: 10 is accepted but 10.01, -5, 1e308 and inf are not.
TEST_F(WidgetsTest, RatingBadgeText) {
    const std::pair<const char*, const char*> cases[] = {
        {"7.26", "7.3"}, {"8", "8.0"}, {"no", "0.0"}, {"", "0.0"}, {" 6.04 ", "6.0"}, {"nan", "0.0"}, {"10", "10.0"},
        // Beyond what a rating can be: no rating.
        {"1e308", "0.0"}, {"-5", "0.0"}, {"10.01", "0.0"}, {"inf", "0.0"}, {"0", "0.0"},
    };
    // The streamed input names the failing case in the test output.
    for (const auto& [text, shown] : cases) EXPECT_EQ(LikedWatchdWidget::ratingLabel(text), shown) << text;
}

TEST_F(WidgetsTest, IconBtnGrowsWhenSelected) {
    int clicks = 0;
    QList<bool> hovers;
    IconBtn::Params params;
    params.label = "Parental Control";
    params.imageName = "check_on.png";
    params.onClick = [&] { ++clicks; };
    params.onHover = [&](bool on) { hovers << on; };
    IconBtn tile(params, screen());
    tile.show();
    hovers.clear();  // wherever the test's pointer happens to be
    // The tile is drawn 5 px inside its box until it is selected, then to the edge.
    EXPECT_EQ(inkBounds(grab(&tile, "icon_btn", QSize(300, 80))), QRect(5, 5, 290, 70));
    // The inset that the drawing follows; 5 px while unselected.
    EXPECT_EQ(tile.inset(), 5);
    tile.setSelected(true);
    // Selection animates the inset to 0, so the test waits up to 1000 ms rather than checking at
    // once.
    ASSERT_TRUE(qvtest::waitUntil([&] { return tile.inset() == 0; }, 1000));
    // No size is passed here, so the grab keeps the 300x80 set by the earlier grab.
    EXPECT_EQ(inkBounds(grab(&tile, "icon_btn_selected")), QRect(0, 0, 300, 80));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&tile, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&tile, &leave);
    click(&tile);
    // The enter and the leave each report once, and the click adds no hover report.
    EXPECT_EQ(hovers, QList<bool>({true, false}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, CopyTextCopiesAndToastsOnlyWithAText) {
    struct Case {
        const char* toast;
        bool shows;
    };
    // With a toast text the copy shows a toast; with an empty one it only copies.
    for (const Case& c : {Case{"Copied MAC address", true}, Case{"", false}}) {
        // Clearing first keeps text left from an earlier pass or test from satisfying the
        // clipboard check.
        QGuiApplication::clipboard()->clear();
        // Made on the heap and deleted at the end of each pass, so the two cases never share a
        // widget.
        auto* copy = new CopyTextWidget("00:1A:2B:3C:4D:5E", c.toast, 10, AppFonts::textDarkTheme().bodyLarge, screen());
        copy->show();
        EXPECT_EQ(copy->copyButton()->size(), QSize(15, 15));
        grab(copy, "copy_text", QSize(400, 48));
        click(copy->copyButton());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "00:1A:2B:3C:4D:5E");
        ToastOverlay* toasts = ui.navigator()->toasts();
        EXPECT_EQ(toasts->isShowing(), c.shows);
        if (c.shows) {
            EXPECT_EQ(toasts->currentText(), c.toast);
        }
        // Waits up to 3000 ms for any toast to go, so the next pass starts with none showing; in
        // the empty case this holds at once.
        ASSERT_TRUE(qvtest::waitUntil([&] { return !toasts->isShowing(); }, 3000));
        delete copy;
    }
}

TEST_F(WidgetsTest, NoConnectionViewCannotBeDismissedAndClosesBeforeRetrying) {
    QWidget* page = screen();
    Navigator::DialogOptions locked;
    // Alpha 221 for the barrier; with barrierDismissible false, neither Escape nor a click outside
    // the dialog should close it.
    locked.barrierColor = QColor(0, 0, 0, 221);
    locked.barrierDismissible = false;
    locked.fillsHost = true;
    QStringList log;
    PageHandle dialog;
    // The retry callback reads `dialog` by reference, which is assigned only after showDialog
    // returns; it records whether the dialog is still open when retry runs.
    dialog = ui.navigator()->showDialog(new NoConnectView([&] { log << (dialog.isOpen() ? "retry:open" : "retry:closed"); }),
                                        locked);
    auto* view = qobject_cast<NoConnectView*>(dialog.page());
    EXPECT_EQ(view->size(), ui.window()->size());
    EXPECT_EQ(view->retryButton()->size(), QSize(180, 50));
    // QRect::right() is left + width - 1, so subtracting it and 1 more from the exit button's left
    // gives the 30 px gap between the buttons.
    EXPECT_EQ(view->exitButton()->geometry().left() - view->retryButton()->geometry().right() - 1, 30);
    EXPECT_EQ(view->retryButton()->label(), "RELOAD");
    EXPECT_EQ(view->exitButton()->label(), "EXIT");
    grab(view, "no_connect_view");

    UiHarness::key(Qt::Key_Escape);
    // (3, 3) lies on the barrier at the window's corner, outside the buttons.
    ui.clickAt(QPoint(3, 3));
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(ui.navigator()->topPage(), view);

    click(view->retryButton());
    // "retry:closed" shows the view closes itself before calling retry, and the page below is back
    // on top.
    EXPECT_EQ(log, QStringList({"retry:closed"}));
    EXPECT_EQ(ui.navigator()->topPage(), page);

    // From the keyboard: it opens on RELOAD, Right goes to EXIT and Left back, Enter retries.
    dialog = ui.navigator()->showDialog(new NoConnectView([&] { log << (dialog.isOpen() ? "retry:open" : "retry:closed"); }),
                                        locked);
    view = qobject_cast<NoConnectView*>(dialog.page());
    // Focus arrives after the dialog opens, hence the wait instead of a direct check.
    ASSERT_TRUE(qvtest::waitUntil([&] { return view->retryButton()->hasFocus(); }));
    EXPECT_TRUE(view->retryButton()->isLit());
    UiHarness::key(Qt::Key_Right);
    EXPECT_TRUE(view->exitButton()->hasFocus());
    UiHarness::key(Qt::Key_Left);
    EXPECT_TRUE(view->retryButton()->hasFocus());
    UiHarness::key(Qt::Key_Return);
    // Enter follows the same order as the click: the dialog closes and then retry runs.
    EXPECT_EQ(log, QStringList({"retry:closed", "retry:closed"}));
    EXPECT_EQ(ui.navigator()->topPage(), page);
}

TEST_F(WidgetsTest, LockInputTakesFourCharactersAndSubmitsOnEnterOnly) {
    QStringList submitted;
    LockInputWidget input(true, [&](const QString& text) { submitted << text; }, screen());
    input.show();
    // The background is compared on full ARGB, alpha included.
    EXPECT_EQ(grab(&input, "lock_input", QSize(370, 50)).pixelColor(10, 25).rgba(), QColor::fromRgba(0xFF1A2332).rgba());
    input.field()->setFocus();
    // Five characters are typed but only the first four are kept.
    QTest::keyClicks(input.field(), "12345");
    EXPECT_EQ(input.text(), "1234");
    EXPECT_EQ(input.field()->echoMode(), QLineEdit::Password);
    input.field()->clearFocus();  // focus loss is no submission
    EXPECT_TRUE(submitted.isEmpty());
    // setText alone sends nothing; only Return on the focused field submits.
    input.field()->setText("12");
    input.field()->setFocus();
    QTest::keyClick(input.field(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList({"12"}));
    // Submitting also takes focus away from the field.
    EXPECT_FALSE(input.field()->hasFocus());

    input.setValid(false);
    const QImage invalid = grab(&input, "lock_input_invalid");
    // The invalid state is checked by a full red channel on the top edge at mid-width.
    EXPECT_EQ(invalid.pixelColor(invalid.width() / 2, 0).red(), 255);

    QStringList changes;
    // The callback gets the whole text after each edit, not only the new character.
    NormalInputWidget field("Playlist Name", "Name", true, 40, [&](const QString& t) { changes << t; }, screen());
    field.show();
    const QImage fieldImage = grab(&field, "normal_input", QSize(400, 80));
    EXPECT_EQ(field.box().height(), 40);
    // The box under the label: black at 38 %.
    const QColor boxColor = fieldImage.pixelColor(field.box().left() + 5, field.box().center().y());
    EXPECT_EQ(boxColor.rgb(), QColor(Qt::black).rgb());
    // 38 % of 255 is about 97, the box's expected alpha.
    EXPECT_NEAR(boxColor.alpha(), 97, 2);
    QTest::keyClicks(field.field(), "ab");
    EXPECT_EQ(changes, QStringList({"a", "ab"}));
}

TEST_F(WidgetsTest, DialogViewsRender) {
    // The frame wraps a PinCodeWidget; the grab is 400x360 while the box starts at y 10, so the
    // frame is 10 px taller than the 350 px box.
    auto* frame = new AlertDialogFrame(new PinCodeWidget({}), "PARENTAL CONTROL", 350, 400, QColor(0xFF1A2332),
                                       QMargins(15, 30, 15, 10), AppFonts::textDarkTheme().titleMedium.withSize(20), screen());
    frame->show();
    EXPECT_EQ(logical(grab(frame, "pin_dialog")), QSize(400, 360));
    EXPECT_EQ(frame->box(), QRect(0, 10, 400, 350));
    // The pin prompt holds a LockInputWidget, found by type under the frame's content.
    auto* pin = frame->content()->findChild<LockInputWidget*>();
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->height(), 50);
    // Both buttons fit inside the box beside its padding.
    auto* prompt = qobject_cast<PinCodeWidget*>(frame->content());
    EXPECT_GE(prompt->okButton()->geometry().left(), 0);
    EXPECT_LE(prompt->cancelButton()->geometry().right(), prompt->width());

    YesNoDialogView question("EXIT", "Click Yes to exit the app. Click No to cancel.", 250, {}, {}, screen());
    question.show();
    EXPECT_EQ(logical(grab(&question, "yes_no_dialog")), QSize(600, 290));
    // The same right() arithmetic as for the connection dialog gives a 100 px gap between the
    // buttons.
    EXPECT_EQ(question.noButton()->geometry().left() - question.yesButton()->geometry().right() - 1, 100);
}

TEST_F(WidgetsTest, DialogsDimThePageBeneath) {
    QWidget* page = screen();
    // A white page makes the dimming measurable: white under black at 54 % leaves 255 x 0.46,
    // about 117, in each channel.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    // Reached through the service locator, as the app would; the dialog is laid over the page.
    PageHandle question = getIt().get<UtilRepository>().showYesNoAlertDialog(page, {}, "Click Yes to exit the app. Click No to cancel.", "EXIT", 250);
    const QImage window = grab(ui.window(), "yes_no_over_page");
    // White under black at 54 %.
    EXPECT_NEAR(window.pixelColor(5, 5).red(), 117, 2);
    const QRect box = question.page()->geometry();
    // The dialog's box is centred in the window.
    EXPECT_EQ(box.center(), ui.window()->rect().center());
    question.close();
    // The progress overlay is only grabbed for a person to look at; nothing is asserted about it.
    PageHandle progress = getIt().get<UtilRepository>().showProgressing(page);
    grab(ui.window(), "progress_over_page");
    progress.close();
}

TEST_F(WidgetsTest, ClockShowsTheSettingsFormatAndTicks) {
    // The format must be stored before the clock is built, because the first text is checked right
    // away.
    getIt().get<StorageRepository>().saveCoreData("time-format", "24-hour");
    TimeCounter clock(screen());
    const QRect clockInk = inkBounds(grab(&clock, "time_counter", QSize(120, 30)));
    EXPECT_FALSE(clockInk.isEmpty());
    EXPECT_NEAR(clockInk.center().x(), 60, 3);
    // Either this second or the one before is accepted, since the clock may have formatted its
    // text just before a second boundary. The format is read again each time, so the check follows
    // the stored setting.
    const auto expectNow = [&] {
        const TimeFormat format = getIt().get<UtilRepository>().getTimeFormat();
        const QDateTime now = QDateTime::currentDateTime();
        const QStringList near = {format.format(now.addSecs(-1)), format.format(now)};
        EXPECT_TRUE(near.contains(clock.text())) << clock.text().toStdString();
    };
    expectNow();
    // 24-hour text carries no AM or PM suffix.
    EXPECT_FALSE(clock.text().endsWith("AM") || clock.text().endsWith("PM"));
    // Each tick reads the clock and the setting again.
    auto* tick = clock.findChild<QTimer*>();
    ASSERT_TRUE(tick);
    EXPECT_TRUE(tick->isActive());
    EXPECT_EQ(tick->interval(), TimeCounter::kRefreshMs);
    getIt().get<StorageRepository>().saveCoreData("time-format", "12-hour");
    // Emitting the timer's timeout signal by name runs a tick at once instead of waiting
    // kRefreshMs, and that tick must pick up the 12-hour setting.
    ASSERT_TRUE(QMetaObject::invokeMethod(tick, "timeout"));
    expectNow();
    EXPECT_TRUE(clock.text().endsWith("AM") || clock.text().endsWith("PM"));
}

TEST_F(WidgetsTest, MarqueeScrollsOnlyWhileTheTextIsWider) {
    MarqueeText text("A channel name far too long for its narrow box", screen());
    text.setFont(AppFonts::textDarkTheme().bodyLarge.font());
    text.resize(80, 20);
    text.show();
    // 80x20 is narrower than the text in this font, so it scrolls as soon as it is shown.
    EXPECT_TRUE(text.isScrolling());
    const QImage before = grab(&text, "marquee");
    qvtest::spin(120);
    // After 120 ms of event processing the offset has moved and the picture differs from the first
    // grab.
    EXPECT_GT(text.offset(), 0);
    EXPECT_NE(grab(&text, "marquee"), before);
    text.setScrollingEnabled(false);
    EXPECT_FALSE(text.isScrolling());
    // Turning scrolling off also returns the offset to 0.
    EXPECT_EQ(text.offset(), 0);
    text.setScrollingEnabled(true);
    // One pixel wider than the text stops the scrolling.
    text.resize(text.textWidth() + 1, 20);
    EXPECT_FALSE(text.isScrolling());
    text.hide();
    // A hidden marquee does not scroll even when its text is too wide.
    text.resize(10, 20);
    EXPECT_FALSE(text.isScrolling());
}

// The accent colour (0xE2DF095B) over whatever lies beneath.
bool isAccent(const QColor& c) { return c.red() > 200 && c.green() < 70 && c.blue() > 60 && c.blue() < 130; }

CatalogueCounts smallCatalogue() {
    auto movie = [](QString cat, bool liked, bool watched, double progress) {
        auto m = std::make_shared<ContentModel>();
        m->categoryId = cat;
        m->liked = liked;
        m->watched = watched;
        m->progress = progress;
        return m;
    };
    // Three movies: a liked one in category 1, a watched one in 1 at progress 0.5, and one in 2 at
    // progress 0.2. There is one watched series in 7.
    const QList<ContentModelPtr> movies{movie("1", true, false, 0), movie("1", false, true, 0.5), movie("2", false, false, 0.2)};
    const QList<ContentModelPtr> series{movie("7", false, true, 0)};
    auto channel = [](QString cat, bool archive, bool liked) {
        auto ch = std::make_shared<ChannelModel>();
        ch->categoryId = cat;
        ch->tvArchived = archive;
        ch->liked = liked;
        return ch;
    };
    // Three channels: an archived and liked one in 5, a plain one in 5, and an archived one in 6.
    const QList<ChannelModelPtr> channels{channel("5", true, true), channel("5", false, false), channel("6", true, false)};
    return CatalogueCounts::of(movies, series, channels);
}

TEST_F(WidgetsTest, CategoryCounts) {
    struct Case {
        const char* id;
        ContentsType kind;
        bool reply;
        int count;
    };
    // Traced through smallCatalogue: movie favorites 1 (the liked one), recent 1 (the watched
    // one), continue-watching 2 (progress 0.5 and 0.2), category "1" 2. With the flag set, the
    // channel counts (all 2, "5" 1) match the two tvArchived channels. Episodes have nothing, so
    // 0.
    const Case cases[] = {
        {"all", ContentsType::movie, false, 3},          {"favorites", ContentsType::movie, false, 1},
        {"recent", ContentsType::movie, false, 1},        {"continue-watching", ContentsType::movie, false, 2},
        {"1", ContentsType::movie, false, 2},             {"none-has-it", ContentsType::movie, false, 0},
        {"all", ContentsType::series, false, 1},          {"all", ContentsType::channel, false, 3},
        {"all", ContentsType::channel, true, 2},          {"5", ContentsType::channel, true, 1},
        {"favorites", ContentsType::channel, true, 1},    {"continue-watching", ContentsType::channel, false, 0},
        {"all", ContentsType::episod, false, 0},
    };
    const CatalogueCounts counts = smallCatalogue();
    for (const Case& c : cases) EXPECT_EQ(counts.count(c.id, c.kind, c.reply), c.count) << c.id << " " << int(c.kind) << " " << c.reply;
    // Fixed ids get fixed labels whatever their title; any other id keeps its own title.
    EXPECT_EQ(CategoryItem::labelOf(CategoryModel("all", "ALL")), "All");
    EXPECT_EQ(CategoryItem::labelOf(CategoryModel("recent", "x")), "Recently Viewed");
    EXPECT_EQ(CategoryItem::labelOf(CategoryModel("continue-watching", "x")), "Resume to Watch");
    EXPECT_EQ(CategoryItem::labelOf(CategoryModel("favorites", "x")), "Favorite");
    EXPECT_EQ(CategoryItem::labelOf(CategoryModel("12", "Sports HD")), "Sports HD");
}

TEST_F(WidgetsTest, CategoryRowDrawsFromTheCountsAndAsksThePinForAdultTitles) {
    // Every CategoryItem takes its counts from this function until it is reset near the end of the
    // test.
    CategoryItem::setCountSource(smallCatalogue);
    struct Case {
        const char* id;
        const char* title;
        bool asks;
    };
    // Each case lists whether a click on its row should ask for the PIN first.
    const Case cases[] = {{"5", "News", false}, {"6", "XXX Night", true}, {"all", "ALL", false}, {"9", "Adultery Drama", true}};
    QList<CategoryModelPtr> categories;
    for (const Case& c : cases) categories.append(std::make_shared<CategoryModel>(c.id, c.title));
    CategoryList list(ContentsType::channel, false, screen());
    list.setCategories(categories);
    // Exactly four rows tall, so every row is on screen and can be clicked.
    list.resize(300, 4 * CategoryItem::kRowExtent);
    list.show();
    QList<int> opened;
    QObject::connect(&list, &CategoryList::categorySelected, [&](int row) { opened.append(row); });
    for (int row = 0; row < 4; ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.title);
        opened.clear();
        list.setSelectedRow(row);
        const QImage shot = grab(&list, QString("category_item_%1").arg(c.id));
        EXPECT_EQ(logical(shot), QSize(300, 4 * CategoryItem::kRowExtent));
        const QRect bar = CategoryItem::accentBar(list.rowRect(row), true);
        EXPECT_EQ(bar.size(), QSize(5, 30));
        // The bar's logical centre is scaled by the ratio to find its device pixel in the grab.
        EXPECT_TRUE(isAccent(shot.pixelColor(bar.center() * shot.devicePixelRatio())));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.rowRect(row).center());
        if (!c.asks) {
            EXPECT_EQ(opened, QList<int>({row}));
            // Depth 1 means only the fixture's page: no PIN prompt was pushed.
            EXPECT_EQ(ui.navigator()->depth(), 1);
        } else {
            EXPECT_TRUE(opened.isEmpty());
            ASSERT_EQ(ui.navigator()->depth(), 2);
            auto* prompt = ui.navigator()->topPage()->findChild<PinCodeWidget*>();
            ASSERT_TRUE(prompt);
            // With this PIN entered, checkPin lets the selection through to the row that asked for
            // it.
            prompt->input()->field()->setText("8426");
            prompt->checkPin();
            EXPECT_EQ(opened, QList<int>({row}));
            // Runs pending deletions so the closed prompt does not linger into the next row's
            // depth check.
            UiHarness::flushDeletes();
        }
    }
    // The list is for channels without the flag, so category 5 counts its 2 channels and "all"
    // counts all 3.
    EXPECT_EQ(list.item()->countText(*categories[0]), "2");
    EXPECT_EQ(list.item()->countText(*categories[2]), "3");
    // Not selected: no accent bar, the count stands where the bar was.
    list.setSelectedRow(-1);
    const QImage idle = grab(&list, "category_item_idle");
    const QRect bar = CategoryItem::accentBar(list.rowRect(0), true);
    EXPECT_FALSE(isAccent(idle.pixelColor(bar.center() * idle.devicePixelRatio())));
    // Passing false for the selection gives no bar at all.
    EXPECT_EQ(CategoryItem::accentBar(list.rowRect(0), false), QRect());
    CategoryItem::setCountSource({});
    // With no count source, counts fall back to "0".
    EXPECT_EQ(list.item()->countText(*categories[0]), "0");
}

// The label runs as a marquee while its row is selected or hovered, and stands still otherwise.
TEST_F(WidgetsTest, CategoryLabelScrollsWhileSelectedOrHovered) {
    const QString longTitle = "A category with a name far too long for its row";
    // The same long title in all three rows makes any difference between them come from row state
    // alone.
    QList<CategoryModelPtr> categories{std::make_shared<CategoryModel>("1", longTitle), std::make_shared<CategoryModel>("2", longTitle),
                                       std::make_shared<CategoryModel>("3", longTitle)};
    CategoryList list(ContentsType::movie, false, screen());
    list.setCategories(categories);
    list.resize(260, 3 * CategoryItem::kRowExtent);
    list.show();
    list.setSelectedRow(0);
    QTest::mouseMove(list.viewport(), list.rowRect(2).center());
    ASSERT_EQ(list.hoveredRow(), 2);
    const auto labelOf = [&](const QImage& shot, int row) {
        // Only the label strip of each row is compared, inset 20 px from the left and 60 px from
        // the right, and scaled to device pixels before copying.
        const QRect r = CategoryItem::rowBox(list.rowRect(row)).adjusted(20, 0, -60, 0);
        return shot.copy(QRect(r.topLeft() * shot.devicePixelRatio(), r.size() * shot.devicePixelRatio()));
    };
    const QImage before = list.viewport()->grab().toImage();
    // 300 ms is long enough for a scrolling label to move visibly.
    qvtest::spin(300);
    const QImage after = list.viewport()->grab().toImage();
    EXPECT_NE(labelOf(before, 0), labelOf(after, 0));  // selected
    EXPECT_EQ(labelOf(before, 1), labelOf(after, 1));  // neither
    EXPECT_NE(labelOf(before, 2), labelOf(after, 2));  // hovered
}

TEST_F(WidgetsTest, SearchFieldSendsEveryEditAndShowsTheClearIconWithText) {
    QStringList stateSearches;
    // The hook logs the item flag and text ("1:" is true with empty text), and the state gives
    // "news" for item searches and nothing otherwise.
    SearchView::setContentSearch({[&](bool item, const QString& t) { stateSearches << QString("%1:%2").arg(item).arg(t); },
                                  [](bool item) { return item ? QStringLiteral("news") : QString(); }});
    SearchView::Params itemParams;
    itemParams.isItemSearch = true;
    SearchView fromState(itemParams, screen());
    fromState.show();
    // The rounded box starts 3 px down; nothing is drawn above it.
    const QRect searchInk = inkBounds(grab(&fromState, "search_view", QSize(300, 43)));
    EXPECT_EQ(searchInk.top(), 3);
    EXPECT_EQ(searchInk.bottom(), 42);
    EXPECT_EQ(fromState.field()->text(), "news");  // starts with the state's text
    EXPECT_TRUE(fromState.clearIcon()->isVisible());
    // Starting from the state's text does not itself send a search.
    EXPECT_TRUE(stateSearches.isEmpty());
    click(fromState.clearIcon());
    // Clearing sends the empty text to the state's hook and hides the clear icon.
    EXPECT_EQ(stateSearches, QStringList({"1:"}));
    EXPECT_FALSE(fromState.clearIcon()->isVisible());

    QStringList own;
    SearchView::Params ownParams;
    ownParams.isItemSearch = false;
    ownParams.searchIconFirst = false;
    ownParams.initialText = QString();
    // With its own callback the view reports every edit to its owner instead of to the state.
    ownParams.onSearch = [&](const QString& t) { own << t; };
    SearchView searchScreen(ownParams, screen());
    searchScreen.show();
    EXPECT_EQ(searchScreen.field()->placeholderText(), "Search");
    EXPECT_LT(searchScreen.clearIcon()->x(), searchScreen.field()->x());  // clear icon first
    grab(&searchScreen, "search_view_icon_last", QSize(400, 43));
    searchScreen.field()->setFocus();
    QTest::keyClick(searchScreen.field(), Qt::Key_X);
    EXPECT_TRUE(searchScreen.clearIcon()->isVisible());
    QTest::keyClick(searchScreen.field(), Qt::Key_Backspace);
    // Typing and then deleting gives one call per edit: "x" and then empty text.
    EXPECT_EQ(own, QStringList({"x", ""}));
    EXPECT_FALSE(searchScreen.clearIcon()->isVisible());
    EXPECT_EQ(stateSearches.size(), 1);  // the owner's callback took them, not the state
    QTest::keyClick(searchScreen.field(), Qt::Key_Return);
    // Return only drops focus; it sends no further search.
    EXPECT_FALSE(searchScreen.field()->hasFocus());
    // Removes the hook so later tests do not log into this test's list.
    SearchView::setContentSearch({});
}

// A 4x3 solid-colour PNG built in memory, used as the served picture.
QByteArray pngBytes(QColor color) {
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(WidgetsTest, NetworkPicturesShowPlaceholdersAndComeFromTheDiskCacheSecondTime) {
    QTemporaryDir cache;
    // A fresh disk cache and an empty memory cache mean the first load must come from the server.
    ImageLoader::instance().setCacheDirectory(cache.path());
    ImageLoader::instance().clearMemory();
    LoopbackServer server;
    LoopbackServer::Reply poster;
    poster.body = pngBytes(Qt::red);
    poster.contentType = "image/png";
    // The 150 ms delay keeps the image in its loading state long enough to check it right after
    // setUrl.
    poster.delayMs = 150;
    server.route("GET", "/poster.png", poster);
    LoopbackServer::Reply missing;
    missing.status = 404;
    server.route("GET", "/missing.png", missing);

    NetworkImage image(screen());
    image.resize(40, 30);
    image.setPlaceholder(new DefaultImageWidget);
    image.setErrorWidget(new DefaultImageWidget(Qt::black, true, "err_image.png"));
    image.show();
    image.setUrl(server.url("/poster.png").toString());
    // Loading starts at once, before any reply arrives.
    EXPECT_EQ(image.state(), NetworkImage::State::loading);
    ASSERT_TRUE(qvtest::waitUntil([&] { return image.state() == NetworkImage::State::loaded; }));
    EXPECT_EQ(grab(&image, "network_image").pixelColor(20, 15).rgb(), QColor(Qt::red).rgb());
    // The server saw exactly one request.
    EXPECT_EQ(server.hits("/poster.png").size(), 1);

    // Memory forgotten: the stored copy answers without asking the server.
    ImageLoader::instance().clearMemory();
    NetworkImage again(screen());
    again.setUrl(server.url("/poster.png").toString());
    ASSERT_TRUE(qvtest::waitUntil([&] { return again.state() == NetworkImage::State::loaded; }));
    // Still one hit: the second widget was served from the disk cache.
    EXPECT_EQ(server.hits("/poster.png").size(), 1);

    // A 404, a file URL and an empty URL must each end in the failed state, starting from an image
    // that had already loaded.
    for (const QString& bad : {server.url("/missing.png").toString(), QStringLiteral("file:///etc/passwd"), QString()}) {
        image.setUrl(bad);
        ASSERT_TRUE(qvtest::waitUntil([&] { return image.state() == NetworkImage::State::failed; })) << bad.toStdString();
    }
    grab(&image, "network_image_error");
}

}  // namespace
