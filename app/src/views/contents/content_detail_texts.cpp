#include "views/contents/content_detail_texts.h"

#include "models/json_object.h"
#include "repositories/json_reply.h"

#include <simdjson.h>

#include <cmath>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// A field of a detail map; nothing when it is absent or null.
std::optional<element> field(const object& map, std::string_view key) {
    element found;
    if (map.at_key(key).get(found) || found.is_null()) return std::nullopt;
    return found;
}

// Reading stops at the first value of an unexpected type.
struct Stop {};

// A field that must be a text when present.
std::optional<QString> text(const object& map, std::string_view key) {
    const auto found = field(map, key);
    if (!found) return std::nullopt;
    if (found->type() != element_type::STRING) throw Stop{};
    return JsonObject::value(*found).text();
}

// A field shown as it prints: a text, or a number written as the panel sent it.
std::optional<QString> printed(const object& map, std::string_view key) {
    const auto found = field(map, key);
    if (!found) return std::nullopt;
    switch (found->type()) {
    case element_type::STRING:
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return JsonObject::value(*found).asText();
    default:
        throw Stop{};
    }
}

std::optional<object> map(const std::optional<element>& value) {
    object out;
    if (!value || value->get_object().get(out)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<QString> ContentDetailTexts::durationText(const QString& duration) {
    const QStringList parts = duration.split(u':');
    if (parts.size() < 2) return std::nullopt;
    bool hoursOk = false, minutesOk = false;
    const int hours = parts[0].toInt(&hoursOk);
    const int minutes = parts[1].toInt(&minutesOk);
    if (!hoursOk || !minutesOk) return std::nullopt;
    return QString::number(hours) + QStringLiteral("hr ") + QString::number(minutes) + QStringLiteral("min");
}

QString ContentDetailTexts::oneDecimal(const QString& rating) {
    bool ok = false;
    const double value = rating.trimmed().toDouble(&ok);
    return QString::number(ok && std::isfinite(value) ? value : 0.0, 'f', 1);
}

ContentDetailTexts ContentDetailTexts::read(ContentsType kind, const JsonReply& reply) {
    ContentDetailTexts texts;
    if (reply.isEmpty()) return texts;
    const std::optional<object> info = map(reply.element("info"));
    if (!info) return texts;
    texts.hasInfo = true;
    const bool movie = kind == ContentsType::movie;
    try {
        if (auto plot = text(*info, "description")) texts.plot = *plot;
        else if (auto other = text(*info, "plot")) texts.plot = *other;

        if (auto date = printed(*info, movie ? "releasedate" : "releaseDate")) texts.year = date->section(u'-', 0, 0);

        if (auto duration = text(*info, "duration"); duration && !duration->isEmpty()) {
            const auto shown = durationText(*duration);
            if (!shown) throw Stop{};
            texts.duration = *shown;
        }

        const auto country = text(*info, "country");
        texts.languageCount = QString::number(country ? country->split(u',').size() : 1);

        if (auto rating = printed(*info, "rating")) texts.rating = *rating;

        texts.trailer = text(*info, "youtube_trailer").value_or(QString());

        // An empty cover leaves the one in use (the poster) rather than a bare page.
        if (auto cover = text(*info, movie ? "cover_big" : "cover"); cover && !cover->isEmpty()) texts.cover = cover;

        if (auto genre = text(*info, "genre")) texts.genre = *genre;

        if (info->size() > 0) {
            if (const auto video = map(field(*info, "video"))) {
                texts.hasVideo = true;
                if (auto codec = text(*video, "codec_name")) texts.codec = *codec;
            }
        }
    } catch (const Stop&) {
        texts.failed = true;
    }
    return texts;
}
