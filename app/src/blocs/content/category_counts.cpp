#include "blocs/content/category_counts.h"

namespace {

struct Marks {
    int all = 0;
    int watched = 0;
    int liked = 0;
    int inProgress = 0;
};

template <typename Record>
bool progressed(const Record& record) {
    if constexpr (requires { record.progress; }) {
        return record.progress > 0;
    } else {
        return false;
    }
}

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

template <typename Ptr, typename Keep>
QHash<QString, int> countCategories(const QList<Ptr>& items, Keep keep) {
    QHash<QString, int> table;
    // Lists usually come grouped by category (M3U groups always are): the previous entry
    // answers most lookups without hashing.
    QHash<QString, int>::iterator last = table.end();
    for (const Ptr& item : items) {
        if (!item || !keep(*item)) continue;
        if (last == table.end() || last.key() != item->categoryId) {
            last = table.find(item->categoryId);
            if (last == table.end()) last = table.insert(item->categoryId, 0);
        }
        ++last.value();
    }
    return table;
}

}  // namespace

CategoryCounts CategoryCounts::of(const QList<ContentModelPtr>& items) {
    CategoryCounts counts;
    counts.byCategory_ = std::make_shared<const QHash<QString, int>>(countCategories(items, [](const auto&) { return true; }));
    return counts.withMarksOf(items);
}

CategoryCounts CategoryCounts::of(const QList<ChannelModelPtr>& channels, bool onlyCatchUp) {
    CategoryCounts counts;
    counts.byCategory_ = std::make_shared<const QHash<QString, int>>(
        countCategories(channels, [onlyCatchUp](const ChannelModel& c) { return !onlyCatchUp || c.tvArchived; }));
    return counts.withMarksOf(channels, onlyCatchUp);
}

CategoryCounts CategoryCounts::withMarksOf(const QList<ContentModelPtr>& items) const {
    CategoryCounts next = *this;
    const Marks marks = countMarks(items, [](const auto&) { return true; });
    next.all_ = marks.all;
    next.watched_ = marks.watched;
    next.liked_ = marks.liked;
    next.inProgress_ = marks.inProgress;
    return next;
}

CategoryCounts CategoryCounts::withMarksOf(const QList<ChannelModelPtr>& channels, bool onlyCatchUp) const {
    CategoryCounts next = *this;
    const Marks marks = countMarks(channels, [onlyCatchUp](const ChannelModel& c) { return !onlyCatchUp || c.tvArchived; });
    next.all_ = marks.all;
    next.watched_ = marks.watched;
    next.liked_ = marks.liked;
    next.inProgress_ = marks.inProgress;
    return next;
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
