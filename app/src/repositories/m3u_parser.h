#pragma once

#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QStringView>

// Turns the text of an extended M3U playlist into the catalogues a panel account delivers:
// movie, series and live categories, movies, series (with their seasons and episodes) and
// live channels.
//
// Entries are the pieces between "#EXTINF:" marks; each gets its position (from 0, in file
// order) as its id, so favourites and history follow positions. An entry without a playable
// address, or a series entry without an "Sxx" season mark, is skipped alone; nothing in one
// entry fails the playlist. A text without any "tvg-" attribute gives no entries at all.
//
// Pure and self-contained: safe to run on a worker thread (e.g. QtConcurrent::run) and hand
// the records back to the UI thread. ContentRepository::parseM3U fetches or reads the stored
// text and the id lists and calls one of the two parse functions:
//     M3uParser::Marks marks{storage.getFavoriteContents(ContentsType::movie), ...};
//     M3uParser::Result lists = M3uParser::parse(text, marks);
class M3uParser {
public:
    // Favourite and watched ids, as StorageRepository stores them: movie, series and channel
    // ids are entry positions ("5"), series ids are the series' ids, and episodes are
    // "<series id>-<position>".
    struct Marks {
        QStringList favoriteMovies;
        QStringList watchedMovies;
        QStringList favoriteSeries;
        QStringList watchedSeries;
        QStringList favoriteEpisods;
        QStringList watchedEpisods;
        QStringList favoriteChannels;
        QStringList watchedChannels;
    };

    // The six lists; all empty when the playlist has no readable entry. A non-empty category
    // list starts with the three fixed categories.
    struct Result {
        QList<CategoryModelPtr> movieCategories;
        QList<CategoryModelPtr> seriesCategories;
        QList<CategoryModelPtr> channelCategories;
        QList<ContentModelPtr> movies;
        QList<ContentModelPtr> series;
        QList<ChannelModelPtr> channels;
        // Entries the text was split into, skipped ones included (0 when none was read).
        int entries = 0;

        bool isEmpty() const {
            return movieCategories.isEmpty() && seriesCategories.isEmpty() && channelCategories.isEmpty() &&
                   movies.isEmpty() && series.isEmpty() && channels.isEmpty();
        }
    };

    // The text as stored (a QString) ...
    static Result parse(QStringView text, const Marks& marks = {});
    // ... or as downloaded (UTF-8 bytes), without a converted copy of the whole text.
    static Result parseUtf8(QByteArrayView utf8, const Marks& marks = {});
};
