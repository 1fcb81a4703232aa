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

#include <memory>
#include <optional>

// What the playlist's own lists say about catalogue items: favourites, watched items and,
// for movies, resume positions. Built once per catalogue, looked up per item.
struct CatalogueMarks {
    QSet<QString> favorites;
    QSet<QString> watched;
    QHash<QString, double> progress;  // movie id -> resume position (0 to 1)

    // `continueEntries` are resume entries (ResumeEntry), newest first: the first entry of an
    // id wins. An entry whose progress is not a number is ignored.
    static CatalogueMarks from(const QStringList& favorites, const QStringList& watched,
                               const QStringList& continueEntries = {});
};

// Turns the panel's catalogue replies (JSON arrays of objects) into records, reading the JSON
// once with simdjson's on-demand API: no document tree of a big reply is ever built.
//
// Each function gives nothing when the text is not one well-formed JSON array. An element
// that breaks its record's rules (not an object, a number where a text belongs) is skipped,
// and only that one. A JSON null counts as an absent field.
//
// One reader keeps its parser's buffers between replies, so the six catalogues of a load
// share them instead of each allocating (and touching) its own; `release` gives them back.
// Use a reader from one thread at a time; it touches nothing else.
class PanelCatalogueReader {
public:
    PanelCatalogueReader();
    ~PanelCatalogueReader();
    PanelCatalogueReader(const PanelCatalogueReader&) = delete;
    PanelCatalogueReader& operator=(const PanelCatalogueReader&) = delete;

    std::optional<QList<CategoryModelPtr>> categories(const QByteArray& json);
    // `kind` is movie or series: they differ in the field names of id, poster, date and
    // trailer, and only movies carry resume positions.
    std::optional<QList<ContentModelPtr>> contents(const QByteArray& json, ContentsType kind, const CatalogueMarks& marks);
    std::optional<QList<ChannelModelPtr>> channels(const QByteArray& json, const CatalogueMarks& marks);

    // Frees the parser's buffers (they grow to the biggest reply read so far).
    void release();

private:
    template <typename Each>
    bool forEachElement(const QByteArray& json, Each&& each);

    struct Parser;
    std::unique_ptr<Parser> parser_;
};
