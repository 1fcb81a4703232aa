/*
 * Builds categories with two rules: the id is turned into text, and the title goes through titled,
 * which gives "Unknown" for an absent or empty title.
 */
#include "models/category_model.h"

#include "models/record_builder.h"

namespace {

using Builder = RecordBuilder<CategoryModel>;
using namespace record_rules;

const std::array<Builder::Rule, 2> kRules{{
    {"id", [](CategoryModel& r, const FieldValue* v) { r.id = asText(v); return true; }},
    {"title", [](CategoryModel& r, const FieldValue* v) { r.title = titled(v); return true; }},
}};

}  // namespace

CategoryModelPtr CategoryModel::fromJson(const JsonObject& json, const FieldMap& overrides) {
    return Builder::build(kRules, &json, overrides);
}

CategoryModelPtr CategoryModel::fromMap(const FieldMap& map) { return Builder::build(kRules, nullptr, map); }
