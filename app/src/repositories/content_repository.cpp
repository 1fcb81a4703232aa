#include "repositories/content_repository.h"

#include "models/field_map.h"
#include "models/json_object.h"
#include "platform/net/http_client.h"
#include "platform/runtime/memory_tuning.h"
#include "platform/runtime/service_locator.h"
#include "repositories/panel_catalogue_reader.h"
#include "repositories/storage_repository.h"
#include "repositories/utf8_repair.h"
#include "shared/config/app_env.h"
#include "shared/config/app_globals.h"
#include "shared/utils/future_result.h"

#include <QCoroFuture>
#include <QHash>
#include <QThreadPool>
#include <QTimeZone>
#include <QtConcurrent>

#include <simdjson.h>

#include <array>
#include <string_view>
#include <utility>

namespace {

// Replies below this size are decoded on the UI thread; the hop to a worker costs more.
constexpr qsizetype kInlineDecodeBytes = 256 * 1024;

// From this size on a box holds a big account's catalogues: the stored texts and the records
// made of them, at most about twice the texts' size, go to heap marked for huge pages
// (MemoryTuning; the very largest texts are mapped on their own instead).
// A fetched catalogue is not marked: its download takes far longer than the pages, and the
// peak of that load (reply, records and stored copy at once) stays to the page.
constexpr qint64 kLargeCatalogueBytes = 1024 * 1024;

void expectCatalogueOf(qint64 textBytes) {
    if (textBytes >= kLargeCatalogueBytes) MemoryTuning::expectLargeAllocations(size_t(textBytes) * 2);
}

const QStringList& catalogueKeys() {
    static const QStringList keys{
        QStringLiteral("saved-movie-categories"), QStringLiteral("saved-series-categories"),
        QStringLiteral("saved-channel-categories"), QStringLiteral("saved-movies"),
        QStringLiteral("saved-series"), QStringLiteral("saved-channels")};
    return keys;
}

QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// For a text already known to be a JSON array: whether it has no elements. Views only: a
// slice of a QByteArray is a copy, and this is asked of every catalogue reply.
bool isEmptyArray(QByteArrayView json) {
    const QByteArrayView inside = json.trimmed();
    return inside.size() >= 2 && inside.sliced(1, inside.size() - 2).trimmed().isEmpty();
}

// The start of the daylight-saving gap that swallowed `naive` (a local wall-clock time read as
// if it were UTC): the instant at which local time jumps past it.
std::optional<qint64> gapEnd(qint64 naive) {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QDateTime from = QDateTime::fromSecsSinceEpoch(naive - 2 * 86400, Qt::UTC);
    for (int i = 0; i < 4; ++i) {
        const QTimeZone::OffsetData next = zone.nextTransition(from);
        if (!next.atUtc.isValid()) return std::nullopt;
        const qint64 at = next.atUtc.toSecsSinceEpoch();
        const qint64 before = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(at - 1, Qt::UTC));
        if (naive >= at + before && naive < at + next.offsetFromUtc) return at;
        if (at + before > naive) return std::nullopt;
        from = next.atUtc;
    }
    return std::nullopt;
}

// The guide's local times: thousands of texts over a handful of days. A conversion through the
// device's local time makes the C library look at the zone file each time (unless TZ is set),
// which costs more than everything else in reading a guide; so each day's offset from UTC is
// found once. On a day whose offset is the same at its first and its last moment (no
// daylight-saving change), every wall-clock time is that far from UTC; other days, and texts
// that do not read as the guide's pattern, take ContentRepository::localSeconds.
class GuideClock {
public:
    std::optional<qint64> seconds(std::string_view text) {
        // Qt's pattern reader costs microseconds a text, the bulk of a long guide's reading:
        // the guide's own shape, digits in fixed places, is read here; anything else as before.
        if (const std::optional<std::pair<QDate, QTime>> read = readPlain(text)) {
            if (const std::optional<int> offset = offsetOf(read->first))
                return QDateTime(read->first, read->second, Qt::UTC).toSecsSinceEpoch() - *offset;
        }
        return seconds(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }

    std::optional<qint64> seconds(const QString& text) {
        const qsizetype split = text.indexOf(u' ');
        if (split >= 0) {
            const QDate date = QDate::fromString(text.left(split), QStringLiteral("yyyy-MM-dd"));
            if (date.isValid()) {
                if (const std::optional<int> offset = offsetOf(date)) {
                    const QTime time = QTime::fromString(text.mid(split + 1), QStringLiteral("HH:mm:ss"));
                    if (!time.isValid()) return std::nullopt;
                    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch() - *offset;
                }
            }
        }
        return ContentRepository::localSeconds(text);
    }

private:
    // "yyyy-MM-dd HH:mm:ss" with every field in range, or nothing.
    static std::optional<std::pair<QDate, QTime>> readPlain(std::string_view text) {
        static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
        if (text.size() != kShape.size()) return std::nullopt;
        for (size_t i = 0; i < text.size(); ++i) {
            const bool digit = text[i] >= '0' && text[i] <= '9';
            if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
        }
        const auto number = [&](size_t at, size_t length) {
            int value = 0;
            for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
            return value;
        };
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2));
        if (!date.isValid() || !time.isValid()) return std::nullopt;
        return std::pair{date, time};
    }

    std::optional<int> offsetOf(const QDate& date) {
        const auto known = days_.constFind(date.toJulianDay());
        if (known != days_.cend()) return *known;
        const QDateTime first = date.startOfDay();
        const QDateTime last = date.endOfDay();
        std::optional<int> offset;
        // A day that begins after midnight lost its first hour to a change: not a plain day.
        if (first.isValid() && last.isValid() && first.time() == QTime(0, 0) && first.offsetFromUtc() == last.offsetFromUtc())
            offset = first.offsetFromUtc();
        days_.insert(date.toJulianDay(), offset);
        return offset;
    }

    QHash<qint64, std::optional<int>> days_;
};

ProgramGuide guideFromJson(const QByteArray& json, qint64 offset, qint64 now, bool isOnlyReply) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    const auto parse = [&](const char* data, size_t size) { return parser.parse(data, size); };
    if (Utf8Repair::parse(json, parse).get(root)) return {};
    simdjson::dom::object object;
    if (root.get_object().get(object)) return {};
    simdjson::dom::element listings;
    if (object.at_key("epg_listings").get(listings) || listings.is_null()) return {};
    simdjson::dom::array entries;
    if (listings.get_array().get(entries)) return {};

    ProgramGuide guide;
    guide.isEmpty = false;
    GuideClock clock;
    for (simdjson::dom::element entry : entries) {
        // One broken entry costs only itself, not the whole guide.
        if (entry.type() != simdjson::dom::element_type::OBJECT) continue;
        std::string_view startText, endText;
        if (entry["start"].get_string().get(startText) || entry["end"].get_string().get(endText)) continue;
        const auto start = clock.seconds(startText);
        const auto stop = clock.seconds(endText);
        if (!start || !stop) continue;
        const qint64 startSeconds = *start + offset;
        const qint64 stopSeconds = *stop + offset;
        const FieldMap times{{"start_timestamp", FieldValue(QString::number(startSeconds))},
                             {"stop_timestamp", FieldValue(QString::number(stopSeconds))}};
        ProgramModelPtr program = ProgramModel::fromJson(JsonObject(entry), times);
        if (!program) continue;
        if (!isOnlyReply || program->hasArchive) guide.programs.push_back(program);
        if (!guide.currentProgram && startSeconds < now && now < stopSeconds) guide.currentProgram = program;
    }
    return guide;
}

// The "cast" array of a TMDB reply as records; empty when anything is off.
template <typename Record>
QList<std::shared_ptr<Record>> readCast(const QByteArray& json) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(json.constData(), size_t(json.size())).get(root)) return {};
    simdjson::dom::object object;
    if (root.get_object().get(object)) return {};
    simdjson::dom::element cast;
    if (object.at_key("cast").get(cast) || cast.is_null()) return {};
    simdjson::dom::array elements;
    if (cast.get_array().get(elements)) return {};
    QList<std::shared_ptr<Record>> list;
    for (simdjson::dom::element element : elements) {
        // A null counts as absent here too: one null entry does not empty the whole list.
        if (element.is_null()) continue;
        if (element.type() != simdjson::dom::element_type::OBJECT) return {};
        auto record = Record::fromJson(JsonObject(element));
        if (!record) return {};
        list.push_back(std::move(record));
    }
    return list;
}

}  // namespace

ProgramGuide ContentRepository::readGuide(const QByteArray& json, qint64 offset, qint64 now, bool isOnlyReply) {
    return guideFromJson(json, offset, now, isOnlyReply);
}

ContentRepository::ContentRepository()
    : http_(MyHttpOverrides::createHttpClient(kRequestTimeout, this)),
      decodePool_(new QThreadPool(this)),
      reader_(std::make_shared<PanelCatalogueReader>()) {
    decodePool_->setMaxThreadCount(1);
}

HttpLimits ContentRepository::defaultLimits(RequestKind kind) {
    switch (kind) {
        case RequestKind::catalogue: return HttpLimits{kCatalogueLimitBytes, kDeadline};
        case RequestKind::details: return HttpLimits{kDetailsLimitBytes, kDeadline};
        case RequestKind::m3u:
            return HttpLimits{appEnv().megabytes(QStringLiteral("QV_M3U_MAX_MB"), kDefaultM3uLimitMb),
                              std::chrono::seconds(appEnv().positiveNumber(QStringLiteral("QV_M3U_DEADLINE_S"),
                                                                           kDefaultM3uDeadlineSeconds))};
    }
    return HttpLimits{kDetailsLimitBytes, kDeadline};
}

HttpLimits ContentRepository::requestLimits(RequestKind kind) const {
    return limitOverrides_[int(kind)].value_or(defaultLimits(kind));
}

void ContentRepository::setRequestLimits(RequestKind kind, std::optional<HttpLimits> limits) {
    limitOverrides_[int(kind)] = limits;
}

ContentRepository::~ContentRepository() { decodePool_->waitForDone(); }

StorageRepository& ContentRepository::storage() const { return getIt().get<StorageRepository>(); }

void ContentRepository::setRequestTimeout(std::chrono::milliseconds timeout) { http_->setTimeout(timeout); }
std::chrono::milliseconds ContentRepository::requestTimeout() const { return http_->timeout(); }

QString ContentRepository::tmdbApiBase() {
    QString base = appEnv().value(QStringLiteral("QV_TMDB_API_URL"), QStringLiteral("https://api.themoviedb.org"));
    while (base.endsWith(u'/')) base.chop(1);
    return base;
}

QString ContentRepository::storageKey(ContentsType kind, bool categories) {
    switch (kind) {
        case ContentsType::movie:
            return categories ? QStringLiteral("saved-movie-categories") : QStringLiteral("saved-movies");
        case ContentsType::series:
            return categories ? QStringLiteral("saved-series-categories") : QStringLiteral("saved-series");
        case ContentsType::channel:
            return categories ? QStringLiteral("saved-channel-categories") : QStringLiteral("saved-channels");
        default: return {};
    }
}

QList<CategoryModelPtr> ContentRepository::fixedCategories(ContentsType kind) {
    QList<CategoryModelPtr> fixed;
    if (kind == ContentsType::movie)
        fixed.push_back(std::make_shared<CategoryModel>(QStringLiteral("continue-watching"), QStringLiteral("Resume to Watch")));
    else
        fixed.push_back(std::make_shared<CategoryModel>(QStringLiteral("recent"), QStringLiteral("Recently Viewed")));
    fixed.push_back(std::make_shared<CategoryModel>(QStringLiteral("all"), QStringLiteral("ALL")));
    fixed.push_back(std::make_shared<CategoryModel>(QStringLiteral("favorites"), QStringLiteral("Favorites")));
    return fixed;
}

std::optional<qint64> ContentRepository::localSeconds(const QString& text, const char* format) {
    // Date and time are read apart so that a time the device's clock skips (the hour lost
    // when daylight-saving time begins) can be told from a text that is no time at all.
    const QString pattern = QString::fromLatin1(format);
    const qsizetype patternSplit = pattern.indexOf(u' ');
    const qsizetype textSplit = text.indexOf(u' ');
    if (patternSplit < 0 || textSplit < 0) return std::nullopt;
    const QDate date = QDate::fromString(text.left(textSplit), pattern.left(patternSplit));
    const QTime time = QTime::fromString(text.mid(textSplit + 1), pattern.mid(patternSplit + 1));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    const QDateTime local(date, time);
    if (local.isValid()) return local.toSecsSinceEpoch();
    return gapEnd(QDateTime(date, time, Qt::UTC).toSecsSinceEpoch());
}

// --- stored copies ------------------------------------------------------------------------

// Catalogues stay UTF-8 bytes from the wire to the box file and back to the parser.
QByteArray ContentRepository::readStored(const QString& key) const { return storage().getStringDataUtf8(key); }

bool ContentRepository::writeStored(const QString& key, const QByteArray& json) {
    return storage().saveStringDataUtf8(key, json);
}

void ContentRepository::startLoad() {
    StorageRepository& store = storage();
    load_ = Load{};
    load_.active = true;
    load_.box = store.dataBoxName();
    // The stored copies (most of the box) are read and decoded next.
    expectCatalogueOf(store.dataBoxBytes());

    // The settings offer 0, 1 and 2 days; anything unreadable counts as the default day.
    bool periodOk = false;
    const QString periodText = store.getCoreData(QString::fromLatin1(kUpdatePeriodKey)).trimmed();
    int days = periodText.isEmpty() ? 1 : periodText.toInt(&periodOk);
    if (!periodText.isEmpty() && !periodOk) days = 1;

    // A refresh time that cannot be read counts as none: better one fetch too many than a
    // playlist stuck without catalogues.
    const QString dateText = store.getStringData(QString::fromLatin1(kUpdateDateKey));
    const auto refreshed = dateText.isEmpty() ? std::nullopt : localSeconds(dateText, kUpdateDateFormat);
    if (!refreshed) {
        load_.due = true;
        return;
    }
    // Whole hours, truncated towards zero: a refresh time in the future (clock turned back)
    // gives a negative count and the stored copies stay in use.
    const qint64 hours = (now().toSecsSinceEpoch() - *refreshed) / 3600;
    load_.due = hours >= qint64(days) * 24;
}

void ContentRepository::report(const QString& box, Outcome outcome) {
    if (!load_.active || load_.box != box) return;
    ++load_.reported;
    if (outcome != Outcome::fetched) load_.allFetched = false;
    if (load_.reported < catalogueKeys().size()) return;
    load_.active = false;
    decodePool_->start([parser = reader_] { parser->release(); });
    // Only a load that brought all six catalogues anew renews the refresh time; after a
    // partial failure the next start tries again.
    if (load_.allFetched && storage().dataBoxName() == box)
        storage().saveStringData(QString::fromLatin1(kUpdateDateKey), now().toString(QString::fromLatin1(kUpdateDateFormat)));
}

SavedData ContentRepository::getSavedData(ContentsType kind, bool categories) {
    SavedData saved;
    saved.key = storageKey(kind, categories);
    if (saved.key.isEmpty()) return saved;
    if ((kind == ContentsType::movie && categories) || !load_.active || load_.box != storage().dataBoxName())
        startLoad();
    saved.stored = readStored(saved.key);
    saved.due = load_.due;
    saved.fetch = saved.due || saved.stored.isEmpty();
    return saved;
}

void ContentRepository::runOnDecodeWorker(std::function<void()> work) { decodePool_->start(std::move(work)); }

void ContentRepository::clearLocalContentsData() {
    StorageRepository& store = storage();
    for (const QString& key : catalogueKeys()) store.saveStringData(key, QString());
    store.saveStringData(QString::fromLatin1(kM3uDataKey), QString());
}

// --- requests -----------------------------------------------------------------------------

QUrl ContentRepository::panelUrl(const QString& actionAndParameters) const {
    return QUrl(globals().apiBaseUrl + QStringLiteral("&action=") + actionAndParameters);
}

QCoro::Task<std::optional<QByteArray>> ContentRepository::fetch(QUrl url, RequestKind kind) {
    // Whatever type the reply declares: many panels send their JSON as text/html.
    const HttpResponse response = co_await http_->get(url, {}, requestLimits(kind));
    if (!response.ok) co_return std::nullopt;
    co_return response.body;
}

template <typename Record>
QCoro::Task<std::optional<QList<Record>>> ContentRepository::decode(QByteArray json, Reader<Record> reader) {
    // Named, not a temporary inside the co_await: g++ 12 destroys such temporaries twice.
    QFuture<std::optional<QList<Record>>> decoding =
        QtConcurrent::run(decodePool_, [json, reader, parser = reader_] { return reader(*parser, json); });
    co_return co_await takeFutureResult(std::move(decoding));
}

template <typename Record>
QCoro::Task<std::optional<QList<Record>>> ContentRepository::loadCatalogue(ContentsType kind, bool categories,
                                                                          QString action, Reader<Record> reader) {
    QPointer<ContentRepository> self(this);
    SavedData saved = getSavedData(kind, categories);
    const QString box = storage().dataBoxName();
    const auto stillCurrent = [&] { return self && storage().dataBoxName() == box; };

    if (!saved.fetch) {
        auto records = co_await decode(saved.stored, reader);
        if (!stillCurrent()) co_return std::nullopt;
        if (records) {
            report(box, Outcome::cached);
            co_return records;
        }
        // A stored copy that does not decode is fetched again.
    }

    std::optional<QByteArray> body = co_await fetch(panelUrl(action));
    if (!stillCurrent()) co_return std::nullopt;
    if (body) {
        auto records = co_await decode(*body, reader);
        if (!stillCurrent()) co_return std::nullopt;
        if (records) {
            // An empty reply never replaces a stored copy that has items: a panel that sends
            // nothing for a while must not cost the user the catalogue. With nothing stored it
            // is kept as "[]", so a panel without series does not make every start a refresh.
            // A copy that could not be written (a full disk) does not count as fetched: the
            // refresh time must not promise a stored copy that is not there.
            // The store keeps text: a reply read with some bytes replaced is kept as read.
            bool stored = true;
            if (!isEmptyArray(*body)) stored = writeStored(saved.key, Utf8Repair::valid(std::move(*body)));
            else if (saved.stored.isEmpty()) stored = writeStored(saved.key, QByteArrayLiteral("[]"));
            report(box, stored ? Outcome::fetched : Outcome::failed);
            co_return records;
        }
    }
    report(box, Outcome::failed);

    // A due load whose fetch failed keeps showing what it had.
    if (saved.fetch && !saved.stored.isEmpty()) {
        auto records = co_await decode(saved.stored, reader);
        if (!stillCurrent()) co_return std::nullopt;
        co_return records;
    }
    co_return std::nullopt;
}

QCoro::Task<QList<CategoryModelPtr>> ContentRepository::getCategories(ContentsType kind) {
    QString action;
    switch (kind) {
        case ContentsType::movie: action = QStringLiteral("get_vod_categories"); break;
        case ContentsType::series: action = QStringLiteral("get_series_categories"); break;
        case ContentsType::channel: action = QStringLiteral("get_live_categories"); break;
        default: co_return {};
    }
    Reader<CategoryModelPtr> reader = [](PanelCatalogueReader& r, const QByteArray& json) { return r.categories(json); };
    auto categories = co_await loadCatalogue(kind, true, action, reader);
    if (!categories) co_return {};
    QList<CategoryModelPtr> list = fixedCategories(kind);
    list.append(*categories);
    co_return list;
}

QCoro::Task<QList<ContentModelPtr>> ContentRepository::getContents(ContentsType kind) {
    if (kind != ContentsType::movie && kind != ContentsType::series) co_return {};
    StorageRepository& store = storage();
    // Read once per catalogue, before any wait: the marks are those of the playlist whose
    // catalogue this is.
    const CatalogueMarks marks = CatalogueMarks::from(
        store.getFavoriteContents(kind), store.getWatchedContents(kind),
        kind == ContentsType::movie ? store.getListData(QStringLiteral("continue-watch-movies")) : QStringList{});
    Reader<ContentModelPtr> reader = [kind, marks](PanelCatalogueReader& r, const QByteArray& json) {
        return r.contents(json, kind, marks);
    };
    const QString action = kind == ContentsType::movie ? QStringLiteral("get_vod_streams") : QStringLiteral("get_series");
    auto contents = co_await loadCatalogue(kind, false, action, reader);
    co_return contents ? *contents : QList<ContentModelPtr>{};
}

QCoro::Task<QList<ChannelModelPtr>> ContentRepository::getChannels() {
    StorageRepository& store = storage();
    const CatalogueMarks marks = CatalogueMarks::from(store.getFavoriteContents(ContentsType::channel),
                                                      store.getWatchedContents(ContentsType::channel));
    Reader<ChannelModelPtr> reader = [marks](PanelCatalogueReader& r, const QByteArray& json) { return r.channels(json, marks); };
    auto channels = co_await loadCatalogue(ContentsType::channel, false, QStringLiteral("get_live_streams"), reader);
    co_return channels ? *channels : QList<ChannelModelPtr>{};
}

QCoro::Task<M3uParser::Result> ContentRepository::parseM3U(QString url) {
    QPointer<ContentRepository> self(this);
    const QString box = storage().dataBoxName();
    // The stored text (most of the box) and the records made of it.
    expectCatalogueOf(storage().dataBoxBytes());
    QByteArray text = storage().getStringDataUtf8(QString::fromLatin1(kM3uDataKey));
    const bool downloaded = text.isEmpty();
    if (downloaded) {
        const HttpResponse response = co_await http_->get(QUrl(url), {}, requestLimits(RequestKind::m3u));
        if (!self || storage().dataBoxName() != box || !response.ok) co_return M3uParser::Result{};
        text = response.body;
        // The store keeps text: a playlist in another encoding is kept with its odd bytes
        // replaced rather than refused.
        text = Utf8Repair::valid(std::move(text));
    }
    StorageRepository& store = storage();
    M3uParser::Marks marks{store.getFavoriteContents(ContentsType::movie),   store.getWatchedContents(ContentsType::movie),
                           store.getFavoriteContents(ContentsType::series),  store.getWatchedContents(ContentsType::series),
                           store.getFavoriteContents(ContentsType::episod),  store.getWatchedContents(ContentsType::episod),
                           store.getFavoriteContents(ContentsType::channel), store.getWatchedContents(ContentsType::channel)};
    M3uParser::Result result;
    if (text.size() < kInlineDecodeBytes) {
        result = M3uParser::parseUtf8(text, marks);
    } else {
        QFuture<M3uParser::Result> parsing =
            QtConcurrent::run(decodePool_, [text, marks] { return M3uParser::parseUtf8(text, marks); });
        result = co_await takeFutureResult(std::move(parsing));
        if (!self || storage().dataBoxName() != box) co_return M3uParser::Result{};
    }
    // Only a download that holds a playlist is kept: a page of binary or an error page served
    // as the playlist would otherwise be reused at every start until a reload.
    const bool hasEntries = !result.movies.isEmpty() || !result.series.isEmpty() || !result.channels.isEmpty();
    if (downloaded && hasEntries) storage().saveStringDataUtf8(QString::fromLatin1(kM3uDataKey), text);
    co_return result;
}

template <typename Result>
QCoro::Task<std::optional<Result>> ContentRepository::decodeReply(QByteArray body,
                                                                  std::function<Result(const QByteArray&)> read,
                                                                  StillWanted wanted) {
    QPointer<ContentRepository> self(this);
    const QString box = storage().dataBoxName();
    auto stillWanted = [&] { return self && storage().dataBoxName() == box && (!wanted || wanted()); };
    if (!stillWanted()) co_return std::nullopt;
    if (body.size() < kInlineDecodeBytes) co_return read(body);
    // A guide of a hundred thousand entries takes a second to read: never on the UI thread.
    QFuture<Result> decoding = QtConcurrent::run(decodePool_, [body = std::move(body), read] { return read(body); });
    Result result = co_await takeFutureResult(std::move(decoding));
    if (!stillWanted()) {
        // The records go with the worker's next job rather than with the UI thread.
        if (self) decodePool_->start([dropped = std::make_shared<Result>(std::move(result))] {});
        co_return std::nullopt;
    }
    co_return result;
}

QCoro::Task<ProgramGuide> ContentRepository::getPrograms(QString streamId, bool isOnlyReply, StillWanted wanted) {
    QPointer<ContentRepository> self(this);
    const auto body = co_await fetch(panelUrl(QStringLiteral("get_simple_data_table&stream_id=") + encoded(streamId)));
    if (!self || !body) co_return ProgramGuide{};
    const qint64 offset = globals().serverTimeOffset;
    const qint64 nowSeconds = now().toSecsSinceEpoch();
    std::function<ProgramGuide(const QByteArray&)> read = [offset, nowSeconds, isOnlyReply](const QByteArray& json) {
        return readGuide(json, offset, nowSeconds, isOnlyReply);
    };
    auto guide = co_await decodeReply(*body, read, std::move(wanted));
    co_return guide ? std::move(*guide) : ProgramGuide{};
}

QCoro::Task<JsonReply> ContentRepository::getDetails(ContentsType kind, QString id, StillWanted wanted) {
    QPointer<ContentRepository> self(this);
    const QString action = kind == ContentsType::movie ? QStringLiteral("get_vod_info&vod_id=")
                                                       : QStringLiteral("get_series_info&series_id=");
    const auto body = co_await fetch(panelUrl(action + encoded(id)), RequestKind::details);
    if (!self || !body) co_return JsonReply{};
    std::function<JsonReply(const QByteArray&)> read = [](const QByteArray& json) {
        return JsonReply::parseObject(json).value_or(JsonReply{});
    };
    auto details = co_await decodeReply(*body, read, std::move(wanted));
    co_return details ? std::move(*details) : JsonReply{};
}

template <typename Record>
QCoro::Task<QList<std::shared_ptr<Record>>> ContentRepository::tmdbCast(QUrl url, StillWanted wanted) {
    QPointer<ContentRepository> self(this);
    HttpLimits limits = requestLimits(RequestKind::details);
    // The key travels in the query: a redirect must not hand it to another host.
    limits.sameOriginRedirectsOnly = true;
    const HttpResponse response = co_await http_->get(url, {}, limits);
    if (!self || !response.ok) co_return {};
    std::function<QList<std::shared_ptr<Record>>(const QByteArray&)> read = [](const QByteArray& json) {
        return readCast<Record>(json);
    };
    auto cast = co_await decodeReply(response.body, read, std::move(wanted));
    co_return cast ? std::move(*cast) : QList<std::shared_ptr<Record>>{};
}

QCoro::Task<QList<CastModelPtr>> ContentRepository::getCasts(QString tmdbMovieId, StillWanted wanted) {
    // Items without a TMDB id have no cast; asking would only send the key for nothing.
    // Panels write 0 for a movie that has none.
    bool number = false;
    const double asNumber = tmdbMovieId.toDouble(&number);
    if (tmdbMovieId.isEmpty() || (number && asNumber == 0)) co_return {};
    const QUrl url(tmdbApiBase() + QStringLiteral("/3/movie/") + encoded(tmdbMovieId) +
                   QStringLiteral("/credits?api_key=") + encoded(globals().tmdbApiKey) + QStringLiteral("&language=en-US"));
    co_return co_await tmdbCast<CastModel>(url, std::move(wanted));
}

QCoro::Task<QList<CastMovieModelPtr>> ContentRepository::getMoviesOfCast(QString tmdbPersonId, StillWanted wanted) {
    if (tmdbPersonId.isEmpty()) co_return {};
    const QUrl url(tmdbApiBase() + QStringLiteral("/3/person/") + encoded(tmdbPersonId) +
                   QStringLiteral("/movie_credits?api_key=") + encoded(globals().tmdbApiKey) +
                   QStringLiteral("&language=en-US"));
    co_return co_await tmdbCast<CastMovieModel>(url, std::move(wanted));
}
