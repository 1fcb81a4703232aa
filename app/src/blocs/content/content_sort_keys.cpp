#include "blocs/content/content_sort_keys.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

template <typename Less>
QList<int> sortedPositions(int count, Less less) {
    QList<int> positions(count);
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), less);
    return positions;
}

}  // namespace

qint64 ContentSortKeys::addedKey(const QString& added) {
    bool ok = false;
    const qint64 value = added.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

double ContentSortKeys::ratingKey(const QString& rating) {
    bool ok = false;
    const double value = rating.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString ContentSortKeys::foldedTitle(const QString& title) { return title.toLower(); }

ContentOrder ContentSortKeys::orderAt(int position) {
    switch (position) {
        case 0: return ContentOrder::added;
        case 2: return ContentOrder::rating;
        case 3: return ContentOrder::aToZ;
        case 4: return ContentOrder::zToA;
        default: return ContentOrder::number;
    }
}

ContentSortKeys ContentSortKeys::of(const QList<ContentModelPtr>& items) {
    auto data = std::make_shared<Data>();
    const int count = int(items.size());
    data->records.reserve(count);
    data->folded.reserve(count);
    data->categories.reserve(count);
    std::vector<qint64> added(size_t(count), 0);
    std::vector<double> rating(size_t(count), 0.0);
    for (int i = 0; i < count; ++i) {
        const ContentModel* item = items[i].get();
        data->records.append(item);
        data->folded.append(item ? foldedTitle(item->title) : QString());
        if (!item) {
            data->categories.append(-1);
            continue;
        }
        auto code = data->categoryCodes.constFind(item->categoryId);
        if (code == data->categoryCodes.constEnd()) code = data->categoryCodes.insert(item->categoryId, int(data->categoryCodes.size()));
        data->categories.append(*code);
        added[size_t(i)] = addedKey(item->added);
        rating[size_t(i)] = ratingKey(item->rating);
    }
    const QList<QString>& folded = data->folded;
    data->orders[int(ContentOrder::added)] = sortedPositions(count, [&](int a, int b) { return added[size_t(a)] > added[size_t(b)]; });
    data->orders[int(ContentOrder::rating)] =
        sortedPositions(count, [&](int a, int b) { return rating[size_t(a)] > rating[size_t(b)]; });
    data->orders[int(ContentOrder::aToZ)] = sortedPositions(count, [&](int a, int b) { return folded[a] < folded[b]; });
    data->orders[int(ContentOrder::zToA)] = sortedPositions(count, [&](int a, int b) { return folded[b] < folded[a]; });
    ContentSortKeys keys;
    keys.data_ = std::move(data);
    return keys;
}

int ContentSortKeys::size() const { return data_ ? int(data_->records.size()) : 0; }

bool ContentSortKeys::covers(const QList<ContentModelPtr>& items) const {
    if (items.size() != size()) return false;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].get() != data_->records[i]) return false;
    return true;
}

const QList<int>* ContentSortKeys::permutation(ContentOrder order) const {
    if (!data_ || order == ContentOrder::number) return nullptr;
    return &data_->orders[int(order)];
}

QList<int> ContentSortKeys::positions(ContentOrder order) const {
    if (const QList<int>* sorted = permutation(order)) return *sorted;
    QList<int> all(size());
    std::iota(all.begin(), all.end(), 0);
    return all;
}

int ContentSortKeys::categoryCode(const QString& categoryId) const {
    return data_ ? data_->categoryCodes.value(categoryId, -1) : -1;
}

const QString& ContentSortKeys::foldedTitleAt(int position) const {
    static const QString none;
    if (!data_ || position < 0 || position >= data_->folded.size()) return none;
    return data_->folded[position];
}
