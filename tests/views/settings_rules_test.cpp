// The rules behind the playlist and settings screens, without a window: which tile or entry a
// key moves to, the editor's and the PIN form's checks, and what each page starts from.
#include "blocs/content/content_state.h"
#include "platform/runtime/service_locator.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "support/test_support.h"
#include "views/playlist/playlist_editor_check.h"
#include "views/setting/clear_history_model.h"
#include "views/setting/language_list_model.h"
#include "views/setting/list_dialog_keys.h"
#include "views/setting/locked_category_model.h"
#include "views/setting/pin_change_check.h"
#include "views/setting/setting_choice_model.h"
#include "views/setting/setting_entry_keys.h"
#include "views/setting/subtitle_settings_model.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands for an empty optional so that arrowTarget and tabTarget results fit plain int tables and
// print as a number. It must lie outside the real indices, which run from 0 to 11 here.
constexpr int kNone = -99;  // no move

// Folds an empty optional into kNone. A case that expects no move therefore passes only when the
// helper returned nothing.
int orNone(std::optional<int> value) { return value.value_or(kNone); }

// Each row passes check a raw name, a raw address and the previous message "before". Validity
// follows the raw text: a leading blank or a missing scheme makes the address invalid, while
// trailing blanks do not. The values to be sent are trimmed either way. A bad address replaces the
// message with "Invalid URL".
TEST(PlaylistEditorCheckTest, NameAndAddressChecks) {
    struct Case {
        const char* name;
        const char* address;
        bool nameValid;
        bool addressValid;
        const char* message;
        const char* sentName;
        const char* sentAddress;
    } cases[] = {
        {"Home", "http://host:8080/get.php", true, true, "before", "Home", "http://host:8080/get.php"},
        {"  Home  ", "http://host/list.m3u  ", true, true, "before", "Home", "http://host/list.m3u"},
        // Only blanks is no name; the message of the attempt before stays.
        {"   ", "http://host/list.m3u", false, true, "before", "", "http://host/list.m3u"},
        {"Home", " http://host/list.m3u", true, false, "Invalid URL", "Home", "http://host/list.m3u"},
        {"Home", "host:8080", true, false, "Invalid URL", "Home", "host:8080"},
        {"Home", "host/list.m3u", true, false, "Invalid URL", "Home", "host/list.m3u"},
        {"", "", false, false, "Invalid URL", "", ""},
    };
    for (const Case& c : cases) {
        const auto r = PlaylistEditorCheck::check(QString::fromUtf8(c.name), QString::fromUtf8(c.address),
                                                  QStringLiteral("before"));
        // The table rows carry no index, so the raw name and address label any failure.
        SCOPED_TRACE(std::string(c.name) + " | " + c.address);
        EXPECT_EQ(r.nameValid, c.nameValid);
        EXPECT_EQ(r.addressValid, c.addressValid);
        // passed() must be exactly the two flags together, so no other condition may decide the
        // result.
        EXPECT_EQ(r.passed(), c.nameValid && c.addressValid);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.name, QString::fromUtf8(c.sentName));
        EXPECT_EQ(r.address, QString::fromUtf8(c.sentAddress));
    }
}

// The walk from 1 pins the layout: Right alternates between entries 1–6 and 7–11, and 6 leads on
// to 7, so the cycle 7, 2, 8 … 6 repeats.
TEST(SettingEntryKeysTest, ArrowsWalkTheColumnsAndTabStopsAtTheLast) {
    // Right from 1 walks the columns side by side and ends on 7 again; Left walks back.
    QList<int> right{1};
    // Right never returns empty along this cycle, so the size cap ends the loop once the list has
    // 21 entries.
    while (auto next = SettingEntryKeys::arrowTarget(Qt::Key_Right, right.last())) {
        right.append(*next);
        if (right.size() > 20) break;
    }
    EXPECT_EQ(right, (QList<int>{1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6}));
    // Left is Right reversed (7→1, 2→7, 6→11). Entry 0 has no Left, Right or Up. Down from 0 goes
    // to 1 and stops at 11. Up from 7 reaches 6. A negative index never moves.
    struct Case {
        int key;
        int from;
        int expected;
    } cases[] = {
        {Qt::Key_Left, 7, 1},   {Qt::Key_Left, 2, 7},    {Qt::Key_Left, 8, 2},       {Qt::Key_Left, 6, 11},
        {Qt::Key_Left, 1, kNone}, {Qt::Key_Left, 0, kNone}, {Qt::Key_Right, 0, kNone}, {Qt::Key_Right, 6, 7},
        {Qt::Key_Down, 0, 1},   {Qt::Key_Down, 11, kNone}, {Qt::Key_Up, 0, kNone},    {Qt::Key_Up, 7, 6},
        {Qt::Key_Down, -1, kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orNone(SettingEntryKeys::arrowTarget(c.key, c.from)), c.expected) << c.key << " from " << c.from;
    // Tab steps to the next index, for example 10→11, and stops at 11 instead of wrapping.
    EXPECT_EQ(orNone(SettingEntryKeys::tabTarget(0)), 1);
    EXPECT_EQ(orNone(SettingEntryKeys::tabTarget(10)), 11);
    EXPECT_EQ(orNone(SettingEntryKeys::tabTarget(11)), kNone);
}

// An empty Result means the key does nothing. Down from no selection (-1) selects row 0. Down and
// Up stop at the ends rather than wrapping. Return, Enter and Space activate only an existing
// selection. With zero rows every key does nothing, and Tab and Right are always ignored.
TEST(ListDialogKeysTest, DownUpEnterAndSpace) {
    using A = ListDialogKeys::Action;
    struct Case {
        int key;
        int selected;
        int rows;
        ListDialogKeys::Result expected;
    } cases[] = {
        {Qt::Key_Down, -1, 3, {A::select, 0}},  {Qt::Key_Down, 1, 3, {A::select, 2}},
        {Qt::Key_Down, 2, 3, {}},               {Qt::Key_Up, 0, 3, {}},
        {Qt::Key_Up, -1, 3, {}},                {Qt::Key_Up, 2, 3, {A::select, 1}},
        {Qt::Key_Return, 1, 3, {A::activate, 1}}, {Qt::Key_Enter, 0, 3, {A::activate, 0}},
        {Qt::Key_Space, 2, 3, {A::activate, 2}}, {Qt::Key_Return, -1, 3, {}},
        {Qt::Key_Space, 0, 0, {}},              {Qt::Key_Down, 0, 0, {}},
        {Qt::Key_Tab, 0, 3, {}},                {Qt::Key_Right, 0, 3, {}},
    };
    for (const Case& c : cases) {
        const auto r = ListDialogKeys::handle(c.key, c.selected, c.rows);
        EXPECT_TRUE(r == c.expected) << "key " << c.key << " from " << c.selected << " of " << c.rows;
    }
}

// The stored PIN is "8426" and the comparison is exact, so a trailing blank fails. Once a field
// fails, the fields after it keep valid flags, as the current-PIN rows show. A confirmation
// mismatch marks both the new and the confirm field invalid. The new PIN has no length or
// character rule: "1", "ab" and the old PIN itself all pass.
TEST(PinChangeCheckTest, TheFirstFailingCheckDecides) {
    using F = PinChangeCheck::Failure;
    struct Case {
        const char* current;
        const char* newPin;
        const char* confirm;
        F failure;
        bool currentValid, newValid, confirmValid;
    } cases[] = {
        {"", "", "", F::currentRequired, false, true, true},
        {"8427", "1", "1", F::currentMismatch, false, true, true},
        {"8426 ", "1", "1", F::currentMismatch, false, true, true},
        {"8426", "", "1", F::newRequired, true, false, true},
        {"8426", "12", "13", F::confirmMismatch, true, false, false},
        {"8426", "12", "", F::confirmRequired, true, true, false},
        {"8426", "1", "1", F::none, true, true, true},
        {"8426", "8426", "8426", F::none, true, true, true},
        {"8426", "ab", "ab", F::none, true, true, true},
    };
    for (const Case& c : cases) {
        const auto r = PinChangeCheck::check(QString::fromUtf8(c.current), QString::fromUtf8(c.newPin),
                                             QString::fromUtf8(c.confirm), QStringLiteral("8426"));
        SCOPED_TRACE(std::string(c.current) + "|" + c.newPin + "|" + c.confirm);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.currentValid, c.currentValid);
        EXPECT_EQ(r.newValid, c.newValid);
        EXPECT_EQ(r.confirmValid, c.confirmValid);
    }
    // Without any PIN to compare with, an empty current PIN is still refused.
    EXPECT_EQ(PinChangeCheck::check("", "1", "1", "").failure, F::currentRequired);
    // message turns a failure into the text shown to the user. Only the confirmation-mismatch text
    // is pinned here.
    EXPECT_EQ(PinChangeCheck::message(F::confirmMismatch), QStringLiteral("Password does not match"));
}

// A core box and a data box in a temporary folder.
class StoreTest : public ::testing::Test {
protected:
    // The locator and globals are reset first so that no repository or path from an earlier test
    // survives. localDataPath must point at the temporary folder before the storages are
    // initialised. The test stops if the data storage for "7" does not open.
    void SetUp() override {
        getIt().reset();
        resetGlobals();
        globals().localDataPath = dir.path();
        getIt().registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
        getIt().registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });
        qvtest::await(storage().initCoreStorage());
        ASSERT_TRUE(qvtest::await(storage().initDataStroage(QStringLiteral("7"))));
    }
    // Resetting again here lets later tests, including those without this fixture, start without
    // this test's repositories or data path.
    void TearDown() override {
        getIt().reset();
        resetGlobals();
    }
    StorageRepository& storage() { return getIt().get<StorageRepository>(); }

    // The folder lives as long as the fixture, so each test starts from an empty store, and
    // QTemporaryDir removes it afterwards.
    QTemporaryDir dir;
};

using SettingChoiceModelTest = StoreTest;

// With nothing stored, chosen() gives each page's default: "default", "0", "12-hour" or "1". A
// stored value is returned as it is, even when no row matches it, and then no row is checked. Sort
// and stream always start the selection on row 0, even with z-a checked on row 2. Time starts on
// the checked row or on row 0. Refresh starts on the checked row or otherwise on row 1, the
// default's row.
TEST_F(SettingChoiceModelTest, StartsFromTheStoredValueOrTheDefaultRow) {
    struct Case {
        const char* page;
        SettingChoiceModel (*make)();
        const char* stored;  // nullptr: nothing stored
        const char* chosen;
        int checkedRow;      // -1: none
        int selected;
    } cases[] = {
        {"sort", &SettingChoiceModel::liveSort, nullptr, "default", 0, 0},
        {"sort", &SettingChoiceModel::liveSort, "z-a", "z-a", 2, 0},
        {"stream", &SettingChoiceModel::streamFormat, nullptr, "0", 0, 0},
        {"stream", &SettingChoiceModel::streamFormat, "2", "2", 2, 0},
        {"time", &SettingChoiceModel::timeFormat, nullptr, "12-hour", 0, 0},
        {"time", &SettingChoiceModel::timeFormat, "24-hour", "24-hour", 1, 1},
        // Another value keeps the clock on 12 hours: the selection starts on that row.
        {"time", &SettingChoiceModel::timeFormat, "24h", "24h", -1, 0},
        {"refresh", &SettingChoiceModel::updatePeriod, nullptr, "1", 1, 1},
        {"refresh", &SettingChoiceModel::updatePeriod, "0", "0", 0, 0},
        {"refresh", &SettingChoiceModel::updatePeriod, "2", "2", 2, 2},
        // Outside the rows: the default's row, not a row that is not there.
        {"refresh", &SettingChoiceModel::updatePeriod, "7", "7", -1, 1},
        {"refresh", &SettingChoiceModel::updatePeriod, "-1", "-1", -1, 1},
        {"refresh", &SettingChoiceModel::updatePeriod, "x", "x", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " stored " + (c.stored ? c.stored : "(nothing)"));
        SettingChoiceModel model = c.make();
        // Every row shares one store, so an empty QString overwrites the previous case's value to
        // mean nothing stored.
        storage().saveCoreData(model.storageKey(), c.stored ? QString::fromUtf8(c.stored) : QString());
        model.load(storage());
        EXPECT_EQ(model.chosen(), QString::fromUtf8(c.chosen));
        EXPECT_EQ(model.selected(), c.selected);
        // Each row is checked, which also proves that no more than one row is ever checked.
        for (int row = 0; row < model.rowCount(); ++row) EXPECT_EQ(model.isChecked(row), row == c.checkedRow) << row;
    }
}

// colorText writes the colour's ARGB value as an unsigned decimal, so 0xFFFFFFFF gives 4294967295
// and transparent black gives 0. sizeText writes one decimal place, so 40 becomes "40.0".
TEST(SubtitleSettingsModelTest, StoredForms) {
    EXPECT_EQ(SubtitleSettingsModel::colorText(QColor::fromRgba(0xDD000000)), QStringLiteral("3707764736"));
    EXPECT_EQ(SubtitleSettingsModel::colorText(QColor::fromRgba(0xFFFFFFFF)), QStringLiteral("4294967295"));
    EXPECT_EQ(SubtitleSettingsModel::colorText(QColor::fromRgba(0x00000000)), QStringLiteral("0"));
    EXPECT_EQ(SubtitleSettingsModel::sizeText(40), QStringLiteral("40.0"));
    EXPECT_EQ(SubtitleSettingsModel::sizeText(100), QStringLiteral("100.0"));
    EXPECT_EQ(SubtitleSettingsModel::sizeText(45.5), QStringLiteral("45.5"));
}

// Of seven channel categories only 11, 12 and 13 become rows; recent, all, favorites and
// continue-watching are left out. With "99,12" stored, row 1 starts checked.
TEST_F(StoreTest, LockedCategoriesAreWhatTheCategoryListsRead) {
    ContentState state;
    for (const char* id : {"recent", "all", "favorites", "11", "12", "13", "continue-watching"})
        state.channelCategories.append(std::make_shared<CategoryModel>(id, QStringLiteral("T") + id));
    state.movieCategories.append(std::make_shared<CategoryModel>("m1", "Movies 1"));
    // A category the playlist no longer has stays hidden.
    storage().saveStringData(QStringLiteral("locked-channels"), QStringLiteral("99,12"));

    LockedCategoryModel channels(ContentsType::channel, state, storage());
    ASSERT_EQ(channels.rowCount(), 3);
    EXPECT_EQ(channels.categories()[0]->id, QStringLiteral("11"));
    EXPECT_FALSE(channels.isChecked(0));
    EXPECT_TRUE(channels.isChecked(1));
    // Enter right after opening toggles the first row; checked ids are appended at the end.
    channels.handleKey(Qt::Key_Return);
    channels.handleKey(Qt::Key_Down);
    channels.handleKey(Qt::Key_Down);
    channels.handleKey(Qt::Key_Space);
    channels.handleKey(Qt::Key_Up);
    channels.handleKey(Qt::Key_Return);  // shows 12 again
    channels.save(storage());
    // getLockedCategories reads the same "locked-channels" entry that the test wrote directly.
    EXPECT_EQ(storage().getLockedCategories(ContentsType::channel), (QStringList{"99", "11", "13"}));
    // The other kinds are untouched.
    EXPECT_TRUE(storage().getLockedCategories(ContentsType::movie).isEmpty());

    // Showing every category again stores the empty list.
    LockedCategoryModel again(ContentsType::channel, state, storage());
    // The reloaded rows have 11 and 13 checked, and toggling them leaves only 99, which no row can
    // uncheck.
    again.toggle(0);
    again.toggle(2);
    EXPECT_EQ(again.checkedIds(), QStringList{"99"});

    // Before the catalogues loaded: no rows, and OK writes the list back unchanged.
    storage().saveStringData(QStringLiteral("locked-series"), QStringLiteral(",7"));
    // With an empty ContentState there is nothing to toggle, and the stored text, including its
    // empty first item, survives saving.
    LockedCategoryModel empty(ContentsType::series, ContentState(), storage());
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_EQ(empty.handleKey(Qt::Key_Return).action, ListDialogKeys::Action::none);
    empty.save(storage());
    EXPECT_EQ(storage().getStringData(QStringLiteral("locked-series")), QStringLiteral(",7"));

    // Kinds without hidden categories list nothing and store nothing.
    EXPECT_TRUE(LockedCategoryModel::storageKey(ContentsType::episod).isEmpty());
    LockedCategoryModel other(ContentsType::m3u, state, storage());
    EXPECT_EQ(other.rowCount(), 0);
}

// Row 0 is movies and row 2 live channels. Toggling a row twice clears it again. kindsToClear
// lists kinds in row order, not in the order they were checked, and is empty before any toggle.
TEST(ClearHistoryModelTest, ChecksAndClearsInRowOrder) {
    ClearHistoryModel model;
    EXPECT_TRUE(model.kindsToClear().isEmpty());
    EXPECT_EQ(model.selected(), 0);
    model.toggle(0);
    model.toggle(2);
    model.toggle(1);
    model.toggle(1);
    EXPECT_EQ(model.kindsToClear(), (QList<ContentsType>{ContentsType::movie, ContentsType::channel}));
    // Checked live first, then movies: still cleared movies first.
    ClearHistoryModel reversed;
    reversed.toggle(2);
    reversed.toggle(0);
    EXPECT_EQ(reversed.kindsToClear(), (QList<ContentsType>{ContentsType::movie, ContentsType::channel}));
}

using LanguageListModelTest = StoreTest;

// The stored code matches regardless of case, and the chosen code comes back in the row's own
// form, so "PT_BR" gives "pt_BR" on row 2. Selection starts on the checked row. The opening scroll
// row is the checked row minus 3 from row 6 on (de 7→4, zh 24→21) and -1 for rows up to 5. An
// unknown or empty code checks nothing and gives an empty code.
TEST_F(LanguageListModelTest, CheckedRowFromTheStoredCode) {
    struct Case {
        const char* stored;
        int checked;
        int scrollRow;
        const char* code;
    } cases[] = {
        {"pt_br", 2, -1, "pt_BR"}, {"PT_BR", 2, -1, "pt_BR"}, {"pt", 3, -1, "pt"}, {"de", 7, 4, "de"},
        {"en", 5, -1, "en"},       {"zh", 24, 21, "zh"},      {"it", 6, 3, "it"},   {"xx", -1, -1, ""},
        {"", -1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case rewrites "language-code" and builds a fresh model, so nothing carries over
        // between rows.
        storage().saveCoreData(QStringLiteral("language-code"), QString::fromUtf8(c.stored));
        LanguageListModel model;
        model.load(storage());
        EXPECT_EQ(model.checked(), c.checked);
        EXPECT_EQ(model.selected(), c.checked);
        EXPECT_EQ(model.openingScrollRow(), c.scrollRow);
        EXPECT_EQ(model.chosenCode(), QString::fromUtf8(c.code));
    }
    // A model that was never loaded can still be checked directly; row 0 yields "ar". name gives a
    // row's display name, as pinned for rows 7 and 24.
    LanguageListModel model;
    model.check(0);
    EXPECT_EQ(model.chosenCode(), QStringLiteral("ar"));
    EXPECT_EQ(LanguageListModel::name(7), QStringLiteral("Deutsch"));
    EXPECT_EQ(LanguageListModel::name(24), QString::fromUtf8("中文"));
}

}  // namespace
