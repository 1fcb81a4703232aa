/*
 * Builds a PlayListModel from one JSON playlist element, or from UTF-8 text that is parsed first
 * and then read the same way. Each field goes through textOf, and a field without a text form
 * rejects the whole record instead of leaving a partial one.
 */
#include "models/play_list_model.h"

#include "shared/utils/json_document.h"

namespace {
// Absent gives `fallback`; a value that has no text form (object, array) gives nothing.
std::optional<QString> textOf(simdjson::dom::element object, std::string_view key, const QString& fallback) {
    auto value = JsonDocument::field(object, key);
    // An absent key is not an error: the caller's fallback is used, empty for id and name and "0"
    // for is_protected.
    if (!value) return fallback;
    return JsonDocument::asText(*value);
}
}  // namespace

std::optional<PlayListModel> PlayListModel::fromJson(simdjson::dom::element object) {
    if (!object.is_object()) return std::nullopt;
    auto url = JsonDocument::field(object, "url");
    if (!url || !url->is_string()) return std::nullopt;
    const auto id = textOf(object, "id", QString());
    const auto name = textOf(object, "name", QString());
    const auto isProtected = textOf(object, "is_protected", QStringLiteral("0"));
    // Checked only after all three reads, so any one unprintable field discards the record; an
    // absent name still passes and becomes "Unknown" below.
    if (!id || !name || !isProtected) return std::nullopt;

    PlayListModel model;
    model.id = *id;
    model.url = *JsonDocument::asText(*url);
    model.title = name->isEmpty() ? QStringLiteral("Unknown") : *name;
    model.isProtected = *isProtected == u"1";
    model.isDemo = model.id == u"0";
    return model;
}

std::optional<PlayListModel> PlayListModel::fromJsonText(const QByteArray& utf8) {
    auto doc = JsonDocument::parse(utf8);
    if (!doc) return std::nullopt;
    return fromJson(doc->root());
}
