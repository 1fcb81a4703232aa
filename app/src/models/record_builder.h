#pragma once

// Shared machinery of the record factories (include only from the records' .cpp files).
//
// A record is described by a table of rules, one per input key. The builder gathers each
// key's value from the JSON object and then from the map (a map entry wins over the JSON
// value of the same key), and applies every rule in table order with the value, or with
// nullptr when the key is absent. A JSON null counts as absent everywhere. One failing rule
// fails the whole record.

#include "models/field_map.h"
#include "models/json_object.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string_view>

template <typename Record>
class RecordBuilder {
public:
    struct Rule {
        std::string_view key;
        // `value` is nullptr when the key is absent or null; false fails the record.
        bool (*apply)(Record& record, const FieldValue* value);
    };

    template <size_t N>
    static std::shared_ptr<Record> build(const std::array<Rule, N>& rules, const JsonObject* json, const FieldMap& map) {
        std::array<std::string_view, N> keys;
        for (size_t i = 0; i < N; ++i) keys[i] = rules[i].key;
        std::array<std::optional<FieldValue>, N> found;
        if (json && !json->collect(keys, found)) return nullptr;
        if (!map.isEmpty()) {
            for (size_t i = 0; i < N; ++i)
                if (const FieldValue* v = map.find(keys[i])) found[i] = *v;
        }
        auto record = std::make_shared<Record>();
        for (size_t i = 0; i < N; ++i) {
            const FieldValue* v = found[i] && !found[i]->isNull() ? &*found[i] : nullptr;
            if (!rules[i].apply(*record, v)) return nullptr;
        }
        return record;
    }
};

// The conversions the rule tables are written in.
namespace record_rules {

// "as text": the value as it prints; `absent` when there is none.
inline QString asText(const FieldValue* v, const QString& absent = QStringLiteral("null")) {
    return v ? v->asText() : absent;
}

// "titled": as text, "Unknown" when absent or empty.
inline QString titled(const FieldValue* v) {
    QString t = v ? v->asText() : QString();
    return t.isEmpty() ? QStringLiteral("Unknown") : t;
}

// "text, default d": must be a text when present.
inline bool text(const FieldValue* v, QString& out, const QString& fallback = QString()) {
    if (!v) {
        out = fallback;
        return true;
    }
    if (!v->isText()) return false;
    out = v->text();
    return true;
}

// "boolean, default false": must be a boolean when present.
inline bool boolean(const FieldValue* v, bool& out) {
    if (!v) {
        out = false;
        return true;
    }
    if (!v->isBool()) return false;
    out = v->toBool();
    return true;
}

// "real, default 0.0": must be a real number when present (an integer is not).
inline bool real(const FieldValue* v, double& out) {
    if (!v) {
        out = 0.0;
        return true;
    }
    if (!v->isReal()) return false;
    out = v->toReal();
    return true;
}

// "validated only": read, must be a text when present, then dropped.
inline bool validatedOnly(const FieldValue* v) { return !v || v->isText(); }

}  // namespace record_rules
