/*
 * Reads simdjson objects into FieldValues for the record factories. collect fills one optional
 * slot per wanted key, depending on the source the JsonObject holds: a DOM element is walked as an
 * object, while an on-demand object or value is iterated once through collectOnDemand. Each
 * matched value goes through one of the two value overloads. These keep numbers typed exactly
 * (signed, unsigned, real, or the digits when too long) and turn arrays and objects into compact
 * JSON text.
 */
#include "models/json_object.h"

#include <string>

namespace {

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The buffer is the input size plus simdjson's padding, and minified text is never longer than its
// input. If minify fails, the raw text is kept as it was.
QString compactJson(std::string_view raw) {
    std::string out(raw.size() + simdjson::SIMDJSON_PADDING, '\0');
    size_t length = 0;
    if (simdjson::minify(raw.data(), raw.size(), out.data(), length) != simdjson::SUCCESS) return fromUtf8(raw);
    return fromUtf8(std::string_view(out.data(), length));
}

// A linear search that gives -1 for an unwanted key. If `keys` holds a duplicate, only its first
// slot is ever filled.
int indexOf(std::span<const std::string_view> keys, std::string_view key) {
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return static_cast<int>(i);
    return -1;
}

bool collectOnDemand(simdjson::ondemand::object& object, std::span<const std::string_view> keys,
                     std::span<std::optional<FieldValue>> found) {
    for (auto item : object) {
        simdjson::ondemand::field field;
        // Any iterator or key error ends the whole collect with false; slots already filled stay
        // filled.
        if (std::move(item).get(field)) return false;
        std::string_view key;
        if (field.unescaped_key().get(key)) return false;
        const int i = indexOf(keys, key);
        if (i < 0) continue;  // the iterator skips the unread value
        auto value = JsonObject::value(field.value());
        if (!value) return false;
        found[i] = std::move(*value);
    }
    return true;
}

}  // namespace

bool JsonObject::collect(std::span<const std::string_view> keys, std::span<std::optional<FieldValue>> found) const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) {
        simdjson::dom::object object;
        // A DOM element that is not an object gives false before any slot is touched.
        if (element->get_object().get(object)) return false;
        for (auto [key, value] : object) {
            const int i = indexOf(keys, key);
            // A repeated key overwrites its slot with the later value. DOM conversion cannot fail,
            // so this path never returns false once the object is read.
            if (i >= 0) found[i] = JsonObject::value(value);
        }
        return true;
    }
    // If the source is not a DOM element or an object pointer, only the value pointer remains, and
    // it is first checked to be an object.
    if (auto* const* object = std::get_if<simdjson::ondemand::object*>(&source_)) return collectOnDemand(**object, keys, found);
    simdjson::ondemand::object object;
    if (std::get<simdjson::ondemand::value*>(source_)->get_object().get(object)) return false;
    return collectOnDemand(object, keys, found);
}

FieldValue JsonObject::value(simdjson::dom::element element) {
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::NULL_VALUE: return FieldValue();
    case element_type::BOOL: return FieldValue(element.get_bool().value_unsafe());
    case element_type::INT64: return FieldValue(element.get_int64().value_unsafe());
    // A uint64 above INT64_MAX goes through the integral constructor, which turns it into a big
    // integer kept as digits.
    case element_type::UINT64: return FieldValue(element.get_uint64().value_unsafe());
    case element_type::DOUBLE: return FieldValue(element.get_double().value_unsafe());
    case element_type::STRING: return FieldValue(fromUtf8(element.get_string().value_unsafe()));
    case element_type::ARRAY:
    // Arrays and objects are stored minified, so whitespace from the input never reaches the
    // stored text.
    case element_type::OBJECT: return FieldValue::compound(fromUtf8(simdjson::minify(element)));
    }
    return FieldValue();
}

std::optional<FieldValue> JsonObject::value(simdjson::ondemand::value& value) {
    using simdjson::ondemand::json_type;
    json_type type;
    if (value.type().get(type)) return std::nullopt;
    switch (type) {
    case json_type::null: {
        bool isNull = false;
        // A token typed as null that does not read as exactly null counts as malformed.
        if (value.is_null().get(isNull) || !isNull) return std::nullopt;
        return FieldValue();
    }
    case json_type::boolean: {
        bool b = false;
        if (value.get_bool().get(b)) return std::nullopt;
        return FieldValue(b);
    }
    case json_type::string: {
        std::string_view s;
        if (value.get_string().get(s)) return std::nullopt;
        return FieldValue(fromUtf8(s));
    }
    case json_type::number: {
        simdjson::ondemand::number_type numberType;
        if (value.get_number_type().get(numberType)) {
            // Too long for 64 bits: keep what was written.
            std::string_view token = value.raw_json_token();
            // raw_json_token can include the whitespace after the number. Trimming it keeps only
            // the digits, so "123456789012345678901234 ," is stored as "123456789012345678901234".
            while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' || token.back() == '\t'))
                token.remove_suffix(1);
            return FieldValue::integerDigits(fromUtf8(token));
        }
        switch (numberType) {
        case simdjson::ondemand::number_type::signed_integer: {
            int64_t i = 0;
            if (value.get_int64().get(i)) return std::nullopt;
            return FieldValue(i);
        }
        case simdjson::ondemand::number_type::unsigned_integer: {
            uint64_t u = 0;
            if (value.get_uint64().get(u)) return std::nullopt;
            return FieldValue(u);
        }
        case simdjson::ondemand::number_type::floating_point_number: {
            double d = 0;
            if (value.get_double().get(d)) return std::nullopt;
            return FieldValue(d);
        }
        }
        return std::nullopt;
    }
    case json_type::object: {
        simdjson::ondemand::object object;
        std::string_view raw;
        // raw_json consumes the object and gives its original text, which compactJson then
        // minifies.
        if (value.get_object().get(object) || object.raw_json().get(raw)) return std::nullopt;
        return FieldValue::compound(compactJson(raw));
    }
    case json_type::array: {
        simdjson::ondemand::array array;
        std::string_view raw;
        if (value.get_array().get(array) || array.raw_json().get(raw)) return std::nullopt;
        return FieldValue::compound(compactJson(raw));
    }
    }
    return std::nullopt;
}
