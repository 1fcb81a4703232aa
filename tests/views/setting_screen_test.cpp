// The settings screen and its pages inside the home screen: the entries' keys, what each page
// stores after OK and after CANCEL, the PIN change at the stand-in's maker's API, the hidden
// categories of a loaded playlist, the language change and the list dialogs' keys.
#include "blocs/content/content_bloc.h"
#include "blocs/localization/localization_bloc.h"
#include "maker_views_harness.h"
#include "platform/media/fake_media_player.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "platform/ui/toast_overlay.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/alert_dialog_frame.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/category_item.h"
#include "shared/widgets/check_item.h"
#include "shared/widgets/color_picker.h"
#include "shared/widgets/color_picker_dialog.h"
#include "shared/widgets/color_swatch.h"
#include "shared/widgets/focus_list.h"
#include "shared/widgets/header_view.h"
#include "shared/widgets/icon_btn.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/lock_input_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/styled_label.h"
#include "support/test_support.h"
#include "views/channels/channels_screen.h"
#include "views/channels/widgets/channel_player.h"
#include "views/home_content_screens.h"
#include "views/home_screen.h"
#include "views/widgets/player_control_bar.h"
#include "views/setting/setting_screen.h"
#include "views/setting/widgets/lock_category_list_widget.h"
#include "views/setting/widgets/setting_language_widget.h"
#include "views/setting/widgets/setting_list_page.h"
#include "views/setting/widgets/setting_lock_widget.h"
#include "views/setting/widgets/setting_subtitle_widget.h"
#include "views/widgets/home_menu_btn.h"
#include "views/widgets/home_menu_view.h"

#include <QApplication>
#include "shared/widgets/record_list_view.h"
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using qvtest::MakerServices;
using qvtest::MakerViewsHarness;
using qvtest::ViewsHarness;
using E = SettingScreen::Entry;

namespace {

StorageRepository& storage() { return getIt().get<StorageRepository>(); }

class SettingScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { services = new MakerServices; }
    static void TearDownTestSuite() {
        delete services;
        services = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(services->started());
        services->reset();
        h = std::make_unique<MakerViewsHarness>(*services);
    }
    void TearDown() override { h.reset(); }

    void open() {
        h->choose(HomeMenuView::settings);
        screen = h->settingScreen();
        ASSERT_NE(screen, nullptr);
        // After the first frame entry 0 is selected and focused.
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->entry(0)->hasFocus(); }));
    }

    QWidget* top() const { return h->ui().top(); }
    template <typename T>
    T* page() const {
        if (auto* frame = qobject_cast<AlertDialogFrame*>(top())) return qobject_cast<T*>(frame->content());
        return nullptr;
    }
    QString dialogTitle() const {
        auto* frame = qobject_cast<AlertDialogFrame*>(top());
        return frame ? frame->titleLabel()->text() : QString();
    }
    // Opens an entry's page and waits until the page holds the focus.
    QWidget* openEntry(int entry) {
        screen->onClick(entry);
        auto* frame = qobject_cast<AlertDialogFrame*>(top());
        if (!frame) return nullptr;
        QWidget* content = frame->content();
        // Pages with keys take the focus; the subtitle page is for the pointer only.
        if (content->focusPolicy() != Qt::NoFocus)
            qvtest::waitUntil([&] { return content->hasFocus() || content->isAncestorOf(QApplication::focusWidget()); });
        return content;
    }
    // Keys as a user presses them, a little apart (a selection takes the focus 50 ms later).
    static void press(const QList<int>& keys) {
        for (int key : keys) {
            ViewsHarness::key(key);
            qvtest::spin(70);
        }
    }
    void closeWith(QWidget* page, bool ok) {
        QList<NormalBtn*> buttons = page->findChildren<NormalBtn*>();
        NormalBtn* target = nullptr;
        for (NormalBtn* b : buttons)
            if (b->label() == (ok ? QStringLiteral("OK") : QStringLiteral("CANCEL"))) target = b;
        ASSERT_NE(target, nullptr);
        ViewsHarness::click(target);
        ViewsHarness::flushDeletes();
    }

    static inline MakerServices* services = nullptr;
    std::unique_ptr<MakerViewsHarness> h;
    SettingScreen* screen = nullptr;
};

TEST_F(SettingScreenTest, EntriesAnswerArrowsTabAndEnter) {
    open();
    EXPECT_EQ(screen->selectedEntry(), 0);
    // Right after opening Down selects entry 1, and so does Tab.
    press({Qt::Key_Down});
    EXPECT_EQ(screen->selectedEntry(), 1);
    EXPECT_TRUE(screen->entry(1)->isSelected());
    EXPECT_FALSE(screen->entry(0)->isSelected());
    press({Qt::Key_Up, Qt::Key_Tab});
    EXPECT_EQ(screen->selectedEntry(), 1);
    // The columns side by side: 1 -> 7 -> 2 -> 8, back 8 -> 2.
    press({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
    EXPECT_EQ(screen->selectedEntry(), 8);
    press({Qt::Key_Left});
    EXPECT_EQ(screen->selectedEntry(), 2);
    // Left on 1 keeps 1; Right from 6 reaches 7, from 7 goes on to 2.
    screen->changeFocus(1);
    qvtest::spin(70);
    press({Qt::Key_Left});
    EXPECT_EQ(screen->selectedEntry(), 1);
    screen->changeFocus(6);
    qvtest::spin(70);
    press({Qt::Key_Right});
    EXPECT_EQ(screen->selectedEntry(), 7);
    press({Qt::Key_Right});
    EXPECT_EQ(screen->selectedEntry(), 2);
    // Down on 11 keeps 11 focused; Tab there does nothing.
    screen->changeFocus(11);
    qvtest::spin(70);
    press({Qt::Key_Down, Qt::Key_Tab});
    EXPECT_EQ(screen->selectedEntry(), 11);
    EXPECT_TRUE(screen->entry(11)->hasFocus());
    // Held keys repeat: only the press counts.
    screen->changeFocus(3);
    qvtest::spin(70);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(QApplication::focusWidget(), &repeat);
    EXPECT_EQ(screen->selectedEntry(), 3);

    // The pointer leaving an entry: none is selected and it gave up the focus; the next key
    // brings the selection back to entry 0.
    QEvent leave(QEvent::HoverLeave);
    QApplication::sendEvent(screen->entry(3), &leave);
    EXPECT_EQ(screen->selectedEntry(), -1);
    EXPECT_FALSE(screen->entry(3)->isSelected());
    EXPECT_FALSE(screen->entry(3)->hasFocus());
    press({Qt::Key_Right});
    EXPECT_EQ(screen->selectedEntry(), 0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->entry(0)->hasFocus(); }));
    // Enter opens the focused entry: the parental control.
    press({Qt::Key_Return});
    ASSERT_NE(page<SettingLockWidget>(), nullptr);
    EXPECT_EQ(dialogTitle(), QStringLiteral("Parental Control"));
    // Keys in the dialog stay there; Escape closes it without asking to exit.
    press({Qt::Key_Escape});
    EXPECT_EQ(top(), h->home());
    EXPECT_FALSE(h->home()->isExitAsked());
}

// The pointer selects an entry (its focus follows 50 ms later) and its click opens the page
// at once: the page keeps the keys.
TEST_F(SettingScreenTest, APageOpenedByAClickKeepsTheKeys) {
    storage().saveCoreData(QStringLiteral("sort-channel-type"), QString());
    open();
    ViewsHarness::click(screen->entry(E::entrySorting));
    auto* sorting = page<SettingListPage>();
    ASSERT_NE(sorting, nullptr);
    qvtest::spin(150);
    EXPECT_FALSE(screen->entry(E::entrySorting)->hasFocus());
    press({Qt::Key_Down, Qt::Key_Return});
    EXPECT_TRUE(sorting->rows()[1]->isChecked());
    press({Qt::Key_Escape});
    EXPECT_EQ(top(), h->home());
    EXPECT_FALSE(h->home()->isExitAsked());
}

TEST_F(SettingScreenTest, TheLargeLayoutAboveWidth1400AndHeight1000) {
    struct Case {
        QSize window;
        int blockHeight;
        double pictureWidth;
    } cases[] = {{{1300, 800}, 480, 25}, {{1400, 1040}, 480, 25}, {{1600, 1040}, 600, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width());
        h.reset();
        h = std::make_unique<MakerViewsHarness>(*services, c.window);
        open();
        EXPECT_EQ(screen->entryBlock()->height(), c.blockHeight);
        EXPECT_EQ(screen->entry(E::entrySorting)->imageWidth(), c.pictureWidth);
        // Seven entries share the left column, the right one has room for eight.
        EXPECT_NEAR(screen->entry(E::entrySorting)->height(), c.blockHeight / 7, 2);
        EXPECT_NEAR(screen->entry(E::entryLiveStreamFormat)->height(), c.blockHeight / 8, 2);
    }
}

TEST_F(SettingScreenTest, EveryEntryOpensItsPage) {
    open();
    struct Case {
        int entry;
        const char* title;
        const char* page;
        QSize box;  // height x width as given
    } cases[] = {
        {E::entryParentControl, "Parental Control", "SettingLockWidget", {500, 500}},
        {E::entrySorting, "Live Channel Sort", "SettingLiveWidget", {370, 600}},
        {E::entryHideLive, "Hide Live Categories", "LockCategoryListWidget", {530, 600}},
        {E::entryHideMovie, "Hide Movie Categories", "LockCategoryListWidget", {530, 600}},
        {E::entryHideSeries, "Hide Series Categories", "LockCategoryListWidget", {530, 600}},
        {E::entryClearHistory, "Clear History", "SettingClearHistoryWidget", {370, 600}},
        {E::entryAutomatic, "Automatic", "SettingAutomaticWidget", {400, 550}},
        {E::entryChangeLanguage, "Change Language", "SettingLanguageWidget", {600, 600}},
        {E::entryLiveStreamFormat, "Live Stream Format", "SettingLiveStreamWidget", {370, 600}},
        {E::entrySubtitleSettings, "Subtitle Settings", "SettingSubtitleWidget", {600, 500}},
        {E::entryTimeFormat, "Time Format", "SettingTimeWidget", {330, 450}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QWidget* content = openEntry(c.entry);
        ASSERT_NE(content, nullptr);
        EXPECT_STREQ(content->metaObject()->className(), c.page);
        EXPECT_EQ(dialogTitle(), QString::fromUtf8(c.title));
        auto* frame = qobject_cast<AlertDialogFrame*>(top());
        EXPECT_EQ(frame->box().size(), QSize(c.box.height(), c.box.width()));
        PageHandle::of(content).close();
        ViewsHarness::flushDeletes();
        EXPECT_EQ(top(), h->home());
    }
    // Entry 11 updates without a dialog; the versions are equal here, so it only says so.
    globals().latestVersion = globals().appVersion;
    screen->onClick(E::entryUpdateNow);
    EXPECT_EQ(top(), h->home());
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Curent version is already the latest version")));
    screen->onClick(12);
    screen->onClick(-1);
    EXPECT_EQ(top(), h->home());
}

// What each choice page stores after OK, and that CANCEL stores nothing: the keys a user
// presses from the page's starting row, then OK or CANCEL.
TEST_F(SettingScreenTest, ChoicePagesStoreOnOkOnly) {
    open();
    struct Case {
        int entry;
        const char* key;
        const char* stored;  // before; nullptr: nothing stored
        QList<int> keys;
        const char* afterOk;
    } cases[] = {
        // Sorting opens on row 0 whatever is stored.
        {E::entrySorting, "sort-channel-type", nullptr, {Qt::Key_Down, Qt::Key_Return}, "a-z"},
        {E::entrySorting, "sort-channel-type", "a-z", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Space}, "z-a"},
        {E::entrySorting, "sort-channel-type", "z-a", {}, "z-a"},
        {E::entryLiveStreamFormat, "stream-format", nullptr, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "2"},
        {E::entryLiveStreamFormat, "stream-format", nullptr, {Qt::Key_Up, Qt::Key_Return}, "0"},
        // The time page opens on the stored row: from 24 hours Down does nothing, Up goes to 12.
        {E::entryTimeFormat, "time-format", "24-hour", {Qt::Key_Down, Qt::Key_Return}, "24-hour"},
        {E::entryTimeFormat, "time-format", "24-hour", {Qt::Key_Up, Qt::Key_Return}, "12-hour"},
        {E::entryTimeFormat, "time-format", nullptr, {Qt::Key_Down, Qt::Key_Space}, "24-hour"},
        // The refresh page opens on the every-day row; Down goes to 2 days, once.
        {E::entryAutomatic, "content-update-period", nullptr, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "2"},
        {E::entryAutomatic, "content-update-period", nullptr, {}, "1"},
        // A stored period that is no row: the keys start from the default row.
        {E::entryAutomatic, "content-update-period", "7", {Qt::Key_Up, Qt::Key_Return}, "0"},
        {E::entryAutomatic, "content-update-period", "7", {}, "7"},
    };
    for (const Case& c : cases) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(std::string(c.key) + " stored " + (c.stored ? c.stored : "(nothing)") + (ok ? " OK" : " CANCEL"));
            const QString before = c.stored ? QString::fromUtf8(c.stored) : QString();
            storage().saveCoreData(QString::fromUtf8(c.key), before);
            QWidget* content = openEntry(c.entry);
            ASSERT_NE(content, nullptr);
            press(c.keys);
            closeWith(content, ok);
            EXPECT_EQ(top(), h->home());
            EXPECT_EQ(storage().getCoreData(QString::fromUtf8(c.key)), ok ? QString::fromUtf8(c.afterOk) : before);
        }
    }
    // No OK of the sorting page hides the catch-up marks of the live screen.
    EXPECT_EQ(storage().getCoreData(QStringLiteral("visible-archive-icon")), QString());
    EXPECT_TRUE(globals().visibleArchiveIcon);
}

TEST_F(SettingScreenTest, SubtitlePageStoresAllFourValuesOnOk) {
    storage().saveCoreData(QStringLiteral("subtitle-size"), QStringLiteral("12"));
    storage().saveCoreData(QStringLiteral("subtitle-background-color"), QStringLiteral("3707764736"));
    open();
    auto values = [] {
        QStringList v;
        for (const char* key : {"subtitle-background-color", "subtitle-color", "subtitle-enabled", "subtitle-size"})
            v.append(storage().getCoreData(QString::fromLatin1(key)));
        return v;
    };
    // CANCEL keeps what is stored.
    auto* subtitle = static_cast<SettingSubtitleWidget*>(openEntry(E::entrySubtitleSettings));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->sizeLabel()->text(), QStringLiteral("20px"));
    ViewsHarness::click(subtitle->enabledSwitch());
    closeWith(subtitle, false);
    EXPECT_EQ(values(), (QStringList{"3707764736", "", "", "12"}));

    // OK with nothing changed writes all four, the size raised to 20.
    subtitle = static_cast<SettingSubtitleWidget*>(openEntry(E::entrySubtitleSettings));
    closeWith(subtitle, true);
    EXPECT_EQ(values(), (QStringList{"3707764736", "4294967295", "1", "20.0"}));

    // Off, the largest size, and a background colour picked on the wheel: it keeps its alpha,
    // also when the colour dialog is dismissed instead of confirmed.
    subtitle = static_cast<SettingSubtitleWidget*>(openEntry(E::entrySubtitleSettings));
    ViewsHarness::click(subtitle->enabledSwitch());
    AppSlider* slider = subtitle->sizeSlider();
    ViewsHarness::click(slider, QPoint(slider->width() - 2, slider->height() / 2));
    EXPECT_EQ(subtitle->sizeLabel()->text(), QStringLiteral("100px"));
    ViewsHarness::click(subtitle->colorPickBtn(false));
    auto* colours = qobject_cast<ColorPickerDialog*>(top());
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->title()->text(), QStringLiteral("Select Background Color"));
    ColorPicker* wheel = colours->picker();
    ViewsHarness::click(wheel, (wheel->wheelRect().center() + QPointF(wheel->wheelRect().width() / 3, 0)).toPoint());
    EXPECT_NE(subtitle->colorPickBtn(false)->color().rgb() & 0xFFFFFF, 0u);
    ViewsHarness::key(Qt::Key_Escape);
    ViewsHarness::flushDeletes();
    ASSERT_EQ(page<SettingSubtitleWidget>(), subtitle);
    closeWith(subtitle, true);
    const QStringList saved = values();
    const quint32 background = saved[0].toUInt();
    EXPECT_EQ(background >> 24, 0xDDu) << saved[0].toStdString();
    EXPECT_NE(background & 0xFFFFFFu, 0u);
    EXPECT_EQ(saved.mid(1), (QStringList{"4294967295", "0", "100.0"}));
}

TEST_F(SettingScreenTest, ClearHistoryClearsTheCheckedKindsOnOk) {
    storage().saveStringData(QStringLiteral("watched-movies"), QStringLiteral("1,2"));
    storage().saveStringData(QStringLiteral("watched-series"), QStringLiteral("5"));
    storage().saveStringData(QStringLiteral("watched-channels"), QStringLiteral("9"));
    open();
    auto watched = [] {
        return QStringList{storage().getStringData(QStringLiteral("watched-movies")),
                           storage().getStringData(QStringLiteral("watched-series")),
                           storage().getStringData(QStringLiteral("watched-channels"))};
    };
    // Enter right after opening toggles movies; then live; CANCEL clears nothing.
    QWidget* clear = openEntry(E::entryClearHistory);
    press({Qt::Key_Return, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space});
    auto* rows = static_cast<SettingListPage*>(clear);
    EXPECT_TRUE(rows->rows()[0]->isChecked());
    EXPECT_FALSE(rows->rows()[1]->isChecked());
    EXPECT_TRUE(rows->rows()[2]->isChecked());
    closeWith(clear, false);
    qvtest::spin(50);
    EXPECT_EQ(watched(), (QStringList{"1,2", "5", "9"}));
    // The same with OK clears movies and live and leaves the series.
    clear = openEntry(E::entryClearHistory);
    EXPECT_FALSE(static_cast<SettingListPage*>(clear)->rows()[0]->isChecked());
    press({Qt::Key_Return, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space});
    closeWith(clear, true);
    ASSERT_TRUE(qvtest::waitUntil([&] { return watched() == QStringList{"", "5", ""}; })) << watched().join("|").toStdString();
}

TEST_F(SettingScreenTest, HiddenCategoriesOfTheSelectedPlaylistAreWhatTheListsRead) {
    h->seedDefaults("");
    getIt().get<PlaylistRepository>().setHomeDelay(std::chrono::milliseconds(0));
    qvtest::await(getIt().get<PlaylistRepository>().select(h->app(), QStringLiteral("1"), false), 30000);
    ContentBloc& content = h->app()->contentBloc();
    ASSERT_TRUE(qvtest::waitUntil([&] { return content.state().status == ContentProcessStatus::LOADED; }, 20000));
    ASSERT_EQ(storage().dataBoxName(), QStringLiteral("yzo-1"));
    h->ui().navigator()->replaceAll(h->home());
    open();

    struct Case {
        int entry;
        ContentsType kind;
        const QList<CategoryModelPtr>* categories;
    } cases[] = {
        {E::entryHideLive, ContentsType::channel, &content.state().channelCategories},
        {E::entryHideMovie, ContentsType::movie, &content.state().movieCategories},
        {E::entryHideSeries, ContentsType::series, &content.state().seriesCategories},
    };
    QString hiddenLive, shownLive;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        QStringList shown;
        for (const CategoryModelPtr& category : *c.categories)
            if (!QStringList{"all", "recent", "continue-watching", "favorites"}.contains(category->id)) shown.append(category->id);
        ASSERT_GE(shown.size(), 2);
        auto* chooser = static_cast<LockCategoryListWidget*>(openEntry(c.entry));
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->list()->model()->rowCount(), shown.size());
        // CANCEL after checking stores nothing.
        press({Qt::Key_Return});
        closeWith(chooser, false);
        EXPECT_TRUE(storage().getLockedCategories(c.kind).isEmpty());
        // Rows 0 and 1 checked, then row 0 shown again: row 1 stays hidden.
        chooser = static_cast<LockCategoryListWidget*>(openEntry(c.entry));
        press({Qt::Key_Return, Qt::Key_Down, Qt::Key_Space, Qt::Key_Up, Qt::Key_Return});
        closeWith(chooser, true);
        EXPECT_EQ(storage().getLockedCategories(c.kind), QStringList{shown[1]});
        // The next opening shows it checked.
        chooser = static_cast<LockCategoryListWidget*>(openEntry(c.entry));
        EXPECT_TRUE(chooser->model().isChecked(1));
        EXPECT_FALSE(chooser->model().isChecked(0));
        closeWith(chooser, false);
        if (c.kind == ContentsType::channel) hiddenLive = shown[1], shownLive = shown[0];
    }

    // The live TV screen opened afterwards leaves the hidden category out of its list.
    ChannelPlayer::setPlayerFactory([](const MediaPlayerConfiguration&) { return new FakeMediaPlayer; });
    HomeContentScreens::setFactory(HomeContentScreens::Kind::channels, [](const HomeContentScreens::Args& args) {
        return new ChannelsScreen(args.callbacks.onFullScreenToggle);
    });
    h->choose(HomeMenuView::liveTv);
    auto* live = qobject_cast<ChannelsScreen*>(h->home()->contentView());
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !live->categories().isEmpty(); }, 5000));
    QStringList liveIds;
    for (const CategoryModelPtr& category : live->categories()) liveIds.append(category->id);
    EXPECT_FALSE(liveIds.contains(hiddenLive)) << liveIds.join(u',').toStdString();
    EXPECT_TRUE(liveIds.contains(shownLive)) << liveIds.join(u',').toStdString();
    h->choose(HomeMenuView::settings);
    HomeContentScreens::setFactory(HomeContentScreens::Kind::channels, {});
    ChannelPlayer::setPlayerFactory({});
}

TEST_F(SettingScreenTest, PinChangeWithTheRightAndAWrongCurrentPin) {
    open();
    auto fill = [](SettingLockWidget* form, const QString& current, const QString& next, const QString& confirm) {
        form->currentField()->field()->setText(current);
        form->newField()->field()->setText(next);
        form->confirmField()->field()->setText(confirm);
    };
    // A wrong current PIN: the message, a red field, the texts stay, nothing is sent.
    auto* form = static_cast<SettingLockWidget*>(openEntry(E::entryParentControl));
    ASSERT_NE(form, nullptr);
    fill(form, "1111", "2468", "2468");
    closeWith(form, true);
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Current password does not match")));
    EXPECT_FALSE(form->currentField()->isValid());
    EXPECT_TRUE(form->newField()->isValid());
    EXPECT_EQ(form->newField()->text(), QStringLiteral("2468"));
    EXPECT_TRUE(services->requestsOf("pin").isEmpty());
    // A confirmation that differs: both new fields red.
    fill(form, "8426", "2468", "2469");
    closeWith(form, true);
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Password does not match")));
    EXPECT_TRUE(form->currentField()->isValid());
    EXPECT_FALSE(form->newField()->isValid());
    EXPECT_FALSE(form->confirmField()->isValid());

    // The right one (the default PIN while none is stored): sent, stored, the form closes.
    fill(form, "8426", "2468", "2468");
    closeWith(form, true);
    ASSERT_TRUE(qvtest::waitUntil([&] { return top() == h->home(); }, 8000));
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Parent password is changed successfully.")));
    const auto sent = services->requestsOf("pin");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["parent_control"], QStringLiteral("2468"));
    EXPECT_EQ(sent[0]["mac_address"], QStringLiteral("00:1A:2B:3C:4D:5E"));
    EXPECT_EQ(storage().getCoreData(QStringLiteral("lock-code")), QStringLiteral("2468"));

    // The server fails: the stored PIN stays, the form still closes with its message.
    services->setMode("pin", "error");
    form = static_cast<SettingLockWidget*>(openEntry(E::entryParentControl));
    fill(form, "2468", "13", "13");
    closeWith(form, true);
    ASSERT_TRUE(qvtest::waitUntil([&] { return top() == h->home(); }, 8000));
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Failed to change parent account password")));
    EXPECT_EQ(storage().getCoreData(QStringLiteral("lock-code")), QStringLiteral("2468"));

    // An adult category now asks for the new PIN: the old one is refused.
    const CategoryModel category(QStringLiteral("77"), QStringLiteral("Adult Channels"));
    int opened = 0;
    CategoryItem::select(h->home(), category, [&opened] { ++opened; });
    auto* prompt = page<PinCodeWidget>();
    ASSERT_NE(prompt, nullptr);
    prompt->input()->field()->setText(QStringLiteral("8426"));
    prompt->checkPin();
    EXPECT_TRUE(prompt->isWrong());
    EXPECT_EQ(opened, 0);
    prompt->input()->field()->setText(QStringLiteral("2468"));
    prompt->checkPin();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(top(), h->home());
}

// The PIN change form from the keyboard alone: typed into the first field, Tab on to the
// next ones and to OK, Enter there sends it.
TEST_F(SettingScreenTest, PinChangeFromTheKeyboard) {
    open();
    screen->changeFocus(E::entryParentControl);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->entry(E::entryParentControl)->hasFocus(); }));
    press({Qt::Key_Return});
    auto* form = page<SettingLockWidget>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return form->currentField()->field()->hasFocus(); }));
    const QList<int> digits = {Qt::Key_8, Qt::Key_4, Qt::Key_2, Qt::Key_6, Qt::Key_Tab, Qt::Key_2, Qt::Key_4,
                               Qt::Key_6, Qt::Key_8, Qt::Key_Tab, Qt::Key_2, Qt::Key_4, Qt::Key_6, Qt::Key_8, Qt::Key_Tab};
    press(digits);
    EXPECT_EQ(form->newField()->text(), QStringLiteral("2468"));
    EXPECT_EQ(form->confirmField()->text(), QStringLiteral("2468"));
    NormalBtn* ok = nullptr;
    for (NormalBtn* b : form->findChildren<NormalBtn*>())
        if (b->label() == QStringLiteral("OK")) ok = b;
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->hasFocus());
    press({Qt::Key_Return});
    ASSERT_TRUE(qvtest::waitUntil([&] { return top() == h->home(); }, 8000));
    EXPECT_EQ(storage().getCoreData(QStringLiteral("lock-code")), QStringLiteral("2468"));
    ASSERT_EQ(services->requestsOf("pin").size(), 1);
}

// The overlay dismissed while the PIN request runs: only the form's own dialog closes when
// the answer comes.
TEST_F(SettingScreenTest, ADismissedOverlayLeavesEverythingButTheFormOpen) {
    open();
    services->fault(QStringLiteral(".*/parent-control/update$"), {{"delay", 0.8}, {"count", 1}});
    auto* form = static_cast<SettingLockWidget*>(openEntry(E::entryParentControl));
    form->currentField()->field()->setText(QStringLiteral("8426"));
    form->newField()->field()->setText(QStringLiteral("55"));
    form->confirmField()->field()->setText(QStringLiteral("55"));
    QPointer<SettingLockWidget> alive(form);
    closeWith(form, true);
    ASSERT_NE(qobject_cast<LoadingWidget*>(top()), nullptr);
    ViewsHarness::key(Qt::Key_Escape);
    EXPECT_EQ(page<SettingLockWidget>(), form);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !alive; }, 8000));
    qvtest::spin(100);
    EXPECT_EQ(top(), h->home());
    EXPECT_EQ(h->ui().navigator()->depth(), 1);
    EXPECT_EQ(storage().getCoreData(QStringLiteral("lock-code")), QStringLiteral("55"));
}

TEST_F(SettingScreenTest, ChoosingGermanRelabelsEveryOpenScreen) {
    storage().saveCoreData(QStringLiteral("language-code"), QStringLiteral("en"));
    open();
    auto* language = static_cast<SettingLanguageWidget*>(openEntry(E::entryChangeLanguage));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->model().checked(), 5);
    // CANCEL after choosing changes nothing.
    press({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(language->model().checked(), 7);
    closeWith(language, false);
    EXPECT_EQ(storage().getCoreData(QStringLiteral("language-code")), QStringLiteral("en"));
    EXPECT_EQ(screen->header()->titleLabel()->text(), QStringLiteral("Settings"));

    language = static_cast<SettingLanguageWidget*>(openEntry(E::entryChangeLanguage));
    press({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    closeWith(language, true);
    EXPECT_EQ(top(), h->home());
    EXPECT_EQ(storage().getCoreData(QStringLiteral("language-code")), QStringLiteral("de"));
    EXPECT_EQ(h->app()->localizationBloc().state().selectedCode, QStringLiteral("de"));
    // The settings screen, its entries and version line, and the home menu follow at once.
    EXPECT_EQ(screen->header()->titleLabel()->text(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(screen->entry(E::entryParentControl)->label(), QStringLiteral("Jugendschutz"));
    EXPECT_EQ(screen->entry(E::entryChangeLanguage)->label(), QString::fromUtf8("Sprache ändern"));
    EXPECT_EQ(h->home()->menu()->button(HomeMenuView::settings)->title(), QStringLiteral("Einstellungen"));
    // The playlist screen opened afterwards speaks German too; so does the next page.
    h->choose(HomeMenuView::playlist);
    h->choose(HomeMenuView::settings);
    screen = h->settingScreen();
    QWidget* sorting = openEntry(E::entrySorting);
    EXPECT_EQ(dialogTitle(), QStringLiteral("Sortierung der Live-Sender"));
    ViewsHarness::click(static_cast<SettingListPage*>(sorting)->cancelButton());
}

// The 25-row language list: the keys' row always comes into view, and a stored language far
// down opens the list scrolled to three rows above it.
TEST_F(SettingScreenTest, LanguageListKeysScrollTheSelectedRowIntoView) {
    storage().saveCoreData(QStringLiteral("language-code"), QStringLiteral("de"));
    open();
    auto* language = static_cast<SettingLanguageWidget*>(openEntry(E::entryChangeLanguage));
    QScrollArea* list = language->list();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return bar->value() == language->rows()[4]->y(); }, 3000)) << bar->value();
    auto visible = [&](int row) {
        const QRect r(language->rows()[row]->mapTo(list->viewport(), QPoint(0, 0)), language->rows()[row]->size());
        return list->viewport()->rect().contains(r);
    };
    QList<int> down(16, Qt::Key_Down);
    press(down);
    EXPECT_EQ(language->model().selected(), 23);
    EXPECT_TRUE(visible(23));
    EXPECT_TRUE(language->rows()[23]->hasFocus());
    QList<int> up(22, Qt::Key_Up);
    press(up);
    EXPECT_EQ(language->model().selected(), 1);
    EXPECT_TRUE(visible(1));
    closeWith(language, false);
}

// Every list page of the settings answers Down, Up, Enter and Space and nothing else: Right
// and Left, which a grid would take as Down and Up, leave the selection where it is (each key
// run below ends elsewhere under such a grid). Tab then leads to OK, and Enter there stores.
TEST_F(SettingScreenTest, EveryListPageAnswersDownUpEnterAndSpaceOnly) {
    class RecordedContentBloc : public ContentBloc {
    public:
        void publish(ContentState state) { emitState(std::move(state)); }
    } categories;
    ContentState s = categories.state().copyWith(ContentProcessStatus::LOADED);
    for (const char* id : {"all", "11", "12", "13"})
        s.channelCategories.append(std::make_shared<CategoryModel>(id, QStringLiteral("News ") + id));
    categories.publish(std::move(s));
    BlocProvider::provide<ContentBloc>(h->home()->contentArea(), &categories);
    for (const char* key : {"watched-movies", "watched-series", "watched-channels"})
        storage().saveStringData(QString::fromLatin1(key), QStringLiteral("1"));
    storage().saveCoreData(QStringLiteral("time-format"), QStringLiteral("24-hour"));
    storage().saveCoreData(QStringLiteral("language-code"), QStringLiteral("xx"));
    open();

    const auto core = [](const char* key) { return [key] { return storage().getCoreData(QString::fromLatin1(key)); }; };
    struct Case {
        int entry;
        QList<int> keys;
        std::function<QString()> stored;
        const char* expected;
    } cases[] = {
        {E::entrySorting, {Qt::Key_Right, Qt::Key_Return, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Space},
         core("sort-channel-type"), "z-a"},
        {E::entryLiveStreamFormat, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Space}, core("stream-format"), "1"},
        {E::entryTimeFormat, {Qt::Key_Left, Qt::Key_Return}, core("time-format"), "24-hour"},
        {E::entryAutomatic, {Qt::Key_Down, Qt::Key_Left, Qt::Key_Return}, core("content-update-period"), "2"},
        // Movies and live checked: their histories go.
        {E::entryClearHistory, {Qt::Key_Right, Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Return},
         [] {
             return QStringList{storage().getStringData(QStringLiteral("watched-movies")),
                                storage().getStringData(QStringLiteral("watched-series")),
                                storage().getStringData(QStringLiteral("watched-channels"))}
                 .join(u'|');
         },
         "|1|"},
        {E::entryHideLive, {Qt::Key_Right, Qt::Key_Space, Qt::Key_Down, Qt::Key_Left, Qt::Key_Return},
         [] { return storage().getLockedCategories(ContentsType::channel).join(u','); }, "11,12"},
        // No row of an unknown language is selected: Right and Enter check none; Down goes to
        // the first row, Right stays there, Down goes on to French.
        {E::entryChangeLanguage, {Qt::Key_Right, Qt::Key_Return, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Space},
         core("language-code"), "fr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ViewsHarness::click(screen->entry(c.entry));
        QTest::mouseMove(h->app(), QPoint(-20, -20));
        QWidget* content = page<QWidget>();
        ASSERT_NE(content, nullptr);
        ASSERT_TRUE(qvtest::waitUntil([&] { return content->isAncestorOf(QApplication::focusWidget()) || content->hasFocus(); }));
        if (c.entry == E::entryChangeLanguage) {
            press({Qt::Key_Right, Qt::Key_Return});
            EXPECT_EQ(static_cast<SettingLanguageWidget*>(content)->model().checked(), -1);
            press(c.keys.mid(2));
        } else {
            press(c.keys);
        }
        // Tab reaches OK from the rows, OK shows it has the focus, and Enter there stores.
        NormalBtn* ok = nullptr;
        for (NormalBtn* b : content->findChildren<NormalBtn*>())
            if (b->label() == QStringLiteral("OK")) ok = b;
        ASSERT_NE(ok, nullptr);
        for (int tabs = 0; tabs < 3 && !ok->hasFocus(); ++tabs) press({Qt::Key_Tab});
        ASSERT_TRUE(ok->hasFocus());
        EXPECT_TRUE(ok->isLit());
        press({Qt::Key_Return});
        EXPECT_EQ(top(), h->home());
        EXPECT_TRUE(qvtest::waitUntil([&] { return c.stored() == QString::fromLatin1(c.expected); }, 2000))
            << c.stored().toStdString();
    }
    h->app()->localizationBloc().selectLanguage(QStringLiteral("en"));
}

}  // namespace
