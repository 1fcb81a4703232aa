#pragma once

#include "models/category_model.h"
#include "models/enums.h"

#include <QList>
#include <QString>
#include <QStringList>

class StorageRepository;

// The order in which a playlist shows one kind's categories after the user dragged them
// about, and the rule of a drop.
//
// The order holds the ids of all categories of the kind, while a list shows only some of them
// (hidden categories and those a category search leaves out are missing). A drop therefore
// moves by id: the categories shown are rearranged among the places they hold in the order,
// and every category not shown keeps its place. With nothing hidden this is the plain move of
// the dragged row to the row it was dropped on.
//
// The first three rows (the fixed categories) are neither moved nor dropped on.
//
// Use in a screen (the category list's `rowDropped` gives `from` and `to`):
//   CategoryOrder order_{ContentsType::channel};
//   categories = order_.load(state.channelCategories, storage);      // when the lists are built
//   ... search filter, hidden categories dropped -> shown ...
//   order_.drop(idsOf(shown), from, to, storage);                    // on a drop, then rebuild
class CategoryOrder {
public:
    static constexpr int kFixedRows = 3;

    explicit CategoryOrder(ContentsType kind);

    // The data-box key of the kind's stored order: "category-order-channel", "-movie", "-series".
    static QString storageKey(ContentsType kind);
    // Whether the row at `row` of a shown list can be dragged or dropped on.
    static bool isMovable(int row) { return row >= kFixedRows; }

    // `categories` in the stored order when `stored` holds exactly their ids (as a set);
    // otherwise unchanged. Either way `ids()` becomes the ids in the order returned.
    QList<CategoryModelPtr> apply(const QList<CategoryModelPtr>& categories, const QStringList& stored);
    // The same with the order stored for the kind in the current data box.
    QList<CategoryModelPtr> load(const QList<CategoryModelPtr>& categories, const StorageRepository& storage);

    // The order after the shown row `from` was dropped on the shown row `to`; `shownIds` are
    // the ids of the rows as shown. Rows of the fixed categories, rows out of range and ids
    // the order does not hold change nothing. `ids()` becomes the result.
    QStringList move(const QStringList& shownIds, int from, int to);
    // The same, and the result stored for the kind.
    QStringList drop(const QStringList& shownIds, int from, int to, StorageRepository& storage);

    const QStringList& ids() const { return ids_; }
    ContentsType kind() const { return kind_; }

private:
    ContentsType kind_;
    QStringList ids_;
};
