#include "repositories/m3u_parser.h"

#include "models/packed_texts.h"
#include "platform/media/stream_schemes.h"

#include <QSet>

#include <string_view>

namespace {

// The parser works on the text in place, as UTF-8 bytes or as UTF-16 code units; the
// markers it looks for are ASCII, so every search is a plain code-unit search.
template <typename Char>
struct Text;

template <>
struct Text<char> {
    using View = std::string_view;
    static size_t find(View hay, std::string_view needle, size_t from) { return hay.find(needle, from); }
    static size_t findChar(View hay, char c, size_t from) { return hay.find(c, from); }
    static QString str(View v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }
    static void pack(PackedTexts& texts, QString& target, View v, char16_t drop = 0) {
        texts.addUtf8(target, QByteArrayView(v.data(), static_cast<qsizetype>(v.size())), drop);
    }
    static bool readsEmpty(View v) { return PackedTexts::decodesToEmpty(QByteArrayView(v.data(), static_cast<qsizetype>(v.size()))); }
};

template <>
struct Text<char16_t> {
    using View = std::u16string_view;
    // The first code unit through Qt's vectorised character search, then the rest in place:
    // much faster than a general substring search for these short ASCII markers.
    static size_t find(View hay, std::string_view needle, size_t from) {
        while (true) {
            const size_t at = findChar(hay, needle.front(), from);
            if (at == View::npos || hay.size() - at < needle.size()) return View::npos;
            size_t k = 1;
            while (k < needle.size() && hay[at + k] == static_cast<char16_t>(needle[k])) ++k;
            if (k == needle.size()) return at;
            from = at + 1;
        }
    }
    static size_t findChar(View hay, char c, size_t from) {
        if (from > hay.size()) return View::npos;
        const qsizetype i = QStringView(hay.data(), static_cast<qsizetype>(hay.size()))
                                .indexOf(QChar(QLatin1Char(c)), static_cast<qsizetype>(from));
        return i < 0 ? View::npos : static_cast<size_t>(i);
    }
    static QString str(View v) {
        return QString(reinterpret_cast<const QChar*>(v.data()), static_cast<qsizetype>(v.size()));
    }
    static void pack(PackedTexts& texts, QString& target, View v, char16_t drop = 0) {
        texts.addUtf16(target, QStringView(v.data(), static_cast<qsizetype>(v.size())), drop);
    }
    static bool readsEmpty(View v) { return v.empty(); }
};

template <typename View>
bool contains(View hay, std::string_view needle) {
    using T = Text<typename View::value_type>;
    return T::find(hay, needle, 0) != View::npos;
}

template <typename C>
bool isBlank(C c) {
    return c == ' ' || c == '\t' || c == '\r';
}

template <typename C>
char asciiLower(C c) {
    const auto u = static_cast<char32_t>(static_cast<std::make_unsigned_t<C>>(c));
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u - 'A' + 'a');
    return u < 0x80 ? static_cast<char>(u) : '\0';
}

template <typename View>
View trimmed(View v) {
    while (!v.empty() && isBlank(v.front())) v.remove_prefix(1);
    while (!v.empty() && isBlank(v.back())) v.remove_suffix(1);
    return v;
}

// A playlist may only point at what the player opens: a local path or one of libmpv's own
// pseudo-protocols (file://, av://, ...) in a downloaded list would let a remote server make
// the player open files on this machine.
template <typename View>
bool startsWithNetworkScheme(View v) {
    char scheme[StreamSchemes::kLongest];
    size_t length = 0;
    while (length < v.size() && length < StreamSchemes::kLongest && v[length] != ':') {
        const char c = asciiLower(v[length]);
        if (c == '\0') return false;
        scheme[length++] = c;
    }
    if (length == 0 || v.size() < length + 3) return false;
    if (v[length] != ':' || v[length + 1] != '/' || v[length + 2] != '/') return false;
    return StreamSchemes::contains(std::string_view(scheme, length));
}

// Group 1 of `<name>="([^"]*)"` at its first match, or empty.
template <typename View>
View attribute(View line, std::string_view prefix) {
    using T = Text<typename View::value_type>;
    const size_t at = T::find(line, prefix, 0);
    if (at == View::npos) return {};
    const size_t start = at + prefix.size();
    const size_t end = T::findChar(line, '"', start);
    if (end == View::npos) return {};
    return line.substr(start, end - start);
}

// Group 1 of `group-title="[^"]*",(.+)`: the text after the group attribute's closing quote
// and comma, to the end of the line.
template <typename View>
View nameAfterGroup(View line) {
    using T = Text<typename View::value_type>;
    static constexpr std::string_view kPrefix = "group-title=\"";
    for (size_t at = T::find(line, kPrefix, 0); at != View::npos; at = T::find(line, kPrefix, at + 1)) {
        const size_t quote = T::findChar(line, '"', at + kPrefix.size());
        if (quote == View::npos) break;
        if (quote + 2 < line.size() && line[quote + 1] == ',') return line.substr(quote + 2);
    }
    return {};
}

// The plain M3U title: the text after the first comma outside double quotes (a title may
// hold commas itself). Playlists without tvg-name and group-title, most public ones, name
// their entries only this way.
template <typename View>
View plainTitle(View line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ',' && !quoted) return trimmed(line.substr(i + 1));
    }
    return {};
}

// Position of the first "S" followed by two ASCII digits, or npos.
template <typename View>
size_t seasonMark(View name) {
    for (size_t i = 0; i + 2 < name.size(); ++i) {
        if (name[i] == 'S' && name[i + 1] >= '0' && name[i + 1] <= '9' && name[i + 2] >= '0' && name[i + 2] <= '9') return i;
    }
    return View::npos;
}

// Live and series categories stop at the first comma ("Movies, Action" is "Movies").
QString categoryBeforeComma(const QString& category) {
    QString head = category.left(category.indexOf(QLatin1Char(',')));
    head.remove(QLatin1Char('"'));
    return head;
}

QSet<QString> toSet(const QStringList& ids) { return QSet<QString>(ids.begin(), ids.end()); }

bool has(const QSet<QString>& set, const QString& id) { return !set.isEmpty() && set.contains(id); }

// Categories of one kind in order of first appearance. Records share the category's text.
class CategoryIndex {
public:
    explicit CategoryIndex(QList<CategoryModelPtr>& list) : list_(list) {}

    QString add(const QString& id) {
        auto it = known_.constFind(id);
        if (it != known_.constEnd()) return *it;
        known_.insert(id);
        list_.append(std::make_shared<CategoryModel>(id, id));
        return id;
    }

private:
    QList<CategoryModelPtr>& list_;
    QSet<QString> known_;
};

template <typename Char>
class Parse {
public:
    using View = typename Text<Char>::View;
    using T = Text<Char>;

    Parse(const M3uParser::Marks& marks, M3uParser::Result& out)
        : favMovies_(toSet(marks.favoriteMovies)),
          watchedMovies_(toSet(marks.watchedMovies)),
          favSeries_(toSet(marks.favoriteSeries)),
          watchedSeries_(toSet(marks.watchedSeries)),
          favEpisods_(toSet(marks.favoriteEpisods)),
          watchedEpisods_(toSet(marks.watchedEpisods)),
          favChannels_(toSet(marks.favoriteChannels)),
          watchedChannels_(toSet(marks.watchedChannels)),
          out_(out),
          movieCats_(out.movieCategories),
          seriesCats_(out.seriesCategories),
          channelCats_(out.channelCategories) {}

    void run(View text) {
        // A byte-order mark needs no handling: like the header, it stands before the first
        // "#EXTINF:" and goes with the piece that is dropped.
        static constexpr std::string_view kMark = "#EXTINF:";
        if (!contains(text, "tvg-")) return;
        size_t at = T::find(text, kMark, 0);
        int n = 0;
        while (at != View::npos) {
            const size_t start = at + kMark.size();
            const size_t next = T::find(text, kMark, start);
            entry(text.substr(start, (next == View::npos ? text.size() : next) - start), n++);
            at = next;
        }
        out_.entries = n;
        addFixedCategories();
    }

private:
    void entry(View piece, int n) {
        size_t eol = T::findChar(piece, '\n', 0);
        if (eol == View::npos) return;  // no line after the attribute line
        View attributes = piece.substr(0, eol);
        if (!attributes.empty() && attributes.back() == '\r') attributes.remove_suffix(1);

        // Line 1 when it is an address, else the last address line of the entry. Comment and
        // option lines ("#EXTVLCOPT:http-referrer=https://...") are never the address.
        View address;
        bool first = true;
        for (size_t lineStart = eol + 1; lineStart <= piece.size();) {
            size_t lineEnd = T::findChar(piece, '\n', lineStart);
            if (lineEnd == View::npos) lineEnd = piece.size();
            const View line = trimmed(piece.substr(lineStart, lineEnd - lineStart));
            if (startsWithNetworkScheme(line)) {
                address = line;
                if (first) break;
            }
            first = false;
            lineStart = lineEnd + 1;
        }
        if (address.empty()) return;

        const View nameView = [&] {
            const View tagged = attribute(attributes, "tvg-name=\"");
            if (!tagged.empty()) return tagged;
            const View afterGroup = nameAfterGroup(attributes);
            return afterGroup.empty() ? plainTitle(attributes) : afterGroup;
        }();
        const View group = attribute(attributes, "group-title=\"");

        if (contains(address, "/movies") || contains(address, "/movie") || contains(address, "vod") ||
            contains(address, "=movie") || contains(address, "==movie==")) {
            movie(n, nameView, group, attributes, address);
        } else if (contains(address, "/series/")) {
            episode(n, nameView, group, attributes, address);
        } else {
            channel(n, nameView, group, attributes, address);
        }
    }

    QString category(View group) const {
        static const QString kUncategorized = QStringLiteral("Uncategorized");
        return group.empty() ? kUncategorized : T::str(group);
    }

    // The category id of `group` for one kind. Neighbouring entries mostly share a group, so
    // the last one is remembered and its text not made again.
    struct LastGroup {
        View group;
        QString id;
        bool known = false;
    };
    template <typename Make>
    const QString& categoryOf(LastGroup& last, View group, Make make) {
        if (!last.known || group != last.group) {
            last.id = make(category(group));
            last.group = group;
            last.known = true;
        }
        return last.id;
    }

    // "titled": the name, "Unknown" when it reads as empty.
    void title(QString& target, View name, char16_t drop = 0) {
        static const QString kUnknown = QStringLiteral("Unknown");
        if (T::readsEmpty(name)) target = kUnknown;
        else T::pack(texts_, target, name, drop);
    }

    // Records start with their factories' defaults; only the fields an entry sets are filled.
    void movie(int n, View name, View group, View attributes, View address) {
        auto record = std::make_shared<ContentModel>();
        record->categoryId = categoryOf(lastMovieGroup_, group, [&](const QString& c) { return movieCats_.add(c); });
        texts_.addNumber(record->id, n);
        title(record->title, name);
        T::pack(texts_, record->icon, attribute(attributes, "tvg-logo=\""));
        T::pack(texts_, record->m3uUrl, address);
        texts_.commit();
        record->liked = has(favMovies_, record->id);
        record->watched = has(watchedMovies_, record->id);
        out_.movies.append(std::move(record));
    }

    void channel(int n, View name, View group, View attributes, View address) {
        auto record = std::make_shared<ChannelModel>();
        record->categoryId = categoryOf(lastChannelGroup_, group,
                                        [&](const QString& c) { return channelCats_.add(categoryBeforeComma(c)); });
        texts_.addNumber(record->id, n);
        // "Unknown" is chosen before the "=" go, so a name of only "=" ends up empty.
        title(record->title, name, u'=');
        T::pack(texts_, record->icon, attribute(attributes, "tvg-logo=\""));
        T::pack(texts_, record->m3uUrl, address);
        texts_.commit();
        record->liked = has(favChannels_, record->id);
        record->watched = has(watchedChannels_, record->id);
        out_.channels.append(std::move(record));
    }

    void episode(int n, View name, View group, View attributes, View address) {
        const size_t mark = seasonMark(name);
        if (mark == View::npos) return;
        const View titleView = name.substr(0, mark);
        const int seasonValue = (name[mark + 1] - '0') * 10 + (name[mark + 2] - '0');

        auto episodRecord = std::make_shared<EpisodModel>();
        texts_.addNumber(episodRecord->id, n);
        title(episodRecord->title, name);
        T::pack(texts_, episodRecord->icon, attribute(attributes, "tvg-logo=\""));
        texts_.addNumber(episodRecord->season, seasonValue);
        T::pack(texts_, episodRecord->m3uUrl, address);
        texts_.commit();
        const QString categoryId =
            categoryOf(lastSeriesGroup_, group, [&](const QString& c) { return seriesCats_.add(categoryBeforeComma(c)); });

        // The same title as the previous episode is the same series; only a new title needs
        // its id worked out. Consecutive episodes of one series form one series record; the
        // same series further down the list (after another one) starts a record of its own.
        const bool sameTitle = !out_.series.isEmpty() && titleView == lastSeriesTitle_;
        if (!sameTitle) {
            QString seriesId = T::str(titleView);
            seriesId.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
            if (out_.series.isEmpty() || out_.series.constLast()->id != seriesId) {
                auto seriesRecord = std::make_shared<ContentModel>();
                seriesRecord->categoryId = categoryId;
                texts_.addText(seriesRecord->id, std::move(seriesId));
                title(seriesRecord->title, titleView);
                texts_.commit();
                seriesRecord->liked = has(favSeries_, seriesRecord->id);
                seriesRecord->watched = has(watchedSeries_, seriesRecord->id);
                out_.series.append(std::move(seriesRecord));
            }
        }
        lastSeriesTitle_ = titleView;
        ContentModel& current = *out_.series.last();
        episodRecord->seriesId = current.id;
        const auto episodMark = [&](const QSet<QString>& set) {
            return !set.isEmpty() && set.contains(current.id + QLatin1Char('-') + episodRecord->id);
        };
        episodRecord->liked = episodMark(favEpisods_);
        episodRecord->watched = episodMark(watchedEpisods_);
        if (current.seasons.isEmpty() || current.seasons.constLast()->seasonNumber != episodRecord->season) {
            auto season = std::make_shared<SeasonModel>();
            season->title = QStringLiteral("Season ") + episodRecord->season;
            season->seasonNumber = episodRecord->season;
            current.seasons.append(std::move(season));
        }
        current.episods.append(std::move(episodRecord));
    }

    void addFixedCategories() {
        const auto prepend = [](QList<CategoryModelPtr>& list, const char* firstId, const char* firstTitle) {
            if (list.isEmpty()) return;
            list.prepend(std::make_shared<CategoryModel>(QStringLiteral("favorites"), QStringLiteral("Favorites")));
            list.prepend(std::make_shared<CategoryModel>(QStringLiteral("all"), QStringLiteral("ALL")));
            list.prepend(std::make_shared<CategoryModel>(QString::fromLatin1(firstId), QString::fromLatin1(firstTitle)));
        };
        prepend(out_.movieCategories, "continue-watching", "Resume to Watch");
        prepend(out_.seriesCategories, "recent", "Recently Viewed");
        prepend(out_.channelCategories, "recent", "Recently Viewed");
    }

    const QSet<QString> favMovies_, watchedMovies_, favSeries_, watchedSeries_;
    const QSet<QString> favEpisods_, watchedEpisods_, favChannels_, watchedChannels_;
    M3uParser::Result& out_;
    View lastSeriesTitle_;
    CategoryIndex movieCats_, seriesCats_, channelCats_;
    LastGroup lastMovieGroup_, lastChannelGroup_, lastSeriesGroup_;
    PackedTexts texts_;
};

}  // namespace

M3uParser::Result M3uParser::parse(QStringView text, const Marks& marks) {
    Result result;
    Parse<char16_t>(marks, result).run(std::u16string_view(text.utf16(), static_cast<size_t>(text.size())));
    return result;
}

M3uParser::Result M3uParser::parseUtf8(QByteArrayView utf8, const Marks& marks) {
    Result result;
    Parse<char>(marks, result).run(std::string_view(utf8.data(), static_cast<size_t>(utf8.size())));
    return result;
}
