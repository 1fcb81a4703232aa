#pragma once

#include "models/play_list_model.h"
#include "platform/net/http_client.h"
#include "shared/utils/json_document.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DataEncodeRepository;
class PlayListBloc;
class StorageRepository;
class QWidget;

// The device's side of the maker's API and the playlist selection.
//
// What is here:
// - load and its parts: the device synchronisation (stored base, then the built-in ones), the
//   offline path over the stored playlists, the retry series and the no-connection dialog.
// - getRequestHeader: the six token headers of the device synchronisation.
// - updatePin, editPlaylist, deletePlaylist: the PIN and playlist requests, with their
//   effect on PlayListBloc's list and selection; getCurrentPlaylst.
// - select: the selection of one playlist (recent id, data box, user agent, panel or M3U by a
//   login, connection values, catalogue load, and the home screen after the first one).
//
// Overlapping work: a newer synchronisation makes a running one stale, and a newer selection
// a running one; stale work stops at its next wait and writes nothing more, so the data box,
// the connection values and the catalogues always belong to the newest selection.
//
// Operations that need the screen tree take the calling screen as `context`; the state
// holders are found through it (BlocProvider). Every request goes through one HTTP client
// with a 60-second time-out, a 60-second deadline and a reply limit of a few MB (the maker's
// replies and panel logins are small; anything bigger is a broken or hostile server). Nothing here raises errors to its caller: a failure is false or
// nothing. Nothing here logs a payload, a token, the PIN or an address.
class PlaylistRepository {
public:
    PlaylistRepository();
    ~PlaylistRepository();

    static constexpr qint64 kReplyLimitBytes = 4LL * 1024 * 1024;
    static constexpr std::chrono::seconds kRequestDeadline{60};
    // The client of every request here; tests shorten its time-out and limits.
    HttpClient& httpClient() { return *http_; }

    // Token headers, all from one time stamp, in the order they are sent.
    HttpHeaders getRequestHeader() const;

    // The PIN request; true when it was answered with a success status.
    QCoro::Task<bool> updatePin(QString pin);
    // Adds (empty id) or edits a playlist at the API, then updates the list; true when both
    // happened. Adding the first playlist of an empty list selects it.
    QCoro::Task<bool> editPlaylist(QObject* context, QString id, QString name, QString url);
    // Deletes a playlist at the API, then from the list; a deleted selected playlist passes
    // the selection to its neighbour, or clears the catalogues when it was the only one.
    QCoro::Task<bool> deletePlaylist(QObject* context, QString id);
    // The selected playlist of the list, if the list holds it.
    std::optional<PlayListModel> getCurrentPlaylst(QObject* context) const;

    // Selects a playlist of PlayListBloc's list: the given id, else the stored recent one,
    // else the first; an unknown id selects the first. `isInit`: the first selection of a
    // synchronisation, which records itself in PlayListBloc and ends on the home screen.
    QCoro::Task<> select(QObject* context, QString id, bool isInit);

    // --- device synchronisation -----------------------------------------------------------
    // Synchronises the device with the maker's API, stores and publishes the playlists it
    // sends and starts the first selection. Without an answer the stored playlists are used;
    // without those, three attempts in a row end on the no-connection dialog, whose retry
    // starts another three. `context` is the calling screen; its going away ends the work.
    QCoro::Task<> load(QWidget* context);
    // The offline path: the stored playlists with the stored device key and MAC address, else
    // the next attempt, or after the third one the no-connection dialog.
    QCoro::Task<> loadLocalContents(QWidget* context);
    // The no-connection dialog over the whole window, which cannot be dismissed; its Reload
    // closes it and runs `retry`, its Exit ends the program.
    void showNoConnectAlert(QWidget* context, std::function<void()> retry);
    // Builds the playlists of the reply's "urls" (with `isFromLocal`, of the stored list),
    // stores the list as received, publishes it and starts the first selection. A reply without
    // "urls" changes nothing; an element that is not a playlist is left out.
    QCoro::Task<> loadData(QWidget* context, bool isFromLocal, std::optional<JsonDocument> reply);
    // True when `url` is a panel account: its server, user and password become the connection
    // values and the panel accepts the login. An address that cannot be split into those parts
    // clears the connection values and is no panel account.
    QCoro::Task<bool> checkIsXtreme(QObject* context, QString url);
    // The panel login at apiBaseUrl: sets serverTimeOffset and passes the account's expiry to
    // UserBloc. A reply that arrives after another selection changed apiBaseUrl is dropped.
    QCoro::Task<bool> login(QObject* context);

    // Synchronisations in a row that found neither a server nor stored playlists.
    int syncRetryCount() const { return syncRetryCount_; }

    // A playlist address split into what the panel login needs.
    struct PanelAccount {
        QString base;
        QString user;
        QString password;
        bool operator==(const PanelAccount&) const = default;
    };
    // Nothing for an address that cannot be split (not a URL with a scheme and a host, or a
    // "/playlist/" address without a password segment).
    static std::optional<PanelAccount> splitPanelAddress(const QString& url);
    // Whether `latest` is newer than `current`, comparing their dot-separated parts as numbers
    // (a part that is not a number counts as 0). Empty or equal versions are not newer.
    static bool isNewerVersion(const QString& current, const QString& latest);

    // The first selection waits this long before the home screen replaces the splash screen,
    // while the catalogues already load; a published list waits a little before its first
    // selection reads it back.
    static constexpr std::chrono::milliseconds kHomeDelay{2000};
    static constexpr std::chrono::milliseconds kSelectDelay{50};
    void setHomeDelay(std::chrono::milliseconds delay) { homeDelay_ = delay; }

    // Clears the catalogues when the only playlist is deleted; ContentBloc::clear of the
    // context's holder unless replaced.
    void setContentsReset(std::function<void(QObject* context)> reset) { contentsReset_ = std::move(reset); }
    // Closes a deleted playlist's data box; the store's closeDataBox unless replaced.
    void setDataBoxCloser(std::function<void(const QString& playlistId)> close) { closeDataBox_ = std::move(close); }

    // `base` and `path` joined by exactly one "/".
    static QUrl makerApiUrl(const QString& base, const QString& path);
    // The address with "http://" in front unless it already starts with http:// or https://
    // (in any case).
    static QString withHttpScheme(const QString& address);

private:
    // What one base answered to "authenticate".
    struct SyncAnswer {
        bool answered = false;            // a reply object arrived
        std::optional<QString> data;      // its "data" when present, not null and text
        bool hasData = false;             // "data" present and not null
        bool timedOut = false;            // nothing came back within the time-out
    };

    // POSTs {"data": <encoded json>} to deviceApiUrl + path, without token headers.
    QCoro::Task<HttpResponse> postEncoded(QString path, QByteArray json);
    QCoro::Task<SyncAnswer> authenticate(QString base, QByteArray body);
    // Applies a decoded reply in its order and hands it to loadData; false when the reply
    // cannot be used (the offline path follows).
    QCoro::Task<bool> applySyncReply(QWidget* context, QString data, quint64 generation);

    StorageRepository& storage_;
    DataEncodeRepository& codec_;
    std::unique_ptr<HttpClient> http_;
    std::function<void(QObject*)> contentsReset_;
    std::function<void(const QString&)> closeDataBox_;
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
    int syncRetryCount_ = 0;
    quint64 syncGeneration_ = 0;
    quint64 selectGeneration_ = 0;
    std::chrono::milliseconds homeDelay_ = kHomeDelay;
};
