/*
 * Builds a cast member's movies from TMDB records with the shared record builder. Text fields must
 * be text, the id and vote average are turned into text, and the poster path becomes a full
 * picture address through CastModel::imageUrl.
 */
#include "models/cast_movie_model.h"

#include "models/cast_model.h"
#include "models/record_builder.h"

namespace {

using Builder = RecordBuilder<CastMovieModel>;
using namespace record_rules;

const std::array<Builder::Rule, 7> kRules{{
    {"id", [](CastMovieModel& r, const FieldValue* v) { r.id = asText(v); return true; }},
    {"title", [](CastMovieModel& r, const FieldValue* v) { return text(v, r.title); }},
    {"poster_path", [](CastMovieModel& r, const FieldValue* v) { r.icon = CastModel::imageUrl(asText(v, QString())); return true; }},
    {"overview", [](CastMovieModel& r, const FieldValue* v) { return text(v, r.overview); }},
    {"release_date", [](CastMovieModel& r, const FieldValue* v) { return text(v, r.releaseDate); }},
    {"key", [](CastMovieModel& r, const FieldValue* v) { return text(v, r.trailerKey); }},
    {"vote_average", [](CastMovieModel& r, const FieldValue* v) { r.voteAverage = asText(v, QStringLiteral("0.0")); return true; }},
}};

}  // namespace

CastMovieModelPtr CastMovieModel::fromJson(const JsonObject& json, const FieldMap& overrides) {
    return Builder::build(kRules, &json, overrides);
}

// No JSON object is passed, so every value comes from the map.
CastMovieModelPtr CastMovieModel::fromMap(const FieldMap& map) { return Builder::build(kRules, nullptr, map); }
