#pragma once

#include "models/field_map.h"

#include <QString>

#include <memory>

class JsonObject;
class CastMovieModel;
using CastMovieModelPtr = std::shared_ptr<CastMovieModel>;

// One movie of a cast member, from TMDB. Factories: see CategoryModel.
class CastMovieModel {
public:
    QString id = QStringLiteral("null");           // "id", as text (TMDB movie id)
    QString title;                                 // "title" (text)
    QString icon;                                  // picture address built from "poster_path" (CastModel::imageUrl)
    QString overview;                              // "overview" (text)
    QString releaseDate;                           // "release_date" (text)
    QString trailerKey;                            // "key" (text)
    QString voteAverage = QStringLiteral("0.0");   // "vote_average", as text

    [[nodiscard]] static CastMovieModelPtr fromJson(const JsonObject& json, const FieldMap& overrides = {});
    [[nodiscard]] static CastMovieModelPtr fromMap(const FieldMap& map);
};
