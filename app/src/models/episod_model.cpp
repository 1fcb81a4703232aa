/*
 * Builds a shared EpisodModel from an episode reply or a caller-built map, using one table of
 * twelve key rules given to RecordBuilder. The JSON and map factories share that table, so both
 * paths read the same keys. Reply keys differ from member names in two places: "movie_image" fills
 * icon and "container_extension" fills extension.
 */
#include "models/episod_model.h"

#include "models/record_builder.h"

namespace {

using Builder = RecordBuilder<EpisodModel>;
using namespace record_rules;

// The fallbacks given here ("1" for season, "mp4" for the container, "0" for duration) equal the
// member defaults in the header, so keep the two in step.
const std::array<Builder::Rule, 12> kRules{{
    {"id", [](EpisodModel& r, const FieldValue* v) { r.id = asText(v); return true; }},
    {"series_id", [](EpisodModel& r, const FieldValue* v) { r.seriesId = asText(v); return true; }},
    {"title", [](EpisodModel& r, const FieldValue* v) { r.title = titled(v); return true; }},
    {"movie_image", [](EpisodModel& r, const FieldValue* v) { return text(v, r.icon); }},
    {"season", [](EpisodModel& r, const FieldValue* v) { r.season = asText(v, QStringLiteral("1")); return true; }},
    {"container_extension", [](EpisodModel& r, const FieldValue* v) { return text(v, r.extension, QStringLiteral("mp4")); }},
    {"duration", [](EpisodModel& r, const FieldValue* v) { return text(v, r.duration, QStringLiteral("0")); }},
    {"overview", [](EpisodModel& r, const FieldValue* v) { return text(v, r.overview); }},
    {"m3u_url", [](EpisodModel& r, const FieldValue* v) { return text(v, r.m3uUrl); }},
    {"liked", [](EpisodModel& r, const FieldValue* v) { return boolean(v, r.liked); }},
    {"watched", [](EpisodModel& r, const FieldValue* v) { return boolean(v, r.watched); }},
    {"progress", [](EpisodModel& r, const FieldValue* v) { return real(v, r.progress); }},
}};

}  // namespace

EpisodModelPtr EpisodModel::fromJson(const JsonObject& json, const FieldMap& overrides) {
    return Builder::build(kRules, &json, overrides);
}

EpisodModelPtr EpisodModel::fromMap(const FieldMap& map) { return Builder::build(kRules, nullptr, map); }
