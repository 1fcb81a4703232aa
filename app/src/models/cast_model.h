#pragma once

#include "models/field_map.h"

#include <QString>

#include <memory>

class JsonObject;
class CastModel;
using CastModelPtr = std::shared_ptr<CastModel>;

// One cast member of a movie, from TMDB. Factories: see CategoryModel.
class CastModel {
public:
    QString id = QStringLiteral("null");  // "id", as text (TMDB person id)
    QString name;                         // "name" (text)
    QString icon;                         // picture address built from "profile_path"

    [[nodiscard]] static CastModelPtr fromJson(const JsonObject& json, const FieldMap& overrides = {});
    [[nodiscard]] static CastModelPtr fromMap(const FieldMap& map);

    // Picture address of a TMDB image path (profile or poster): the image service's base
    // address, the fixed size path, then the path. The base address is the environment
    // asset's TMDB_IMAGE_URL, else TMDB's public image host.
    static QString imageUrl(const QString& path);
};
