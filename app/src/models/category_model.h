#pragma once

#include "models/field_map.h"

#include <QString>

#include <memory>

class JsonObject;
class CategoryModel;
using CategoryModelPtr = std::shared_ptr<CategoryModel>;

// A category of one content kind: a panel category, an M3U group, or one of the fixed
// categories ("all", "favorites", "continue-watching", "recent") built with the constructor.
//
// Factories (the same contract for every record in this folder): `fromJson` reads a JSON
// object, with `overrides` taking the place of the object's values of the same keys;
// `fromMap` reads a FieldMap alone. A JSON null counts as an absent key. When a value breaks
// its rule (a number where a text is required, ...) the factory returns nullptr: it never
// throws, so a caller decides whether one bad record fails its whole list or only itself.
class CategoryModel {
public:
    CategoryModel() = default;
    CategoryModel(QString id, QString title) : id(std::move(id)), title(std::move(title)) {}

    QString id = QStringLiteral("null");     // "id", as text
    QString title = QStringLiteral("Unknown");  // "title", "Unknown" when absent or empty

    [[nodiscard]] static CategoryModelPtr fromJson(const JsonObject& json, const FieldMap& overrides = {});
    [[nodiscard]] static CategoryModelPtr fromMap(const FieldMap& map);
};
