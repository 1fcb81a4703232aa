/*
 * Parses JSON text with simdjson's DOM parser and reads fields from the result as optional values.
 * parse creates a parser held by a shared_ptr, so every copy of the returned document keeps the
 * memory its elements point into. field is the single check that turns a missing key, a non-object
 * or a JSON null into nothing; arrayField builds on it, and asText prints a scalar element.
 */
#include "shared/utils/json_document.h"

#include <charconv>

std::optional<JsonDocument> JsonDocument::parse(const QByteArray& utf8) {
    JsonDocument doc;
    // The parser owns the memory that root_ and every element read from it point into; the
    // shared_ptr lets copies of the document share one parse.
    doc.parser_ = std::make_shared<simdjson::dom::parser>();
    simdjson::dom::element root;
    if (doc.parser_->parse(utf8.constData(), static_cast<size_t>(utf8.size())).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    doc.root_ = root;
    return doc;
}

std::optional<simdjson::dom::element> JsonDocument::field(simdjson::dom::element object, std::string_view key) {
    simdjson::dom::element value;
    // A missing key, a value that is not an object and a null value all give nothing, so callers
    // need only one test.
    if (!object.is_object() || object.at_key(key).get(value) != simdjson::SUCCESS || value.is_null())
        return std::nullopt;
    return value;
}

std::optional<simdjson::dom::array> JsonDocument::arrayField(simdjson::dom::element object, std::string_view key) {
    auto value = field(object, key);
    simdjson::dom::array array;
    // A field that is present but of another type, such as a text or an object, also gives
    // nothing.
    if (!value || value->get_array().get(array) != simdjson::SUCCESS) return std::nullopt;
    return array;
}

std::optional<QString> JsonDocument::asText(simdjson::dom::element value) {
    switch (value.type()) {
        case simdjson::dom::element_type::STRING: {
            const std::string_view text = value.get_string().value_unsafe();
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        case simdjson::dom::element_type::INT64:
            return QString::number(value.get_int64().value_unsafe());
        case simdjson::dom::element_type::UINT64:
            return QString::number(value.get_uint64().value_unsafe());
        case simdjson::dom::element_type::DOUBLE: {
            char buffer[64];
            // to_chars without a format writes the shortest text that reads back as the same
            // double: 2.5 gives "2.5", 3.0 gives "3", 1e21 gives "1e+21".
            const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.get_double().value_unsafe());
            if (ec != std::errc()) return std::nullopt;
            QString text = QString::fromLatin1(buffer, end - buffer);
            // A whole number such as 3.0 prints as "3", so ".0" is added to keep it reading as a
            // real number; "1e+21" already does and is left alone.
            if (!text.contains(u'.') && !text.contains(u'e'))
                text += QStringLiteral(".0");
            return text;
        }
        case simdjson::dom::element_type::BOOL:
            return value.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return std::nullopt;
    }
}
