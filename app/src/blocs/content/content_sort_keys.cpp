#include "blocs/content/content_sort_keys.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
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

// The first eight UTF-16 code units of a folded title as two numbers, so most comparisons of
// the title sort are integer comparisons (four units left a quarter of a generated catalogue
// tied on "the "); equal prefixes fall back to the whole texts. The order is that of the
// texts: a text that ends early pads with 0, below every unit.
struct TitlePrefix {
    quint64 high = 0;
    quint64 low = 0;

    explicit TitlePrefix(QStringView folded) {
        const auto unit = [&](qsizetype i) -> quint64 { return i < folded.size() ? folded[i].unicode() : 0u; };
        for (qsizetype i = 0; i < 4; ++i) high = (high << 16) | unit(i);
        for (qsizetype i = 4; i < 8; ++i) low = (low << 16) | unit(i);
    }
    auto operator<=>(const TitlePrefix&) const = default;
};

// The texts catalogues nearly always send: an optional minus and up to 15 digits with at most
// one decimal point between digits, read exactly as the general reading reads them (an
// integer below 2^53 divided by a power of ten up to 10^15 is one correctly rounded
// division). Anything else is left to the general reading, which took half of the sort keys'
// time.
std::optional<double> plainDecimal(QStringView text) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = !text.isEmpty() && text[0] == u'-';
    quint64 mantissa = 0;
    int digits = 0;
    int decimals = -1;  // no point yet
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++digits > 15) return std::nullopt;
            mantissa = mantissa * 10 + (c - u'0');
            if (decimals >= 0) ++decimals;
        } else if (c == u'.' && decimals < 0 && digits > 0) {
            decimals = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || decimals == 0) return std::nullopt;
    const double value = double(mantissa) / kPowersOfTen[decimals < 0 ? 0 : decimals];
    return negative ? -value : value;
}

// An optional minus and 1 to 18 digits, read exactly as the general reading reads them.
std::optional<qint64> plainWhole(QStringView text) {
    const bool negative = !text.isEmpty() && text[0] == u'-';
    const qsizetype first = negative ? 1 : 0;
    if (text.size() == first || text.size() - first > 18) return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

}  // namespace

qint64 ContentSortKeys::addedKey(const QString& added) {
    const QStringView text = QStringView(added).trimmed();
    if (const std::optional<qint64> plain = plainWhole(text)) return *plain;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

double ContentSortKeys::ratingKey(const QString& rating) {
    const QStringView text = QStringView(rating).trimmed();
    if (const std::optional<double> plain = plainDecimal(text)) return *plain;
    bool ok = false;
    const double value = text.toDouble(&ok);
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
        // Readers share one string among a category's records: the same text location is the
        // same id, without comparing the texts.
        const bool sameText = lastCategory && lastCategory->constData() == item->categoryId.constData() &&
                              lastCategory->size() == item->categoryId.size();
        if (!sameText && (!lastCategory || *lastCategory != item->categoryId)) {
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
    // kept in its own order so that equal titles keep the catalogue's order as in every other
    // order.
    const ContentSortKeys view = [&] {
        ContentSortKeys k;
        k.data_ = data;
        return k;
    }();
    struct Entry {
        TitlePrefix prefix;
        int position;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) entries.push_back({TitlePrefix(view.foldedTitleAt(i)), i});
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return view.foldedTitleAt(a.position) < view.foldedTitleAt(b.position);
    });
    QList<int>& aToZ = data->orders[int(ContentOrder::aToZ)];
    aToZ.resize(count);
    for (int i = 0; i < count; ++i) aToZ[i] = entries[size_t(i)].position;
    const auto sameTitle = [&](const Entry& a, const Entry& b) {
        return a.prefix == b.prefix && view.foldedTitleAt(a.position) == view.foldedTitleAt(b.position);
    };
    QList<int> zToA;
    zToA.reserve(count);
    for (qsizetype end = count; end > 0;) {
        qsizetype start = end - 1;
        while (start > 0 && sameTitle(entries[size_t(start - 1)], entries[size_t(end - 1)])) --start;
        for (qsizetype i = start; i < end; ++i) zToA.append(entries[size_t(i)].position);
        end = start;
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
