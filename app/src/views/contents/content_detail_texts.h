#pragma once

#include "models/enums.h"
#include "repositories/json_reply.h"

#include <QString>

#include <optional>

// The display texts of a movie's or series' panel details (the reply of
// ContentRepository::getDetails), shared by the catalogue's detail panel and the detail pages.
//
// From the reply's "info" object, in this order:
// - plot: "description", else "plot";
// - year: "releasedate" (movies) or "releaseDate" (series) up to its first "-";
// - duration: "duration" as "H:MM[:SS]" reads "1hr 45min"; none with a negative part;
// - languages: how many comma-separated parts "country" has, 1 when it is absent;
// - rating: the text of "rating" (shown with one decimal, see LikedWatchdWidget::ratingLabel);
//   none for a number outside 0 to 10 (RatingText);
// - (detail pages only) trailer: "youtube_trailer"; cover: "cover_big" or "cover";
// - genre: "genre";
// - codec: "codec_name" of the "video" object.
// A field that is absent leaves its text empty (languages: "1"). A field that cannot be read
// — a duration without ":" or with parts that are no whole numbers, an object where a text
// belongs — ends the reading there: the texts read before it stay, the later ones stay empty.
// A reply without an "info" object gives empty texts.
struct ContentDetailTexts {
    QString plot;
    QString year;
    QString duration;
    QString languageCount;
    QString rating;
    QString genre;
    QString codec;

    // What the detail pages read besides the texts (fromPageDetails only).
    // The trailer key: "youtube_trailer", "" when the reply has none; unset when the reply
    // has no "info" or the reading stopped before it.
    std::optional<QString> trailer;
    // The cover: "cover_big" (movies) or "cover" (series) when the reply names one.
    std::optional<QString> cover;
    // The reply had an "info" object; it had a "video" object in it.
    bool hasInfo = false;
    bool hasVideo = false;
    // The reading stopped at a field that cannot be read.
    bool unreadable = false;

    static ContentDetailTexts fromDetails(ContentsType kind, const JsonReply& details);
    // The detail pages' reading: the same texts, with the trailer key and the cover read
    // after the rating, so that one of them that cannot be read stops the reading there too.
    static ContentDetailTexts fromPageDetails(ContentsType kind, const JsonReply& details);

    // "1hr 45min" for "01:45:00"; nothing when the text does not read as hours and minutes,
    // an empty text (no duration shown) when either is negative.
    static std::optional<QString> durationText(const QString& duration);

    bool operator==(const ContentDetailTexts&) const = default;

private:
    static ContentDetailTexts read(ContentsType kind, const JsonReply& details, bool page);
};
