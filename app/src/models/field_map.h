#pragma once

#include "models/field_value.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A small string-keyed map of FieldValues: the input of a record factory when the values do
// not come from JSON text (the M3U parser, the episodes loader, overrides on top of a JSON
// object). Keys are the record's JSON keys ("stream_id", "m3u_url", ...). Few entries, so a
// flat list searched in order.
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
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};
