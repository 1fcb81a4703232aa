/*
 * Builds a searchable snapshot of a catalogue: the channel, movie and series lists, the folded
 * channel titles, the channels that may be searched, and the movie and series sort keys. build
 * makes one Data held by a shared pointer, so copies of a SearchIndex share it. covers tells
 * whether a catalogue still matches that snapshot, and isLarge whether the work of building one
 * passes kWorkerThreshold. A default SearchIndex has no data, and its accessors then return empty
 * or zero values.
 */
#include "views/search/search_index.h"

#include "blocs/content/content_state.h"

#include <QSet>

SearchIndex::Catalogue SearchIndex::Catalogue::of(const ContentState& state, const QStringList& hiddenChannelCategories) {
    return Catalogue{state.channels, state.movies, state.series, state.sortKeys, hiddenChannelCategories};
}

bool SearchIndex::isLarge(const Catalogue& catalogue) {
    // Channels always count, since build folds every channel title.
    qsizetype records = catalogue.channels.size();
    // Keys the state already has cost nothing here.
    if (!catalogue.keys.movies.covers(catalogue.movies)) records += catalogue.movies.size();
    if (!catalogue.keys.series.covers(catalogue.series)) records += catalogue.series.size();
    return records > kWorkerThreshold;
}

SearchIndex SearchIndex::build(const Catalogue& catalogue) {
    auto data = std::make_shared<Data>();
    data->channels = catalogue.channels;
    data->movies = catalogue.movies;
    data->series = catalogue.series;
    data->channelTitles.reserve(catalogue.channels.size());
    // A null channel gets an empty title, keeping channelTitles aligned with channel positions.
    for (const ChannelModelPtr& channel : catalogue.channels) data->channelTitles.append(channel ? fold(channel->title) : QString());
    data->hiddenChannelCategories = catalogue.hiddenChannelCategories;
    const QSet<QString> hidden(catalogue.hiddenChannelCategories.cbegin(), catalogue.hiddenChannelCategories.cend());
    data->searchableChannels.reserve(catalogue.channels.size());
    for (int position = 0; position < catalogue.channels.size(); ++position) {
        const ChannelModelPtr& channel = catalogue.channels[position];
        // Keeps the positions of channels whose category is not hidden; null channels are left out
        // as well.
        if (channel && !hidden.contains(channel->categoryId)) data->searchableChannels.append(position);
    }
    // Keys from the state are reused when they cover this exact list; otherwise they are built
    // from the records.
    data->movieKeys =
        catalogue.keys.movies.covers(catalogue.movies) ? catalogue.keys.movies : ContentSortKeys::of(catalogue.movies);
    data->seriesKeys =
        catalogue.keys.series.covers(catalogue.series) ? catalogue.keys.series : ContentSortKeys::of(catalogue.series);
    SearchIndex index;
    index.data_ = std::move(data);
    return index;
}

namespace {

template <typename Ptr>
bool sameRecords(const QList<Ptr>& a, const QList<Ptr>& b) {
    if (a.size() != b.size()) return false;
    // Lists sharing one buffer hold the same pointers, which skips the loop.
    if (a.constData() == b.constData()) return true;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].get() != b[i].get()) return false;
    return true;
}

}  // namespace

bool SearchIndex::covers(const Catalogue& catalogue) const {
    return data_ && sameRecords(catalogue.channels, data_->channels) && sameRecords(catalogue.movies, data_->movies) &&
           sameRecords(catalogue.series, data_->series) && catalogue.hiddenChannelCategories == data_->hiddenChannelCategories;
}

const QList<ChannelModelPtr>& SearchIndex::channels() const {
    static const QList<ChannelModelPtr> none;
    return data_ ? data_->channels : none;
}

const QList<ContentModelPtr>& SearchIndex::items(ContentsType kind) const {
    static const QList<ContentModelPtr> none;
    if (!data_) return none;
    // Any kind other than movie gets the series list.
    return kind == ContentsType::movie ? data_->movies : data_->series;
}

int SearchIndex::channelCount() const { return data_ ? int(data_->channelTitles.size()) : 0; }

const QList<int>& SearchIndex::searchableChannels() const {
    static const QList<int> none;
    return data_ ? data_->searchableChannels : none;
}

const QString& SearchIndex::channelTitle(int position) const {
    static const QString none;
    // Out-of-range positions, or a missing snapshot, give an empty string.
    if (!data_ || position < 0 || position >= data_->channelTitles.size()) return none;
    return data_->channelTitles[position];
}

const ContentSortKeys& SearchIndex::keys(ContentsType kind) const {
    static const ContentSortKeys none;
    if (!data_) return none;
    return kind == ContentsType::movie ? data_->movieKeys : data_->seriesKeys;
}
