#pragma once

#include "models/content_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>

// The five orders of movies and series that the sort chooser (OrderByBtn) offers, by the
// position it reports: 0 newest added first (the start), 1 the catalogue's own order, 2 highest
// rating first, 3 title A-Z, 4 title Z-A.
enum class ContentOrder { added = 0, number = 1, rating = 2, aToZ = 3, zToA = 4 };

// The sort keys of one movie or series list, worked out once per published catalogue so that
// choosing an order, a category or a search never parses a text inside a comparison (a sort
// of 50,000 movies that parsed in its comparator took over half a second).
//
// Keys: `added` read as a whole number, `rating` as a real number, each 0 when the text is not
// a (finite) number — a NaN key would leave a sort's result undefined; the title lower-cased,
// compared character code by character code. Items with equal keys keep the catalogue's order.
//
// What is kept is each order as a permutation of the list's positions, so that the items of a
// category in an order are one pass over that permutation:
//
//     const ContentSortKeys& keys = state.sortKeys.movies;   // computed for state.movies
//     QList<int> shown = keys.ordered(ContentOrder::aToZ, [&](int position) {
//         return state.movies[position]->categoryId == category->id;
//     });
//     model->setRecords(state.movies, shown);
//
// A value; copies share the computed keys. Computing them for 50,000 items takes tens of
// milliseconds: the content state holder does it on a worker when it loads a catalogue.
class ContentSortKeys {
public:
    static constexpr int kOrders = 5;

    ContentSortKeys() = default;
    static ContentSortKeys of(const QList<ContentModelPtr>& items);

    // The order of a sort chooser position; positions outside 0-4 give the catalogue's order.
    static ContentOrder orderAt(int position);

    // The keys as the orders read them.
    static qint64 addedKey(const QString& added);
    static double ratingKey(const QString& rating);
    static QString foldedTitle(const QString& title);

    // Number of items the keys were computed for.
    int size() const;
    // Whether these keys were computed for `items` (the same records in the same places).
    bool covers(const QList<ContentModelPtr>& items) const;

    // Every position of the list, in `order`.
    QList<int> positions(ContentOrder order) const;
    // The positions that `keep` (bool(int position)) accepts, in `order`.
    template <typename Keep>
    QList<int> ordered(ContentOrder order, Keep&& keep) const {
        QList<int> out;
        if (const QList<int>* sorted = permutation(order)) {
            for (int position : *sorted)
                if (keep(position)) out.append(position);
        } else {
            for (int position = 0, count = size(); position < count; ++position)
                if (keep(position)) out.append(position);
        }
        return out;
    }
    // The lower-cased title of the item at `position` (for searches); empty outside the list.
    QStringView foldedTitleAt(int position) const;
    // Each item's category as a small number, so that a category's items are found without
    // reading every record: the number of a category id (-1 when no item has it), and the
    // number of the item at `position`.
    int categoryCode(const QString& categoryId) const;
    int categoryCodeAt(int position) const { return data_->categories[position]; }

private:
    struct Data {
        QList<const ContentModel*> records;  // only compared, never read: the identity of the list
        // Every lower-cased title in one text, item i's at folded.mid(starts[i], starts[i + 1] - starts[i]):
        // one block instead of one allocation per title.
        QString folded;
        QList<int> starts;
        QList<int> categories;
        QHash<QString, int> categoryCodes;
        std::array<QList<int>, kOrders> orders;  // the catalogue's order is left empty
    };
    const QList<int>* permutation(ContentOrder order) const;

    std::shared_ptr<const Data> data_;
};

// The sort keys of both lists of a published catalogue.
struct CatalogueSortKeys {
    ContentSortKeys movies;
    ContentSortKeys series;
};
