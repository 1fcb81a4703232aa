#pragma once

#include "models/field_map.h"

#include <QString>

#include <memory>

class JsonObject;
class SeasonModel;
using SeasonModelPtr = std::shared_ptr<SeasonModel>;

// One season of a series. Factories: see CategoryModel.
class SeasonModel {
public:
    QString title = QStringLiteral("Unknown");  // "name", "Unknown" when absent or empty
    QString icon;                               // "cover" (text)
    QString seasonNumber = QStringLiteral("null");  // "season_number", as text

    [[nodiscard]] static SeasonModelPtr fromJson(const JsonObject& json, const FieldMap& overrides = {});
    [[nodiscard]] static SeasonModelPtr fromMap(const FieldMap& map);
};
