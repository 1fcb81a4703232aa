#pragma once

#include "blocs/content/content_sort_keys.h"
#include "views/search/search_index.h"

#include <QList>
#include <QString>

// The matches of the search screen's text in a SearchIndex: the items whose lower-cased title
// holds the lower-cased text anywhere (no trimming, no minimum length), channels in the
// catalogue's order, movies and series in the chosen sort order.
//
// The home entry (`pushed` false) finds nothing for an empty text and searches the channels
// too. The pushed entry (from the cast movies screen) shows no channel row, so channels are
// neither searched nor offered to the keys; an empty text there lists every movie and series.
//
//     SearchFilter filter;
//     const SearchFilter::Results& found = filter.find(index, "star", ContentOrder::added, false);
//     movieModel->setRecords(state.movies, found.movies);
//
// Typing on narrows the previous matches instead of passing over the catalogue again: a title
// that holds the new text holds every piece of it, the previous text too.
class SearchFilter {
public:
    struct Results {
        QList<int> channels;  // positions in the catalogue's channels
        QList<int> movies;    // positions in its movies
        QList<int> series;    // positions in its series
        bool isEmpty() const { return channels.isEmpty() && movies.isEmpty() && series.isEmpty(); }
        bool operator==(const Results&) const = default;
    };

    const Results& find(const SearchIndex& index, const QString& text, ContentOrder order, bool pushed);
    // Forgets the previous matches (the next find passes over the whole index).
    void reset() { valid_ = false; }

    const Results& results() const { return results_; }

private:
    void fromScratch(const SearchIndex& index, const QString& folded, ContentOrder order, bool pushed);
    void narrow(const SearchIndex& index, const QString& folded);

    SearchIndex index_;
    QString folded_;
    ContentOrder order_ = ContentOrder::added;
    bool pushed_ = false;
    bool valid_ = false;
    Results results_;
};
