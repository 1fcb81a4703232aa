#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <simdjson.h>

// Replies that are text but for a few bytes of another encoding (a Latin-1 name among
// thousands) are read with those bytes as U+FFFD, the way Qt's decoder reads them, instead of
// being refused whole. Clean text, nearly every reply, costs nothing more: it is repaired
// only after the parser has refused it for its UTF-8.
class Utf8Repair {
public:
    // Every invalid UTF-8 sequence replaced by U+FFFD; ASCII bytes (and so the structure of
    // JSON) stay where they are.
    static QByteArray repaired(QByteArrayView bytes);
    // `bytes` itself when it is valid UTF-8, else repaired.
    static QByteArray valid(QByteArray bytes);

    // `parse(data, size)` gives a simdjson result; a text it refuses for its UTF-8 alone is
    // parsed once more, repaired. The parser must keep its own copy of what it read (the DOM
    // parsers do).
    template <typename Parse>
    static auto parse(const QByteArray& json, Parse&& parse) {
        auto result = parse(json.constData(), size_t(json.size()));
        if (result.error() != simdjson::UTF8_ERROR) return result;
        const QByteArray fixed = repaired(json);
        return parse(fixed.constData(), size_t(fixed.size()));
    }
};
