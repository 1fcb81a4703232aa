#pragma once

#include "blocs/content/content_sort_keys.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/enums.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct ContentState;

// What the search screen looks a text up in, made once per published catalogue: the
// lower-cased titles of the live channels and, for movies and series, their lower-cased
// titles with the five sort orders worked out (the `added` texts read as whole numbers, the
// ratings as finite real numbers). A keystroke then only filters it (SearchFilter); nothing is
// lower-cased, parsed or sorted per keystroke.
//
// The movie and series keys are the content state's own (CatalogueSortKeys) when they were
// made for the same lists; otherwise they are made here. For the big accounts the build runs
// on a worker, since it touches every record:
//
//     const SearchIndex::Catalogue lists = SearchIndex::Catalogue::of(state);
//     SearchIndex index = SearchIndex::isLarge(lists)
//         ? co_await QtConcurrent::run(&SearchIndex::build, lists)
//         : SearchIndex::build(lists);
//
// A value over shared, immutable data: copies are cheap and may cross threads. It holds the
// lists it was made for, so their records outlive it and covers() never mistakes a new
// record for an old one at a reused address.
class SearchIndex {
public:
    // The lists of one published catalogue.
    struct Catalogue {
        QList<ChannelModelPtr> channels;
        QList<ContentModelPtr> movies;
        QList<ContentModelPtr> series;
        CatalogueSortKeys keys;  // reused where they were made for `movies` / `series`
        // Live categories hidden in the settings: their channels are never found, as the live
        // screen would not open them.
        QStringList hiddenChannelCategories;
        static Catalogue of(const ContentState& state, const QStringList& hiddenChannelCategories = {});
    };

    // Catalogues of more records than this are indexed on a worker.
    static constexpr int kWorkerThreshold = 4000;
    static bool isLarge(const Catalogue& catalogue);

    static SearchIndex build(const Catalogue& catalogue);

    SearchIndex() = default;
    // Whether the index was made for these lists (the same records in the same places) and
    // hidden categories: a new list of the same records, as a favourite mark publishes, keeps it.
    bool covers(const Catalogue& catalogue) const;
    bool isNull() const { return !data_; }
    // Whether two indexes are the same one (copies of one build).
    bool isSameAs(const SearchIndex& other) const { return data_ == other.data_; }

    // The lists the index was made for.
    const QList<ChannelModelPtr>& channels() const;
    const QList<ContentModelPtr>& items(ContentsType kind) const;  // movie, or series for any other kind

    int channelCount() const;
    // The positions of the channels a search may find (those of hidden categories left out),
    // in the catalogue's order.
    const QList<int>& searchableChannels() const;
    // The lower-cased title of the channel at `position`; empty outside the list.
    const QString& channelTitle(int position) const;
    // The movie (`kind` movie) or series (any other kind) keys.
    const ContentSortKeys& keys(ContentsType kind) const;

    // The lower-cased form a search text is compared in.
    static QString fold(const QString& text) { return ContentSortKeys::foldedTitle(text); }

private:
    struct Data {
        QList<ChannelModelPtr> channels;
        QList<ContentModelPtr> movies;
        QList<ContentModelPtr> series;
        QStringList channelTitles;
        QStringList hiddenChannelCategories;
        QList<int> searchableChannels;
        ContentSortKeys movieKeys;
        ContentSortKeys seriesKeys;
    };
    std::shared_ptr<const Data> data_;
};
