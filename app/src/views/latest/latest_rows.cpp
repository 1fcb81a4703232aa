/*
 * Picks the positions of the first `limit` tiles of a latest row in a chosen order without sorting
 * the whole list. LatestRows::first takes number order as the catalogue's own order. When the
 * content state's sort keys cover the list, it cuts their prepared positions. Otherwise it builds
 * one key per item and passes a strict comparator to partialOrder, which partially sorts the
 * position indices.
 */
#include "views/latest/latest_rows.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// The first `limit` positions of `items` by `less` (a strict order on positions that breaks
// ties by position, so the result is unique).
template <typename Less>
QList<int> partialOrder(int count, int limit, Less less) {
    // Positions, not items, are sorted, so the result indexes into `items`; partial_sort orders
    // only [begin, middle) and leaves the tail unordered, and min keeps middle inside the vector
    // when limit exceeds count.
    std::vector<int> positions(static_cast<size_t>(count));
    std::iota(positions.begin(), positions.end(), 0);
    const auto middle = positions.begin() + std::min(limit, count);
    std::partial_sort(positions.begin(), middle, positions.end(), less);
    return QList<int>(positions.begin(), middle);
}

}  // namespace

QList<int> LatestRows::first(const QList<ContentModelPtr>& items, const ContentSortKeys& keys, ContentOrder order, int limit) {
    const int count = int(items.size());
    // A negative limit counts as zero, so the list sizes below are never negative.
    limit = std::max(0, limit);
    // Number order is the catalogue's own order: the head is 0..n-1, e.g. limit 40 over 12 items
    // gives 0..11; an empty list or zero limit gives an empty head the same way.
    if (order == ContentOrder::number || limit == 0 || count == 0) {
        QList<int> head(std::min(limit, count));
        std::iota(head.begin(), head.end(), 0);
        return head;
    }
    // When keys.covers accepts this list, the prepared positions for the order are only cut; mid
    // yields fewer than `limit` when the list is shorter.
    if (keys.covers(items)) return keys.positions(order).mid(0, limit);

    switch (order) {
        case ContentOrder::added: {
            // A null item keeps key 0 and sorts after every larger key; equal keys fall back to
            // position, e.g. keys {5, 9, 5} give 1, 0, 2.
            std::vector<qint64> added(size_t(count), 0);
            for (int i = 0; i < count; ++i)
                if (items[i]) added[size_t(i)] = ContentSortKeys::addedKey(items[i]->added);
            return partialOrder(count, limit, [&](int a, int b) {
                return added[size_t(a)] != added[size_t(b)] ? added[size_t(a)] > added[size_t(b)] : a < b;
            });
        }
        case ContentOrder::rating: {
            std::vector<double> rating(size_t(count), 0.0);
            for (int i = 0; i < count; ++i)
                if (items[i]) rating[size_t(i)] = ContentSortKeys::ratingKey(items[i]->rating);
            return partialOrder(count, limit, [&](int a, int b) {
                return rating[size_t(a)] != rating[size_t(b)] ? rating[size_t(a)] > rating[size_t(b)] : a < b;
            });
        }
        default: {
            // Any order other than added and rating lands here and compares folded titles; only
            // aToZ ascends, and a null item's empty title sorts first in it.
            QList<QString> folded(count);
            for (int i = 0; i < count; ++i)
                if (items[i]) folded[i] = ContentSortKeys::foldedTitle(items[i]->title);
            const bool ascending = order == ContentOrder::aToZ;
            return partialOrder(count, limit, [&](int a, int b) {
                if (folded[a] != folded[b]) return ascending ? folded[a] < folded[b] : folded[b] < folded[a];
                return a < b;
            });
        }
    }
}
