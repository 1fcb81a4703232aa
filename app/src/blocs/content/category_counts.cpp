/*
 * Counts, for one list of records, how many fall in each category and how many carry each mark.
 * countAll reads the list once, skipping null records and those the keep test rejects: it sums the
 * marks and hands each record's category id to CountsByText. CountsByText keys each id by where
 * its text lies, and its table() merges equal texts into the QHash that counted() keeps behind a
 * shared pointer. withMarksOf runs only countMarks and leaves that shared table as it is.
 */
#include "blocs/content/category_counts.h"

#include <vector>

namespace {

// Records without a progress member, such as channels, are never in progress.
template <typename Record>
bool progressed(const Record& record) {
    if constexpr (requires { record.progress; }) {
        return record.progress > 0;
    } else {
        return false;
    }
}

using Marks = CategoryCounts::Marks;

// Must skip and sum exactly as countAll does, so that withMarksOf gives the same marks a fresh
// of() would.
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

// The records of each distinct id text, by where the text lies: the readers give every record
// of a category the same shared string, so a record's category is found from two machine
// words, without hashing or comparing its text (that took most of a count of 50,000 movies in
// 300 categories). Equal texts that lie apart (ids made one by one) are added up at the end.
class CountsByText {
public:
    CountsByText() : slots_(kStartSlots) {}

    void add(const QString& id) {
        const QChar* data = id.constData();
        const qsizetype size = id.size();
        // Linear probing; the mask works because the slot count starts at a power of two and only
        // doubles. The loop always ends, since grow() keeps at least half the slots free.
        for (size_t i = slotOf(data);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[i];
            // Equal texts in separate buffers take separate slots here; table() adds them
            // together.
            if (slot.id && slot.data == data && slot.size == size) {
                ++slot.count;
                return;
            }
            if (!slot.id) {
                // The slot keeps a pointer to the record's own string, so the table is read while
                // the records are still alive, as countAll does.
                slot = Slot{data, size, &id, 1};
                // With 1024 slots, the 513th distinct text gives 1026 > 1024, and the table
                // doubles to 2048.
                if (++used_ * 2 > qsizetype(slots_.size())) grow();
                return;
            }
        }
    }

    QHash<QString, int> table() const {
        QHash<QString, int> out;
        out.reserve(used_);
        for (const Slot& slot : slots_)
            if (slot.id) out[*slot.id] += slot.count;
        return out;
    }

private:
    struct Slot {
        const QChar* data = nullptr;
        qsizetype size = 0;
        const QString* id = nullptr;  // null: a free slot
        int count = 0;
    };
    static constexpr size_t kStartSlots = 1024;  // a power of two

    size_t slotOf(const QChar* data) const {
        // Multiplying by the odd constant and keeping the upper bits spreads nearby, aligned
        // addresses over different slots.
        return size_t((quint64(quintptr(data)) * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
    }

    void grow() {
        // The doubled vector is swapped in, and the old slots are placed again. No two slots hold
        // the same text, so each one only needs a free place.
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (!slot.id) continue;
            size_t i = slotOf(slot.data);
            while (slots_[i].id) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    qsizetype used_ = 0;
};

// The table and the marks in one pass: the records are read once.
template <typename Ptr, typename Keep>
std::pair<QHash<QString, int>, Marks> countAll(const QList<Ptr>& items, Keep keep) {
    Marks marks;
    CountsByText counts;
    for (const Ptr& item : items) {
        if (!item || !keep(*item)) continue;
        ++marks.all;
        marks.watched += item->watched;
        marks.liked += item->liked;
        marks.inProgress += progressed(*item);
        counts.add(item->categoryId);
    }
    return {counts.table(), marks};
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
    // Const and shared: copies of the counts, and withMarksOf results, point at the same table.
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
    // The fixed ids are checked first, so a category whose id is "all" shows the mark count, not
    // its table entry.
    if (categoryId == QLatin1String("all")) return all_;
    if (categoryId == QLatin1String("recent")) return watched_;
    if (categoryId == QLatin1String("favorites")) return liked_;
    if (categoryId == QLatin1String("continue-watching")) return inProgress_;
    // Default-constructed counts have no table and answer 0.
    return byCategory_ ? byCategory_->value(categoryId, 0) : 0;
}

// Only the table is consulted, so a fixed id is held only when some record carries it as its
// category id.
bool CategoryCounts::holds(const QString& categoryId) const { return byCategory_ && byCategory_->contains(categoryId); }

CatalogueCounts CatalogueCounts::of(const QList<ContentModelPtr>& movies, const QList<ContentModelPtr>& series,
                                    const QList<ChannelModelPtr>& channels) {
    // The channels are counted twice, the second time keeping only those with catch-up.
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
