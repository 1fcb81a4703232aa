/*
 * A FieldMap is a flat list with unique keys: set replaces a key's value in place or appends a new
 * entry, and find scans in order.
 */
#include "models/field_map.h"

// If a key is repeated in the list, its last value wins.
FieldMap::FieldMap(std::initializer_list<std::pair<std::string_view, FieldValue>> entries) {
    for (const auto& [key, value] : entries) set(key, value);
}

void FieldMap::set(std::string_view key, FieldValue value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.append(Entry(std::string(key), std::move(value)));
}

const FieldValue* FieldMap::find(std::string_view key) const {
    for (const auto& entry : entries_)
        if (entry.first == key) return &entry.second;
    return nullptr;
}
