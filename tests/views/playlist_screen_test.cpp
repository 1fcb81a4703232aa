// The playlist screen and its editor inside the home screen, against the stand-in's maker's
// API: keys, the editor's checks and requests, connecting, deleting, the web site and the
// device identity.
#include "blocs/playlist/play_list_bloc.h"
#include "maker_views_harness.h"
#include "platform/host/url_launcher.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"
#include "platform/ui/toast_overlay.h"
#include "shared/widgets/alert_dialog_frame.h"
#include "shared/widgets/copy_text_widget.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/normal_input_widget.h"
#include "shared/widgets/styled_label.h"
#include "shared/widgets/yes_no_dialog_view.h"
#include "support/test_support.h"
#include "support/ui_harness.h"
#include "views/home_screen.h"
#include "views/playlist/playlist_screen.h"
#include "views/playlist/widgets/edit_playlist_widget.h"
#include "views/playlist/widgets/playlist_action_view.h"
#include "views/playlist/widgets/playlist_item.h"
#include "views/splash_screen.h"
#include "views/widgets/home_menu_view.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using qvtest::MakerServices;
using qvtest::MakerViewsHarness;
using qvtest::ViewsHarness;

namespace {

// Collects the ids in list order, so the tests below compare the order of the playlists after adds
// and deletes, not only which ids are present.
QStringList idsOf(const QList<PlayListModel>& list) {
    QStringList ids;
    for (const PlayListModel& p : list) ids.append(p.id);
    return ids;
}

// Every test shares one MakerServices created for the whole suite, resets it, and builds a fresh
// MakerViewsHarness over it; a test reaches the playlist screen only through open() or
// openDefaults(), which set `screen`.
class PlaylistScreenTest : public ::testing::Test {
protected:
    // The services are created once per suite rather than per test; SetUp checks they started
    // before any test uses them.
    static void SetUpTestSuite() { services = new MakerServices; }
    static void TearDownTestSuite() {
        delete services;
        services = nullptr;
    }

    // The reset comes before the harness is built, so the new harness is created over services
    // that have just been reset.
    void SetUp() override {
        ASSERT_TRUE(services->started());
        services->reset();
        h = std::make_unique<MakerViewsHarness>(*services);
    }
    // The opener is cleared before the harness goes: WebSiteAndIdentity installs a lambda that
    // captures a local list by reference, and that list is gone once the test returns.
    void TearDown() override {
        UrlLauncher::setOpener({});
        h.reset();
    }

    // The playlist screen with the list as given.
    void open(const QList<PlayListModel>& list, const QString& selected) {
        // The list and the selected id are published first, then the playlist entry of the home
        // menu is chosen, so the screen is built over that list.
        h->publish(list, selected);
        h->choose(HomeMenuView::playlist);
        screen = h->playlistScreen();
        ASSERT_NE(screen, nullptr);
        // The grid holds one tile per playlist plus the add tile at the end: three playlists give
        // four tiles, with the add tile at index 3.
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->tiles().size() == list.size() + 1; }));
    }
    // Tile 0 (id "0") is the demo playlist in these tests; the default selects it, which makes a
    // save restart the program rather than close the form.
    void openDefaults(const QString& selected = QStringLiteral("0")) {
        open({h->standinPlaylist("0"), h->standinPlaylist("1"), h->standinPlaylist("2")}, selected);
    }

    QWidget* top() const { return h->ui().top(); }
    template <typename T>
    T* dialogContent() const {
        // A dialog is either wrapped in an AlertDialogFrame, whose content is the widget, or is
        // the top widget itself; the result is null when neither matches, which the tests use to
        // check that a dialog closed.
        if (auto* frame = qobject_cast<AlertDialogFrame*>(top())) return qobject_cast<T*>(frame->content());
        return qobject_cast<T*>(top());
    }
    // Empty when the top widget is not a framed dialog.
    QString dialogTitle() const {
        auto* frame = qobject_cast<AlertDialogFrame*>(top());
        return frame ? frame->titleLabel()->text() : QString();
    }
    EditPlaylistWidget* editor() const { return dialogContent<EditPlaylistWidget>(); }

    // Clicks tile `i`; for a playlist, then the action button.
    void clickTile(int i) { ViewsHarness::click(screen->tiles()[i], screen->tiles()[i]->tile().center()); }
    // Takes a pointer to one of the sheet's button getters, so a single helper opens the sheet on
    // a tile and presses Connect, Edit or Delete.
    void chooseAction(int tileIndex, NormalBtn* (PlaylistActionView::*button)() const) {
        clickTile(tileIndex);
        auto* actions = dialogContent<PlaylistActionView>();
        ASSERT_NE(actions, nullptr);
        ViewsHarness::click((actions->*button)());
        // Runs after the click so the following top() and dialogContent() lookups see the pages
        // left once the sheet is closed.
        ViewsHarness::flushDeletes();
    }
    // Sets the text directly, so no key events reach the fields; validation happens only when OK
    // is pressed.
    void fill(const QString& name, const QString& address) {
        ASSERT_NE(editor(), nullptr);
        editor()->nameField()->field()->setText(name);
        editor()->addressField()->field()->setText(address);
    }
    void pressOk() { ViewsHarness::click(editor()->okButton()); }
    // Waits until no request runs (the progress overlay is gone and the editor settled).
    bool settled() {
        // Gives up after 8000 ms and returns false, so callers wrap it in ASSERT_TRUE; an editor
        // that has already closed also counts as settled.
        return qvtest::waitUntil([&] { return !qobject_cast<LoadingWidget*>(top()) && (!editor() || !editor()->isSaving()); },
                                 8000);
    }

    // One instance for the suite; it is deleted and set back to null in TearDownTestSuite.
    static inline MakerServices* services = nullptr;
    std::unique_ptr<MakerViewsHarness> h;
    // Set by open(); null until a test opens the screen.
    PlaylistScreen* screen = nullptr;
};

TEST_F(PlaylistScreenTest, ArrowsTabAndEnterMoveAndOpenTheTiles) {
    open({h->standinPlaylist("0"), h->standinPlaylist("1")}, "0");
    // Nothing is selected right after opening, so the first key that moves has to pick a tile.
    EXPECT_EQ(screen->selectedIndex(), -1);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->hasFocus(); }));
    // Nothing selected: Left, Up and Enter do nothing; Tab selects tile 0.
    for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Return}) ViewsHarness::key(key);
    EXPECT_EQ(screen->selectedIndex(), -1);
    // A depth of 1 shows that Enter pushed no page while nothing was selected.
    EXPECT_EQ(h->ui().navigator()->depth(), 1);
    ViewsHarness::key(Qt::Key_Tab);
    EXPECT_EQ(screen->selectedIndex(), 0);
    EXPECT_TRUE(screen->tiles()[0]->isSelected());
    // The tile takes the focus 50 ms later; the keys keep working from there.
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->tiles()[0]->hasFocus(); }));
    ViewsHarness::key(Qt::Key_Down);  // 3 is beyond the add tile (2)
    EXPECT_EQ(screen->selectedIndex(), 0);
    // From tile 0, two Rights reach tile 2, the add tile, because only two playlists were given.
    ViewsHarness::key(Qt::Key_Right);
    ViewsHarness::key(Qt::Key_Right);
    EXPECT_EQ(screen->selectedIndex(), 2);
    EXPECT_TRUE(screen->tiles()[2]->isAdd());
    // Tab on the last tile does not wrap back to tile 0.
    ViewsHarness::key(Qt::Key_Tab);
    EXPECT_EQ(screen->selectedIndex(), 2);
    // Enter on the add tile opens the editor at once.
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->tiles()[2]->hasFocus(); }));
    ViewsHarness::key(Qt::Key_Return);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(dialogTitle(), QStringLiteral("Add Playlist"));
    EXPECT_TRUE(editor()->isAdding());
    // In add mode the form opens with empty fields.
    EXPECT_TRUE(editor()->nameField()->field()->text().isEmpty());
    // Escape in the dialog closes it and does not reach the home screen.
    ViewsHarness::key(Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    // isExitAsked stays false, which shows the Escape was taken by the dialog.
    EXPECT_FALSE(h->home()->isExitAsked());
}

// A click selects the tile (its focus follows 50 ms later) and opens a dialog at once: the
// dialog keeps the keys, so Escape closes it instead of reaching the home screen.
TEST_F(PlaylistScreenTest, ADialogOpenedByAClickKeepsTheKeys) {
    openDefaults("1");
    clickTile(1);
    ASSERT_NE(dialogContent<PlaylistActionView>(), nullptr);
    // 150 ms is longer than the tile's 50 ms focus delay, so the delayed focus has had time to
    // arrive and still did not take the keys from the dialog.
    qvtest::spin(150);
    EXPECT_FALSE(screen->tiles()[1]->hasFocus());
    ViewsHarness::key(Qt::Key_Escape);
    EXPECT_EQ(top(), h->home());
    EXPECT_FALSE(h->home()->isExitAsked());
    // Tile 3 is the add tile after the three default playlists, so the click opens the editor
    // instead of the action sheet.
    clickTile(3);
    ASSERT_NE(editor(), nullptr);
    qvtest::spin(150);
    ViewsHarness::key(Qt::Key_Escape);
    EXPECT_EQ(top(), h->home());
    EXPECT_FALSE(h->home()->isExitAsked());
}

// The action sheet and the delete question from the keyboard alone: the sheet opens on
// Connect, the arrows and Tab walk its buttons and Enter or Space press the focused one.
TEST_F(PlaylistScreenTest, TheActionSheetAndTheDeleteQuestionAnswerTheKeys) {
    // The added playlist gets the next id after the seeded ones; the grid is opened from the
    // bloc's own list, so that playlist sits at tile 3.
    h->seedDefaults("0");
    const QString added = h->addAtStandin("Mine", "http://mine.test/list.m3u");
    open(h->playlists().state().playlistsOrEmpty(), "0");
    // Off the window: a pointer resting where the sheet opens would light a button up.
    QTest::mouseMove(h->app(), QPoint(-20, -20));
    // Each key is followed by a 70 ms spin, longer than the 50 ms focus delay, so focus has moved
    // before anything is checked.
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        qvtest::UiHarness::key(key, modifiers);
        qvtest::spin(70);
    };
    // Tile 3, the added playlist.
    for (int i = 0; i < 4; ++i) press(Qt::Key_Right);
    ASSERT_EQ(screen->selectedIndex(), 3);
    press(Qt::Key_Return);
    auto* sheet = dialogContent<PlaylistActionView>();
    ASSERT_NE(sheet, nullptr);
    // The array's order gives the indices used in `focused` below: 0 Connect, 1 Edit, 2 Delete.
    NormalBtn* buttons[] = {sheet->connectButton(), sheet->editButton(), sheet->deleteButton()};
    ASSERT_TRUE(qvtest::waitUntil([&] { return buttons[0]->hasFocus(); }));
    // Each step holds a key and the button expected to be focused and lit afterwards. Traced from
    // Connect: Down gives 1, Down gives 2, a third Down stays at 2, Up gives 1, Right 2, Left 1,
    // Tab 2, Tab wraps to 0, Backtab wraps to 2, Up ends on 1, Edit, which the Enter below
    // presses.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int focused;
    } steps[] = {{Qt::Key_Down, Qt::NoModifier, 1},    {Qt::Key_Down, Qt::NoModifier, 2},
                 {Qt::Key_Down, Qt::NoModifier, 2},    {Qt::Key_Up, Qt::NoModifier, 1},
                 {Qt::Key_Right, Qt::NoModifier, 2},   {Qt::Key_Left, Qt::NoModifier, 1},
                 {Qt::Key_Tab, Qt::NoModifier, 2},     {Qt::Key_Tab, Qt::NoModifier, 0},
                 {Qt::Key_Backtab, Qt::ShiftModifier, 2}, {Qt::Key_Up, Qt::NoModifier, 1}};
    for (const auto& step : steps) {
        press(step.key, step.modifiers);
        for (int i = 0; i < 3; ++i) {
            // Both focus and the lit state are checked on all three buttons, so exactly one button
            // may be lit after each key; a second lit button would fail here.
            EXPECT_EQ(buttons[i]->hasFocus(), i == step.focused) << "key " << step.key << " button " << i;
            EXPECT_EQ(buttons[i]->isLit(), i == step.focused) << "key " << step.key << " button " << i;
        }
    }
    // Enter on Edit: the editor for this playlist; Escape closes it.
    press(Qt::Key_Return);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(dialogTitle(), QStringLiteral("Edit Playlist"));
    EXPECT_EQ(editor()->nameField()->field()->text(), QStringLiteral("Mine"));
    press(Qt::Key_Escape);
    ASSERT_EQ(top(), h->home());

    // Space on Delete asks; No (Right, Enter) keeps the playlist.
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->tiles()[3]->hasFocus(); }));
    press(Qt::Key_Return);
    ASSERT_NE(dialogContent<PlaylistActionView>(), nullptr);
    // Two Downs from Connect, where the sheet opens, reach Delete.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    ASSERT_NE(dialogContent<YesNoDialogView>(), nullptr);
    // The question opens with Yes focused, so one Right moves to No.
    EXPECT_TRUE(dialogContent<YesNoDialogView>()->yesButton()->hasFocus());
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_EQ(top(), h->home());
    // Answering No sent no delete request.
    EXPECT_TRUE(services->requestsOf("delete").isEmpty());
    // Yes deletes it.
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->tiles()[3]->hasFocus(); }));
    // The same path again, but Enter on Delete and then Enter on the focused Yes.
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_NE(dialogContent<YesNoDialogView>(), nullptr);
    press(Qt::Key_Return);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Success to delete playlist")));
    EXPECT_FALSE(idsOf(h->playlists().state().playlistsOrEmpty()).contains(added));
    const auto sent = services->requestsOf("delete");
    ASSERT_EQ(sent.size(), 1);
    // Exactly one delete was sent, and it carried the added playlist's id.
    EXPECT_EQ(sent[0]["playlist_id"], added);
}

TEST_F(PlaylistScreenTest, TheEditorChecksBeforeSendingAndSendsOneRequestPerPress) {
    // Not the demo: a save closes the form instead of restarting.
    openDefaults("1");
    clickTile(3);
    ASSERT_NE(editor(), nullptr);
    // Each case holds what is typed, whether each field should be marked valid after OK, and the
    // toast expected, if any. A name of only spaces is invalid even though the address is valid,
    // and that case raises no toast; an address with a leading space is refused.
    struct Case {
        const char* name;
        const char* address;
        bool nameValid;
        bool addressValid;
        const char* toast;  // nullptr: none
    } cases[] = {
        {"", "", false, false, "Invalid URL"},
        {"Home", "host:8080", true, false, "Invalid URL"},
        {"Home", " http://host/list.m3u", true, false, "Invalid URL"},
        {"   ", "http://host/list.m3u", false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " | " + c.address);
        ASSERT_NE(editor(), nullptr);
        fill(c.name, c.address);
        pressOk();
        ASSERT_NE(editor(), nullptr) << (top() ? top()->metaObject()->className() : "none");
        EXPECT_EQ(editor()->nameField()->isValid(), c.nameValid);
        EXPECT_EQ(editor()->addressField()->isValid(), c.addressValid);
        // The message line shows the same text in all four cases, whichever field failed.
        EXPECT_EQ(editor()->messageLine()->text(), QStringLiteral("Invalid URL"));
        if (c.toast) {
            EXPECT_TRUE(h->waitForToast(QString::fromUtf8(c.toast)));
        }
        EXPECT_FALSE(editor()->isSaving());
    }
    // No case reached the API.
    EXPECT_TRUE(services->requestsOf("playlists").isEmpty());

    // A slow answer: pressing OK again meanwhile sends nothing more.
    services->fault(QStringLiteral(".*/playlists$"), {{"delay", 0.6}, {"count", 1}});
    // The spaces around the name and the trailing space on the address pass the checks; the
    // request below carries both values trimmed.
    fill("  Kitchen  ", "http://host.test/kitchen.m3u ");
    // A QPointer turns null when the form is deleted, so later checks do not touch a destroyed
    // widget.
    QPointer<EditPlaylistWidget> form = editor();
    pressOk();
    // The progress overlay is over the form now.
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->nameField()->isValid() && form->addressField()->isValid());
    ASSERT_TRUE(form->isSaving());
    // A second save is started while the first is still running; the single request counted below
    // shows it sent nothing.
    form->editPlaylist();
    ASSERT_TRUE(settled());
    const auto sent = services->requestsOf("playlists");
    ASSERT_EQ(sent.size(), 1);
    // An empty id marks the request as an add.
    EXPECT_EQ(sent[0]["playlist_id"], QString());
    EXPECT_EQ(sent[0]["playlist_name"], QStringLiteral("Kitchen"));
    EXPECT_EQ(sent[0]["playlist_url"], QStringLiteral("http://host.test/kitchen.m3u"));
    EXPECT_EQ(sent[0]["mac_address"], QStringLiteral("00:1A:2B:3C:4D:5E"));
    // The stand-in's new playlist is in the list and the grid; the dialog closed.
    EXPECT_EQ(idsOf(h->playlists().state().playlistsOrEmpty()), (QStringList{"0", "1", "2", "3"}));
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Success to add playlist")));
    EXPECT_EQ(editor(), nullptr);
    // Five tiles: four playlists plus the add tile, which stays last.
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->tiles().size() == 5; }));
    EXPECT_EQ(screen->tiles()[3]->title(), QStringLiteral("Kitchen"));
    EXPECT_TRUE(screen->tiles()[4]->isAdd());
}

TEST_F(PlaylistScreenTest, EditingSendsTheIdAndAFailureKeepsTheFormOpen) {
    open({h->standinPlaylist("0"), h->standinPlaylist("1"), h->standinPlaylist("2")}, "1");
    chooseAction(2, &PlaylistActionView::editButton);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(dialogTitle(), QStringLiteral("Edit Playlist"));
    // The fields start from the playlist's current values, as returned by standinPlaylist("2").
    EXPECT_EQ(editor()->nameField()->field()->text(), QStringLiteral("Panel account"));
    EXPECT_EQ(editor()->addressField()->field()->text(), h->standinPlaylist("2").url);

    // The maker's API fails: a toast, and the form stays with the fields as typed.
    services->setMode("playlists", "error");
    fill("Panel 2", "http://panel.test/get.php?username=a&password=b");
    pressOk();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Failed to edit  playlist")));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->nameField()->field()->text(), QStringLiteral("Panel 2"));
    // A failed save leaves the list as it was.
    EXPECT_EQ(h->playlists().state().playlistsOrEmpty()[2].title, QStringLiteral("Panel account"));

    // Pressed again, it goes through: same id, the list follows.
    pressOk();
    ASSERT_TRUE(settled());
    const auto sent = services->requestsOf("playlists");
    // The failed request is counted too, so the second press is entry 1.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1]["playlist_id"], QStringLiteral("2"));
    EXPECT_EQ(sent[1]["playlist_name"], QStringLiteral("Panel 2"));
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Success to edit playlist")));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(h->playlists().state().playlistsOrEmpty()[2].title, QStringLiteral("Panel 2"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->tiles()[2]->title() == QStringLiteral("Panel 2"); }));
    // The selection stays where it was.
    EXPECT_EQ(h->playlists().state().selectedPlaylistId, QStringLiteral("1"));
}

TEST_F(PlaylistScreenTest, TheDemoIsNeverEditedOrDeletedAndAProtectedListOnlyDeleted) {
    // A copy of playlist "2" is marked protected, so the grid shows it that way without any change
    // at the API.
    PlayListModel guarded = h->standinPlaylist("2");
    guarded.isProtected = true;
    open({h->standinPlaylist("0"), h->standinPlaylist("1"), guarded}, "1");
    // Tile 0 is the demo: both Edit and Delete are refused with a toast.
    chooseAction(0, &PlaylistActionView::editButton);
    EXPECT_TRUE(h->waitForToast(QStringLiteral("You can't edit demo playlist.")));
    EXPECT_EQ(editor(), nullptr);
    chooseAction(0, &PlaylistActionView::deleteButton);
    EXPECT_TRUE(h->waitForToast(QStringLiteral("You can't delete demo playlist.")));
    // Depth 1: no question was pushed for the demo.
    EXPECT_EQ(h->ui().navigator()->depth(), 1);
    chooseAction(2, &PlaylistActionView::editButton);
    // For a protected playlist, Edit is refused but Delete goes on to ask.
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Disabled to edit playlist")));
    EXPECT_EQ(editor(), nullptr);
    chooseAction(2, &PlaylistActionView::deleteButton);
    auto* question = dialogContent<YesNoDialogView>();
    ASSERT_NE(question, nullptr);
    QStringList texts;
    // The labels are collected from the whole question, so the title is found wherever it is laid
    // out.
    for (QLabel* label : question->findChildren<QLabel*>()) texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Delete Playlist"))) << texts.join(" | ").toStdString();
    // The question is left unanswered, and no request has been sent.
    EXPECT_TRUE(services->requestsOf("playlists").isEmpty());
}

TEST_F(PlaylistScreenTest, SavingWhileTheDemoIsSelectedRestartsAtTheSplashScreen) {
    // With the demo "0" selected, saving another playlist leads to the splash screen instead of
    // closing the form.
    openDefaults("0");
    chooseAction(1, &PlaylistActionView::editButton);
    fill("World", h->standinPlaylist("1").url);
    pressOk();
    ASSERT_TRUE(qvtest::waitUntil([&] { return qobject_cast<SplashScreen*>(top()) != nullptr; }, 8000));
    // Depth 1 shows the splash screen took the place of the whole page stack.
    EXPECT_EQ(h->ui().navigator()->depth(), 1);
    EXPECT_EQ(services->requestsOf("playlists").size(), 1);
}

// The overlay dismissed while the request runs: when the answer comes, the form closes its own
// dialog and nothing else, so the home screen stays.
TEST_F(PlaylistScreenTest, ADismissedOverlayClosesOnlyTheFormWhenTheAnswerComes) {
    openDefaults("1");
    // The answer is delayed by 0.8 s so there is time to dismiss the overlay while the request
    // runs.
    services->fault(QStringLiteral(".*/playlists$"), {{"delay", 0.8}, {"count", 1}});
    clickTile(3);
    fill("Late", "http://late.test/list.m3u");
    pressOk();
    // The progress overlay is on top straight after OK is pressed.
    ASSERT_TRUE(qobject_cast<LoadingWidget*>(top()) != nullptr);
    ViewsHarness::key(Qt::Key_Escape);  // as a press on the barrier would
    // With the overlay gone, the editor is on top again and can be tracked until it closes.
    QPointer<EditPlaylistWidget> form = editor();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !form; }, 8000));
    // A short extra spin would reveal any further page being closed after the form.
    qvtest::spin(100);
    EXPECT_EQ(h->ui().navigator()->depth(), 1);
    EXPECT_EQ(top(), h->home());
    // The request still took effect: the new playlist "3" is in the list.
    EXPECT_EQ(idsOf(h->playlists().state().playlistsOrEmpty()), (QStringList{"0", "1", "2", "3"}));
}

TEST_F(PlaylistScreenTest, DeletingTheSelectedAMiddleAndTheLastPlaylist) {
    h->seedDefaults("0");
    const QString a = h->addAtStandin("A", "http://a.test/a.m3u");
    const QString b = h->addAtStandin("B", "http://b.test/b.m3u");
    // The two added playlists get ids "3" and "4", in the order they were added.
    ASSERT_EQ((QStringList{a, b}), (QStringList{"3", "4"}));
    // Playlist "2" is selected before the grid opens, so the first delete removes the selected
    // playlist.
    h->playlists().selectPlayList(h->app(), "2", true);
    open(h->playlists().state().playlistsOrEmpty(), "2");

    // Deletes by tile position. With ids 0,1,2,3,4 and "2" selected: tile 2 removes "2" and
    // selects "1"; tile 2 is then "3", a middle one that is not selected; then tile 2 is "4", the
    // last.
    auto deleteTile = [&](int index) {
        chooseAction(index, &PlaylistActionView::deleteButton);
        auto* question = dialogContent<YesNoDialogView>();
        ASSERT_NE(question, nullptr);
        ViewsHarness::click(question->yesButton());
        ASSERT_TRUE(settled());
        EXPECT_TRUE(h->waitForToast(QStringLiteral("Success to delete playlist")));
    };
    // The selected one, in the middle: its neighbour before it is selected.
    deleteTile(2);
    EXPECT_EQ(idsOf(h->playlists().state().playlistsOrEmpty()), (QStringList{"0", "1", "3", "4"}));
    // Selecting a playlist also loads it, hence the long wait.
    ASSERT_TRUE(qvtest::waitUntil([&] { return h->playlists().state().selectedPlaylistId == QStringLiteral("1"); },
                                  10000));
    // One in the middle that is not selected.
    deleteTile(2);
    EXPECT_EQ(idsOf(h->playlists().state().playlistsOrEmpty()), (QStringList{"0", "1", "4"}));
    // The last one.
    deleteTile(2);
    EXPECT_EQ(idsOf(h->playlists().state().playlistsOrEmpty()), (QStringList{"0", "1"}));
    EXPECT_EQ(h->playlists().state().selectedPlaylistId, QStringLiteral("1"));
    // Three tiles: the two playlists left plus the add tile.
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->tiles().size() == 3; }));
    // The current mark is on tile 1, playlist "1", which was selected after the first delete.
    EXPECT_TRUE(screen->tiles()[1]->isCurrent());
    const auto sent = services->requestsOf("delete");
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0]["playlist_id"], QStringLiteral("2"));
    EXPECT_EQ(sent[1]["playlist_id"], QStringLiteral("3"));
    EXPECT_EQ(sent[2]["playlist_id"], QStringLiteral("4"));
    // Playlists are left: no restart.
    qvtest::spin(PlaylistScreen::kRestartDelayMs + 100);
    EXPECT_EQ(top(), h->home());

    // The API refuses: the list stays.
    services->setMode("delete", "status-text");
    chooseAction(1, &PlaylistActionView::deleteButton);
    ViewsHarness::click(dialogContent<YesNoDialogView>()->yesButton());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Failed to delete  playlist")));
    // The refused delete left both playlists.
    EXPECT_EQ(idsOf(h->playlists().state().playlistsOrEmpty()), (QStringList{"0", "1"}));
}

TEST_F(PlaylistScreenTest, DeletingTheOnlyPlaylistRestartsAtTheSplashScreenOnALaterTurn) {
    h->seedDefaults("");
    const QString only = h->addAtStandin("Only", "http://only.test/list.m3u");
    // The grid is opened with only the playlist just added, so deleting it empties the list.
    open({h->playlists().state().playlistsOrEmpty().last()}, only);
    chooseAction(0, &PlaylistActionView::deleteButton);
    ViewsHarness::click(dialogContent<YesNoDialogView>()->yesButton());
    // The answer empties the list; the pages are replaced only after the handler is done.
    ASSERT_TRUE(qvtest::waitUntil([&] { return h->playlists().state().playlistsOrEmpty().isEmpty(); }, 8000));
    // The list is already empty, yet the home screen and the same playlist screen are still in
    // place: the restart has not happened yet.
    EXPECT_EQ(top(), h->home());
    EXPECT_EQ(screen, h->playlistScreen());
    // The restart happens within three seconds and leaves the splash screen as the only page.
    ASSERT_TRUE(qvtest::waitUntil([&] { return qobject_cast<SplashScreen*>(top()) != nullptr; }, 3000));
    EXPECT_EQ(h->ui().navigator()->depth(), 1);
}

TEST_F(PlaylistScreenTest, ConnectSelectsAndLoadsAnotherPlaylistButNotTheCurrentOne) {
    openDefaults("0");
    // Tile 0 is already the current playlist, so Connect neither starts connecting nor shows the
    // loading mark.
    chooseAction(0, &PlaylistActionView::connectButton);
    EXPECT_FALSE(screen->isConnecting());
    EXPECT_FALSE(screen->loadingMark()->isVisible());

    chooseAction(1, &PlaylistActionView::connectButton);
    // Connecting to another playlist shows the mark while the home screen stays on top.
    EXPECT_TRUE(screen->isConnecting());
    EXPECT_TRUE(screen->loadingMark()->isVisible());
    EXPECT_EQ(top(), h->home());
    ASSERT_TRUE(qvtest::waitUntil([&] { return h->playlists().state().selectedPlaylistId == QStringLiteral("1"); },
                                  10000));
    // Its M3U list was fetched and the current mark moved.
    bool fetched = false;
    // Element 1 of each hit is compared with the path of the generated M3U list, so any fetch of
    // that list counts.
    for (const QJsonValue& hit : services->hits())
        fetched = fetched || hit[1].toString().contains(QStringLiteral("/m3u/generated.m3u"));
    EXPECT_TRUE(fetched);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->tiles()[1]->isCurrent(); }));
    // Only one tile carries the current mark.
    EXPECT_FALSE(screen->tiles()[0]->isCurrent());
    // The mark stays its ten seconds whatever happened.
    EXPECT_TRUE(screen->isConnecting());
}

TEST_F(PlaylistScreenTest, WebSiteAndIdentity) {
    QList<QUrl> opened;
    // The opener records each URL and reports success, so nothing is opened outside the test;
    // TearDown removes it again.
    UrlLauncher::setOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    openDefaults();
    ViewsHarness::click(screen->openWebsiteButton());
    // The button and the link each open the site once, in that order.
    ViewsHarness::click(screen->websiteLink());
    ASSERT_TRUE(qvtest::waitUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened[0], QUrl("https://quorvia.example/manage/playlists/"));
    // For the link, only the path is compared.
    EXPECT_EQ(opened[1].path(), QStringLiteral("/manage/playlists/"));

    QList<CopyTextWidget*> copies = screen->findChildren<CopyTextWidget*>();
    // Two copy widgets: the MAC address first, then the device key.
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0]->textLabel()->text(), QStringLiteral("00:1A:2B:3C:4D:5E"));
    EXPECT_EQ(copies[1]->textLabel()->text(), QStringLiteral("086607"));
    ViewsHarness::click(copies[0]->copyButton());
    // The copy button puts the label's text on the system clipboard and confirms it with a toast.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("00:1A:2B:3C:4D:5E"));
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Copied MAC address")));
    ViewsHarness::click(copies[1]->copyButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("086607"));
    EXPECT_TRUE(h->waitForToast(QStringLiteral("Copied Device Key")));
}

}  // namespace
