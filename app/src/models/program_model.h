#pragma once

#include "models/field_map.h"

#include <QString>

#include <memory>

class JsonObject;
class ProgramModel;
using ProgramModelPtr = std::shared_ptr<ProgramModel>;

// One programme guide entry. Title and description are held base64-encoded as the panel
// sends them; screens decode them for display. Factories: see CategoryModel; a missing
// "description" fails the record.
class ProgramModel {
public:
    QString id = QStringLiteral("null");              // "id", as text
    QString title = QStringLiteral("Unknown");        // "title", "Unknown" when absent or empty
    QString startTimestamp = QStringLiteral("null");  // "start_timestamp", as text (epoch seconds)
    QString stopTimestamp = QStringLiteral("null");   // "stop_timestamp", as text (epoch seconds)
    QString description;                              // "description" (required text)
    bool hasArchive = false;                          // "has_archive" prints as "1": can be replayed

    [[nodiscard]] static ProgramModelPtr fromJson(const JsonObject& json, const FieldMap& overrides = {});
    [[nodiscard]] static ProgramModelPtr fromMap(const FieldMap& map);
};
