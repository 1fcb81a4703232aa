#include "views/search/search_index.h"

#include "blocs/content/content_state.h"

SearchIndex::Catalogue SearchIndex::Catalogue::of(const ContentState& state) {
    return Catalogue{state.channels, state.movies, state.series, state.sortKeys};
}

bool SearchIndex::isLarge(const Catalogue& catalogue) {
    qsizetype records = catalogue.channels.size();
    // Keys the state already has cost nothing here.
    if (!catalogue.keys.movies.covers(catalogue.movies)) records += catalogue.movies.size();
    if (!catalogue.keys.series.covers(catalogue.series)) records += catalogue.series.size();
    return records > kWorkerThreshold;
}

SearchIndex SearchIndex::build(const Catalogue& catalogue) {
    auto data = std::make_shared<Data>();
    data->channels.reserve(catalogue.channels.size());
    data->channelTitles.reserve(catalogue.channels.size());
    for (const ChannelModelPtr& channel : catalogue.channels) {
        data->channels.append(channel.get());
        data->channelTitles.append(channel ? fold(channel->title) : QString());
    }
    data->movies = catalogue.keys.movies.covers(catalogue.movies) ? catalogue.keys.movies : ContentSortKeys::of(catalogue.movies);
    data->series = catalogue.keys.series.covers(catalogue.series) ? catalogue.keys.series : ContentSortKeys::of(catalogue.series);
    SearchIndex index;
    index.data_ = std::move(data);
    return index;
}

bool SearchIndex::covers(const Catalogue& catalogue) const {
    if (!data_ || catalogue.channels.size() != data_->channels.size()) return false;
    for (qsizetype i = 0; i < catalogue.channels.size(); ++i)
        if (catalogue.channels[i].get() != data_->channels[i]) return false;
    return data_->movies.covers(catalogue.movies) && data_->series.covers(catalogue.series);
}

int SearchIndex::channelCount() const { return data_ ? int(data_->channelTitles.size()) : 0; }

const QString& SearchIndex::channelTitle(int position) const {
    static const QString none;
    if (!data_ || position < 0 || position >= data_->channelTitles.size()) return none;
    return data_->channelTitles[position];
}

const ContentSortKeys& SearchIndex::keys(ContentsType kind) const {
    static const ContentSortKeys none;
    if (!data_) return none;
    return kind == ContentsType::movie ? data_->movies : data_->series;
}
