#pragma once

#include "models/episod_model.h"
#include "models/field_map.h"
#include "models/season_model.h"

#include <QList>
#include <QString>

#include <memory>

class JsonObject;
class ContentModel;
using ContentModelPtr = std::shared_ptr<ContentModel>;

// One movie or one series. Shared between the states and screens that show it; `liked`,
// `watched` and `progress` are changed in place. Factories: see CategoryModel.
class ContentModel {
public:
    QString id = QStringLiteral("null");        // "id", as text
    QString categoryId;                         // "category_id", as text
    QString title = QStringLiteral("Unknown");  // "title", "Unknown" when absent or empty
    QString icon;                               // "icon" (text): poster or cover address
    QString rating = QStringLiteral("0.0");     // "rating" (text)
    QString extension;                          // "extension" (text): container of a movie file
    QString added = QStringLiteral("0");        // "added", as text, "0" when absent or empty (epoch seconds)
    QString m3uUrl;                             // "m3u_url" (text): the entry's address in an M3U playlist
    QString trailer;                            // "trailer" (text): video-site key
    QString tmdb;                               // "tmdb", as text
    bool liked = false;                         // "liked" (boolean)
    bool watched = false;                       // "watched" (boolean)
    double progress = 0.0;                      // "progress" (real, 0 to 1)
    // Only M3U series carry these (the parser fills them); empty otherwise.
    QList<SeasonModelPtr> seasons;
    QList<EpisodModelPtr> episods;

    [[nodiscard]] static ContentModelPtr fromJson(const JsonObject& json, const FieldMap& overrides = {});
    [[nodiscard]] static ContentModelPtr fromMap(const FieldMap& map);
};
