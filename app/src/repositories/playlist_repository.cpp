#include "repositories/playlist_repository.h"

#include "blocs/playlist/play_list_bloc.h"
#include "platform/bloc_provider.h"
#include "platform/service_locator.h"
#include "repositories/data_encode_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_constants.h"
#include "shared/config/app_globals.h"
#include "shared/utils/json_document.h"
#include "shared/utils/json_text.h"

#include <algorithm>
#include <chrono>

namespace {
QString base64OfDeviceId() { return DataEncodeRepository::base64EncodeString(globals().appDeviceId); }
}  // namespace

PlaylistRepository::PlaylistRepository()
    : storage_(getIt().get<StorageRepository>()),
      codec_(getIt().get<DataEncodeRepository>()),
      http_(MyHttpOverrides::createHttpClient(std::chrono::seconds(60))),
      closeDataBox_([this](const QString& id) { storage_.closeDataBox(id); }) {}

PlaylistRepository::~PlaylistRepository() = default;

HttpHeaders PlaylistRepository::getRequestHeader() const {
    const QString ts = QString::number(codec_.nowMs());
    const MakerApiSettings& s = codec_.settings();
    const QString device = globals().appDeviceId;
    const QString version = globals().appType + s.versionSeparator + globals().appVersion;
    auto hash = [&](const QString& text) { return codec_.generateXHash(text, ts).toUtf8(); };
    return {
        {"X-Gc-Token", hash(device + ts + codec_.timesTokenFactor(ts))},
        {"x-hash", hash(device + s.longSeparator + version)},
        {"x-hash-2", hash(device + s.longSeparator + version + s.shortSeparator + ts)},
        {"x-token", hash(device + ts)},
        {"x-token-2", hash(device)},
        {"x-token-3", codec_.encryptString(device).toUtf8()},
    };
}

QUrl PlaylistRepository::makerApiUrl(const QString& base, const QString& path) {
    QString left = base;
    while (left.endsWith(u'/')) left.chop(1);
    QString right = path;
    while (right.startsWith(u'/')) right.remove(0, 1);
    return QUrl(left + u'/' + right, QUrl::StrictMode);
}

QString PlaylistRepository::withHttpScheme(const QString& address) {
    if (address.startsWith(u"http://", Qt::CaseInsensitive) || address.startsWith(u"https://", Qt::CaseInsensitive))
        return address;
    return QStringLiteral("http://") + address;
}

QCoro::Task<HttpResponse> PlaylistRepository::postEncoded(QString path, QByteArray json) {
    const QUrl url = makerApiUrl(globals().deviceApiUrl, path);
    const auto encoded = codec_.customEncode(QString::fromUtf8(json));
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty() || !encoded) {
        HttpResponse failed;
        failed.error = QStringLiteral("request not sent");
        co_return failed;
    }
    const QByteArray body = JsonText::objectOfTexts({{QStringLiteral("data"), *encoded}});
    co_return co_await http_->post(url, body);
}

QCoro::Task<bool> PlaylistRepository::updatePin(QString pin) {
    const QByteArray json = JsonText::objectOfTexts({
        {QStringLiteral("mac_address"), globals().macAddress},
        {QStringLiteral("parent_control"), pin},
        {QStringLiteral("app_type"), globals().appType},
        {QStringLiteral("version"), globals().appVersion},
    });
    const HttpResponse response = co_await postEncoded(QStringLiteral("/parent-control/update"), json);
    co_return response.ok;
}

QCoro::Task<bool> PlaylistRepository::editPlaylist(QObject* context, QString id, QString name, QString url) {
    QPointer<QObject> guard(context);
    const QByteArray json = JsonText::objectOfTexts({
        {QStringLiteral("app_device_id"), base64OfDeviceId()},
        {QStringLiteral("playlist_id"), id},
        {QStringLiteral("playlist_name"), name},
        {QStringLiteral("playlist_url"), withHttpScheme(url)},
        {QStringLiteral("playlist_type"), QStringLiteral("general")},
        {QStringLiteral("app_type"), globals().appType},
        {QStringLiteral("version"), globals().appVersion},
        {QStringLiteral("mac_address"), globals().macAddress},
    });
    const HttpResponse response = co_await postEncoded(QStringLiteral("/playlists"), json);
    if (!response.ok) co_return false;
    const auto model = PlayListModel::fromJsonText(response.body);
    if (!model) co_return false;

    // The screen may have gone while the request ran; its holders go with it.
    PlayListBloc* bloc = guard ? BlocProvider::read<PlayListBloc>(guard.data()) : nullptr;
    if (!bloc) co_return false;
    QList<PlayListModel> playlists = bloc->state().playlistsOrEmpty();
    if (!id.isEmpty()) {
        auto it = std::find_if(playlists.begin(), playlists.end(), [&](const PlayListModel& p) { return p.id == id; });
        if (it == playlists.end()) co_return false;
        *it = *model;
        bloc->updatePlayLists(playlists);
    } else {
        playlists.append(*model);
        bloc->updatePlayLists(playlists);
        if (playlists.size() == 1) bloc->selectPlayList(guard.data(), model->id, false);
    }
    co_return true;
}

QCoro::Task<bool> PlaylistRepository::deletePlaylist(QObject* context, QString id) {
    QPointer<QObject> guard(context);
    const QByteArray json = JsonText::objectOfTexts({
        {QStringLiteral("app_device_id"), base64OfDeviceId()},
        {QStringLiteral("app_type"), globals().appType},
        {QStringLiteral("version"), globals().appVersion},
        {QStringLiteral("mac_address"), globals().macAddress},
        {QStringLiteral("playlist_id"), id},
    });
    const HttpResponse response = co_await postEncoded(QStringLiteral("/playlists/delete"), json);
    if (!response.ok) co_return false;
    const auto reply = JsonDocument::parse(response.body);
    if (!reply) co_return false;
    const auto status = JsonDocument::field(reply->root(), "status");
    if (!status || !status->is_bool() || !status->get_bool().value_unsafe()) co_return false;

    PlayListBloc* bloc = guard ? BlocProvider::read<PlayListBloc>(guard.data()) : nullptr;
    if (!bloc) co_return false;
    QList<PlayListModel> playlists = bloc->state().playlistsOrEmpty();
    const auto found = std::find_if(playlists.begin(), playlists.end(), [&](const PlayListModel& p) { return p.id == id; });
    if (found == playlists.end()) co_return false;
    const qsizetype index = found - playlists.begin();

    const bool wasSelected = bloc->state().selectedPlaylistId == id;
    if (wasSelected && playlists.size() >= 2) {
        const PlayListModel neighbour = playlists.at(index == 0 ? 1 : index - 1);
        // Open the neighbour's box before the deleted one closes, so a selected playlist always
        // has its box; the holder's selection then finds it already open.
        const auto life = bloc->lifeToken();
        const bool opened = co_await storage_.initDataStroage(neighbour.id);
        if (!*life || !guard) co_return false;
        if (opened && closeDataBox_) closeDataBox_(id);
        bloc->selectPlayList(guard.data(), neighbour.id, false);
        playlists = bloc->state().playlistsOrEmpty();
        playlists.removeIf([&](const PlayListModel& p) { return p.id == id; });
        bloc->updatePlayLists(playlists);
        co_return true;
    }
    if (closeDataBox_) closeDataBox_(id);
    if (wasSelected && contentsReset_) contentsReset_(guard.data());
    playlists.removeAt(index);
    bloc->updatePlayLists(playlists);
    co_return true;
}

std::optional<PlayListModel> PlaylistRepository::getCurrentPlaylst(QObject* context) const {
    const PlayListBloc* bloc = BlocProvider::read<PlayListBloc>(context);
    if (!bloc || !bloc->state().selectedPlaylistId) return std::nullopt;
    const QString selected = *bloc->state().selectedPlaylistId;
    for (const PlayListModel& playlist : bloc->state().playlistsOrEmpty())
        if (playlist.id == selected) return playlist;
    return std::nullopt;
}

QCoro::Task<> PlaylistRepository::select(QObject* context, QString id, bool isInit) {
    QPointer<QObject> guard(context);
    PlayListBloc* bloc = BlocProvider::read<PlayListBloc>(context);
    if (!bloc) co_return;
    const QList<PlayListModel> playlists = bloc->state().playlistsOrEmpty();
    if (playlists.isEmpty()) co_return;

    if (id.isEmpty()) id = storage_.getCoreData(QStringLiteral("recent-playlist-id"));
    if (id.isEmpty()) id = playlists.first().id;
    auto found = std::find_if(playlists.begin(), playlists.end(), [&](const PlayListModel& p) { return p.id == id; });
    const PlayListModel playlist = found != playlists.end() ? *found : playlists.first();

    storage_.saveCoreData(QStringLiteral("recent-playlist-id"), playlist.id);
    const auto life = bloc->lifeToken();
    co_await storage_.initDataStroage(playlist.id);
    if (!*life) co_return;
    if (isInit) bloc->selectPlayList(guard.data(), playlist.id, true);

    const QString agent = storage_.getStringData(QStringLiteral("user-agent"));
    AppConstants::USER_AGENT = agent.isEmpty() ? AppConstants::USER_AGENT_DEFAULT : agent;
    // Next: tell a panel account from an M3U list, set the connection values, load the
    // catalogues and, on the first selection, open the home screen.
}
