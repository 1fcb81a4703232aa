/*
 * Tests CategoryOrder from three sides. apply reorders a fresh list of category records by a
 * stored id list. move turns a drop between shown rows into a new id order. drop writes that order
 * through a StorageRepository, and load reads it back. Each CategoryOrder keeps the last id list
 * it produced, read with ids(), so move works on what apply or load set up before it.
 */
#include "platform/runtime/service_locator.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/category_order.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each id becomes a new record holding the id and its upper-cased form, so every call yields
// distinct pointers that the identity checks can tell apart.
QList<CategoryModelPtr> categories(const QStringList& ids) {
    QList<CategoryModelPtr> out;
    for (const QString& id : ids) out.append(std::make_shared<CategoryModel>(id, id.toUpper()));
    return out;
}

QStringList idsOf(const QList<CategoryModelPtr>& list) {
    QStringList out;
    for (const CategoryModelPtr& c : list) out.append(c->id);
    return out;
}

// The first three ids act as fixed rows: in the move cases, dragging index 1 or dropping onto
// index 2 leaves this order unchanged.
const QStringList kFull{"recent", "all", "favorites", "a", "b", "c", "d"};

TEST(CategoryOrderTest, StoredOrderIsUsedOnlyForTheSameSetOfIds) {
    struct Case {
        const char* name;
        QStringList stored;
        QStringList shown;
    };
    // The stored order is used only for exactly the given ids. One added or one missing id falls
    // back to the given order. A list holding only an empty string counts as nothing stored. A
    // repeated id is kept once, at its first place.
    const Case cases[] = {
        {"same ids, other order", {"recent", "all", "favorites", "d", "a", "c", "b"}, {"recent", "all", "favorites", "d", "a", "c", "b"}},
        {"a category added by the panel", {"recent", "all", "favorites", "d", "a", "c"}, kFull},
        {"a category gone", {"recent", "all", "favorites", "d", "a", "c", "b", "e"}, kFull},
        {"nothing stored", {""}, kFull},
        {"an id stored twice", {"recent", "all", "favorites", "d", "a", "d", "c", "b"}, {"recent", "all", "favorites", "d", "a", "c", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CategoryOrder order(ContentsType::channel);
        const QList<CategoryModelPtr> given = categories(kFull);
        const QList<CategoryModelPtr> shown = order.apply(given, c.stored);
        EXPECT_EQ(idsOf(shown), c.shown);
        EXPECT_EQ(order.ids(), c.shown);
        // The records themselves, not copies: the screens compare them by identity.
        for (const CategoryModelPtr& category : shown) EXPECT_TRUE(given.contains(category));
    }
    // With no records given, the result is empty whatever was stored.
    CategoryOrder empty(ContentsType::movie);
    EXPECT_TRUE(empty.apply({}, {"a"}).isEmpty());
    EXPECT_TRUE(empty.ids().isEmpty());
}

TEST(CategoryOrderTest, ADropMovesByIdAndWhatIsNotShownKeepsItsPlace) {
    struct Case {
        const char* name;
        QStringList order;
        QStringList shown;
        int from;
        int to;
        QStringList result;
    };
    // h is in the order but not among the shown rows. Dragging c (shown 5) onto a (shown 3) gives
    // c,h,a,b, so h keeps its slot 4.
    const QStringList withHidden{"recent", "all", "favorites", "a", "h", "b", "c"};
    // During a search only five rows are shown, with their own indices. Moving from 4 onto 3 puts
    // ex before dx, while y and z keep their slots.
    const QStringList searched{"recent", "all", "favorites", "ax", "y", "bx", "cx", "z", "dx", "ex"};
    // Indices count in the shown list. a moved down from 3 to 5 ends where c was (b,c,a,d), and d
    // moved up from 6 to 3 ends where a was. A target equal to the shown count, or a shown id
    // missing from the order, changes nothing.
    const Case cases[] = {
        {"down, nothing hidden", kFull, kFull, 3, 5, {"recent", "all", "favorites", "b", "c", "a", "d"}},
        {"up, nothing hidden", kFull, kFull, 6, 3, {"recent", "all", "favorites", "d", "a", "b", "c"}},
        {"to the next row", kFull, kFull, 4, 5, {"recent", "all", "favorites", "a", "c", "b", "d"}},
        {"over a hidden category", withHidden, {"recent", "all", "favorites", "a", "b", "c"}, 5, 3,
         {"recent", "all", "favorites", "c", "h", "a", "b"}},
        {"during a category search", searched, {"ax", "bx", "cx", "dx", "ex"}, 4, 3,
         {"recent", "all", "favorites", "ax", "y", "bx", "cx", "z", "ex", "dx"}},
        {"onto itself", kFull, kFull, 4, 4, kFull},
        {"a fixed row dragged", kFull, kFull, 1, 5, kFull},
        {"dropped on a fixed row", kFull, kFull, 5, 2, kFull},
        {"past the shown rows", kFull, kFull, 3, 7, kFull},
        {"a shown id the order lacks", kFull, {"recent", "all", "favorites", "a", "x"}, 4, 3, kFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CategoryOrder order(ContentsType::movie);
        // A stored list of one empty entry keeps the given order, so each case starts from
        // c.order.
        order.apply(categories(c.order), {""});
        EXPECT_EQ(order.move(c.shown, c.from, c.to), c.result);
        EXPECT_EQ(order.ids(), c.result);
    }
}

TEST(CategoryOrderTest, DropIsStoredPerKindAndReadBackAtTheNextBuild) {
    // The storage files go to a temporary folder that is removed together with dir.
    QTemporaryDir dir;
    // Globals and the service locator are cleared first so this test's StorageRepository is the
    // only one registered. They are cleared again at the end so later tests start clean.
    resetGlobals();
    getIt().reset();
    globals().localDataPath = dir.path();
    auto* storage = new StorageRepository;
    getIt().replaceInstance<StorageRepository>(storage, true);
    qvtest::await(storage->initCoreStorage());
    // initDataStroage has to succeed before any string data is read or written.
    ASSERT_TRUE(qvtest::await(storage->initDataStroage("7")));

    struct Case {
        ContentsType kind;
        const char* key;
    };
    for (const Case& c : {Case{ContentsType::channel, "category-order-channel"}, Case{ContentsType::movie, "category-order-movie"},
                          Case{ContentsType::series, "category-order-series"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CategoryOrder::storageKey(c.kind), c.key);
        CategoryOrder order(c.kind);
        EXPECT_EQ(idsOf(order.load(categories(kFull), *storage)), kFull);
        // Moving d from 6 to 3 stores the ids joined by commas under the key for that kind.
        order.drop(kFull, 6, 3, *storage);
        EXPECT_EQ(storage->getStringData(c.key), "recent,all,favorites,d,a,b,c");

        // A new CategoryOrder of the same kind starts from the stored order rather than the given
        // one.
        CategoryOrder next(c.kind);
        EXPECT_EQ(idsOf(next.load(categories(kFull), *storage)), QStringList({"recent", "all", "favorites", "d", "a", "b", "c"}));
    }
    getIt().reset();
    resetGlobals();
}

}  // namespace
