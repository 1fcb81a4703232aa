#pragma once

#include "models/cast_model.h"
#include "models/cast_movie_model.h"
#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/enums.h"
#include "models/program_model.h"
#include "platform/net/http_client.h"
#include "repositories/json_reply.h"
#include "repositories/m3u_parser.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class PanelCatalogueReader;
class QThreadPool;
class StorageRepository;

// The programme guide of one channel. `isEmpty` stands for "no guide": the reply had no
// "epg_listings" or the request failed; an empty `programs` list is a guide with nothing in it.
struct ProgramGuide {
    bool isEmpty = true;
    QList<ProgramModelPtr> programs;
    ProgramModelPtr currentProgram;  // the programme running now, or null
};

// What the store holds for one catalogue, and whether this load must fetch it.
struct SavedData {
    QString key;        // storage key of the catalogue; empty for kinds without one
    QByteArray stored;  // the stored JSON text (UTF-8), empty when nothing is stored
    bool due = false;   // the load fetches every catalogue (refresh period over)
    bool fetch = false; // this catalogue is fetched (due, or nothing stored)
};

// The catalogues of the selected playlist (panel categories, movies, series and live
// channels, kept in the playlist's data box for the refresh period), the programme guide,
// movie and series details from the panel, and cast data from TMDB.
//
// Never raises errors: a failed request, parse or check gives an empty result.
//
// A load is the six catalogue requests the content state holder makes in turn, starting with
// the movie categories. Whether the stored copies are still fresh is decided once, at the
// start of the load, from the refresh time kept in the playlist's own data box; that time is
// rewritten only after a load in which all six catalogues were fetched successfully. A fetch
// that fails falls back to the stored copy, and a stored copy that does not decode is fetched.
//
// Everything runs on the UI thread; big replies (catalogues, guides, details, casts) are decoded
// on a worker thread. A result that arrives after another playlist was selected, or that its
// caller no longer wants, is neither stored nor returned.
//
// Every request is bounded by the limits of its kind (requestLimits): a panel or TMDB server
// decides how much it sends, not how much the player holds.
class ContentRepository : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRequestTimeout{180};

    // What the requests of each kind may cost. Catalogues and guides: enough for an account of
    // 250,000 movies. Details and TMDB replies: one item's worth with plenty to spare. M3U
    // downloads: the settings QV_M3U_MAX_MB and QV_M3U_DEADLINE_S.
    enum class RequestKind { catalogue, details, m3u };
    static constexpr qint64 kCatalogueLimitBytes = 512LL * 1024 * 1024;
    static constexpr qint64 kDetailsLimitBytes = 64LL * 1024 * 1024;
    static constexpr std::chrono::seconds kDeadline{180};
    static constexpr qint64 kDefaultM3uLimitMb = 256;
    static constexpr qint64 kDefaultM3uDeadlineSeconds = 300;
    static HttpLimits defaultLimits(RequestKind kind);
    HttpLimits requestLimits(RequestKind kind) const;
    // For tests: other limits for one kind (the defaults again with nothing).
    void setRequestLimits(RequestKind kind, std::optional<HttpLimits> limits);

    // Asked after the reply arrived and after it was decoded: false drops the reply (the
    // screen that asked is gone, or shows another item by now). Empty: always wanted.
    using StillWanted = std::function<bool()>;

    static constexpr const char* kUpdatePeriodKey = "content-update-period";
    static constexpr const char* kUpdateDateKey = "saved-content-update-date";
    static constexpr const char* kUpdateDateFormat = "yyyy-MM-dd HH";
    static constexpr const char* kM3uDataKey = "saved-m3u-data";

    ContentRepository();
    ~ContentRepository() override;

    QCoro::Task<QList<CategoryModelPtr>> getCategories(ContentsType kind);
    QCoro::Task<QList<ContentModelPtr>> getContents(ContentsType kind);
    QCoro::Task<QList<ChannelModelPtr>> getChannels();
    // The refresh decision for one catalogue. The movie categories start a load (so does the
    // first call after another playlist was selected). Kinds without a catalogue give an
    // empty key.
    SavedData getSavedData(ContentsType kind, bool categories);
    // Empties the selected playlist's stored catalogues and M3U text (the reload); the next
    // load fetches them whatever the refresh time says.
    void clearLocalContentsData();

    // Runs `work` on the catalogue decoding worker, after the decodes queued before it and
    // before those queued after it. A previous load's records dropped there are freed before
    // the next load builds its own, which then take over their memory instead of competing
    // with the freeing for the heap.
    void runOnDecodeWorker(std::function<void()> work);

    // The six catalogues of an M3U playlist: the stored text, else the download (stored when
    // not empty; kept until the reload). A failed download gives empty lists.
    QCoro::Task<M3uParser::Result> parseM3U(QString url);

    // `streamId` of a live channel; with `isOnlyReply` the list keeps only programmes with an
    // archive, while the running programme is found among all of them.
    QCoro::Task<ProgramGuide> getPrograms(QString streamId, bool isOnlyReply = false, StillWanted wanted = {});
    // Movie details for `movie`, series details for every other kind.
    QCoro::Task<JsonReply> getDetails(ContentsType kind, QString id, StillWanted wanted = {});
    // TMDB requests follow no redirect to another host: their address carries the key.
    QCoro::Task<QList<CastModelPtr>> getCasts(QString tmdbMovieId, StillWanted wanted = {});
    QCoro::Task<QList<CastMovieModelPtr>> getMoviesOfCast(QString tmdbPersonId, StillWanted wanted = {});

    // Storage key of a catalogue: "saved-movie-categories", "saved-movies", ...
    static QString storageKey(ContentsType kind, bool categories);
    // The three categories at the head of every panel category list of `kind`.
    static QList<CategoryModelPtr> fixedCategories(ContentsType kind);
    // A panel local time "yyyy-MM-dd HH:mm:ss" read as the device's local time; a time that
    // falls into a daylight-saving gap is the first valid time after it. Invalid: nothing.
    static std::optional<qint64> localSeconds(const QString& text, const char* format = "yyyy-MM-dd HH:mm:ss");

    // A guide reply as records: panel local times plus `offset` seconds, the programme running
    // at `now` (epoch seconds) found among all entries.
    static ProgramGuide readGuide(const QByteArray& json, qint64 offset, qint64 now, bool isOnlyReply);

    // The base address of TMDB's API (setting QV_TMDB_API_URL).
    static QString tmdbApiBase();

    // For tests: the HTTP time-out (180 s unless changed), the clock.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds requestTimeout() const;
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

private:
    enum class Outcome { cached, fetched, failed };
    struct Load {
        bool active = false;
        QString box;
        bool due = false;
        int reported = 0;       // catalogues of this load finished so far
        bool allFetched = true; // every one of them fetched and decoded
    };
    template <typename Record>
    using Reader = std::function<std::optional<QList<Record>>(PanelCatalogueReader&, const QByteArray&)>;

    template <typename Record>
    QCoro::Task<std::optional<QList<Record>>> loadCatalogue(ContentsType kind, bool categories, QString action,
                                                           Reader<Record> reader);
    template <typename Record>
    QCoro::Task<std::optional<QList<Record>>> decode(QByteArray json, Reader<Record> reader);

    void startLoad();
    void report(const QString& box, Outcome outcome);
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    QUrl panelUrl(const QString& actionAndParameters) const;
    QCoro::Task<std::optional<QByteArray>> fetch(QUrl url, RequestKind kind = RequestKind::catalogue);
    // Decodes a guide, details or cast reply: on the UI thread when small, else on the decode
    // worker. Nothing when the caller no longer wants it, before or after the decode.
    template <typename Result>
    QCoro::Task<std::optional<Result>> decodeReply(QByteArray body, std::function<Result(const QByteArray&)> read,
                                                  StillWanted wanted);
    template <typename Record>
    QCoro::Task<QList<std::shared_ptr<Record>>> tmdbCast(QUrl url, StillWanted wanted);
    StorageRepository& storage() const;
    QByteArray readStored(const QString& key) const;
    bool writeStored(const QString& key, const QByteArray& json);

    HttpClient* http_;
    // Replies are decoded one at a time on one worker: the records of every load come from
    // the same heap, and the reader's buffers are reused within a load.
    QThreadPool* decodePool_;
    std::shared_ptr<PanelCatalogueReader> reader_;
    std::function<QDateTime()> clock_;
    Load load_;
    std::optional<HttpLimits> limitOverrides_[3];
};
