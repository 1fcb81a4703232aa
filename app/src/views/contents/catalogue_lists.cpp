/*
 * Works out the catalogue's rows and items in one pass. The categories go through the stored
 * order, then the category search, then the hidden set. A row is then selected, avoiding rows that
 * would ask for the PIN. The selected category's items are picked by membership and the item
 * search, in sort order, through the precomputed sort keys. For the resume and recently-viewed
 * rows, the item last continued is moved to the front.
 */
#include "views/contents/catalogue_lists.h"

#include "repositories/resume_entry.h"
#include "shared/widgets/category_item.h"

#include <QSet>

#include <algorithm>

namespace {

enum class Membership { all, inProgress, liked, watched, category };

// Ids other than these four reserved ones are taken as real category ids.
Membership membershipOf(const QString& categoryId) {
    if (categoryId == QLatin1String("all")) return Membership::all;
    if (categoryId == QLatin1String("continue-watching")) return Membership::inProgress;
    if (categoryId == QLatin1String("favorites")) return Membership::liked;
    if (categoryId == QLatin1String("recent")) return Membership::watched;
    return Membership::category;
}

bool belongs(Membership membership, const QString& categoryId, const ContentModel& item) {
    switch (membership) {
        case Membership::all: return true;
        case Membership::inProgress: return item.progress > 0;
        case Membership::liked: return item.liked;
        case Membership::watched: return item.watched;
        case Membership::category: return item.categoryId == categoryId;
    }
    return false;
}

}  // namespace

bool CatalogueLists::belongsTo(const QString& categoryId, const ContentModel& item) {
    return belongs(membershipOf(categoryId), categoryId, item);
}

QString CatalogueLists::lastContinuedId(ContentsType kind, const QStringList& continueList) {
    if (continueList.isEmpty()) return {};
    const QString key = ResumeEntry::keyOf(continueList.first()).toString();
    // For series the key is series id ':' episode id, so cutting at the last colon keeps a series
    // id that itself holds ':'. For example, "a:b:e7" gives "a:b". Movie keys are returned whole.
    if (key.isEmpty() || kind != ContentsType::series) return key;
    const qsizetype colon = key.lastIndexOf(u':');
    return colon < 0 ? key : key.left(colon);
}

CatalogueLists::Result CatalogueLists::build(const Input& input, CategoryOrder& order) {
    Result result;
    result.selectedCategory = input.selectedCategory;

    QList<CategoryModelPtr> categories = order.apply(input.categories, input.storedOrder);
    // Both searches are case-insensitive: the search text and the titles are lowered before
    // contains() is called.
    if (!input.categorySearch.isEmpty()) {
        const QString wanted = input.categorySearch.toLower();
        QList<CategoryModelPtr> matching;
        for (const CategoryModelPtr& category : categories)
            if (category && category->title.toLower().contains(wanted)) matching.append(category);
        categories = std::move(matching);
    }
    if (!input.locked.isEmpty()) {
        const QSet<QString> locked(input.locked.begin(), input.locked.end());
        categories.removeIf([&](const CategoryModelPtr& category) { return !category || locked.contains(category->id); });
    }
    result.categories = categories;
    // When no row is left, the result keeps input.selectedCategory and has no category and no
    // items.
    if (categories.isEmpty()) return result;

    int selected = input.selectedCategory;
    // Examples: a kept category now found at row 3 selects 3. With nothing kept, -1 and five rows
    // with no category search gives row 1; the same with a search gives 0. A position of 7 among
    // five rows falls back to 0.
    if (const qsizetype kept = input.keptCategory ? categories.indexOf(input.keptCategory) : -1; kept >= 0) selected = int(kept);
    if (selected == -1) selected = categories.size() >= 2 && input.categorySearch.isEmpty() ? 1 : 0;
    else if (selected < 0 || selected >= categories.size()) selected = 0;
    const auto asks = [&](const CategoryModelPtr& category) {
        return category->id != input.openedCategoryId && CategoryItem::asksPin(*category);
    };
    // A row the user did not open by a tap, and that would ask for the PIN, is replaced by the
    // first row that would not ask. When every row would ask, the selection is -1 and the result
    // has no category and no items.
    if (asks(categories[selected])) {
        const auto free = std::find_if_not(categories.cbegin(), categories.cend(), asks);
        selected = free == categories.cend() ? -1 : int(free - categories.cbegin());
    }
    result.selectedCategory = selected;
    if (selected < 0) return result;
    result.category = categories[selected];

    // Keys made for another list (never the case for a published state) are made again here
    // rather than read at the wrong places.
    const ContentSortKeys keys = input.keys.covers(input.items) ? input.keys : ContentSortKeys::of(input.items);
    const QString categoryId = result.category->id;
    const Membership membership = membershipOf(categoryId);
    const QString wanted = input.itemSearch.toLower();
    const auto matches = [&](int position) { return wanted.isEmpty() || keys.foldedTitleAt(position).contains(wanted); };
    // "all" with no search takes every position in sort order straight from the keys. Real
    // categories filter on the keys' category codes, while the other reserved rows must read each
    // record.
    if (membership == Membership::all && wanted.isEmpty()) {
        result.items = keys.positions(input.order);
    } else if (membership == Membership::category) {
        // By the keys' category numbers: the records themselves are not read.
        const int code = keys.categoryCode(categoryId);
        // An id the keys don't know has a negative code, and its row shows no items.
        if (code >= 0)
            result.items = keys.ordered(input.order, [&](int position) { return keys.categoryCodeAt(position) == code && matches(position); });
    } else {
        result.items = keys.ordered(input.order, [&](int position) {
            const ContentModelPtr& item = input.items[position];
            return item && belongs(membership, categoryId, *item) && matches(position);
        });
    }

    // Moves the item last continued to the head of the resume and recent rows, keeping the others
    // in their order. Nothing moves when that item was filtered out.
    if ((categoryId == QLatin1String("continue-watching") || categoryId == QLatin1String("recent")) &&
        !input.lastContinuedId.isEmpty()) {
        for (qsizetype row = 0; row < result.items.size(); ++row) {
            if (input.items[result.items[row]]->id != input.lastContinuedId) continue;
            result.items.move(row, 0);
            break;
        }
    }
    return result;
}
