/*
 * Implements the device's synchronisation with the maker's API and the choice of the active
 * playlist. load builds an encoded device request and offers it to authenticate, first with the
 * stored base and then with the built-in ones; a usable reply goes through applySyncReply to
 * loadData, and anything else goes to loadLocalContents, which uses the stored list or retries.
 * loadData publishes the playlists to PlayListBloc and then calls select, which opens the
 * playlist's data box, sets the user agent, runs checkIsXtreme and login to fill the connection
 * globals, and starts the catalogue load. Each coroutine copies the shared life_ flag and a
 * generation number before it waits, and checks them after each wait, so work left behind by a
 * newer load or selection, or by destruction, stops there.
 */
#include "repositories/playlist_repository.h"

#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "blocs/user/user_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/ui/navigator.h"
#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/home_hand_over.h"
#include "repositories/panel_address.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_constants.h"
#include "shared/config/app_globals.h"
#include "shared/utils/json_document.h"
#include "shared/utils/json_text.h"
#include "shared/widgets/no_connect_view.h"

#include <QCoroTimer>
#include <QUrlQuery>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
const QString kServerApiUrlKey = QStringLiteral("server-api-url");
const QString kPlaylistsKey = QStringLiteral("playlists");
const QString kDeviceKeyKey = QStringLiteral("device-key");
const QString kMacAddressKey = QStringLiteral("mac-address");
const QString kRecentPlaylistKey = QStringLiteral("recent-playlist-id");
const QString kUserAgentKey = QStringLiteral("user-agent");

// The device id is sent base64-encoded in every playlist and synchronisation request.
QString base64OfDeviceId() { return DataEncodeRepository::base64EncodeString(globals().appDeviceId); }

// The text form of a field; `fallback` when it is absent, null or has no text form.
QString textField(simdjson::dom::element object, std::string_view key, const QString& fallback = QString()) {
    const auto value = JsonDocument::field(object, key);
    // JsonDocument::field gives nothing for an absent field, so the fallback covers that case as
    // well as a value with no text form.
    if (!value) return fallback;
    return JsonDocument::asText(*value).value_or(fallback);
}

// A whole number given as a number or as decimal text; nothing otherwise.
std::optional<qint64> wholeNumber(simdjson::dom::element value) {
    switch (value.type()) {
        case simdjson::dom::element_type::INT64: return value.get_int64().value_unsafe();
        case simdjson::dom::element_type::UINT64: {
            const quint64 n = value.get_uint64().value_unsafe();
            // A value above the largest qint64 cannot be held, so it counts as no number rather
            // than wrapping to a negative one.
            if (n > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
            return qint64(n);
        }
        case simdjson::dom::element_type::DOUBLE: {
            const double d = value.get_double().value_unsafe();
            // 9e15 is below 2^53, so every double accepted here is an exact whole number that fits
            // in qint64. Infinity and NaN are refused.
            if (!std::isfinite(d) || std::abs(d) > 9e15) return std::nullopt;
            // Fractions are rounded down: 12.7 gives 12 and -2.5 gives -3.
            return qint64(std::floor(d));
        }
        case simdjson::dom::element_type::STRING: {
            bool ok = false;
            // Surrounding spaces are dropped, so " 42 " gives 42. "4.2" and "" fail to convert and
            // give nothing.
            const qint64 n = QString::fromUtf8(value.get_string().value_unsafe()).trimmed().toLongLong(&ok);
            if (!ok) return std::nullopt;
            return n;
        }
        default: return std::nullopt;
    }
}

// Clears the panel account that login and the stream addresses read, so an M3U playlist never runs
// with the previous panel's server or credentials.
void clearConnectionValues() {
    globals().serverBaseUrl.clear();
    globals().serverUsername.clear();
    globals().serverPassword.clear();
    globals().apiBaseUrl.clear();
}
}  // namespace

// The two replaceable hooks start with their real behaviour. The box closer captures this, so it
// must not be called after the repository is gone.
PlaylistRepository::PlaylistRepository()
    : storage_(getIt().get<StorageRepository>()),
      codec_(getIt().get<DataEncodeRepository>()),
      http_(MyHttpOverrides::createHttpClient(std::chrono::seconds(60))),
      contentsReset_([](QObject* context) {
          if (ContentBloc* content = BlocProvider::read<ContentBloc>(context)) content->clear();
      }),
      closeDataBox_([this](const QString& id) { storage_.closeDataBox(id); }) {
    // The reply size limit and the overall deadline are set on the shared client once, so they
    // apply to every request made here.
    http_->setLimits(HttpLimits{kReplyLimitBytes, kRequestDeadline});
}

// Running coroutines hold their own copy of this flag. They see false after their next wait and
// return before touching any member.
PlaylistRepository::~PlaylistRepository() { *life_ = false; }

HttpHeaders PlaylistRepository::getRequestHeader() const {
    // A single time stamp feeds every header, so all six tokens describe the same moment. Headers
    // built earlier go stale, which is why authenticate builds them again for each base.
    const QString ts = QString::number(codec_.nowMs());
    const MakerApiSettings& s = codec_.settings();
    const QString device = globals().appDeviceId;
    const QString version = globals().appType + s.versionSeparator + globals().appVersion;
    // Each hash is salted with the same time stamp. Only x-token-3 is encrypted instead of hashed.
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

// Trailing slashes of the base and leading slashes of the path are dropped before one "/" joins
// them, so "x//" and "/y" give "x/y". StrictMode makes malformed text an invalid URL, which the
// callers check.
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
    // deviceApiUrl is the base that last answered a synchronisation. Until one has answered, the
    // URL has no host and the request is not sent.
    const QUrl url = makerApiUrl(globals().deviceApiUrl, path);
    const auto encoded = codec_.customEncode(QString::fromUtf8(json));
    // When the address or the encoding fails, no request goes out and the caller gets a response
    // with only an error text.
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
    // Only the transport status counts. The reply body is not read.
    co_return response.ok;
}

QCoro::Task<bool> PlaylistRepository::editPlaylist(QObject* context, QString id, QString name, QString url) {
    // The screen may be destroyed during the request. The guard turns null in that case, and no
    // state holder is read through a dangling pointer.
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
    // The reply body must describe one playlist; otherwise nothing in the list changes.
    const auto model = PlayListModel::fromJsonText(response.body);
    if (!model) co_return false;

    // The screen may have gone while the request ran; its holders go with it.
    PlayListBloc* bloc = guard ? BlocProvider::read<PlayListBloc>(guard.data()) : nullptr;
    if (!bloc) co_return false;
    QList<PlayListModel> playlists = bloc->state().playlistsOrEmpty();
    if (!id.isEmpty()) {
        auto it = std::find_if(playlists.begin(), playlists.end(), [&](const PlayListModel& p) { return p.id == id; });
        // For an edit, the server's copy replaces the entry with the same id. If the list no
        // longer holds that id, nothing is published and the result is false, even though the API
        // accepted the change.
        if (it == playlists.end()) co_return false;
        *it = *model;
        bloc->updatePlayLists(playlists);
    } else {
        playlists.append(*model);
        bloc->updatePlayLists(playlists);
        // isInit is false here, so adding the first playlist selects it without the home-screen
        // hand-over.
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
    // Success needs "status" to be the JSON boolean true. A text "true" or the number 1 counts as
    // failure, and the list is left alone.
    if (!status || !status->is_bool() || !status->get_bool().value_unsafe()) co_return false;

    PlayListBloc* bloc = guard ? BlocProvider::read<PlayListBloc>(guard.data()) : nullptr;
    if (!bloc) co_return false;
    QList<PlayListModel> playlists = bloc->state().playlistsOrEmpty();
    const auto found = std::find_if(playlists.begin(), playlists.end(), [&](const PlayListModel& p) { return p.id == id; });
    if (found == playlists.end()) co_return false;
    const qsizetype index = found - playlists.begin();

    const bool wasSelected = bloc->state().selectedPlaylistId == id;
    if (wasSelected && playlists.size() >= 2) {
        // With [A, B, C], deleting the selected B moves the selection to A, and deleting the
        // selected A moves it to B.
        const PlayListModel neighbour = playlists.at(index == 0 ? 1 : index - 1);
        // Open the neighbour's box before the deleted one closes, so a selected playlist always
        // has its box; the holder's selection then finds it already open.
        const auto life = bloc->lifeToken();
        const bool opened = co_await storage_.initDataStroage(neighbour.id);
        // Checked after the wait: the holder or the screen may be gone, and then nothing else is
        // changed.
        if (!*life || !guard) co_return false;
        // The deleted playlist's box is closed only when the neighbour's box opened, so a failed
        // open still leaves a box available.
        if (opened && closeDataBox_) closeDataBox_(id);
        bloc->selectPlayList(guard.data(), neighbour.id, false);
        // Selecting can change the holder's state, so the list is read again and the deleted entry
        // is removed by id rather than by the index found earlier.
        playlists = bloc->state().playlistsOrEmpty();
        playlists.removeIf([&](const PlayListModel& p) { return p.id == id; });
        bloc->updatePlayLists(playlists);
        co_return true;
    }
    // Reached when the deleted playlist was not selected, or when it was the only one.
    if (closeDataBox_) closeDataBox_(id);
    // Only the last remaining selected playlist clears the catalogues. A neighbour's selection
    // replaces them instead.
    if (wasSelected && contentsReset_) contentsReset_(guard.data());
    playlists.removeAt(index);
    bloc->updatePlayLists(playlists);
    co_return true;
}

std::optional<PlayListModel> PlaylistRepository::getCurrentPlaylst(QObject* context) const {
    const PlayListBloc* bloc = BlocProvider::read<PlayListBloc>(context);
    // With no selection, or a selected id that is not in the list, there is no current playlist.
    if (!bloc || !bloc->state().selectedPlaylistId) return std::nullopt;
    const QString selected = *bloc->state().selectedPlaylistId;
    for (const PlayListModel& playlist : bloc->state().playlistsOrEmpty())
        if (playlist.id == selected) return playlist;
    return std::nullopt;
}

QCoro::Task<> PlaylistRepository::select(QObject* context, QString id, bool isInit) {
    QPointer<QObject> guard(context);
    const auto life = life_;
    PlayListBloc* bloc = BlocProvider::read<PlayListBloc>(context);
    if (!bloc) co_return;
    const QList<PlayListModel> playlists = bloc->state().playlistsOrEmpty();
    if (playlists.isEmpty()) co_return;

    // The id comes from the argument, then from the stored recent id, then from the first
    // playlist. An id that matches no playlist also falls back to the first.
    if (id.isEmpty()) id = storage_.getCoreData(kRecentPlaylistKey);
    if (id.isEmpty()) id = playlists.first().id;
    auto found = std::find_if(playlists.begin(), playlists.end(), [&](const PlayListModel& p) { return p.id == id; });
    const PlayListModel playlist = found != playlists.end() ? *found : playlists.first();

    // From here on this selection owns the data box, the connection values and the catalogues;
    // a load still running for the playlist being left must not deliver into them.
    const quint64 generation = ++selectGeneration_;
    const auto stale = [&] { return !*life || generation != selectGeneration_ || !guard; };
    // Catalogue loads started for the previous playlist are invalidated before anything else
    // changes.
    if (ContentBloc* content = BlocProvider::read<ContentBloc>(context)) content->invalidateLoads();

    // The recent id is stored before the box opens, so the next start picks this playlist even if
    // opening fails.
    storage_.saveCoreData(kRecentPlaylistKey, playlist.id);
    const bool opened = co_await storage_.initDataStroage(playlist.id);
    if (stale()) co_return;
    // Without its box the playlist would run with no favourites, history or cached catalogues,
    // and whatever it wrote would be lost: the selection stops here.
    if (!opened) co_return;
    if (isInit) {
        if (PlayListBloc* holder = BlocProvider::read<PlayListBloc>(guard.data()))
            holder->selectPlayList(guard.data(), playlist.id, true);
    }

    const QString agent = storage_.getStringData(kUserAgentKey);
    // The user agent is read after the box opens. An empty value falls back to the default.
    AppConstants::USER_AGENT = agent.isEmpty() ? AppConstants::USER_AGENT_DEFAULT : agent;

    // The login fills the connection globals. An address that is not a panel, or a failed login,
    // makes the playlist run as M3U.
    const bool isPanel = co_await checkIsXtreme(guard.data(), playlist.url);
    if (stale()) co_return;
    globals().isM3uPlaylist = !isPanel;
    if (ContentBloc* content = BlocProvider::read<ContentBloc>(guard.data()))
        content->loadContents(isPanel ? QString() : playlist.url);

    if (!isInit) co_return;
    // The catalogues keep loading during this wait. The home screen opens only if this selection
    // is still the newest after it.
    co_await QCoro::sleepFor(homeDelay_);
    if (stale()) co_return;
    HomeHandOver::open(guard.data());
}

// --- device synchronisation ----------------------------------------------------------------

QCoro::Task<PlaylistRepository::SyncAnswer> PlaylistRepository::authenticate(QString base, QByteArray body) {
    // The answer stays all false unless a reply object arrives.
    SyncAnswer answer;
    const QUrl url = makerApiUrl(base, QStringLiteral("authenticate"));
    // A base that is not a usable URL gives an answer that is neither timed out nor with data, so
    // load moves on to the next base.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) co_return answer;
    // Built for this base: the tokens carry the moment they were made.
    const HttpResponse response = co_await http_->post(url, body, getRequestHeader());
    if (!response.ok) {
        answer.timedOut = response.timedOut;
        co_return answer;
    }
    const auto reply = JsonDocument::parse(response.body);
    // A reply that is not a JSON object is treated the same as no reply.
    if (!reply || !reply->root().is_object()) co_return answer;
    answer.answered = true;
    if (const auto data = JsonDocument::field(reply->root(), "data")) {
        answer.hasData = true;
        // A "data" value that is not text still sets hasData. load then stops at this base, and
        // with no text the offline path follows.
        if (data->is_string()) answer.data = *JsonDocument::asText(*data);
    }
    co_return answer;
}

QCoro::Task<> PlaylistRepository::load(QWidget* context) {
    QPointer<QWidget> guard(context);
    const auto life = life_;
    // A newer load increments the counter, which makes this one stale at its next wait.
    const quint64 generation = ++syncGeneration_;
    const auto stale = [&] { return !*life || generation != syncGeneration_ || !guard; };

    const QByteArray request = JsonText::objectOfTexts({
        {QStringLiteral("app_device_id"), base64OfDeviceId()},
        {QStringLiteral("app_device_mac"), DataEncodeRepository::base64EncodeString(globals().deviceMac)},
        {QStringLiteral("app_device_mac_win11"), DataEncodeRepository::base64EncodeString(globals().deviceMacWin11)},
        {QStringLiteral("app_type"), globals().appType},
        {QStringLiteral("version"), globals().appVersion},
    });
    const auto encoded = codec_.customEncode(QString::fromUtf8(request));

    std::optional<SyncAnswer> answered;
    if (encoded) {
        const QByteArray body = JsonText::objectOfTexts({{QStringLiteral("data"), *encoded}});
        const QString stored = storage_.getCoreData(kServerApiUrlKey);
        // The stored base first. When it refuses, fails or has nothing for the device, the
        // built-in ones follow: a stored host that has gone away must not keep the device
        // offline. When it does not answer at all, the network is most likely down: waiting
        // out three more time-outs would keep the device from its stored playlists for minutes.
        QStringList bases;
        // Stored base first, then the built-in bases in order, each only once. A built-in base
        // equal to the stored one is skipped.
        if (!stored.isEmpty()) bases.append(stored);
        for (const QString& base : codec_.settings().apiBases)
            if (base != stored) bases.append(base);
        for (qsizetype i = 0; i < bases.size(); ++i) {
            const QString base = bases.at(i);
            SyncAnswer answer = co_await authenticate(base, body);
            if (stale()) co_return;
            // Only a time-out of the stored base ends the loop. A refusal or empty answer there,
            // and any failure of a built-in base, moves on to the next base.
            if (answer.timedOut && i == 0 && !stored.isEmpty()) break;
            if (!answer.hasData) continue;
            // The answering base becomes the address for the PIN and playlist requests. It is
            // saved only when it differs from the stored one.
            globals().deviceApiUrl = base;
            if (base != stored) storage_.saveCoreData(kServerApiUrlKey, base);
            answered = std::move(answer);
            break;
        }
    }

    // An answer whose "data" is not text is not applied, and the offline path follows.
    if (answered && answered->data) {
        const bool used = co_await applySyncReply(guard.data(), *answered->data, generation);
        // Returns when the reply was used or this load is stale. Otherwise it falls through to the
        // stored playlists.
        if (used || stale()) co_return;
    }
    co_await loadLocalContents(guard.data());
}

QCoro::Task<bool> PlaylistRepository::applySyncReply(QWidget* context, QString data, quint64 generation) {
    QPointer<QWidget> guard(context);
    const auto life = life_;
    // The decoded JSON must be an object; otherwise the reply is unusable and load takes the
    // offline path.
    DecodedPayload decoded = codec_.customDecode(data);
    if (!decoded.hasValue() || !decoded.json->root().is_object()) co_return false;
    const simdjson::dom::element reply = decoded.json->root();

    // Key and MAC address are stored even when missing, as empty text. The offline path restores
    // them from here.
    globals().deviceKey = textField(reply, "device_key");
    storage_.saveCoreData(kDeviceKeyKey, globals().deviceKey);
    globals().macAddress = textField(reply, "mac_address");
    storage_.saveCoreData(kMacAddressKey, globals().macAddress);

    if (const auto windows = JsonDocument::field(reply, "windows")) {
        globals().latestVersion = textField(*windows, "version");
        // The download list is replaced only when the reply carries it as an array. Entries that
        // are not text are skipped.
        if (const auto downloads = JsonDocument::field(*windows, "downloads"); downloads && downloads->is_array()) {
            QStringList urls;
            const simdjson::dom::array entries = downloads->get_array().value_unsafe();
            for (simdjson::dom::element entry : entries)
                if (entry.is_string()) urls.append(*JsonDocument::asText(entry));
            AppStrings::APP_EXE_FILE_URLS = urls;
        }
    }
    // With no "version" in the reply, latestVersion is empty and no update is reported.
    globals().hasUpdate = isNewerVersion(globals().appVersion, globals().latestVersion);

    // An absent flag reads as "0", so the local PIN is sent. The request's result is not checked.
    if (textField(reply, "parent_synced", QStringLiteral("0")) != u"1") {
        const QString pin = getIt().get<UtilRepository>().getLockCode();
        co_await updatePin(pin);
        // A stale load returns true so that it does not also start the offline path.
        if (!*life || generation != syncGeneration_ || !guard) co_return true;
    }

    // The decoded document moves to loadData. reply points into it and is not used after this
    // line.
    co_await loadData(guard.data(), false, std::move(decoded.json));
    co_return true;
}

QCoro::Task<> PlaylistRepository::loadLocalContents(QWidget* context) {
    QPointer<QWidget> guard(context);
    const auto life = life_;
    // A stored playlist list means the device ran before, so it works offline with its stored key
    // and MAC address.
    if (!storage_.getCoreData(kPlaylistsKey).isEmpty()) {
        globals().deviceKey = storage_.getCoreData(kDeviceKeyKey);
        globals().macAddress = storage_.getCoreData(kMacAddressKey);
        co_await loadData(guard.data(), true, std::nullopt);
        co_return;
    }
    // Attempts run with counts 0 and 1; the third failure finds 2, resets the count and shows the
    // dialog. A retry from the dialog therefore starts a new series of three.
    if (syncRetryCount_ == 2) {
        syncRetryCount_ = 0;
        // The retry is not awaited. It runs only while the repository and the screen still exist.
        showNoConnectAlert(guard.data(), [this, life, guard] {
            if (*life && guard) load(guard.data());
        });
        co_return;
    }
    ++syncRetryCount_;
    // load returns here after any failure, so the series continues until a reply, stored playlists
    // or the dialog ends it.
    co_await load(guard.data());
}

void PlaylistRepository::showNoConnectAlert(QWidget* context, std::function<void()> retry) {
    Navigator* navigator = Navigator::of(context);
    // Without a navigator no dialog appears and the retry is dropped.
    if (!navigator) return;
    Navigator::DialogOptions options;
    options.barrierColor = QColor(0, 0, 0, 221);  // black at 87 %
    options.barrierDismissible = false;
    options.fillsHost = true;
    auto* view = new NoConnectView(std::move(retry));
    // The dialog is laid out left to right whatever the application's direction.
    view->setLayoutDirection(Qt::LeftToRight);
    navigator->showDialog(view, options);
}

QCoro::Task<> PlaylistRepository::loadData(QWidget* context, bool isFromLocal, std::optional<JsonDocument> reply) {
    QPointer<QWidget> guard(context);
    const auto life = life_;
    std::optional<simdjson::dom::element> urls;
    if (isFromLocal) {
        // The stored list stands in for the reply's "urls".
        const QString stored = storage_.getCoreData(kPlaylistsKey);
        // The offline path with no stored list does nothing.
        if (stored.isEmpty()) co_return;
        reply = JsonDocument::parse(stored.toUtf8());
        if (!reply) co_return;
        // The stored text is the "urls" array saved earlier, so its root is used directly.
        urls = reply->root();
        if (urls->is_null()) co_return;
    } else {
        if (!reply) co_return;
        urls = JsonDocument::field(reply->root(), "urls");
    }
    if (!urls || !urls->is_array()) co_return;

    QList<PlayListModel> playlists;
    const simdjson::dom::array elements = urls->get_array().value_unsafe();
    for (simdjson::dom::element element : elements) {
        // One broken element must not cost the device its other playlists.
        if (auto model = PlayListModel::fromJson(element)) playlists.append(*model);
    }
    // The array is stored as it arrived, including elements that failed to parse, and before the
    // holder is looked up, so the offline path has it even if the screen is gone.
    storage_.saveCoreData(kPlaylistsKey, QString::fromStdString(simdjson::minify(*urls)));

    PlayListBloc* bloc = guard ? BlocProvider::read<PlayListBloc>(guard.data()) : nullptr;
    if (!bloc) co_return;
    bloc->updatePlayLists(playlists);
    // The short wait lets the published list settle before select reads it back from the holder.
    co_await QCoro::sleepFor(kSelectDelay);
    if (!*life || !guard) co_return;
    // Not awaited. An empty id makes select use the stored recent playlist, or the first one.
    select(guard.data(), QString(), true);
}

// --- panel or M3U ----------------------------------------------------------------------------

std::optional<PlaylistRepository::PanelAccount> PlaylistRepository::splitPanelAddress(const QString& url) {
    PanelAccount account;
    // The query form, such as "<server>/get.php?username=u&password=p".
    if (url.contains(u"username=") && url.contains(u"password=")) {
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty()) return std::nullopt;
        QUrl base;
        base.setScheme(parsed.scheme());
        base.setHost(parsed.host());
        // Without a port in the address, no port is set on the base.
        base.setPort(parsed.port());
        account.base = base.toString(QUrl::FullyEncoded);
        const QStringList segments = parsed.path(QUrl::FullyEncoded).split(u'/');
        // "/live/get.php" splits into "", "live", "get.php", so the base gains "/live/".
        // "/get.php" gives two segments and keeps the bare server.
        if (segments.size() > 2) account.base += u'/' + segments.at(1) + u'/';

        // Every name once, in the order of its first appearance, with its first value. A "+"
        // is a space in a query, as the panel itself reads it.
        QString query = parsed.query(QUrl::FullyEncoded);
        // Changed before decoding so that "a+b" reads as "a b", as the panel reads it.
        query.replace(u'+', QStringLiteral("%20"));
        QList<QPair<QString, QString>> firsts;
        for (const auto& item : QUrlQuery(query).queryItems(QUrl::FullyDecoded)) {
            // In "username=a&username=b" only "a" is kept.
            const bool seen = std::any_of(firsts.begin(), firsts.end(), [&](const auto& p) { return p.first == item.first; });
            if (!seen) firsts.append(item);
        }
        for (const auto& [name, value] : firsts) {
            // An empty value leaves the field empty rather than overwriting it. Names are matched
            // in any case.
            if (value.isEmpty()) continue;
            const QString lower = name.toLower();
            if (lower == u"username") account.user = value;
            else if (lower == u"password") account.password = value;
        }
        return account;
    }
    // The path form, "<base>/playlist/<user>/<password>/...". The 10 skips the length of
    // "/playlist/".
    const qsizetype at = url.indexOf(u"/playlist/");
    if (at >= 0) {
        const QStringList parts = url.mid(at + 10).split(u'/');
        // "h/playlist/u" has no password segment, so it cannot be split.
        if (parts.size() < 2) return std::nullopt;
        account.base = url.left(at);
        // Path segments are percent-encoded; the values are what the panel knows.
        account.user = QUrl::fromPercentEncoding(parts.at(0).toUtf8());
        account.password = QUrl::fromPercentEncoding(parts.at(1).toUtf8());
        return account;
    }
    // Any other address becomes the base with no user or password, and is still tried as a panel
    // login.
    account.base = url;
    return account;
}

QCoro::Task<bool> PlaylistRepository::checkIsXtreme(QObject* context, QString url) {
    const auto account = splitPanelAddress(url);
    if (!account) {
        // Not a panel account; the previous playlist's account must not stay in use.
        clearConnectionValues();
        co_return false;
    }
    // The globals are set before the login, because login reads apiBaseUrl and compares it
    // afterwards.
    globals().serverBaseUrl = account->base;
    globals().serverUsername = account->user;
    globals().serverPassword = account->password;
    globals().apiBaseUrl = PanelAddress::apiBaseUrl(account->base, account->user, account->password);
    co_return co_await login(context);
}

QCoro::Task<bool> PlaylistRepository::login(QObject* context) {
    QPointer<QObject> guard(context);
    const auto life = life_;
    // The address is copied before the wait so that the check after it can tell whether another
    // selection replaced the account.
    const QString address = globals().apiBaseUrl;
    const HttpResponse response = co_await http_->get(QUrl(address));
    if (!*life) co_return false;
    // Another selection set its own account meanwhile: this answer belongs to one left behind.
    if (globals().apiBaseUrl != address) co_return false;
    if (!response.ok) co_return false;
    const auto reply = JsonDocument::parse(response.body);
    if (!reply || !reply->root().is_object()) co_return false;
    const auto userInfo = JsonDocument::field(reply->root(), "user_info");
    const auto serverInfo = JsonDocument::field(reply->root(), "server_info");
    if (!userInfo || !serverInfo) co_return false;

    const auto stamp = JsonDocument::field(*serverInfo, "timestamp_now");
    // The panel's clock may arrive as a number or as decimal text.
    const auto panelSeconds = stamp ? wholeNumber(*stamp) : std::nullopt;
    const auto timeNow = JsonDocument::field(*serverInfo, "time_now");
    const auto localSeconds =
        timeNow && timeNow->is_string() ? ContentRepository::localSeconds(*JsonDocument::asText(*timeNow)) : std::nullopt;
    if (!panelSeconds || !localSeconds) co_return false;
    // The offset is the panel's time stamp minus its "time_now" read as local seconds: 1000 and
    // 400 give 600. If either is missing, the login fails.
    globals().serverTimeOffset = int(*panelSeconds - *localSeconds);

    if (const auto expiry = JsonDocument::field(*userInfo, "exp_date")) {
        UserBloc* user = guard ? BlocProvider::read<UserBloc>(guard.data()) : nullptr;
        // An expiry with no text form is passed on as empty text.
        if (user) user->updateExpired(JsonDocument::asText(*expiry).value_or(QString()));
    }
    co_return true;
}

bool PlaylistRepository::isNewerVersion(const QString& current, const QString& latest) {
    if (latest.isEmpty() || latest == current) return false;
    const QStringList a = current.split(u'.');
    const QStringList b = latest.split(u'.');
    // Parts are compared as numbers, so "1.2" against "1.10" compares 2 with 10 and is newer. A
    // missing part counts as 0, so "1.2" and "1.2.0" are equal, and a non-number part such as "x"
    // also counts as 0.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qulonglong x = i < a.size() ? a.at(i).toULongLong() : 0;  // not a number: 0
        const qulonglong y = i < b.size() ? b.at(i).toULongLong() : 0;
        if (x != y) return x < y;
    }
    return false;
}
