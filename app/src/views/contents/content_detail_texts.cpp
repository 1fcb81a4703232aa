#include "views/contents/content_detail_texts.h"

#include "shared/utils/json_document.h"
#include "shared/utils/rating_text.h"

#include <simdjson.h>

namespace {

// Thrown when a field cannot be read; the texts read before it stay.
struct Unreadable {};

std::optional<simdjson::dom::element> field(simdjson::dom::object object, std::string_view key) {
    simdjson::dom::element found;
    if (object.at_key(key).get(found) || found.is_null()) return std::nullopt;
    return found;
}

// A field that must be a text (numbers are taken as their text); nothing when absent.
std::optional<QString> text(simdjson::dom::object object, std::string_view key) {
    const auto found = field(object, key);
    if (!found) return std::nullopt;
    const auto value = JsonDocument::asText(*found);
    if (!value) throw Unreadable{};
    return value;
}

bool wholeNumber(const QString& text, int& out) {
    bool ok = false;
    out = text.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

std::optional<QString> ContentDetailTexts::durationText(const QString& duration) {
    const QStringList parts = duration.split(u':');
    int hours = 0, minutes = 0;
    if (parts.size() < 2 || !wholeNumber(parts[0], hours) || !wholeNumber(parts[1], minutes)) return std::nullopt;
    // "-5:-3" is no length of anything: shown as none rather than as "-5hr -3min".
    if (hours < 0 || minutes < 0) return QString();
    return QString::number(hours) + QStringLiteral("hr ") + QString::number(minutes) + QStringLiteral("min");
}

ContentDetailTexts ContentDetailTexts::fromDetails(ContentsType kind, const JsonReply& details) {
    return read(kind, details, false);
}

ContentDetailTexts ContentDetailTexts::fromPageDetails(ContentsType kind, const JsonReply& details) {
    return read(kind, details, true);
}

ContentDetailTexts ContentDetailTexts::read(ContentsType kind, const JsonReply& details, bool page) {
    ContentDetailTexts texts;
    const auto infoElement = details.element("info");
    simdjson::dom::object info;
    if (!infoElement || infoElement->get_object().get(info)) return texts;
    texts.hasInfo = true;
    try {
        if (auto plot = text(info, "description")) texts.plot = *plot;
        else if (auto other = text(info, "plot")) texts.plot = *other;

        if (auto date = text(info, kind == ContentsType::movie ? "releasedate" : "releaseDate"))
            texts.year = date->section(u'-', 0, 0);

        if (auto duration = text(info, "duration"); duration && !duration->isEmpty()) {
            const auto shown = durationText(*duration);
            if (!shown) throw Unreadable{};
            texts.duration = *shown;
        }

        const auto country = text(info, "country");
        texts.languageCount = QString::number(country ? country->split(u',').size() : 1);

        // A number no rating can be (1e308, -5) is shown as no rating at all.
        if (auto rating = text(info, "rating"); rating && !RatingText::isOutOfRange(*rating)) texts.rating = *rating;
        if (page) {
            texts.trailer = text(info, "youtube_trailer").value_or(QString());
            // An empty cover leaves the one in use (the poster) rather than a bare page.
            if (auto cover = text(info, kind == ContentsType::movie ? "cover_big" : "cover"); cover && !cover->isEmpty())
                texts.cover = cover;
        }
        if (auto genre = text(info, "genre")) texts.genre = *genre;

        simdjson::dom::object video;
        if (info.size() > 0) {
            if (auto found = field(info, "video"); found && !found->get_object().get(video)) {
                texts.hasVideo = true;
                if (auto codec = text(video, "codec_name")) texts.codec = *codec;
            }
        }
    } catch (const Unreadable&) {
        texts.unreadable = true;
    }
    return texts;
}
