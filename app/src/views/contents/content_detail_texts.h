#pragma once

#include "models/enums.h"

#include <QString>

#include <optional>

class JsonReply;

// The display texts of a panel's movie or series details, read the one way the catalogue's
// side panel and both detail pages show them: plot, year, duration, language count, codec,
// rating and genre, with the trailer key and the cover the pages take from the reply too.
//
//   const ContentDetailTexts texts = ContentDetailTexts::read(ContentsType::movie, reply);
//   if (texts.hasInfo) showTexts(texts);
//   if (texts.failed) showToast("Failed to load the details");
//
// Texts are filled in a fixed order (plot, year, duration, language count, rating, trailer,
// cover, genre, codec). A value that cannot be read (a duration without ":" or with parts that
// are no whole numbers, a value of an unexpected type) stops the reading there: `failed` is
// set and the texts read before it stay, the later ones stay empty. A JSON null counts as an
// absent key.
struct ContentDetailTexts {
    QString plot;
    QString year;
    QString duration;       // "2hr 5min"
    QString languageCount;  // "1" when the reply names no country
    QString codec;          // the video codec; empty when the reply names none
    QString rating;         // as the reply writes it ("7", "7.8", "0")
    QString genre;
    // The reply's trailer key, "" when it has none; unset when reading stopped before it.
    std::optional<QString> trailer;
    // The reply's cover ("cover_big" for a movie, "cover" for a series), when it names one.
    std::optional<QString> cover;
    // The reply had a map under "info" (without one there is nothing to show).
    bool hasInfo = false;
    // "info" had a map under "video" (series pages show "h264" when it has none).
    bool hasVideo = false;
    bool failed = false;

    // `kind` movie reads a movie's details ("releasedate", "cover_big"); every other kind a
    // series' ("releaseDate", "cover").
    static ContentDetailTexts read(ContentsType kind, const JsonReply& reply);

    // A rating with one decimal, "0.0" for a text that is no number (the side panel's and
    // the tiles' way of writing it).
    static QString oneDecimal(const QString& rating);
    // "<h>hr <m>min" from a duration "hh:mm[:ss]"; nothing when it cannot be read.
    static std::optional<QString> durationText(const QString& duration);
};
