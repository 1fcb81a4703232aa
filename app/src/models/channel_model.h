#pragma once

#include "models/field_map.h"
#include "models/program_model.h"

#include <QList>
#include <QString>

#include <memory>

class JsonObject;
class ChannelModel;
using ChannelModelPtr = std::shared_ptr<ChannelModel>;

// One live channel. Shared between the states and screens that show it; `liked`, `watched`,
// `programs` and `currentProgram` are changed in place. Factories: see CategoryModel.
class ChannelModel {
public:
    QString id = QStringLiteral("null");                // "stream_id", as text
    QString title = QStringLiteral("Unknown");          // "name", "Unknown" when absent or empty, then every "=" removed
    QString icon;                                       // "stream_icon" (text)
    QString containerExtension = QStringLiteral("ts");  // "container_extension" (text)
    bool tvArchived = false;                            // "tv_archive" is the number 1: has catch-up
    QString categoryId;                                 // "category_id", as text
    QString m3uUrl;                                     // "m3u_url" (text)
    QList<ProgramModelPtr> programs;                    // running programme and up to nine following (set by the live screen)
    ProgramModelPtr currentProgram;                     // running programme, or null (set by the live screen)
    bool liked = false;                                 // "liked" (boolean)
    bool watched = false;                               // "watched" (boolean)

    [[nodiscard]] static ChannelModelPtr fromJson(const JsonObject& json, const FieldMap& overrides = {});
    [[nodiscard]] static ChannelModelPtr fromMap(const FieldMap& map);
};
