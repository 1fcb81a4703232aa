#include "repositories/panel_catalogue_reader.h"

#include "models/field_map.h"
#include "models/field_value.h"
#include "models/json_object.h"

#include <simdjson.h>

#include <array>
#include <string_view>

namespace {

// Values that thousands of items repeat ("106", "mp4", "7.5") share one string instead of
// holding a copy each: a big catalogue's records are most of the player's memory.
class Interner {
public:
    QString operator()(const QString& text) {
        if (text.size() > 12) return text;
        auto it = seen_.constFind(text);
        if (it != seen_.constEnd()) return *it;
        seen_.insert(text);
        return text;
    }

private:
    QSet<QString> seen_;
};

// Walks a JSON array of values, calling `each(value)` for every element; false stops the walk.
// False when the text is not one well-formed array or `each` refused an element.
template <typename Each>
bool forEachElement(const QByteArray& json, Each&& each) {
    simdjson::padded_string copy;
    simdjson::padded_string_view view;
    if (static_cast<size_t>(json.capacity()) >= static_cast<size_t>(json.size()) + simdjson::SIMDJSON_PADDING) {
        view = simdjson::padded_string_view(json.constData(), size_t(json.size()), size_t(json.capacity()));
    } else {
        copy = simdjson::padded_string(json.constData(), size_t(json.size()));
        view = copy;
    }
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    if (parser.iterate(view).get(document)) return false;
    simdjson::ondemand::array array;
    if (document.get_array().get(array)) return false;
    for (auto element : array) {
        simdjson::ondemand::value value;
        if (element.get(value)) return false;
        if (!each(value)) return false;
    }
    return true;
}

const FieldValue* present(const std::optional<FieldValue>& v) { return v && !v->isNull() ? &*v : nullptr; }

// "text, default d" where only a text or an absent value is acceptable.
bool textOr(const FieldValue* v, QString& out, const QString& fallback) {
    if (!v) {
        out = fallback;
        return true;
    }
    if (!v->isText()) return false;
    out = v->text();
    return true;
}

}  // namespace

CatalogueMarks CatalogueMarks::from(const QStringList& favorites, const QStringList& watched,
                                    const QStringList& continueEntries) {
    CatalogueMarks marks;
    marks.favorites = QSet<QString>(favorites.begin(), favorites.end());
    marks.watched = QSet<QString>(watched.begin(), watched.end());
    for (const QString& entry : continueEntries) {
        const qsizetype first = entry.indexOf(u'-');
        if (first < 0) continue;
        const QString id = entry.left(first);
        if (marks.progress.contains(id)) continue;
        bool ok = false;
        const double progress = entry.mid(entry.lastIndexOf(u'-') + 1).toDouble(&ok);
        if (ok) marks.progress.insert(id, progress);
    }
    return marks;
}

void PanelCatalogueReader::padded(QByteArray& json) {
    const qsizetype wanted = json.size() + qsizetype(simdjson::SIMDJSON_PADDING);
    if (json.capacity() < wanted) json.reserve(wanted);
}

std::optional<QList<CategoryModelPtr>> PanelCatalogueReader::categories(const QByteArray& json) {
    static constexpr std::array<std::string_view, 2> kKeys{"category_id", "category_name"};
    QList<CategoryModelPtr> list;
    const bool ok = forEachElement(json, [&](simdjson::ondemand::value& value) {
        std::array<std::optional<FieldValue>, 2> found;
        if (!JsonObject(value).collect(kKeys, found)) return false;
        const FieldValue* id = present(found[0]);
        const FieldValue* name = present(found[1]);
        FieldMap map{{"id", FieldValue(id ? id->asText() : QStringLiteral("null"))},
                     {"title", name ? *name : FieldValue(QStringLiteral("Unknown"))}};
        CategoryModelPtr category = CategoryModel::fromMap(map);
        if (!category) return false;
        list.push_back(std::move(category));
        return true;
    });
    if (!ok) return std::nullopt;
    return list;
}

std::optional<QList<ContentModelPtr>> PanelCatalogueReader::contents(const QByteArray& json, ContentsType kind,
                                                                      const CatalogueMarks& marks) {
    enum { kId, kCategory, kName, kIcon, kRating, kRating5, kExtension, kAdded, kTrailer, kTmdb, kCount };
    static constexpr std::array<std::string_view, kCount> kMovieKeys{
        "stream_id", "category_id", "name", "stream_icon", "rating", "rating_5based",
        "container_extension", "added", "trailer", "tmdb"};
    static constexpr std::array<std::string_view, kCount> kSeriesKeys{
        "series_id", "category_id", "name", "cover", "rating", "rating_5based",
        "container_extension", "last_modified", "youtube_trailer", "tmdb"};
    if (kind != ContentsType::movie && kind != ContentsType::series) return std::nullopt;
    const bool isMovie = kind == ContentsType::movie;
    const auto& keys = isMovie ? kMovieKeys : kSeriesKeys;

    static const QString kNull = QStringLiteral("null");
    static const QString kUnknown = QStringLiteral("Unknown");
    static const QString kZero = QStringLiteral("0");
    static const QString kMp4 = QStringLiteral("mp4");

    QList<ContentModelPtr> list;
    Interner intern;
    const bool ok = forEachElement(json, [&](simdjson::ondemand::value& value) {
        std::array<std::optional<FieldValue>, kCount> found;
        if (!JsonObject(value).collect(keys, found)) return false;
        auto record = std::make_shared<ContentModel>();
        const FieldValue* v = present(found[kId]);
        record->id = v ? v->asText() : kNull;
        v = present(found[kCategory]);
        record->categoryId = v ? intern(v->asText()) : QString();
        v = present(found[kName]);
        record->title = v ? v->asText() : kUnknown;
        if (record->title.isEmpty()) record->title = kUnknown;
        if (!textOr(present(found[kIcon]), record->icon, QString())) return false;
        v = present(found[kRating]);
        record->rating = v ? intern(v->asText()) : kZero;
        // "rating_5based" is carried as text and not kept: every value passes.
        if (!textOr(present(found[kExtension]), record->extension, kMp4)) return false;
        record->extension = intern(record->extension);
        v = present(found[kAdded]);
        record->added = v ? v->asText() : kZero;
        if (record->added.isEmpty()) record->added = kZero;
        if (!textOr(present(found[kTrailer]), record->trailer, QString())) return false;
        v = present(found[kTmdb]);
        record->tmdb = v ? v->asText() : QString();
        record->liked = marks.favorites.contains(record->id);
        record->watched = marks.watched.contains(record->id);
        if (isMovie) record->progress = marks.progress.value(record->id, 0.0);
        list.push_back(std::move(record));
        return true;
    });
    if (!ok) return std::nullopt;
    return list;
}

std::optional<QList<ChannelModelPtr>> PanelCatalogueReader::channels(const QByteArray& json,
                                                                      const CatalogueMarks& marks) {
    // The reply's own "liked"/"watched", if a panel sent any, must not decide ours.
    const FieldMap overrides{{"liked", FieldValue(false)}, {"watched", FieldValue(false)}};
    QList<ChannelModelPtr> list;
    const bool ok = forEachElement(json, [&](simdjson::ondemand::value& value) {
        ChannelModelPtr channel = ChannelModel::fromJson(JsonObject(value), overrides);
        if (!channel) return false;
        // The record's id is the object's "stream_id" as text, the form the lists hold.
        channel->liked = marks.favorites.contains(channel->id);
        channel->watched = marks.watched.contains(channel->id);
        list.push_back(std::move(channel));
        return true;
    });
    if (!ok) return std::nullopt;
    return list;
}
