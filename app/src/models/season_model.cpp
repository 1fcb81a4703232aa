/*
 * Reads a SeasonModel from a JSON object or a field map through one shared RecordBuilder rule
 * table.
 */
#include "models/season_model.h"

#include "models/record_builder.h"

namespace {

using Builder = RecordBuilder<SeasonModel>;
using namespace record_rules;

// The cover rule fails the record when cover is present but not text, and an absent cover leaves
// icon empty. releaseDate and cover_big are checked the same way but never stored.
const std::array<Builder::Rule, 5> kRules{{
    {"name", [](SeasonModel& r, const FieldValue* v) { r.title = titled(v); return true; }},
    {"cover", [](SeasonModel& r, const FieldValue* v) { return text(v, r.icon); }},
    {"season_number", [](SeasonModel& r, const FieldValue* v) { r.seasonNumber = asText(v); return true; }},
    // Panels send these; a value of the wrong type marks a reply we do not understand.
    {"releaseDate", [](SeasonModel&, const FieldValue* v) { return validatedOnly(v); }},
    {"cover_big", [](SeasonModel&, const FieldValue* v) { return validatedOnly(v); }},
}};

}  // namespace

SeasonModelPtr SeasonModel::fromJson(const JsonObject& json, const FieldMap& overrides) {
    return Builder::build(kRules, &json, overrides);
}

SeasonModelPtr SeasonModel::fromMap(const FieldMap& map) { return Builder::build(kRules, nullptr, map); }
