#pragma once

#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/enums.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What the playlist's own lists say about catalogue items: favourites, watched items and,
// for movies, resume positions. Built once per catalogue, looked up per item.
struct CatalogueMarks {
    QSet<QString> favorites;
    QSet<QString> watched;
    QHash<QString, double> progress;  // movie id -> resume position (0 to 1)

    // `continueEntries` are "<id>-<progress>" texts, newest first: the first entry of an id
    // wins. An entry whose progress is not a number is ignored.
    static CatalogueMarks from(const QStringList& favorites, const QStringList& watched,
                               const QStringList& continueEntries = {});
};

// Turns the panel's catalogue replies (JSON arrays of objects) into records, reading the JSON
// once with simdjson's on-demand API: no document tree of a big reply is ever built.
//
// Each function gives nothing when the text is not a JSON array of objects or when one
// element breaks its record's rules: a catalogue is taken whole or not at all. A JSON null
// counts as an absent field. Pure functions of their arguments, safe on a worker thread.
//
// `json` should have at least simdjson::SIMDJSON_PADDING bytes of spare capacity (see
// `padded`), else it is copied once.
class PanelCatalogueReader {
public:
    static std::optional<QList<CategoryModelPtr>> categories(const QByteArray& json);
    // `kind` is movie or series: they differ in the field names of id, poster, date and
    // trailer, and only movies carry resume positions.
    static std::optional<QList<ContentModelPtr>> contents(const QByteArray& json, ContentsType kind,
                                                          const CatalogueMarks& marks);
    static std::optional<QList<ChannelModelPtr>> channels(const QByteArray& json, const CatalogueMarks& marks);

    // Gives `json` the spare capacity the parser reads past the end (cheap for an unshared
    // array: big blocks grow in place).
    static void padded(QByteArray& json);
};
