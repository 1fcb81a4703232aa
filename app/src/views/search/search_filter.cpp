/*
 * Finds search matches in a SearchIndex and remembers the last query so the next one can reuse it.
 * find folds the text and compares the index, sort order, entry kind and previous folded text with
 * what it stored. The same query returns the stored Results, a text containing the old one narrows
 * them, and anything else runs fromScratch. Results holds positions into the index's lists, not
 * records.
 */
#include "views/search/search_filter.h"

namespace {

// Keeps the positions of `from` whose title holds `folded`; `from` may be the list itself.
template <typename Title>
QList<int> keep(const QList<int>& from, const QString& folded, Title title) {
    QList<int> out;
    // At most every position is kept, so one allocation is enough.
    out.reserve(from.size());
    for (int position : from)
        if (title(position).contains(folded)) out.append(position);
    return out;
}

}  // namespace

const SearchFilter::Results& SearchFilter::find(const SearchIndex& index, const QString& text, ContentOrder order, bool pushed) {
    const QString folded = SearchIndex::fold(text);
    const bool sameLists = valid_ && index_.isSameAs(index) && order_ == order && pushed_ == pushed;
    // With the same lists and the same folded text, the stored results are returned without work.
    if (sameLists && folded == folded_) return results_;
    // The home entry's empty text shows nothing: nothing to narrow from either.
    const bool narrowable = sameLists && (pushed || !folded_.isEmpty()) && folded.contains(folded_);
    if (narrowable) narrow(index, folded);
    else fromScratch(index, folded, order, pushed);
    index_ = index;
    folded_ = folded;
    order_ = order;
    pushed_ = pushed;
    valid_ = true;
    return results_;
}

void SearchFilter::fromScratch(const SearchIndex& index, const QString& folded, ContentOrder order, bool pushed) {
    results_ = Results();
    // The home entry with empty text ends here, with all three lists empty.
    if (!pushed && folded.isEmpty()) return;
    const ContentSortKeys& movies = index.keys(ContentsType::movie);
    const ContentSortKeys& series = index.keys(ContentsType::series);
    if (folded.isEmpty()) {
        // The pushed entry with empty text lists every movie and series in the requested order,
        // and no channels.
        results_.movies = movies.positions(order);
        results_.series = series.positions(order);
        return;
    }
    // Channels are searched only on the home entry, and only among searchableChannels, which keeps
    // the catalogue order and leaves out hidden categories.
    if (!pushed) results_.channels = keep(index.searchableChannels(), folded, [&](int p) -> const QString& { return index.channelTitle(p); });
    results_.movies = keep(movies.positions(order), folded, [&](int p) { return movies.foldedTitleAt(p); });
    results_.series = keep(series.positions(order), folded, [&](int p) { return series.foldedTitleAt(p); });
}

void SearchFilter::narrow(const SearchIndex& index, const QString& folded) {
    const ContentSortKeys& movies = index.keys(ContentsType::movie);
    const ContentSortKeys& series = index.keys(ContentsType::series);
    // Filtering the stored positions keeps their order, so a narrowed list stays in the sort order
    // it was built in. On the pushed entry the channel list was empty and stays empty.
    results_.channels = keep(results_.channels, folded, [&](int p) -> const QString& { return index.channelTitle(p); });
    results_.movies = keep(results_.movies, folded, [&](int p) { return movies.foldedTitleAt(p); });
    results_.series = keep(results_.series, folded, [&](int p) { return series.foldedTitleAt(p); });
}
