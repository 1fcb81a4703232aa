/*
 * Works out the live TV lists in one call. compute orders and filters the categories, picks the
 * selected one, then gathers, filters and sorts its channels as positions into the input
 * catalogue. The per-catalogue Index built by indexFor is reused while the records stay the same,
 * and sorted builds the A–Z and Z–A orders from it lazily, so sorted must run only after indexFor.
 * locate runs compute twice: once to find the channel's category among those shown, and once with
 * that category chosen.
 */
#include "views/channels/channel_lists.h"

#include "shared/widgets/category_item.h"

#include <QSet>

#include <algorithm>
#include <numeric>

ChannelLists::Sort ChannelLists::sortOf(const QString& stored) {
    if (stored == QLatin1String("a-z")) return Sort::az;
    if (stored == QLatin1String("z-a")) return Sort::za;
    return Sort::byDefault;
}

const ChannelLists::Index& ChannelLists::indexFor(const QList<ChannelModelPtr>& channels) {
    // A favourite or watched mark publishes a new list of the same records: titles and
    // categories do not change in place, so the index still holds.
    if (indexed_ && sameRecords(index_.records, channels)) {
        // The new list replaces the stored one, so the index always holds the records it was last
        // handed; the cached sorted orders stay valid.
        index_.records = channels;
        return index_;
    }
    // A fresh Index also empties az and za, so sorted rebuilds them for the new catalogue.
    index_ = Index{};
    index_.records = channels;
    index_.folded.reserve(channels.size());
    index_.firstById.reserve(channels.size());
    for (int i = 0; i < channels.size(); ++i) {
        const ChannelModel& channel = *channels[i];
        index_.folded.append(channel.title.toLower());
        index_.byCategory[channel.categoryId].append(i);
    }
    // The rules take the first channel of a repeated id: filled from the end.
    for (int i = int(channels.size()) - 1; i >= 0; --i) index_.firstById[channels[i]->id] = i;
    indexed_ = true;
    return index_;
}

const QVector<int>& ChannelLists::sorted(Sort sort) {
    QVector<int>& order = sort == Sort::az ? index_.az : index_.za;
    // An order already built is returned as it is; for an empty catalogue the empty order is the
    // answer.
    if (!order.isEmpty() || index_.records.isEmpty()) return order;
    order.resize(index_.records.size());
    std::iota(order.begin(), order.end(), 0);
    const QStringList& folded = index_.folded;
    // stable_sort keeps equal lower-cased titles in catalogue order in both directions, because
    // the Z–A comparator swaps its arguments rather than negating.
    if (sort == Sort::az)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return folded[a] < folded[b]; });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return folded[b] < folded[a]; });
    return order;
}

ChannelLists::Result ChannelLists::compute(const Input& in) {
    Result out;
    out.selectedChannelIndex = in.selectedChannelIndex;

    // Categories: the stored order, the search, the hidden ones.
    QList<CategoryModelPtr> categories = in.categories;
    if (!categories.isEmpty()) categories = order_.apply(categories, in.storedOrder);
    // Taken before the search and the hidden ids filter the list, so it names every live category.
    out.categoryOrder = order_.ids();
    if (!in.categorySearch.isEmpty()) {
        const QString wanted = in.categorySearch.toLower();
        QList<CategoryModelPtr> kept;
        for (const CategoryModelPtr& c : categories)
            if (c->title.toLower().contains(wanted)) kept.append(c);
        categories = kept;
    }
    if (!in.lockedIds.isEmpty()) {
        const QSet<QString> locked(in.lockedIds.cbegin(), in.lockedIds.cend());
        categories.removeIf([&](const CategoryModelPtr& c) { return locked.contains(c->id); });
    }
    out.categories = categories;

    // The default category: "ALL" (second of the fixed ones) unless a search or a single
    // category leaves only the first place to take; never one that would ask the PIN.
    int selected = in.chosenCategory ? positionOf(categories, in.chosenCategory.get()) : in.selectedCategoryIndex;
    if (!categories.isEmpty()) {
        const int count = int(categories.size());
        const auto asks = [&](int row) { return CategoryItem::asksPin(*categories[row]); };
        // Only an inherited position is dropped for asking the PIN; a category the user chose is
        // kept even when it asks.
        if (!in.chosenCategory && selected >= 0 && selected < count && asks(selected)) selected = -1;
        // Example: five categories and no search prefer row 1, falling back to the first row that
        // does not ask; a search or a single category makes row 0 the preference. A position past
        // the end starts again from row 0.
        if (selected < 0) selected = firstWithoutPin((in.categorySearch.isEmpty() && count >= 2) ? 1 : 0, count, asks);
        else if (selected >= count) selected = firstWithoutPin(0, count, asks);
        out.selectedCategoryIndex = selected;
        if (selected >= 0) out.currentCategory = categories[selected];
    }
    // With no channels or no selected category, the result has no channel rows.
    if (in.channels.isEmpty() || !out.currentCategory) return out;

    // The channels of the category.
    const Index& index = indexFor(in.channels);
    const QString& id = out.currentCategory->id;
    const int count = int(in.channels.size());
    QList<int> rows;
    const bool recent = id == QLatin1String("recent");
    if (id == QLatin1String("all")) {
        rows.resize(count);
        std::iota(rows.begin(), rows.end(), 0);
    } else if (recent) {
        // Newest first, each channel once even where the stored list repeats an id.
        QSet<int> listed;
        for (const QString& watched : in.watchedIds) {
            const auto it = index.firstById.constFind(watched);
            // Ids missing from the catalogue are skipped; watched ids b, a, b give the row of b,
            // then the row of a.
            if (it == index.firstById.cend() || listed.contains(*it)) continue;
            listed.insert(*it);
            rows.append(*it);
        }
    } else if (id == QLatin1String("favorites")) {
        for (int i = 0; i < count; ++i)
            if (in.channels[i]->liked) rows.append(i);
    } else {
        const auto it = index.byCategory.constFind(id);
        if (it != index.byCategory.cend()) rows = QList<int>(it->cbegin(), it->cend());
    }

    if (!in.channelSearch.isEmpty()) {
        const QString wanted = in.channelSearch.toLower();
        rows.removeIf([&](int i) { return !index.folded[i].contains(wanted); });
    }

    // The recent list keeps its newest-first order and is never sorted.
    if (!recent && in.sort != Sort::byDefault && rows.size() > 1) {
        const QVector<int>& order = sorted(in.sort);
        // A list as long as the catalogue holds each position once, so it is the whole sorted
        // order.
        if (rows.size() == count) {
            rows = QList<int>(order.cbegin(), order.cend());
        } else {
            // The sorted catalogue, keeping the rows of this list: one pass, no comparisons.
            std::vector<char> kept(size_t(count), 0);
            for (int i : rows) kept[size_t(i)] = 1;
            QList<int> ordered;
            ordered.reserve(rows.size());
            // Example: with order 2, 0, 1, 3 and rows 1, 2 the result is 2, 1.
            for (int i : order)
                if (kept[size_t(i)]) ordered.append(i);
            rows = ordered;
        }
    }
    out.channelRows = rows;
    return out;
}

std::optional<ChannelLists::Place> ChannelLists::locate(const Input& input, const QString& channelId) {
    const ChannelModel* channel = nullptr;
    for (const ChannelModelPtr& c : input.channels)
        if (c && c->id == channelId) {
            channel = c.get();
            break;
        }
    if (!channel) return std::nullopt;
    Input in = input;
    // With both selections cleared, the first pass depends on no earlier choice, and only its
    // category list is used.
    in.selectedCategoryIndex = -1;
    in.chosenCategory.reset();
    const Result shown = compute(in);
    int categoryIndex = -1;
    for (int i = 0; i < shown.categories.size() && categoryIndex < 0; ++i)
        if (shown.categories[i]->id == channel->categoryId) categoryIndex = i;
    if (categoryIndex < 0) return std::nullopt;
    // Choosing the category makes the second pass list its channels even when that category would
    // ask the PIN.
    in.chosenCategory = shown.categories[categoryIndex];
    const Result rows = compute(in);
    for (int row = 0; row < rows.channelRows.size(); ++row)
        if (in.channels[rows.channelRows[row]].get() == channel) return Place{categoryIndex, row};
    return std::nullopt;
}

int ChannelLists::firstLoadChannel(int selected, int count) {
    if (count <= 0) return -1;
    return (selected < 0 || selected >= count) ? 0 : selected;
}

int ChannelLists::firstWithoutPin(int preferred, int count, const std::function<bool(int row)>& asks) {
    if (count <= 0) return -1;
    // Without an asks function no row asks, so the preferred row is taken whenever it is in range.
    if (preferred >= 0 && preferred < count && !(asks && asks(preferred))) return preferred;
    for (int row = 0; row < count; ++row)
        if (!(asks && asks(row))) return row;
    return -1;
}

std::optional<int> ChannelLists::step(int position, int count, bool next) {
    if (count <= 0) return std::nullopt;
    // Example with count 3: next from -1 gives 0, next from 2 gives nothing, and previous from 0
    // gives nothing.
    const bool inside = position >= 0 && position < count;
    if (next) {
        if (!inside) return 0;
        if (position >= count - 1) return std::nullopt;
        return position + 1;
    }
    if (!inside || position <= 0) return std::nullopt;
    return position - 1;
}

std::optional<int> ChannelLists::step(int position, int count, bool next, const std::function<bool(int row)>& asks) {
    std::optional<int> target = step(position, count, next);
    while (target && asks && asks(*target)) target = step(*target, count, next);
    return target;
}

int ChannelLists::positionOf(const QList<CategoryModelPtr>& categories, const CategoryModel* category) {
    if (!category) return -1;
    for (int i = 0; i < categories.size(); ++i)
        if (categories[i].get() == category) return i;
    // The id pass finds the same category in a reloaded list whose records are new objects.
    for (int i = 0; i < categories.size(); ++i)
        if (categories[i] && categories[i]->id == category->id) return i;
    return -1;
}

int ChannelLists::rowOf(const QList<ChannelModelPtr>& channels, const QList<int>& rows, const ChannelModel* channel) {
    if (!channel) return -1;
    for (int row = 0; row < rows.size(); ++row) {
        const int at = rows[row];
        if (at >= 0 && at < channels.size() && channels[at].get() == channel) return row;
    }
    // As with categories, the id pass finds the channel after the catalogue has been reloaded with
    // new records.
    for (int row = 0; row < rows.size(); ++row) {
        const int at = rows[row];
        if (at >= 0 && at < channels.size() && channels[at]->id == channel->id) return row;
    }
    return -1;
}
