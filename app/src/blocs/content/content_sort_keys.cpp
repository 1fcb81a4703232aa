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

// Appends the lower-cased `title`: ASCII by hand, anything else by Qt's full case mapping.
void appendFolded(QString& out, const QString& title) {
    const QChar* c = title.constData();
    const qsizetype n = title.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i].unicode() >= 0x80) {
            out += title.toLower();
            return;
        }
    }
    const qsizetype at = out.size();
    out.resize(at + n);
    QChar* to = out.data() + at;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        to[i] = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
    }
}

// The first four UTF-16 code units of a folded title as one number, so most comparisons of
// the title sort are one integer comparison; equal prefixes fall back to the whole texts.
// The order is that of the texts: a text that ends early pads with 0, below every unit.
quint64 titlePrefix(QStringView folded) {
    quint64 prefix = 0;
    for (qsizetype i = 0; i < 4; ++i) prefix = (prefix << 16) | (i < folded.size() ? folded[i].unicode() : 0u);
    return prefix;
}

}  // namespace

qint64 ContentSortKeys::addedKey(const QString& added) {
    bool ok = false;
    const qint64 value = QStringView(added).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

double ContentSortKeys::ratingKey(const QString& rating) {
    bool ok = false;
    const double value = QStringView(rating).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString ContentSortKeys::foldedTitle(const QString& title) {
    QString folded;
    appendFolded(folded, title);
    return folded;
}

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
    data->categories.reserve(count);
    data->starts.reserve(count + 1);
    std::vector<qint64> added(size_t(count), 0);
    std::vector<double> rating(size_t(count), 0.0);
    // Neighbouring items usually share their category: the previous one answers without hashing.
    const QString* lastCategory = nullptr;
    int lastCode = -1;
    for (int i = 0; i < count; ++i) {
        const ContentModel* item = items[i].get();
        data->records.append(item);
        data->starts.append(int(data->folded.size()));
        if (!item) {
            data->categories.append(-1);
            continue;
        }
        appendFolded(data->folded, item->title);
        if (!lastCategory || *lastCategory != item->categoryId) {
            auto code = data->categoryCodes.constFind(item->categoryId);
            if (code == data->categoryCodes.constEnd())
                code = data->categoryCodes.insert(item->categoryId, int(data->categoryCodes.size()));
            lastCategory = &item->categoryId;
            lastCode = *code;
        }
        data->categories.append(lastCode);
        added[size_t(i)] = addedKey(item->added);
        rating[size_t(i)] = ratingKey(item->rating);
    }
    data->starts.append(int(data->folded.size()));
    data->folded.squeeze();

    data->orders[int(ContentOrder::added)] = sortedPositions(count, [&](int a, int b) { return added[size_t(a)] > added[size_t(b)]; });
    data->orders[int(ContentOrder::rating)] =
        sortedPositions(count, [&](int a, int b) { return rating[size_t(a)] > rating[size_t(b)]; });

    // A-Z on the titles' numeric prefixes first; Z-A is A-Z reversed, each run of equal titles
    // turned back so that equal titles keep the catalogue's order as in every other order.
    const ContentSortKeys view = [&] {
        ContentSortKeys k;
        k.data_ = data;
        return k;
    }();
    struct Entry {
        quint64 prefix;
        int position;
    };
    std::vector<Entry> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) entries[size_t(i)] = {titlePrefix(view.foldedTitleAt(i)), i};
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return view.foldedTitleAt(a.position) < view.foldedTitleAt(b.position);
    });
    QList<int>& aToZ = data->orders[int(ContentOrder::aToZ)];
    aToZ.resize(count);
    for (int i = 0; i < count; ++i) aToZ[i] = entries[size_t(i)].position;
    QList<int> zToA(aToZ.crbegin(), aToZ.crend());
    for (qsizetype start = 0; start < zToA.size();) {
        qsizetype end = start + 1;
        while (end < zToA.size() && view.foldedTitleAt(zToA[end]) == view.foldedTitleAt(zToA[start])) ++end;
        std::reverse(zToA.begin() + start, zToA.begin() + end);
        start = end;
    }
    data->orders[int(ContentOrder::zToA)] = std::move(zToA);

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

QStringView ContentSortKeys::foldedTitleAt(int position) const {
    if (!data_ || position < 0 || position >= data_->records.size()) return {};
    const int start = data_->starts[position];
    return QStringView(data_->folded).mid(start, data_->starts[position + 1] - start);
}
