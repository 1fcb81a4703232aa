#pragma once

#include "models/field_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string_view>

namespace simdjson::dom {
class document;
class element;
}  // namespace simdjson::dom

// A JSON object reply kept whole: the panel's movie and series details. Small replies, so a
// simdjson document tree is fine here; copies share it.
//
// A default-made reply is the empty object, which is also what a failed request gives.
// A JSON null counts as an absent key. Elements handed out stay valid while any copy of the
// reply lives; hand them to the record factories with `JsonObject(element)` (models/json_object.h).
class JsonReply {
public:
    JsonReply() = default;
    // The reply when `json` is one JSON object, else nothing.
    static std::optional<JsonReply> parseObject(const QByteArray& json);

    bool isEmpty() const;
    bool contains(std::string_view key) const;
    QStringList keys() const;
    // The whole object (only valid when the reply is not a default-made one).
    simdjson::dom::element root() const;
    // The field's value; nothing when the key is absent or null.
    std::optional<simdjson::dom::element> element(std::string_view key) const;
    // The field as a record input value (arrays and objects as their compact JSON text).
    std::optional<FieldValue> value(std::string_view key) const;
    // The compact JSON text of the whole object ("{}" for the empty reply).
    QByteArray json() const;

private:
    std::shared_ptr<const simdjson::dom::document> document_;
};
