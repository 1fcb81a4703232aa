/*
 * Keeps the user's order of one kind's category ids and stores it under a per-kind key. apply()
 * and load() rebuild ids_ from the given categories, reordered by the stored list when it matches
 * them. move() rearranges ids_ using only the places the shown ids occupy, and drop() also saves
 * the result. Because move() works on ids_, load or apply must run first to fill it.
 */
#include "shared/widgets/category_order.h"

#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"

#include <QHash>
#include <QSet>

#include <algorithm>

CategoryOrder::CategoryOrder(ContentsType kind) : kind_(kind) {}

QString CategoryOrder::storageKey(ContentsType kind) {
    switch (kind) {
        case ContentsType::movie: return QStringLiteral("category-order-movie");
        case ContentsType::series: return QStringLiteral("category-order-series");
        // Every kind other than movie and series shares the channel key.
        default: return QStringLiteral("category-order-channel");
    }
}

QList<CategoryModelPtr> CategoryOrder::apply(const QList<CategoryModelPtr>& categories, const QStringList& stored) {
    // ids_ is refilled even when no stored order applies, so move() always works on the current
    // categories.
    ids_.clear();
    ids_.reserve(categories.size());
    for (const CategoryModelPtr& category : categories) ids_.append(category->id);
    if (categories.isEmpty() || !UtilRepository::isEqualLists(stored, ids_)) return categories;

    QHash<QString, CategoryModelPtr> byId;
    byId.reserve(categories.size());
    for (const CategoryModelPtr& category : categories) byId.insert(category->id, category);
    QList<CategoryModelPtr> ordered;
    ordered.reserve(categories.size());
    ids_.clear();
    // An id stored twice stands at its first place only: one row per category.
    QSet<QString> placed;
    for (const QString& id : stored) {
        if (placed.contains(id)) continue;
        placed.insert(id);
        ordered.append(byId.value(id));
        ids_.append(id);
    }
    return ordered;
}

QList<CategoryModelPtr> CategoryOrder::load(const QList<CategoryModelPtr>& categories, const StorageRepository& storage) {
    return apply(categories, storage.getListData(storageKey(kind_)));
}

QStringList CategoryOrder::move(const QStringList& shownIds, int from, int to) {
    const int shown = int(shownIds.size());
    // Any rejected drop returns the current order unchanged, so drop() stores the same order
    // again.
    if (from == to || !isMovable(from) || !isMovable(to) || from >= shown || to >= shown) return ids_;

    // The places the shown categories hold in the order, in the order's sequence.
    QList<int> places;
    places.reserve(shownIds.size());
    for (const QString& id : shownIds) {
        const qsizetype place = ids_.indexOf(id);
        // A shown id that the order does not hold cancels the move.
        if (place < 0) return ids_;
        places.append(int(place));
    }
    std::sort(places.begin(), places.end());
    // The sort puts the places in the order's sequence. A repeated place means a shown id appears
    // twice, which cancels the move.
    if (std::adjacent_find(places.begin(), places.end()) != places.end()) return ids_;

    QStringList rearranged = shownIds;
    rearranged.move(from, to);
    // Only the places of shown ids are rewritten. For example, with ids_ [a,b,c,d,e,f], e hidden
    // and shown [a,b,c,d,f], moving 3 to 4 gives [a,b,c,f,d] on places [0,1,2,3,5], so ids_
    // becomes [a,b,c,f,e,d].
    for (qsizetype i = 0; i < places.size(); ++i) ids_[places[i]] = rearranged[i];
    return ids_;
}

QStringList CategoryOrder::drop(const QStringList& shownIds, int from, int to, StorageRepository& storage) {
    const QStringList order = move(shownIds, from, to);
    // The order is saved even when move() changed nothing.
    storage.saveListData(storageKey(kind_), order);
    return order;
}
