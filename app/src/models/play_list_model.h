#pragma once

#include <QByteArray>
#include <QString>

#include <simdjson.h>

#include <optional>

// One playlist of the device, as the maker's API lists it ("urls" elements, and the reply of
// an add or edit).
struct PlayListModel {
    QString id;               // "id" as text; empty when absent
    QString url;              // "url"; must be a text
    QString title;            // "name" as text; "Unknown" when absent or empty
    bool isProtected = false; // "is_protected" as text is "1"
    bool isDemo = false;      // "id" as text is "0": the demo playlist, never edited or deleted

    bool operator==(const PlayListModel&) const = default;

    // Nothing when the element is not an object, "url" is absent or not a text, or "id" or
    // "name" is an object or an array. A JSON null counts as absent.
    static std::optional<PlayListModel> fromJson(simdjson::dom::element object);
    static std::optional<PlayListModel> fromJsonText(const QByteArray& utf8);
};
