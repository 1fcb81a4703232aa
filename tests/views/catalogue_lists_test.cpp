// What the movie and series catalogue shows for a content state: the categories after the
// stored order, the hidden ones and the category search; the selected row; the items of the
// selected category after the item search, in the chosen order, the item last resumed first.
#include "views/contents/catalogue_lists.h"

#include <gtest/gtest.h>

namespace {

// One test movie. The flags and progress default to false and 0, so rows may leave them out.
struct Movie {
    const char* id;
    const char* title;
    const char* category;
    const char* added;
    const char* rating;
    bool liked = false;
    bool watched = false;
    double progress = 0;
};

// Builds the models in the given order. A model's index in the returned list is the position
// Result::items refers to.
QList<ContentModelPtr> items(std::initializer_list<Movie> rows) {
    QList<ContentModelPtr> out;
    for (const Movie& r : rows) {
        auto m = std::make_shared<ContentModel>();
        m->id = r.id;
        m->title = r.title;
        m->categoryId = r.category;
        m->added = r.added;
        m->rating = r.rating;
        m->liked = r.liked;
        m->watched = r.watched;
        m->progress = r.progress;
        out.append(m);
    }
    return out;
}

// A panel's movie catalogue: the fixed categories first, as the catalogue titles them.
const QList<CategoryModelPtr> kCategories{
    std::make_shared<CategoryModel>("continue-watching", "Resume to Watch"), std::make_shared<CategoryModel>("all", "ALL"),
    std::make_shared<CategoryModel>("favorites", "Favorites"),           std::make_shared<CategoryModel>("10", "Action"),
    std::make_shared<CategoryModel>("20", "Drama"),                      std::make_shared<CategoryModel>("30", "Kids"),
};

// Each row probes a sort rule. Movie 3 has no rating, 4 no added date, 5 the rating "nan", and 2 a
// lower-case accented title. Movies 2, 4 and 5 have progress; 1 and 4 are liked; 2 and 4 are
// watched. By added, newest first, that gives 3, 5, 1, 6, 2, 4, with 4 last because no date counts
// as 0.
const QList<ContentModelPtr> kMovies = items({
    {"1", "Heat", "10", "1700000300", "7.8", true, false, 0},
    {"2", "amélie", "20", "1700000100", "8.3", false, true, 0.46},
    {"3", "Cars", "30", "1700000500", "", false, false, 0},
    {"4", "Drive", "10", "", "7.8", true, true, 0.9},
    {"5", "Zodiac", "20", "1700000400", "nan", false, false, 0.05},
    {"6", "Babe", "30", "1700000200", "6.1", false, false, 0},
});

QStringList ids(const QList<CategoryModelPtr>& list) {
    QStringList out;
    for (const auto& c : list) out.append(c->id);
    return out;
}

// Result::items holds positions into input.items, which are mapped back to ids here.
QStringList ids(const CatalogueLists::Input& input, const CatalogueLists::Result& result) {
    QStringList out;
    for (int p : result.items) out.append(input.items[p]->id);
    return out;
}

// The default input, with the sort keys computed from the same six movies. One test below passes
// keys of fewer movies on purpose.
CatalogueLists::Input movies() {
    CatalogueLists::Input in;
    in.categories = kCategories;
    in.items = kMovies;
    in.keys = ContentSortKeys::of(kMovies);
    in.storedOrder = {""};  // what the store gives for a list never written
    return in;
}

TEST(CatalogueLists, CategoriesAfterStoredOrderSearchAndHiddenOnes) {
    struct Case {
        const char* name;
        QStringList storedOrder;
        QStringList locked;
        QString categorySearch;
        int selected;
        QStringList shown;
        int selectedAfter;
        QStringList order;  // what a drop rearranges
    };
    // The panel order is simply kCategories' order; `dragged` moves category 30 in front of 10 and
    // 20.
    const QStringList panelOrder{"continue-watching", "all", "favorites", "10", "20", "30"};
    const QStringList dragged{"continue-watching", "all", "favorites", "30", "10", "20"};
    // Worked example: the search "a" matches every title except "Kids", giving five rows. With no
    // search and no selection, row 1 is chosen; with a search, row 0. When the kept position is
    // past the end, as with 4 over the single row of "dra", it falls back to 0. When nothing
    // matches, the position stays and there is no category.
    const Case cases[] = {
        {"start: the second row, all", {""}, {}, "", -1, panelOrder, 1, panelOrder},
        {"start with a category search: the first row", {""}, {}, "a", -1, {"continue-watching", "all", "favorites", "10", "20"}, 0,
         panelOrder},
        {"a search keeps the chosen position", {""}, {}, "a", 2, {"continue-watching", "all", "favorites", "10", "20"}, 2,
         panelOrder},
        {"fewer rows than the chosen position: the first", {""}, {}, "dra", 4, {"20"}, 0, panelOrder},
        {"fixed ones by the catalogue's titles", {""}, {}, "FAVORITES", -1, {"favorites"}, 0, panelOrder},
        {"nothing matches", {""}, {}, "western", 3, {}, 3, panelOrder},
        {"the stored order", dragged, {}, "", -1, dragged, 1, dragged},
        {"a stored order of other ids is ignored", {"continue-watching", "all", "favorites", "30", "10", "99"}, {}, "", -1,
         panelOrder, 1, panelOrder},
        {"hidden categories leave the list, not the order", dragged, {"10"}, "", 4,
         {"continue-watching", "all", "favorites", "30", "20"}, 4, dragged},
        {"hidden and searched", {""}, {"20", "30"}, "a", -1, {"continue-watching", "all", "favorites", "10"}, 0, panelOrder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueLists::Input in = movies();
        in.storedOrder = c.storedOrder;
        in.locked = c.locked;
        in.categorySearch = c.categorySearch;
        in.selectedCategory = c.selected;
        // A fresh CategoryOrder per case, since build writes the arranged ids into it.
        CategoryOrder order(ContentsType::movie);
        const CatalogueLists::Result r = CatalogueLists::build(in, order);
        EXPECT_EQ(ids(r.categories), c.shown);
        EXPECT_EQ(r.selectedCategory, c.selectedAfter);
        EXPECT_EQ(order.ids(), c.order);
        // With no rows shown, build gives no category and no items.
        if (c.shown.isEmpty()) {
            EXPECT_FALSE(r.category);
            EXPECT_TRUE(r.items.isEmpty());
        } else {
            ASSERT_TRUE(r.category);
            EXPECT_EQ(r.category->id, c.shown[r.selectedCategory]);
        }
    }
}

TEST(CatalogueLists, ItemsOfTheCategoryInTheChosenOrderAfterTheSearch) {
    struct Case {
        const char* name;
        int category;  // row of the full list
        ContentOrder order;
        QString search;
        QString lastContinued;
        QStringList shown;
    };
    // Ties keep the catalogue order. By rating that gives 2 (8.3), then 1 and 4 (7.8), then 6,
    // then 3 and 5 (both 0). A-Z compares lower-cased titles, so "amélie" comes first. Resume
    // keeps movies with progress (5, 2, 4, by added date) and moves the last resumed id to the
    // front. The search "A" drops only "Drive".
    const Case cases[] = {
        {"all, newest added first (no date counts 0)", 1, ContentOrder::added, "", "", {"3", "5", "1", "6", "2", "4"}},
        {"all, the catalogue's order", 1, ContentOrder::number, "", "", {"1", "2", "3", "4", "5", "6"}},
        {"all, best rated first (none and nan count 0)", 1, ContentOrder::rating, "", "", {"2", "1", "4", "6", "3", "5"}},
        {"all, A-Z by lower-cased titles", 1, ContentOrder::aToZ, "", "", {"2", "6", "3", "4", "1", "5"}},
        {"all, Z-A", 1, ContentOrder::zToA, "", "", {"5", "1", "4", "3", "6", "2"}},
        {"a category of the panel", 3, ContentOrder::added, "", "", {"1", "4"}},
        {"favorites: the liked ones", 2, ContentOrder::added, "", "", {"1", "4"}},
        {"resume: progress above 0", 0, ContentOrder::added, "", "", {"5", "2", "4"}},
        {"resume: the last resumed first, whatever the order", 0, ContentOrder::aToZ, "", "4", {"4", "2", "5"}},
        {"resume: the last resumed filtered out keeps the order", 0, ContentOrder::aToZ, "a", "4", {"2", "5"}},
        {"resume: the last resumed not in progress keeps the order", 0, ContentOrder::aToZ, "", "3", {"2", "4", "5"}},
        {"the last resumed moves only in resume and recent", 1, ContentOrder::aToZ, "", "4", {"2", "6", "3", "4", "1", "5"}},
        {"search: lower-cased substring", 1, ContentOrder::number, "A", "", {"1", "2", "3", "5", "6"}},
        {"search: from the first letter typed", 1, ContentOrder::number, "é", "", {"2"}},
        {"search and category", 4, ContentOrder::number, "o", "", {"5"}},
        {"search finds nothing", 1, ContentOrder::number, "xyz", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueLists::Input in = movies();
        in.selectedCategory = c.category;
        in.order = c.order;
        in.itemSearch = c.search;
        in.lastContinuedId = c.lastContinued;
        CategoryOrder order(ContentsType::movie);
        const CatalogueLists::Result r = CatalogueLists::build(in, order);
        EXPECT_EQ(ids(in, r), c.shown);
    }

    // Series: the recently viewed ones, the series last resumed first.
    CatalogueLists::Input series = movies();
    // The expected pair equals the two watched movies, 2 and 4. A-Z would put 2 first; 4 is moved
    // ahead as the last resumed.
    series.kind = ContentsType::series;
    series.categories = {std::make_shared<CategoryModel>("recent", "Recently Viewed"), std::make_shared<CategoryModel>("all", "ALL")};
    series.selectedCategory = 0;
    series.order = ContentOrder::aToZ;
    series.lastContinuedId = "4";
    CategoryOrder order(ContentsType::series);
    EXPECT_EQ(ids(series, CatalogueLists::build(series, order)), QStringList({"4", "2"}));
}

TEST(CatalogueLists, KeysOfAnotherListAreNotReadAtTheWrongPlaces) {
    CatalogueLists::Input in = movies();
    in.selectedCategory = 1;
    in.order = ContentOrder::aToZ;
    // The keys cover only the first three movies, yet the full A-Z order is still expected, so
    // build doesn't read keys by position when the two lists differ in length.
    in.keys = ContentSortKeys::of(kMovies.mid(0, 3));
    CategoryOrder order(ContentsType::movie);
    EXPECT_EQ(ids(in, CatalogueLists::build(in, order)), QStringList({"2", "6", "3", "4", "1", "5"}));
}

// Each stored entry is "id-progress", with the first entry being the last resumed. For series the
// id is "series:episode". Worked: "s-1:e-1-0.74" loses everything after its last "-", giving
// "s-1:e-1", then everything from its last ":", giving "s-1". An entry with no "-" or ":", like
// "12", is returned whole.
TEST(CatalogueLists, LastContinuedIdOfTheResumeLists) {
    struct Case {
        const char* name;
        ContentsType kind;
        QStringList list;
        QString id;
    };
    const Case cases[] = {
        {"movie", ContentsType::movie, {"12-0.45", "7-0.10"}, "12"},
        {"movie written without progress", ContentsType::movie, {"12"}, "12"},
        {"nothing stored", ContentsType::movie, {""}, ""},
        {"no list", ContentsType::movie, {}, ""},
        {"panel series", ContentsType::series, {"77:501-0.30", "12:9-0.50"}, "77"},
        // M3U series are named after their titles; the episode id after the last ":" never holds one.
        {"M3U series with a colon", ContentsType::series, {"StarTrek:Discovery:1234-0.45"}, "StarTrek:Discovery"},
        {"M3U series with two colons", ContentsType::series, {"Law&Order:SVU:Part2:88-0.99"}, "Law&Order:SVU:Part2"},
        {"series entry without episode", ContentsType::series, {"77-0.30"}, "77"},
        // Panel ids hold "-" of their own; the share after the last "-" never does.
        {"movie id with dashes", ContentsType::movie, {"8-1-0.45", "8-0.10"}, "8-1"},
        {"series and episode ids with dashes", ContentsType::series, {"s-1:e-1-0.74", "s:1-0.10"}, "s-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CatalogueLists::lastContinuedId(c.kind, c.list), c.id);
    }
}

}  // namespace
