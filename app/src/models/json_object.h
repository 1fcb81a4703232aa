#pragma once

#include "models/field_value.h"

#include <simdjson.h>

#include <optional>
#include <span>
#include <string_view>
#include <variant>

// A JSON object handed to a record factory, from either simdjson API:
//   - DOM: `JsonObject(element)`; the element stays readable afterwards.
//   - On-demand: `JsonObject(value)` or `JsonObject(object)`; the factory consumes it (it
//     iterates the object once), as on-demand values can only be read once. Hand each array
//     element to one factory, e.g.
//         for (auto item : array) { ondemand::value v; if (std::move(item).get(v)) fail; ContentModel::fromJson(JsonObject(v)); }
// Only the record headers' forward declaration of this class is needed to call a factory;
// this header (and simdjson.h) is for the code that holds the JSON.
class JsonObject {
public:
    explicit JsonObject(simdjson::dom::element element) : source_(element) {}
    explicit JsonObject(simdjson::ondemand::value& value) : source_(&value) {}
    explicit JsonObject(simdjson::ondemand::object& object) : source_(&object) {}

    // For each key in `keys` present in the object, stores its value in the slot of the same
    // index (a repeated key: its last value). Slots of absent keys are left as they were.
    // False when the value is not an object or the JSON is malformed.
    bool collect(std::span<const std::string_view> keys, std::span<std::optional<FieldValue>> found) const;

    // One JSON value as a FieldValue (texts copied, numbers typed: 7 Integer, 7.0 Real).
    static FieldValue value(simdjson::dom::element element);
    // Consumes `value`; nullopt when the JSON is malformed.
    static std::optional<FieldValue> value(simdjson::ondemand::value& value);

private:
    std::variant<simdjson::dom::element, simdjson::ondemand::value*, simdjson::ondemand::object*> source_;
};
