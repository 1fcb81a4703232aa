#include "repositories/panel_catalogue_reader.h"

#include "models/field_map.h"
#include "models/field_value.h"
#include "models/json_object.h"
#include "models/packed_texts.h"
#include "repositories/resume_entry.h"
#include "repositories/utf8_repair.h"

#include <simdjson.h>

#include <array>
#include <limits>
#include <cstring>
#include <vector>
#include <string_view>

namespace {

// Values that thousands of items repeat ("106", "mp4", "7.5") share one string instead of
// holding a copy each: a big catalogue's records are most of the player's memory. Texts
// longer than `longest` bytes are rarely repeated and are not kept. Category ids are shared
// whatever their length: the category counts tell the records of a category by their shared
// string.
class Interner {
public:
    explicit Interner(size_t longest = 12) : longest_(longest) {}

    QString operator()(std::string_view text) {
        if (text.size() > longest_) return QString::fromUtf8(text.data(), qsizetype(text.size()));
        const QByteArray key = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
        auto it = seen_.constFind(key);
        if (it != seen_.constEnd()) return *it;
        QString made = QString::fromUtf8(key);
        seen_.insert(QByteArray(key.constData(), key.size()), made);
        return made;
    }
    QString operator()(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        return (*this)(std::string_view(utf8.constData(), size_t(utf8.size())));
    }

private:
    size_t longest_;
    QHash<QByteArray, QString> seen_;
};

// One field of an item as the reply has it: a text (a view into the parser's buffer, valid
// while the window is being read), any other value, or nothing (absent or null).
struct Field {
    enum class Kind { absent, text, other };
    Kind kind = Kind::absent;
    std::string_view text;
    FieldValue other;

    bool present() const { return kind != Kind::absent; }
    bool isText() const { return kind == Kind::text; }
    QString string() const { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
    // "as text": a text as it is, a number's digits, ...
    QString asText() const { return kind == Kind::text ? string() : other.asText(); }
};

bool readField(simdjson::ondemand::value value, Field& out) {
    simdjson::ondemand::json_type type;
    if (value.type().get(type)) return false;
    if (type == simdjson::ondemand::json_type::string) {
        out.kind = Field::Kind::text;
        return !value.get_string().get(out.text);
    }
    auto other = JsonObject::value(value);
    if (!other) return false;
    out.kind = other->isNull() ? Field::Kind::absent : Field::Kind::other;
    out.other = std::move(*other);
    return true;
}

// Reads the wanted keys of one object (a repeated key: its last value); false when the value
// is not an object or the JSON is malformed.
template <size_t N>
bool readFields(simdjson::ondemand::value& value, const std::array<std::string_view, N>& keys, std::array<Field, N>& fields) {
    simdjson::ondemand::object object;
    if (value.get_object().get(object)) return false;
    for (auto item : object) {
        simdjson::ondemand::field field;
        if (std::move(item).get(field)) return false;
        std::string_view key;
        if (field.unescaped_key().get(key)) return false;
        for (size_t i = 0; i < N; ++i) {
            if (keys[i] != key) continue;
            if (!readField(field.value(), fields[i])) return false;
            break;
        }
    }
    return true;
}

const FieldValue* present(const std::optional<FieldValue>& v) { return v && !v->isNull() ? &*v : nullptr; }

QByteArrayView bytes(std::string_view text) { return QByteArrayView(text.data(), qsizetype(text.size())); }

// Absent, or a text that reads as empty: where the rules put "Unknown" or "0" instead.
bool absentOrEmpty(const Field& field) {
    return !field.present() || (field.isText() && PackedTexts::decodesToEmpty(bytes(field.text)));
}

// A present field "as text", into the record's packed texts.
void packAsText(PackedTexts& texts, QString& target, const Field& field, char16_t drop = 0) {
    if (field.isText()) {
        texts.addUtf8(target, bytes(field.text), drop);
    } else if (field.other.isInteger() && field.other.toInteger() != 0) {
        // (0 is also what an integer beyond 64 bits reads as: those print their digits below.)
        texts.addNumber(target, field.other.toInteger());
    } else {
        texts.addText(target, field.other.asText(), drop);
    }
}

// A present text field, shared with every other record that has the same short value. An
// empty text keeps its own (empty, not null) string, as an unshared read gives it.
void packShared(PackedTexts& texts, Interner& intern, QString& target, const Field& field) {
    if (field.isText() && field.text.empty()) texts.addUtf8(target, bytes(field.text));
    else target = field.isText() ? intern(field.text) : intern(field.asText());
}

// Whether an element is an object; false when the JSON is malformed there. An element of
// another type is a record its factory refuses, and is passed over without being read.
bool objectElement(simdjson::ondemand::value& value, bool& isObject) {
    simdjson::ondemand::json_type type;
    if (value.type().get(type)) return false;
    isObject = type == simdjson::ondemand::json_type::object;
    return true;
}

// Records are skipped one by one, so that one odd item of a panel does not cost the whole
// catalogue; how many, but never what they held, goes to the debug log.
void reportSkipped(const char* what, qsizetype skipped, qsizetype kept) {
    if (skipped > 0)
        qDebug("PanelCatalogueReader: %lld of %lld %s records skipped", static_cast<long long>(skipped),
               static_cast<long long>(skipped + kept), what);
}

}  // namespace

struct PanelCatalogueReader::Parser {
    simdjson::ondemand::parser parser;
    std::vector<char> window;
};

PanelCatalogueReader::PanelCatalogueReader() : parser_(std::make_unique<Parser>()) {}
PanelCatalogueReader::~PanelCatalogueReader() = default;

void PanelCatalogueReader::release() { parser_ = std::make_unique<Parser>(); }

namespace {

// Big replies are parsed a window of whole elements at a time: the parser's buffers then stay
// the size of a window instead of growing with the reply (a 20 MB reply would need about
// 30 MB of them), and they are reused from one window to the next.
constexpr size_t kWindowBytes = 512 * 1024;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

size_t skipSpace(const char* p, size_t n, size_t i) {
    while (i < n && isSpace(p[i])) ++i;
    return i;
}

// From the first byte of an array element, finds the ',' or ']' that ends it (at `end`).
// Only brackets and strings are followed; the parser checks everything else.
bool findElementEnd(const char* p, size_t n, size_t i, size_t& end) {
    int depth = 0;
    while (i < n) {
        const char c = p[i];
        if (c == '"') {
            // The closing quote is the first one not escaped by an odd run of backslashes.
            // (memchr: most of a catalogue is inside strings, and it skips them fastest.)
            size_t j = i + 1;
            for (;;) {
                const void* q = std::memchr(p + j, '"', n - j);
                if (!q) return false;
                j = size_t(static_cast<const char*>(q) - p);
                size_t slashes = 0;
                while (p[j - 1 - slashes] == '\\') ++slashes;
                if (slashes % 2 == 0) break;
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) {
                if (c != ']') return false;
                end = i;
                return true;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            end = i;
            return true;
        }
        ++i;
    }
    return false;
}

}  // namespace

// Walks a JSON array of values, calling `each(value)` for every element; false stops the walk.
// False when the text is not one well-formed array or `each` refused an element.
template <typename Each>
bool PanelCatalogueReader::forEachElement(const QByteArray& json, Each&& each) {
    const char* p = json.constData();
    const size_t n = size_t(json.size());
    size_t i = skipSpace(p, n, 0);
    if (i >= n || p[i] != '[') return false;
    i = skipSpace(p, n, i + 1);
    if (i < n && p[i] == ']') return true;

    std::vector<char>& window = parser_->window;
    for (;;) {
        // Whole elements up to about a window's size.
        const size_t from = i;
        size_t end = 0;
        size_t elements = 0;
        bool last = false;
        do {
            if (!findElementEnd(p, n, i, end)) return false;
            ++elements;
            last = p[end] == ']';
            i = end + 1;
        } while (!last && end - from < kWindowBytes);

        // The window is "[", the elements and "]"; a window refused for its UTF-8 alone is
        // read once more with the bad bytes replaced (they can only be inside strings).
        const auto fill = [&window](QByteArrayView elements) {
            window.resize(size_t(elements.size()) + 2 + simdjson::SIMDJSON_PADDING);
            window[0] = '[';
            std::memcpy(window.data() + 1, elements.data(), size_t(elements.size()));
            window[size_t(elements.size()) + 1] = ']';
            return size_t(elements.size()) + 2;
        };
        const QByteArrayView read(p + from, qsizetype(end - from));
        size_t length = fill(read);
        simdjson::ondemand::document document;
        simdjson::error_code error = parser_->parser.iterate(window.data(), length, window.size()).get(document);
        if (error == simdjson::UTF8_ERROR) {
            length = fill(Utf8Repair::repaired(read));
            error = parser_->parser.iterate(window.data(), length, window.size()).get(document);
        }
        if (error) return false;
        simdjson::ondemand::array array;
        if (document.get_array().get(array)) return false;
        size_t parsed = 0;
        for (auto element : array) {
            simdjson::ondemand::value value;
            if (element.get(value)) return false;
            if (!each(value)) return false;
            ++parsed;
        }
        // The parser must see exactly the elements the scan found ("[1 2]" is not two).
        if (parsed != elements) return false;
        if (last) return true;
    }
}

CatalogueMarks CatalogueMarks::from(const QStringList& favorites, const QStringList& watched,
                                    const QStringList& continueEntries) {
    CatalogueMarks marks;
    marks.favorites = QSet<QString>(favorites.begin(), favorites.end());
    marks.watched = QSet<QString>(watched.begin(), watched.end());
    for (const QString& entry : continueEntries) {
        const std::optional<double> progress = ResumeEntry::progressOf(entry);
        if (!progress) continue;
        const QString id = ResumeEntry::keyOf(entry).toString();
        if (!marks.progress.contains(id)) marks.progress.insert(id, *progress);
    }
    return marks;
}

std::optional<QList<CategoryModelPtr>> PanelCatalogueReader::categories(const QByteArray& json) {
    static constexpr std::array<std::string_view, 2> kKeys{"category_id", "category_name"};
    QList<CategoryModelPtr> list;
    qsizetype skipped = 0;
    const bool ok = forEachElement(json, [&](simdjson::ondemand::value& value) {
        bool isObject = false;
        if (!objectElement(value, isObject)) return false;
        if (!isObject) {
            ++skipped;
            return true;
        }
        std::array<std::optional<FieldValue>, 2> found;
        if (!JsonObject(value).collect(kKeys, found)) return false;
        const FieldValue* id = present(found[0]);
        const FieldValue* name = present(found[1]);
        FieldMap map{{"id", FieldValue(id ? id->asText() : QStringLiteral("null"))},
                     {"title", name ? *name : FieldValue(QStringLiteral("Unknown"))}};
        CategoryModelPtr category = CategoryModel::fromMap(map);
        if (!category) {
            ++skipped;
            return true;
        }
        list.push_back(std::move(category));
        return true;
    });
    if (!ok) return std::nullopt;
    reportSkipped("category", skipped, list.size());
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
    qsizetype skipped = 0;
    Interner intern;
    Interner internCategory(std::numeric_limits<size_t>::max());
    PackedTexts texts;
    const bool ok = forEachElement(json, [&](simdjson::ondemand::value& value) {
        bool isObject = false;
        if (!objectElement(value, isObject)) return false;
        std::array<Field, kCount> f;
        if (isObject && !readFields(value, keys, f)) return false;
        // Only a text or nothing is acceptable where the record wants text.
        if (!isObject || (f[kIcon].present() && !f[kIcon].isText()) ||
            (f[kExtension].present() && !f[kExtension].isText()) || (f[kTrailer].present() && !f[kTrailer].isText())) {
            ++skipped;
            return true;
        }
        auto record = std::make_shared<ContentModel>();
        if (f[kId].present()) packAsText(texts, record->id, f[kId]);
        else record->id = kNull;
        if (f[kCategory].present())
            record->categoryId =
                f[kCategory].isText() ? internCategory(f[kCategory].text) : internCategory(f[kCategory].asText());
        // "as text" is empty only for a text that reads as empty.
        if (absentOrEmpty(f[kName])) record->title = kUnknown;
        else packAsText(texts, record->title, f[kName]);
        if (f[kIcon].present()) texts.addUtf8(record->icon, bytes(f[kIcon].text));
        record->rating = !f[kRating].present() ? kZero : f[kRating].isText() ? intern(f[kRating].text) : intern(f[kRating].asText());
        // "rating_5based" is carried as text and not kept: every value passes.
        record->extension = f[kExtension].present() ? intern(f[kExtension].text) : kMp4;
        if (absentOrEmpty(f[kAdded])) record->added = kZero;
        else packAsText(texts, record->added, f[kAdded]);
        if (f[kTrailer].present()) texts.addUtf8(record->trailer, bytes(f[kTrailer].text));
        if (f[kTmdb].present()) packAsText(texts, record->tmdb, f[kTmdb]);
        texts.commit();
        record->liked = marks.favorites.contains(record->id);
        record->watched = marks.watched.contains(record->id);
        if (isMovie) record->progress = marks.progress.value(record->id, 0.0);
        list.push_back(std::move(record));
        return true;
    });
    if (!ok) return std::nullopt;
    reportSkipped(isMovie ? "movie" : "series", skipped, list.size());
    return list;
}

std::optional<QList<ChannelModelPtr>> PanelCatalogueReader::channels(const QByteArray& json,
                                                                      const CatalogueMarks& marks) {
    // The channel record's own JSON rules, read in one pass like contents(). "liked" and
    // "watched" are read only so that a malformed value still fails the reply: a panel's
    // own marks must not decide ours.
    enum { kId, kName, kIcon, kExtension, kArchive, kCategory, kUrl, kType, kLiked, kWatched, kCount };
    static constexpr std::array<std::string_view, kCount> kKeys{
        "stream_id", "name", "stream_icon", "container_extension", "tv_archive", "category_id", "m3u_url",
        "stream_type", "liked", "watched"};
    static const QString kNull = QStringLiteral("null");
    static const QString kUnknown = QStringLiteral("Unknown");

    QList<ChannelModelPtr> list;
    qsizetype skipped = 0;
    Interner intern;
    Interner internCategory(std::numeric_limits<size_t>::max());
    PackedTexts texts;
    const bool ok = forEachElement(json, [&](simdjson::ondemand::value& value) {
        bool isObject = false;
        if (!objectElement(value, isObject)) return false;
        std::array<Field, kCount> f;
        if (isObject && !readFields(value, kKeys, f)) return false;
        bool refused = !isObject;
        for (int textOnly : {kIcon, kExtension, kUrl, kType})
            refused = refused || (f[textOnly].present() && !f[textOnly].isText());
        if (refused) {
            ++skipped;
            return true;
        }
        auto channel = std::make_shared<ChannelModel>();
        if (f[kId].present()) packAsText(texts, channel->id, f[kId]);
        else channel->id = kNull;
        // "Unknown" is chosen before the "=" go, so a name of only "=" ends up empty.
        if (absentOrEmpty(f[kName])) channel->title = kUnknown;
        else packAsText(texts, channel->title, f[kName], u'=');
        if (f[kIcon].present()) texts.addUtf8(channel->icon, bytes(f[kIcon].text));
        if (f[kExtension].present()) packShared(texts, intern, channel->containerExtension, f[kExtension]);
        // Catch-up is on for the number 1 only (also 1.0); the text "1" leaves it off.
        channel->tvArchived = f[kArchive].present() && !f[kArchive].isText() && f[kArchive].other.isNumberOne();
        if (f[kCategory].present()) packShared(texts, internCategory, channel->categoryId, f[kCategory]);
        if (f[kUrl].present()) texts.addUtf8(channel->m3uUrl, bytes(f[kUrl].text));
        texts.commit();
        // The record's id is the object's "stream_id" as text, the form the lists hold.
        channel->liked = marks.favorites.contains(channel->id);
        channel->watched = marks.watched.contains(channel->id);
        list.push_back(std::move(channel));
        return true;
    });
    if (!ok) return std::nullopt;
    reportSkipped("channel", skipped, list.size());
    return list;
}
