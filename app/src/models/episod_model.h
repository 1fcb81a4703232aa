#pragma once

#include "models/field_map.h"

#include <QString>

#include <memory>

class JsonObject;
class EpisodModel;
using EpisodModelPtr = std::shared_ptr<EpisodModel>;

// One episode of a series. Shared between the states and screens that show it; `liked`,
// `watched` and `progress` are changed in place. Factories: see CategoryModel.
class EpisodModel {
public:
    QString id = QStringLiteral("null");        // "id", as text
    QString seriesId = QStringLiteral("null");  // "series_id", as text
    QString title = QStringLiteral("Unknown");  // "title", "Unknown" when absent or empty
    QString icon;                               // "movie_image" (text)
    QString season = QStringLiteral("1");       // "season", as text
    QString extension = QStringLiteral("mp4");  // "container_extension" (text)
    QString duration = QStringLiteral("0");     // "duration" (text, seconds)
    QString overview;                           // "overview" (text)
    QString m3uUrl;                             // "m3u_url" (text)
    bool liked = false;                         // "liked" (boolean)
    bool watched = false;                       // "watched" (boolean)
    double progress = 0.0;                      // "progress" (real, 0 to 1)

    [[nodiscard]] static EpisodModelPtr fromJson(const JsonObject& json, const FieldMap& overrides = {});
    [[nodiscard]] static EpisodModelPtr fromMap(const FieldMap& map);
};
