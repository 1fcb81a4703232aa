#include "models/channel_model.h"

#include "models/record_builder.h"

namespace {

using Builder = RecordBuilder<ChannelModel>;
using namespace record_rules;

const std::array<Builder::Rule, 10> kRules{{
    {"stream_id", [](ChannelModel& r, const FieldValue* v) { r.id = asText(v); return true; }},
    // "Unknown" is chosen before the "=" go, so a name of only "=" ends up empty.
    {"name", [](ChannelModel& r, const FieldValue* v) { r.title = titled(v).remove(QLatin1Char('=')); return true; }},
    {"stream_icon", [](ChannelModel& r, const FieldValue* v) { return text(v, r.icon); }},
    {"container_extension", [](ChannelModel& r, const FieldValue* v) { return text(v, r.containerExtension, QStringLiteral("ts")); }},
    // Catch-up is on for the number 1 only (also 1.0); the text "1" leaves it off.
    {"tv_archive", [](ChannelModel& r, const FieldValue* v) { r.tvArchived = v && v->isNumberOne(); return true; }},
    {"category_id", [](ChannelModel& r, const FieldValue* v) { r.categoryId = asText(v, QString()); return true; }},
    {"m3u_url", [](ChannelModel& r, const FieldValue* v) { return text(v, r.m3uUrl); }},
    {"liked", [](ChannelModel& r, const FieldValue* v) { return boolean(v, r.liked); }},
    {"watched", [](ChannelModel& r, const FieldValue* v) { return boolean(v, r.watched); }},
    // Read only to reject replies whose shape we do not understand.
    {"stream_type", [](ChannelModel&, const FieldValue* v) { return validatedOnly(v); }},
}};

}  // namespace

ChannelModelPtr ChannelModel::fromJson(const JsonObject& json, const FieldMap& overrides) {
    return Builder::build(kRules, &json, overrides);
}

ChannelModelPtr ChannelModel::fromMap(const FieldMap& map) { return Builder::build(kRules, nullptr, map); }
