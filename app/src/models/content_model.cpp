/*
 * Builds a shared ContentModel for one movie or series, from a reply object or a caller-built map,
 * by handing one table of per-key rules to RecordBuilder. Both factories use the same table, so
 * the JSON path and the map path read the same keys into the same members. Some rules always
 * return true; the others return the record_rules helper's result, and the builder decides what a
 * false result means.
 */
#include "models/content_model.h"

#include "models/record_builder.h"

namespace {

using Builder = RecordBuilder<ContentModel>;
using namespace record_rules;

// The size must equal the number of entries, 14 here: with fewer initializers std::array
// value-initializes the remaining rules, leaving them empty.
const std::array<Builder::Rule, 14> kRules{{
    {"id", [](ContentModel& r, const FieldValue* v) { r.id = asText(v); return true; }},
    {"category_id", [](ContentModel& r, const FieldValue* v) { r.categoryId = asText(v, QString()); return true; }},
    {"title", [](ContentModel& r, const FieldValue* v) { r.title = titled(v); return true; }},
    {"icon", [](ContentModel& r, const FieldValue* v) { return text(v, r.icon); }},
    {"rating", [](ContentModel& r, const FieldValue* v) { return text(v, r.rating, QStringLiteral("0.0")); }},
    {"extension", [](ContentModel& r, const FieldValue* v) { return text(v, r.extension); }},
    // Panels send "" for items without a date; sorting by date needs a number.
    {"added", [](ContentModel& r, const FieldValue* v) {
         r.added = asText(v, QString());
         // Example: "added": "" leaves r.added as "0", so a numeric sort by date reads 0 for that
         // item instead of meeting an empty text.
         if (r.added.isEmpty()) r.added = QStringLiteral("0");
         return true;
     }},
    {"m3u_url", [](ContentModel& r, const FieldValue* v) { return text(v, r.m3uUrl); }},
    {"trailer", [](ContentModel& r, const FieldValue* v) { return text(v, r.trailer); }},
    {"tmdb", [](ContentModel& r, const FieldValue* v) { r.tmdb = asText(v, QString()); return true; }},
    {"liked", [](ContentModel& r, const FieldValue* v) { return boolean(v, r.liked); }},
    {"watched", [](ContentModel& r, const FieldValue* v) { return boolean(v, r.watched); }},
    {"progress", [](ContentModel& r, const FieldValue* v) { return real(v, r.progress); }},
    // Read only to reject replies whose shape we do not understand.
    {"rating5", [](ContentModel&, const FieldValue* v) { return validatedOnly(v); }},
}};

}  // namespace

// Per FieldMap's own description, values in `overrides` sit on top of those read from the JSON
// object.
ContentModelPtr ContentModel::fromJson(const JsonObject& json, const FieldMap& overrides) {
    return Builder::build(kRules, &json, overrides);
}

// A null JSON pointer makes the map the only input, for callers such as the M3U parser that build
// the values themselves.
ContentModelPtr ContentModel::fromMap(const FieldMap& map) { return Builder::build(kRules, nullptr, map); }
