#include "blocs/content/category_counts.h"

namespace {

template <typename Record>
bool progressed(const Record& record) {
    if constexpr (requires { record.progress; }) {
        return record.progress > 0;
    } else {
        return false;
    }
}

using Marks = CategoryCounts::Marks;

template <typename Ptr, typename Keep>
Marks countMarks(const QList<Ptr>& items, Keep keep) {
    Marks marks;
    for (const Ptr& item : items) {
        if (!item || !keep(*item)) continue;
        ++marks.all;
        marks.watched += item->watched;
        marks.liked += item->liked;
        marks.inProgress += progressed(*item);
    }
    return marks;
}

// The table and the marks in one pass: the records are read once.
template <typename Ptr, typename Keep>
std::pair<QHash<QString, int>, Marks> countAll(const QList<Ptr>& items, Keep keep) {
    QHash<QString, int> table;
    table.reserve(512);
    Marks marks;
    // Lists usually come grouped by category (M3U groups always are): the previous entry
    // answers most lookups without hashing.
    QHash<QString, int>::iterator last = table.end();
    for (const Ptr& item : items) {
        if (!item || !keep(*item)) continue;
        ++marks.all;
        marks.watched += item->watched;
        marks.liked += item->liked;
        marks.inProgress += progressed(*item);
        if (last == table.end() || last.key() != item->categoryId) {
            last = table.find(item->categoryId);
            if (last == table.end()) last = table.insert(item->categoryId, 0);
        }
        ++last.value();
    }
    return {std::move(table), marks};
}

}  // namespace

CategoryCounts CategoryCounts::of(const QList<ContentModelPtr>& items) {
    return counted(countAll(items, [](const auto&) { return true; }));
}

CategoryCounts CategoryCounts::of(const QList<ChannelModelPtr>& channels, bool onlyCatchUp) {
    return counted(countAll(channels, [onlyCatchUp](const ChannelModel& c) { return !onlyCatchUp || c.tvArchived; }));
}

CategoryCounts CategoryCounts::withMarksOf(const QList<ContentModelPtr>& items) const {
    CategoryCounts next = *this;
    next.setMarks(countMarks(items, [](const auto&) { return true; }));
    return next;
}

CategoryCounts CategoryCounts::withMarksOf(const QList<ChannelModelPtr>& channels, bool onlyCatchUp) const {
    CategoryCounts next = *this;
    next.setMarks(countMarks(channels, [onlyCatchUp](const ChannelModel& c) { return !onlyCatchUp || c.tvArchived; }));
    return next;
}

CategoryCounts CategoryCounts::counted(std::pair<QHash<QString, int>, Marks> counts) {
    CategoryCounts out;
    out.byCategory_ = std::make_shared<const QHash<QString, int>>(std::move(counts.first));
    out.setMarks(counts.second);
    return out;
}

void CategoryCounts::setMarks(const Marks& marks) {
    all_ = marks.all;
    watched_ = marks.watched;
    liked_ = marks.liked;
    inProgress_ = marks.inProgress;
}

int CategoryCounts::count(const QString& categoryId) const {
    if (categoryId == QLatin1String("all")) return all_;
    if (categoryId == QLatin1String("recent")) return watched_;
    if (categoryId == QLatin1String("favorites")) return liked_;
    if (categoryId == QLatin1String("continue-watching")) return inProgress_;
    return byCategory_ ? byCategory_->value(categoryId, 0) : 0;
}

CatalogueCounts CatalogueCounts::of(const QList<ContentModelPtr>& movies, const QList<ContentModelPtr>& series,
                                    const QList<ChannelModelPtr>& channels) {
    return {CategoryCounts::of(movies), CategoryCounts::of(series), CategoryCounts::of(channels, false),
            CategoryCounts::of(channels, true)};
}

int CatalogueCounts::count(const QString& categoryId, ContentsType kind, bool isReply) const {
    switch (kind) {
        case ContentsType::movie: return movies.count(categoryId);
        case ContentsType::series: return series.count(categoryId);
        case ContentsType::channel: return (isReply ? catchUpChannels : channels).count(categoryId);
        default: return 0;
    }
}
