#pragma once

#include <QByteArray>
#include <QString>

#include <simdjson.h>

#include <memory>
#include <optional>

// A parsed JSON text that owns its parser, so its elements stay valid as long as any copy of
// the document lives. Elements are read with simdjson's DOM calls.
class JsonDocument {
public:
    // Nothing when the text is not one complete JSON value in valid UTF-8.
    static std::optional<JsonDocument> parse(const QByteArray& utf8);

    simdjson::dom::element root() const { return root_; }

    // Helpers for the common reads. A JSON null counts as absent.
    static std::optional<simdjson::dom::element> field(simdjson::dom::element object, std::string_view key);
    // The field when it is an array.
    static std::optional<simdjson::dom::array> arrayField(simdjson::dom::element object, std::string_view key);
    // The value printed as text: a text as it is, an integer in decimal digits, a real number
    // in its shortest form with at least one decimal, a boolean as "true"/"false". Nothing for
    // null, objects and arrays.
    static std::optional<QString> asText(simdjson::dom::element value);

private:
    std::shared_ptr<simdjson::dom::parser> parser_;
    simdjson::dom::element root_;
};
