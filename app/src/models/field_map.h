#pragma once

#include "models/field_value.h"

#include <QVarLengthArray>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// A small string-keyed map of FieldValues: the input of a record factory when the values do
// not come from JSON text (the M3U parser, the episodes loader, overrides on top of a JSON
// object). Keys are the record's JSON keys ("stream_id", "m3u_url", ...). Few entries, so a
// flat list searched in order, kept inline: building one per record allocates nothing.
class FieldMap {
public:
    using Entry = std::pair<std::string, FieldValue>;

    FieldMap() = default;
    FieldMap(std::initializer_list<std::pair<std::string_view, FieldValue>> entries);

    // Adds the key or replaces its value.
    void set(std::string_view key, FieldValue value);
    // The value stored under `key` (possibly a null value), or nullptr when the key is absent.
    const FieldValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    bool isEmpty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    const Entry* begin() const { return entries_.cbegin(); }
    const Entry* end() const { return entries_.cend(); }

private:
    QVarLengthArray<Entry, 12> entries_;
};
