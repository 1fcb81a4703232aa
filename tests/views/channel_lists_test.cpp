// The live TV screen's lists worked out from recorded content states, without a window.
#include "views/channels/channel_lists.h"

#include <gtest/gtest.h>

namespace {

CategoryModelPtr category(const char* id, const char* title) { return std::make_shared<CategoryModel>(id, title); }

ChannelModelPtr channel(const char* id, const char* title, const char* category, bool liked = false) {
    auto c = std::make_shared<ChannelModel>();
    c->id = QString::fromLatin1(id);
    c->title = QString::fromUtf8(title);
    c->categoryId = QString::fromLatin1(category);
    c->liked = liked;
    return c;
}

// A recorded state: the fixed categories first, as the catalogues give them.
struct Recorded {
    QList<CategoryModelPtr> categories{category("recent", "Recently Viewed"), category("all", "ALL"),
                                       category("favorites", "Favorites"),  category("10", "News"),
                                       category("11", "Sports"),            category("12", "Kids")};
    QList<ChannelModelPtr> channels{channel("1", "bbc News", "10"),   channel("2", "Zulu Sport", "11", true),
                                    channel("3", "ESPN", "11"),       channel("4", "Al Jazeera", "10", true),
                                    channel("5", "Cartoon", "12"),    channel("6", "abc news", "10"),
                                    channel("7", "espn", "11")};
};

QStringList ids(const QList<CategoryModelPtr>& categories) {
    QStringList out;
    for (const CategoryModelPtr& c : categories) out.append(c->id);
    return out;
}

QStringList ids(const QList<ChannelModelPtr>& channels, const QList<int>& rows) {
    QStringList out;
    for (int row : rows) out.append(channels[row]->id);
    return out;
}

// The input over a catalogue with the user's order, category search and hidden categories,
// and the category the content state names.
ChannelLists::Input inputOf(const QList<CategoryModelPtr>& categories, const QList<ChannelModelPtr>& channels,
                            const QStringList& storedOrder, const QString& categorySearch, const QStringList& locked,
                            int selectedCategory) {
    ChannelLists::Input in;
    in.categories = categories;
    in.channels = channels;
    in.storedOrder = storedOrder;
    in.categorySearch = categorySearch;
    in.lockedIds = locked;
    in.selectedCategoryIndex = selectedCategory;
    return in;
}

TEST(ChannelListsTest, CategoriesAndChannelsAfterOrderSearchHiddenAndSort) {
    using Sort = ChannelLists::Sort;
    const struct Case {
        const char* name;
        QStringList storedOrder;
        QString categorySearch;
        QStringList locked;
        int selectedCategory;
        QString channelSearch;
        Sort sort;
        QStringList watched;
        QStringList categories;  // shown, in order
        int selected;            // the category chosen
        QStringList channels;    // shown, in order
    } cases[] = {
        {"nothing chosen: ALL in catalogue order", {}, "", {}, -1, "", Sort::byDefault, {},
         {"recent", "all", "favorites", "10", "11", "12"}, 1, {"1", "2", "3", "4", "5", "6", "7"}},
        {"a stored order of the same ids", {"12", "11", "all", "10", "favorites", "recent"}, "", {}, 2, "", Sort::byDefault, {},
         {"12", "11", "all", "10", "favorites", "recent"}, 2, {"1", "2", "3", "4", "5", "6", "7"}},
        {"a stored order of other ids is ignored", {"12", "11", "all", "10", "favorites", "old"}, "", {}, 3, "", Sort::byDefault, {},
         {"recent", "all", "favorites", "10", "11", "12"}, 3, {"1", "4", "6"}},
        {"category search, case folded; its first match is the default", {}, "S", {}, -1, "", Sort::byDefault, {},
         {"favorites", "10", "11", "12"}, 0, {"2", "4"}},
        {"hidden categories leave the list", {}, "", {"11", "favorites"}, 3, "", Sort::byDefault, {},
         {"recent", "all", "10", "12"}, 3, {"5"}},
        {"a selection past the end falls back to the first", {}, "", {}, 9, "", Sort::byDefault, {"4"},
         {"recent", "all", "favorites", "10", "11", "12"}, 0, {"4"}},
        {"a-z by lower-cased title, ties in catalogue order", {}, "", {}, 1, "", Sort::az, {},
         {"recent", "all", "favorites", "10", "11", "12"}, 1, {"6", "4", "1", "5", "3", "7", "2"}},
        {"z-a", {}, "", {}, 1, "", Sort::za, {},
         {"recent", "all", "favorites", "10", "11", "12"}, 1, {"2", "3", "7", "5", "1", "4", "6"}},
        {"a category sorted and searched", {}, "", {}, 4, "SP", Sort::az, {},
         {"recent", "all", "favorites", "10", "11", "12"}, 4, {"3", "7", "2"}},
        {"favorites are the liked channels", {}, "", {}, 2, "", Sort::byDefault, {},
         {"recent", "all", "favorites", "10", "11", "12"}, 2, {"2", "4"}},
        {"recent: newest first, each once, unknown ids skipped, no sort", {}, "", {}, 0, "", Sort::az, {"5", "9", "1", "5", "", "3"},
         {"recent", "all", "favorites", "10", "11", "12"}, 0, {"5", "1", "3"}},
        {"recent searched", {}, "", {}, 0, "e", Sort::byDefault, {"5", "1", "3"},
         {"recent", "all", "favorites", "10", "11", "12"}, 0, {"1", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recorded state;
        ChannelLists lists;
        ChannelLists::Input in = inputOf(state.categories, state.channels, c.storedOrder, c.categorySearch, c.locked, c.selectedCategory);
        in.channelSearch = c.channelSearch;
        in.sort = c.sort;
        in.watchedIds = c.watched;
        const ChannelLists::Result out = lists.compute(in);
        EXPECT_EQ(ids(out.categories), c.categories);
        EXPECT_EQ(out.selectedCategoryIndex, c.selected);
        EXPECT_EQ(out.channelRows.isEmpty() ? QStringList() : ids(state.channels, out.channelRows), c.channels);
    }
}

// The category the user opened stays selected wherever a new order or a category search puts
// it, whatever position the content state still names; while it is not shown, the default is.
TEST(ChannelListsTest, TheChosenCategoryFollowsItsPlace) {
    const struct {
        const char* name;
        QStringList storedOrder;
        QString categorySearch;
        QStringList locked;
        const char* selected;  // the id chosen afterwards
    } cases[] = {
        {"as listed", {}, "", {}, "11"},
        {"moved by a drop", {"recent", "all", "favorites", "11", "12", "10"}, "", {}, "11"},
        {"moved by a search", {}, "s", {}, "11"},
        {"left out by a search", {}, "news", {}, "10"},
        {"hidden", {}, "", {"11"}, "all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Recorded state;
        // Sports, where it was when it was opened.
        ChannelLists::Input in = inputOf(state.categories, state.channels, c.storedOrder, c.categorySearch, c.locked, 4);
        in.chosenCategory = state.categories[4];
        const ChannelLists::Result out = ChannelLists().compute(in);
        ASSERT_TRUE(out.currentCategory);
        EXPECT_EQ(out.currentCategory->id, QString::fromLatin1(c.selected));
        EXPECT_EQ(out.categories.value(out.selectedCategoryIndex), out.currentCategory);
    }
}

// A default category is never one whose row would ask the PIN: the preferred place when its
// category would not ask, else the first that would not, else none (and no channels). A
// category the user opened, adult or not, stays.
TEST(ChannelListsTest, TheDefaultCategoryNeverAsksThePin) {
    const QList<CategoryModelPtr> categories{category("recent", "Recently Viewed"), category("all", "ALL"),
                                             category("favorites", "Favorites"),  category("10", "News"),
                                             category("11", "For Adults (XXX)"),  category("12", "Kids")};
    const QList<ChannelModelPtr> channels{channel("1", "BBC", "10"), channel("2", "Night", "11"), channel("3", "Toons", "12")};
    const struct {
        const char* name;
        QStringList storedOrder;
        QString categorySearch;
        QStringList locked;
        int selectedCategory;   // the content state's
        const char* chosen;     // opened by the user; "" for none
        const char* selected;   // "" for none
        QStringList channels;
    } cases[] = {
        {"a search whose only match is adult", {}, "adult", {}, -1, "", "", {}},
        {"a search whose first match is adult", {"recent", "all", "favorites", "11", "10", "12"}, "s", {"favorites"}, -1, "", "10", {"1"}},
        {"the only category shown is adult", {}, "", {"recent", "all", "favorites", "10", "12"}, -1, "", "", {}},
        {"the state's position names the adult one", {}, "", {}, 4, "", "all", {"1", "2", "3"}},
        {"the state's position past a searched list", {}, "x", {}, 3, "", "", {}},
        {"opened by the user with its PIN", {}, "", {}, 4, "11", "11", {"2"}},
        {"opened by the user, then searched for", {}, "adult", {}, 4, "11", "11", {"2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelLists::Input in = inputOf(categories, channels, c.storedOrder, c.categorySearch, c.locked, c.selectedCategory);
        for (const CategoryModelPtr& category : categories)
            if (category->id == QLatin1String(c.chosen)) in.chosenCategory = category;
        const ChannelLists::Result out = ChannelLists().compute(in);
        EXPECT_EQ(out.currentCategory ? out.currentCategory->id : QString(), QString::fromLatin1(c.selected));
        EXPECT_EQ(out.currentCategory ? out.categories.value(out.selectedCategoryIndex) : nullptr, out.currentCategory);
        EXPECT_EQ(out.channelRows.isEmpty() ? QStringList() : ids(channels, out.channelRows), c.channels);
    }
    // Where the screen's own choices land: the preferred row, else the first that asks nothing.
    const auto asks = [](const char* rows) { return [rows](int row) { return rows[row] == 'x'; }; };
    EXPECT_EQ(ChannelLists::firstWithoutPin(0, 3, asks("...")), 0);
    EXPECT_EQ(ChannelLists::firstWithoutPin(0, 3, asks("x.x")), 1);
    EXPECT_EQ(ChannelLists::firstWithoutPin(2, 4, asks("..x.")), 0);
    EXPECT_EQ(ChannelLists::firstWithoutPin(1, 3, asks("x..")), 1);
    EXPECT_EQ(ChannelLists::firstWithoutPin(0, 3, asks("xxx")), -1);
    EXPECT_EQ(ChannelLists::firstWithoutPin(0, 0, asks("")), -1);
}

TEST(ChannelListsTest, TheOrderOfAllCategoriesIsKeptWhileSomeAreHidden) {
    const Recorded state;
    ChannelLists lists;
    ChannelLists::Input in;
    in.categories = state.categories;
    in.storedOrder = {"recent", "all", "favorites", "12", "11", "10"};
    in.lockedIds = {"11"};
    const ChannelLists::Result out = lists.compute(in);
    EXPECT_EQ(ids(out.categories), (QStringList{"recent", "all", "favorites", "12", "10"}));
    EXPECT_EQ(out.categoryOrder, in.storedOrder);
    // Without a stored order of the same set, the order is the catalogue's.
    in.storedOrder = {""};
    EXPECT_EQ(lists.compute(in).categoryOrder, (QStringList{"recent", "all", "favorites", "10", "11", "12"}));
}

// The marks change in place and the state publishes new lists of the same records: the
// catalogue's index is kept, and what it indexes still follows the marks.
TEST(ChannelListsTest, ANewListOfTheSameRecordsKeepsTheIndexAndSeesTheMarks) {
    Recorded state;
    ChannelLists lists;
    ChannelLists::Input in;
    in.categories = state.categories;
    in.channels = state.channels;
    in.selectedCategoryIndex = 2;
    EXPECT_EQ(ids(state.channels, lists.compute(in).channelRows), (QStringList{"2", "4"}));
    state.channels[4]->liked = true;
    in.channels = QList<ChannelModelPtr>(state.channels.cbegin(), state.channels.cend());  // a copy, as a publication makes
    EXPECT_EQ(ids(state.channels, lists.compute(in).channelRows), (QStringList{"2", "4", "5"}));
    // Another catalogue with the same size is indexed again.
    QList<ChannelModelPtr> other;
    for (int i = 0; i < state.channels.size(); ++i) other.append(channel("x", "Same", "10"));
    in.channels = other;
    in.selectedCategoryIndex = 3;
    EXPECT_EQ(lists.compute(in).channelRows.size(), 7);
}

TEST(ChannelListsTest, SteppingStaysInsideTheList) {
    const struct {
        int position;
        int count;
        bool next;
        std::optional<int> target;
    } cases[] = {
        {0, 5, true, 1},  {3, 5, true, 4},  {4, 5, true, std::nullopt},   // the last row: no wrap
        {4, 5, false, 3}, {1, 5, false, 0}, {0, 5, false, std::nullopt},  // the first row: no wrap
        {-1, 5, true, 0}, {-1, 5, false, std::nullopt},                   // none selected
        {7, 3, true, 0},  {7, 3, false, std::nullopt},                    // an index past the list (after a search)
        {0, 0, true, std::nullopt}, {0, 1, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.count << (c.next ? " next" : " previous"));
        EXPECT_EQ(ChannelLists::step(c.position, c.count, c.next), c.target);
    }
    EXPECT_EQ(ChannelLists::firstLoadChannel(-1, 4), 0);
    EXPECT_EQ(ChannelLists::firstLoadChannel(2, 4), 2);
    EXPECT_EQ(ChannelLists::firstLoadChannel(4, 4), 0);
    EXPECT_EQ(ChannelLists::firstLoadChannel(0, 0), -1);
}

// Rows marked 'x' would ask the PIN on a tap: a step passes over them to the nearest row that
// would not, and stays put when there is none that way.
TEST(ChannelListsTest, SteppingPassesOverRowsThatAskThePin) {
    const struct {
        const char* rows;
        int position;
        bool next;
        std::optional<int> target;
    } cases[] = {
        {".xx.x.", 0, true, 3},  {".xx.x.", 3, true, 5},           {".xx.x.", 5, false, 3},
        {".xx.x.", 3, false, 0}, {".xxxxx", 0, true, std::nullopt}, {"xxxx.", 4, false, std::nullopt},
        {"x.x", -1, true, 1},    {"......", 2, true, 3},            {"......", 2, false, 1},
        {"xxx", -1, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " from " << c.position << (c.next ? " next" : " previous"));
        const QString rows = QString::fromLatin1(c.rows);
        EXPECT_EQ(ChannelLists::step(c.position, int(rows.size()), c.next, [&](int row) { return rows[row] == u'x'; }), c.target);
    }
}

// The marked row is where the playing channel stands in the rows shown: the same record, or a
// record of the same id after a reload; none when the rows leave it out.
TEST(ChannelListsTest, ThePlayingChannelsRow) {
    const Recorded state;
    const QList<int> rows{5, 0, 3};  // abc news, bbc News, Al Jazeera
    EXPECT_EQ(ChannelLists::rowOf(state.channels, rows, state.channels[0].get()), 1);
    EXPECT_EQ(ChannelLists::rowOf(state.channels, rows, state.channels[3].get()), 2);
    EXPECT_EQ(ChannelLists::rowOf(state.channels, rows, state.channels[1].get()), -1);
    const ChannelModelPtr reloaded = channel("6", "abc news", "10");
    EXPECT_EQ(ChannelLists::rowOf(state.channels, rows, reloaded.get()), 0);
    EXPECT_EQ(ChannelLists::rowOf(state.channels, rows, nullptr), -1);
    EXPECT_EQ(ChannelLists::rowOf(state.channels, {}, state.channels[0].get()), -1);
}

TEST(ChannelListsTest, StoredSortTexts) {
    EXPECT_EQ(ChannelLists::sortOf("a-z"), ChannelLists::Sort::az);
    EXPECT_EQ(ChannelLists::sortOf("z-a"), ChannelLists::Sort::za);
    EXPECT_EQ(ChannelLists::sortOf(""), ChannelLists::Sort::byDefault);
    EXPECT_EQ(ChannelLists::sortOf("A-Z"), ChannelLists::Sort::byDefault);
}

}  // namespace
