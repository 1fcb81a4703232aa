/*
 * Builds cast members from TMDB records with the shared record builder, turning the profile path
 * into a full picture address.
 */
#include "models/cast_model.h"

#include "models/record_builder.h"
#include "shared/config/app_env.h"

namespace {

using Builder = RecordBuilder<CastModel>;
using namespace record_rules;

const std::array<Builder::Rule, 3> kRules{{
    {"id", [](CastModel& r, const FieldValue* v) { r.id = asText(v); return true; }},
    {"name", [](CastModel& r, const FieldValue* v) { return text(v, r.name); }},
    {"profile_path", [](CastModel& r, const FieldValue* v) { r.icon = CastModel::imageUrl(asText(v, QString())); return true; }},
}};

}  // namespace

CastModelPtr CastModel::fromJson(const JsonObject& json, const FieldMap& overrides) {
    return Builder::build(kRules, &json, overrides);
}

// No JSON object is passed, so every value comes from the map.
CastModelPtr CastModel::fromMap(const FieldMap& map) { return Builder::build(kRules, nullptr, map); }

QString CastModel::imageUrl(const QString& path) {
    static const QString kDefaultBase = QStringLiteral("https://image.tmdb.org");
    return appEnv().value(QStringLiteral("TMDB_IMAGE_URL"), kDefaultBase) + QStringLiteral("/t/p/w220_and_h330_face") + path;
}
