#pragma once

#include "models/play_list_model.h"
#include "platform/http_client.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class DataEncodeRepository;
class PlayListBloc;
class StorageRepository;

// The device's side of the maker's API and the playlist selection.
//
// What is here:
// - getRequestHeader: the six token headers of the device synchronisation.
// - updatePin, editPlaylist, deletePlaylist: the PIN and playlist requests, with their
//   effect on PlayListBloc's list and selection; getCurrentPlaylst.
// - select: the selection of one playlist (recent id, data box, user agent).
//
// Operations that need the screen tree take the calling screen as `context`; the state
// holders are found through it (BlocProvider). Every request goes through one HTTP client
// with a 60-second time-out. Nothing here raises errors to its caller: a failure is false or
// nothing. Nothing here logs a payload, a token, the PIN or an address.
class PlaylistRepository {
public:
    PlaylistRepository();
    ~PlaylistRepository();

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
    // else the first; an unknown id selects the first.
    QCoro::Task<> select(QObject* context, QString id, bool isInit);

    // Clears the catalogues when the only playlist is deleted (wired to the content holder).
    void setContentsReset(std::function<void(QObject* context)> reset) { contentsReset_ = std::move(reset); }
    // Closes a deleted playlist's data box; the store's closeDataBox unless replaced.
    void setDataBoxCloser(std::function<void(const QString& playlistId)> close) { closeDataBox_ = std::move(close); }

    // `base` and `path` joined by exactly one "/".
    static QUrl makerApiUrl(const QString& base, const QString& path);
    // The address with "http://" in front unless it already starts with http:// or https://
    // (in any case).
    static QString withHttpScheme(const QString& address);

private:
    // POSTs {"data": <encoded json>} to deviceApiUrl + path, without token headers.
    QCoro::Task<HttpResponse> postEncoded(QString path, QByteArray json);

    StorageRepository& storage_;
    DataEncodeRepository& codec_;
    std::unique_ptr<HttpClient> http_;
    std::function<void(QObject*)> contentsReset_;
    std::function<void(const QString&)> closeDataBox_;
};
