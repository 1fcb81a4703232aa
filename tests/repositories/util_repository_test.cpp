/*
 * Exercises UtilRepository's static helpers for duration text, colour parsing, name, list, URL and
 * file checks, layout size, shadows and Base64, then its instance helpers that read
 * StorageRepository settings and drive the Navigator: programme times, the lock code, toasts,
 * yes/no and progress overlays, and the PIN prompt. The instance helpers are reached through the
 * service locator only after the test, or each case of a looped test, has built its own UiHarness.
 * Dialog outcomes are read through the returned PageHandle and the navigator's depth or top page,
 * with the widgets driven by mouse and keyboard as a user would.
 */
#include "repositories/util_repository.h"

#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/toast_overlay.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_env.h"
#include "shared/widgets/lock_input_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/styled_label.h"
#include "shared/widgets/yes_no_dialog_view.h"
#include "support/scoped_time_zone.h"
#include "support/test_support.h"
#include "support/ui_harness.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>

using qvtest::UiHarness;

namespace {

// Both accessors resolve the instances registered with the service locator; every call to them
// below comes after a UiHarness has been built in the same test.
UtilRepository& util() { return getIt().get<UtilRepository>(); }
StorageRepository& storage() { return getIt().get<StorageRepository>(); }

// Pressing at the centre of the widget's own rect lands on the widget wherever it sits in the
// window.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

TEST(UtilRepositoryTest, DurationTexts) {
    // Below 3600 seconds the text is "MM : SS", and from 3600 on it is "HH : MM : SS" with hours
    // not capped at two digits. For example, 3661 is 1 hour with 61 seconds left, which is 1
    // minute and 1 second, giving "01 : 01 : 01"; 360000 gives 100 hours.
    const std::pair<qint64, const char*> cases[] = {
        {0, "00 : 00"},        {59, "00 : 59"},         {60, "01 : 00"},        {3599, "59 : 59"},
        {3600, "01 : 00 : 00"}, {3661, "01 : 01 : 01"}, {360000, "100 : 00 : 00"},
        // Hours truncate toward zero and the remainders never go negative.
        {-1, "59 : 59"},       {-3601, "59 : 59"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(UtilRepository::getTimeStrFromSeconds(seconds), text) << seconds;
}

TEST(UtilRepositoryTest, ColoursFromText) {
    // One leading '#' or two is dropped, six hex digits read as opaque RGB and eight as AARRGGBB.
    // Empty, non-hex, "0x"-prefixed or space-led text yields the fallback 0xFF1A2332. Short text
    // is read as a plain number, not shorthand: "fff" gives 0x00000FFF with zero alpha. Nine
    // digits keep only the low 32 bits, so "1FF000000" gives 0xFF000000.
    const std::pair<const char*, QRgb> cases[] = {
        {"#FF0000", 0xFFFF0000}, {"80FF0000", 0x80FF0000}, {"", 0xFF1A2332},     {"zz", 0xFF1A2332},
        {"##00ff00", 0xFF00FF00}, {"fff", 0x00000FFF},      {"0xFF0000", 0xFF1A2332}, {" FF0000", 0xFF1A2332},
        {"#", 0xFF1A2332},        {"1FF000000", 0xFF000000},
    };
    for (const auto& [text, rgba] : cases) {
        EXPECT_EQ(UtilRepository::stringToColor(text).rgba(), rgba) << text;
    }
}

TEST(UtilRepositoryTest, NameAndListChecks) {
    // Matching is case-insensitive and finds the words inside longer text, so "Adultery" and "PoRn
    // hub" count. A space splitting the word, as in "Ad ult" or "X X X", defeats it, and empty
    // text is not adult.
    for (const char* adult : {"XXX Movies", "Adult", "Adultery", "PoRn hub", "18+ xxx"}) EXPECT_TRUE(UtilRepository::isAdult(adult)) << adult;
    for (const char* kids : {"Kids", "", "Ad ult", "X X X"}) EXPECT_FALSE(UtilRepository::isAdult(kids)) << kids;

    struct Lists {
        QStringList a, b;
        bool equal;
    };
    // The lists compare as sets of distinct strings: duplicates and order are ignored, so {a,a,b}
    // equals {b,a}. Case matters, and a list holding one empty string differs from an empty list.
    const Lists lists[] = {
        {{"a", "a", "b"}, {"b", "a"}, true}, {{}, {}, true},           {{"a"}, {"a", "b"}, false},
        {{"1", "2", "3"}, {"3", "1", "2"}, true}, {{""}, {}, false},  {{"A"}, {"a"}, false},
    };
    for (const Lists& l : lists) EXPECT_EQ(UtilRepository::isEqualLists(l.a, l.b), l.equal) << l.a.join(',').toStdString();

    const std::pair<const char*, bool> urls[] = {
        {"http://server_domain:8080", true}, {"https://host/get.php?username=a&password=b&type=m3u_plus", true},
        {"ftp://files.example", true},       {"server.example/list.m3u", false},
        {"http://", false},                  {"mailto:me@example.com", false},
        {"", false},                         {"http://exa mple.com", false},
        {"file:///home/me/list.m3u", false},
    };
    for (const auto& [url, valid] : urls) EXPECT_EQ(UtilRepository::isValidURL(url), valid) << url;

    // Only a final file name ending in ".svg", in any case, with something before the dot counts.
    // A folder named "dir.svg" does not count, and Windows backslash paths are accepted.
    const std::pair<const char*, bool> files[] = {
        {"assets/images/menu.svg", true}, {"ICON.SVG", true},   {"logo.png", false}, {"svg", false},
        {".svg", false},                  {"a.svg.png", false}, {"dir.svg/a", false}, {"C:\\img\\x.Svg", true},
    };
    for (const auto& [path, svg] : files) EXPECT_EQ(UtilRepository::isSvgFile(path), svg) << path;
}

TEST(UtilRepositoryTest, LargeLayoutNeedsBothSides) {
    // Large needs the window wider than 1400 and taller than 1000 at once: 1401x1001 qualifies,
    // while 1400x1001 and 1401x1000 do not.
    const std::pair<QSize, bool> cases[] = {
        {QSize(1400, 1001), false}, {QSize(1401, 1001), true}, {QSize(1401, 1000), false}, {QSize(1920, 1080), true},
    };
    for (const auto& [size, large] : cases) {
        UiHarness ui(size);
        auto* screen = ui.navigator()->push(new QWidget).page();
        // The checked widget is a grandchild of the window, so the answer must come from its
        // top-level window rather than the widget's own size.
        auto* deep = new QWidget(screen);
        EXPECT_EQ(UtilRepository::isFullScreen(deep), large) << size.width() << "x" << size.height();
    }
    EXPECT_FALSE(UtilRepository::isFullScreen(static_cast<const QWidget*>(nullptr)));
}

TEST(UtilRepositoryTest, BoxShadowsAndBase64) {
    // The distance 4 fixes both shadows: a dark one at alpha 97 offset by (+4,+4), then the given
    // colour offset by (-4,-4), with both trailing fields also 4.
    const auto shadows = UtilRepository::setBoxShadow(Qt::red, 4);
    EXPECT_EQ(shadows[0], (UtilRepository::BoxShadow{QColor(0, 0, 0, 97), QPointF(4, 4), 4, 4}));
    EXPECT_EQ(shadows[1], (UtilRepository::BoxShadow{QColor(Qt::red), QPointF(-4, -4), 4, 4}));

    // Empty input decodes to an empty string rather than nullopt. Missing padding and the URL-safe
    // alphabet are accepted. Characters outside the alphabet, trailing non-Base64 text, or bytes
    // that are not valid UTF-8 give nullopt.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"SGVsbG8=", QStringLiteral("Hello")},
        {"", QString()},
        {"w7xiZXI=", QStringLiteral("über")},   // UTF-8
        {"8J+TuiBOZXdz", QStringLiteral("📺 News")},
        {"SGVsbG8", QStringLiteral("Hello")},   // padding left off
        {"Pz8-", QStringLiteral("?\?>")},       // URL-safe alphabet
        {"not base64!", std::nullopt},
        {"/w==", std::nullopt},                 // 0xFF is not UTF-8
        {"SGVsbG8=é", std::nullopt},
    };
    for (const auto& [text, decoded] : cases) EXPECT_EQ(UtilRepository::decodeBase64(text), decoded) << text;
}

// Pins the process time zone for each test so the expected wall-clock times do not depend on the
// host. The default locale is restored to C afterwards because the tests change it.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { zone_.emplace("Asia/Kolkata"); }  // +05:30 all year
    void TearDown() override {
        zone_.reset();
        QLocale::setDefault(QLocale::c());
    }
    std::optional<qvtest::ScopedTimeZone> zone_;
};

TEST_F(ClockTest, ClockAndProgrammeTimesFollowTheSettingInUsEnglish) {
    struct Case {
        const char* setting;
        const char* clock;
        const char* withDate;
    };
    // 1710000000 = 2024-03-09 16:00 UTC = 21:30 in Kolkata; 1700000000 = 2023-11-15 03:43 there.
    const Case cases[] = {
        {"24-hour", "21:30|03:43", "Mar 09 . 21:30|Nov 15 . 03:43"},
        {"12-hour", "09:30 PM|03:43 AM", "Mar 09 . 09:30 PM|Nov 15 . 03:43 AM"},
        {"", "09:30 PM|03:43 AM", "Mar 09 . 09:30 PM|Nov 15 . 03:43 AM"},
        {"junk", "09:30 PM|03:43 AM", "Mar 09 . 09:30 PM|Nov 15 . 03:43 AM"},
    };
    // The same expected strings hold under US English and German, so the time text follows the
    // stored time-format setting, never the UI locale. An empty or unknown setting falls back to
    // the 12-hour form.
    for (const QLocale& ui : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(ui);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.setting) + " / " + ui.name().toStdString());
            UiHarness harness;
            // The setting is saved after the new harness exists, so each case sees only its own
            // value.
            storage().saveCoreData("time-format", c.setting);
            const QStringList clock = QString(c.clock).split('|');
            const QStringList withDate = QString(c.withDate).split('|');
            EXPECT_EQ(util().getProgramTime("1710000000"), clock[0]);
            // Whitespace around the seconds is tolerated.
            EXPECT_EQ(util().getProgramTime(" 1700000000 "), clock[1]);
            // With true, the format prefixes the time with the month abbreviation and day, joined
            // by " . ".
            EXPECT_EQ(util().getTimeFormat(true).format(QDateTime::fromSecsSinceEpoch(1710000000)), withDate[0]);
            EXPECT_EQ(util().getTimeFormat(true).format(QDateTime::fromSecsSinceEpoch(1700000000)), withDate[1]);
        }
    }
    UiHarness harness;
    // Anything but a whole decimal number gives nullopt: empty text, letters, a fraction or
    // trailing characters.
    for (const char* bad : {"", "abc", "17100000.5", "1710000000x"}) EXPECT_EQ(util().getProgramTime(bad), std::nullopt) << bad;
}

TEST(UtilRepositoryTest, LockCodeIsTheStoredPinElseTheBuildDefault) {
    UiHarness ui;
    // A stored PIN is returned exactly as saved, even with a letter in it; an empty stored value
    // counts as none.
    EXPECT_EQ(util().getLockCode(), "8426");
    storage().saveCoreData("lock-code", "1a");
    EXPECT_EQ(util().getLockCode(), "1a");
    storage().saveCoreData("lock-code", "");
    EXPECT_EQ(util().getLockCode(), "8426");

    // The default PIN setting decides while no PIN is stored; without it (absent or empty) the
    // shipped default holds, never an empty PIN that any empty entry would match.
    const struct {
        std::optional<QString> setting;
        QString pin;
    } defaults[] = {{QStringLiteral("1357"), "1357"}, {std::nullopt, "8426"}, {QString(), "8426"}};
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.setting ? d.setting->toStdString() : std::string("(absent)"));
        QHash<QString, QString> values;
        if (d.setting) values.insert(QStringLiteral("QV_DEFAULT_PIN"), *d.setting);
        appEnv().setValues(values);
        EXPECT_EQ(util().getLockCode(), d.pin);
    }
    // Once a PIN is stored again, it is returned whatever default-PIN setting is in place.
    storage().saveCoreData("lock-code", "2468");
    EXPECT_EQ(util().getLockCode(), "2468");
}

TEST(UtilRepositoryTest, ToastMarginsAndQueue) {
    // In a 1300x800 window, the toast is centred horizontally. A width of 500 gives left 400 and
    // right margin 400; the default width of 300 gives left 500. Without a bottom argument, its
    // bottom edge is at 400 + 30 = 430. With 20, it is at 800 - 20 = 780.
    UiHarness ui(QSize(1300, 800));
    auto* screen = ui.navigator()->push(new QWidget).page();
    ToastOverlay* toasts = ui.navigator()->toasts();

    util().showToast(screen, "Copied MAC address", 500);
    EXPECT_EQ(toasts->currentText(), "Copied MAC address");
    QRect box = toasts->toastRect();
    EXPECT_EQ(box.left(), 400);
    EXPECT_EQ(ui.window()->width() - box.right() - 1, 400);
    EXPECT_EQ(box.bottom() + 1, 800 / 2 + 30);  // default: 30 px below the middle

    // Toasts shown while one is up are queued, not shown over it: two wait, and the first keeps
    // showing.
    util().showToast(screen, "Invalid URL");
    util().showToast(screen, "Added to favorite", 300, 20);
    EXPECT_EQ(toasts->currentText(), "Copied MAC address");
    EXPECT_EQ(toasts->waiting(), 2);

    // Each queued toast replaces the previous one in order, and the queue drains until nothing is
    // showing.
    ASSERT_TRUE(qvtest::waitUntil([&] { return toasts->currentText() == "Invalid URL"; }, 3000));
    box = toasts->toastRect();
    EXPECT_EQ(box.left(), 500);
    EXPECT_EQ(box.width(), 300);
    ASSERT_TRUE(qvtest::waitUntil([&] { return toasts->currentText() == "Added to favorite"; }, 3000));
    EXPECT_EQ(toasts->toastRect().bottom() + 1, 800 - 20);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !toasts->isShowing(); }, 3000));
}

// Yes closes the dialog before running its callback ("yes:closed"). No runs the cancel callback
// while the dialog is still open ("cancel:open"). A press outside or Escape closes it with neither
// callback. Each way leaves only the screen on the navigator.
TEST(UtilRepositoryTest, YesNoQuestionOrder) {
    enum Answer { yes, no, outside, escape };
    struct Case {
        Answer answer;
        QStringList expected;
    };
    const Case cases[] = {
        {yes, {"yes:closed"}},
        {no, {"cancel:open"}},
        {outside, {}},
        {escape, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        UiHarness ui;
        auto* screen = ui.navigator()->push(new QWidget).page();
        QStringList log;
        // The handle is declared first so both lambdas capture it by reference and see the value
        // assigned by the call.
        PageHandle handle;
        handle = util().showYesNoAlertDialog(
            screen, [&] { log << (handle.isOpen() ? "yes:open" : "yes:closed"); }, "Click Yes to exit the app.", "EXIT", 250,
            [&] { log << (handle.isOpen() ? "cancel:open" : "cancel:closed"); });
        auto* view = qobject_cast<YesNoDialogView*>(handle.page());
        ASSERT_TRUE(view);
        EXPECT_EQ(view->size(), QSize(600, 290));
        switch (c.answer) {
        case yes: click(view->yesButton()); break;
        case no: click(view->noButton()); break;
        case outside: ui.clickAt(QPoint(3, 3)); break;
        case escape: UiHarness::key(Qt::Key_Escape); break;
        }
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(handle.isOpen());
        EXPECT_EQ(ui.navigator()->depth(), 1);
    }
}

// The 80x80 overlay is dismissed by a press outside it. A later close() on the already closed
// handle must not pop the page beneath, so depth stays 1 with the screen on top.
TEST(UtilRepositoryTest, ProgressOverlayDismissedByTheUserLeavesThePageBeneath) {
    UiHarness ui;
    auto* screen = ui.navigator()->push(new QWidget).page();
    PageHandle progress = util().showProgressing(screen);
    ASSERT_TRUE(progress.isOpen());
    EXPECT_EQ(progress.page()->size(), QSize(80, 80));
    ui.clickAt(QPoint(10, 10));
    EXPECT_FALSE(progress.isOpen());
    progress.close();  // the work finished later
    EXPECT_EQ(ui.navigator()->depth(), 1);
    EXPECT_EQ(ui.navigator()->topPage(), screen);

    PageHandle again = util().showProgressing(screen);
    again.close();
    EXPECT_EQ(ui.navigator()->topPage(), screen);
}

// The PIN prompt of the parental lock, driven as a user would.
TEST(UtilRepositoryTest, PinPromptRunsTheActionOnlyAfterTheRightPin) {
    enum How { enter, ok, cancel, outside, escape, typeThenCancel };
    struct Case {
        const char* name;
        const char* stored;
        const char* typed;
        How how;
        bool runs;
        bool wrong;  // still open with the error line
    };
    // An empty stored PIN means the default 8426 applies. A wrong PIN, including a short or empty
    // one, keeps the prompt open with the field cleared and the error line shown. Cancel, a press
    // outside and Escape close it without running the action.
    const Case cases[] = {
        {"default pin with Enter", "", "8426", enter, true, false},
        {"default pin with OK", "", "8426", ok, true, false},
        {"stored pin replaces the default", "12ab", "8426", ok, false, true},
        {"stored pin", "12ab", "12ab", enter, true, false},
        {"case matters", "12ab", "12AB", enter, false, true},
        {"short wrong pin", "", "84", enter, false, true},
        {"empty field", "", "", ok, false, true},
        {"cancel", "", "8426", cancel, false, false},
        {"press outside", "", "8426", outside, false, false},
        {"escape", "", "8426", escape, false, false},
        // Focus leaving the field (the press on CANCEL) is not a submission.
        {"focus loss is no check", "", "8426", typeThenCancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiHarness ui;
        storage().saveCoreData("lock-code", c.stored);
        auto* screen = ui.navigator()->push(new QWidget).page();
        int runs = 0;
        PageHandle dialog = util().showLockAlert(screen, [&] {
            // The action must run only once the prompt's route is gone and the screen is the top
            // route again.
            EXPECT_FALSE(PageRoute::of(screen) != ui.navigator()->topRoute()) << "action ran before the prompt closed";
            ++runs;
        });
        auto* prompt = dialog.page()->findChild<PinCodeWidget*>();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(dialog.page()->size(), QSize(400, 360));
        QLineEdit* field = prompt->input()->field();
        // Focus reaches the field some time after the prompt appears, so typing waits for it.
        ASSERT_TRUE(qvtest::waitUntil([&] { return field->hasFocus(); }));
        QTest::keyClicks(field, c.typed);
        switch (c.how) {
        case enter: QTest::keyClick(field, Qt::Key_Return); break;
        case ok: click(prompt->okButton()); break;
        case cancel:
        case typeThenCancel: click(prompt->cancelButton()); break;
        case outside: ui.clickAt(QPoint(5, 5)); break;
        case escape: QTest::keyClick(field, Qt::Key_Escape); break;
        }
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        EXPECT_EQ(dialog.isOpen(), c.wrong);
        if (c.wrong) {
            EXPECT_TRUE(prompt->isWrong());
            EXPECT_EQ(field->text(), "");
            EXPECT_EQ(prompt->errorLine()->text(), "Please Introduce Correct PIN");
        }
        // Spinning the event loop for 20 ms catches an action that would run a second time from a
        // deferred event.
        qvtest::spin(20);
        EXPECT_EQ(runs, c.runs ? 1 : 0) << "ran again later";
    }
}

// The prompt from the keyboard alone, keys going wherever the focus is: a wrong PIN entered
// with Enter leaves the emptied field with the focus, so the right one can be typed at once;
// Tab leads to OK and CANCEL, and a wrong PIN through OK gives the field its focus back too.
TEST(UtilRepositoryTest, PinPromptTakesTheRightPinTypedAfterAWrongOne) {
    UiHarness ui;
    auto* screen = ui.navigator()->push(new QWidget).page();
    int runs = 0;
    PageHandle dialog = util().showLockAlert(screen, [&] { ++runs; });
    auto* prompt = dialog.page()->findChild<PinCodeWidget*>();
    ASSERT_TRUE(prompt);
    QLineEdit* field = prompt->input()->field();
    ASSERT_TRUE(qvtest::waitUntil([&] { return field->hasFocus(); }));
    // Maps each digit character to Qt::Key_0 plus its value and sends it to whatever has focus;
    // only digit strings work.
    const auto type = [](const char* text) {
        for (const char* c = text; *c; ++c) UiHarness::key(Qt::Key_0 + (*c - '0'));
    };
    type("1234");
    UiHarness::key(Qt::Key_Return);
    EXPECT_TRUE(prompt->isWrong());
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->hasFocus());
    // Backspace and new digits reach the field.
    type("99");
    // "99" then one Backspace leaves "9"; the second Backspace empties the field before "55" is
    // typed.
    UiHarness::key(Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "9");
    UiHarness::key(Qt::Key_Backspace);

    // A wrong one through OK, reached with Tab.
    type("55");
    // Tab moves from the field to OK, which lights up, and Return on it submits the field's text.
    UiHarness::key(Qt::Key_Tab);
    ASSERT_TRUE(prompt->okButton()->hasFocus());
    EXPECT_TRUE(prompt->okButton()->isLit());
    UiHarness::key(Qt::Key_Return);
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->hasFocus());

    type("8426");
    EXPECT_EQ(runs, 0);
    UiHarness::key(Qt::Key_Return);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(dialog.isOpen());

    // CANCEL by the keys: Tab, Right, Space; the action never runs.
    dialog = util().showLockAlert(screen, [&] { ++runs; });
    prompt = dialog.page()->findChild<PinCodeWidget*>();
    ASSERT_TRUE(qvtest::waitUntil([&] { return prompt->input()->field()->hasFocus(); }));
    type("8426");
    // Tab reaches OK, Right moves on to CANCEL, and Space activates it.
    UiHarness::key(Qt::Key_Tab);
    UiHarness::key(Qt::Key_Right);
    ASSERT_TRUE(prompt->cancelButton()->hasFocus());
    UiHarness::key(Qt::Key_Space);
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(runs, 1);
}

TEST(UtilRepositoryTest, PinPromptRefusesAFifthCharacterAndKeepsItsPin) {
    UiHarness ui;
    auto* screen = ui.navigator()->push(new QWidget).page();
    int runs = 0;
    PageHandle dialog = util().showLockAlert(screen, [&] { ++runs; });
    auto* prompt = dialog.page()->findChild<PinCodeWidget*>();
    QLineEdit* field = prompt->input()->field();
    field->setFocus();
    // The field takes at most four characters, so the fifth digit is refused and "8426" stays.
    QTest::keyClicks(field, "84261");
    EXPECT_EQ(field->text(), "8426");

    // A PIN change while the prompt is open does not apply to it.
    storage().saveCoreData("lock-code", "1111");
    click(prompt->okButton());
    EXPECT_EQ(runs, 1);

    // A wrong PIN leaves the prompt open as long as the user keeps trying.
    dialog = util().showLockAlert(screen, [&] { ++runs; });
    prompt = dialog.page()->findChild<PinCodeWidget*>();
    for (const char* attempt : {"1", "22", "8426"}) {
        // Sets the text and calls checkPin directly, submitting without any key or click.
        prompt->input()->field()->setText(attempt);
        prompt->checkPin();
        EXPECT_TRUE(dialog.isOpen());
    }
    prompt->input()->field()->setText("1111");
    prompt->checkPin();
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(runs, 2);
}

}  // namespace
