/*
 * Reads a ProgramModel from a JSON object or a field map through one shared table of per-key rules
 * that RecordBuilder runs in order. The two factories differ only in whether a JSON object is
 * supplied.
 */
#include "models/program_model.h"

#include "models/record_builder.h"

namespace {

using Builder = RecordBuilder<ProgramModel>;
using namespace record_rules;

// Only the description rule can fail the record: v && text(...) is false both when the key is
// absent and when its value is not text, while every other rule returns true.
const std::array<Builder::Rule, 6> kRules{{
    {"id", [](ProgramModel& r, const FieldValue* v) { r.id = asText(v); return true; }},
    {"title", [](ProgramModel& r, const FieldValue* v) { r.title = titled(v); return true; }},
    {"start_timestamp", [](ProgramModel& r, const FieldValue* v) { r.startTimestamp = asText(v); return true; }},
    {"stop_timestamp", [](ProgramModel& r, const FieldValue* v) { r.stopTimestamp = asText(v); return true; }},
    {"description", [](ProgramModel& r, const FieldValue* v) { return v && text(v, r.description); }},
    // Panels send 1 or "1"; both mean the programme was recorded.
    {"has_archive", [](ProgramModel& r, const FieldValue* v) { r.hasArchive = asText(v, QStringLiteral("0")) == QLatin1String("1"); return true; }},
}};

}  // namespace

ProgramModelPtr ProgramModel::fromJson(const JsonObject& json, const FieldMap& overrides) {
    return Builder::build(kRules, &json, overrides);
}

ProgramModelPtr ProgramModel::fromMap(const FieldMap& map) { return Builder::build(kRules, nullptr, map); }
