/*
 * Keeps the player's watched, favourite and continue-watching lists in the storage repository and
 * builds stream and catch-up addresses from the global server settings. It also reads subtitle and
 * picture-in-picture settings, falling back to defaults, and steps a MediaPlayer's volume and
 * position. It offers audio and subtitle choices in a dialog. The list methods are coroutines.
 * Each returns false, without touching storage, when the kind has no list or storage has no data
 * box. Otherwise it reads the whole list, changes it and saves it back. The storage and util
 * repositories are taken once, at construction.
 */
#include "repositories/player_repository.h"

#include "models/program_model.h"
#include "platform/ui/page_handle.h"
#include "platform/runtime/service_locator.h"
#include "repositories/resume_entry.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "views/widgets/set_subtitle_widget.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Percent-encodes a user name or password so that a '/', '&' or '#' in it stays inside its own
// path segment or query value.
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// Storage key of each kind's watched list. A kind without one gives nothing, and the list methods
// then return false.
std::optional<QString> watchedKey(ContentsType kind) {
    switch (kind) {
        case ContentsType::movie: return QStringLiteral("watched-movies");
        case ContentsType::episod: return QStringLiteral("watched-episods");
        case ContentsType::series: return QStringLiteral("watched-series");
        case ContentsType::channel: return QStringLiteral("watched-channels");
        default: return std::nullopt;
    }
}

std::optional<QString> favoriteKey(ContentsType kind) {
    switch (kind) {
        case ContentsType::movie: return QStringLiteral("favorite-movies");
        case ContentsType::episod: return QStringLiteral("favorite-episods");
        case ContentsType::series: return QStringLiteral("favorite-series");
        case ContentsType::channel: return QStringLiteral("favorite-channels");
        default: return std::nullopt;
    }
}

// Index of the first resume entry that ResumeEntry::isOf matches to `id`, or -1. New entries are
// inserted at the front, so the first match is the newest one.
qsizetype entryOf(const QStringList& list, const QString& id) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (ResumeEntry::isOf(list[i], id)) return i;
    return -1;
}

// Epoch seconds as the guide gives them: whole numbers in text (a fraction is dropped).
qint64 epochSeconds(const QString& text) {
    // A fraction such as "1234.9" fails the whole-number read, is read as a double and is
    // truncated to 1234. Text that is not a number gives 0.
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok) return whole;
    const double real = text.toDouble(&ok);
    return ok ? static_cast<qint64>(real) : 0;
}

}  // namespace

PlayerRepository::PlayerRepository()
    : storage_(getIt().get<StorageRepository>()), util_(getIt().get<UtilRepository>()) {}

// ---- addresses -----------------------------------------------------------------------------

QString PlayerRepository::getPlayUrl(const QString& kind, const QString& id, const QString& extension) const {
    const AppGlobals& g = globals();
    // Live streams are always asked for as "ts", whatever extension the caller passes. For kind
    // "movie", id "42" and "mkv" the address ends ".../movie/<user>/<password>/42.mkv". The id is
    // not encoded.
    const QString ext = kind == QLatin1String("live") ? QStringLiteral("ts") : extension;
    return g.serverBaseUrl + u'/' + kind + u'/' + encoded(g.serverUsername) + u'/' + encoded(g.serverPassword) + u'/' +
           id + u'.' + ext;
}

QString PlayerRepository::getProgramPlayUrl(const QString& streamId, const ProgramModel& program) const {
    const AppGlobals& g = globals();
    const qint64 start = epochSeconds(program.startTimestamp);
    const qint64 stop = epochSeconds(program.stopTimestamp);
    // The guide's times were moved onto the local clock when read; this gives back the
    // panel's own.
    const QString startText =
        QDateTime::fromSecsSinceEpoch(start - g.serverTimeOffset).toLocalTime().toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    // For example, a span of 5430 seconds gives 90 minutes, and the half minute is lost.
    const qint64 minutes = (stop - start) / 60;  // toward zero
    return g.serverBaseUrl + QStringLiteral("/streaming/timeshift.php?username=") + encoded(g.serverUsername) +
           QStringLiteral("&password=") + encoded(g.serverPassword) + QStringLiteral("&stream=") + streamId +
           QStringLiteral("&start=") + startText + QStringLiteral("&duration=") + QString::number(minutes);
}

// ---- lists ---------------------------------------------------------------------------------

QCoro::Task<bool> PlayerRepository::watched(ContentsType kind, QString id) {
    // A missing key or a missing data box ends the call with false before anything is read.
    const auto key = watchedKey(kind);
    if (!key || !storage_.hasDataBox()) co_return false;
    QStringList list = storage_.getListData(*key);
    if (kind == ContentsType::channel) {
        // The live screen's "Recently Viewed" lists channels in this order: a channel watched
        // again comes first, and is listed once.
        list.removeAll(id);
        list.insert(0, id);
        storage_.saveListData(*key, list);
    } else if (!list.contains(id)) {
        list.insert(0, id);
        storage_.saveListData(*key, list);
    }
    co_return true;
}

QCoro::Task<bool> PlayerRepository::liked(ContentsType kind, QString id) {
    const auto key = favoriteKey(kind);
    if (!key || !storage_.hasDataBox()) co_return false;
    QStringList list = storage_.getListData(*key);
    // Toggles the mark: a listed id is removed, and only its first occurrence goes; an unlisted
    // one is appended at the end. The result does not tell which happened.
    const qsizetype at = list.indexOf(id);
    if (at >= 0) list.removeAt(at);
    else list.append(id);
    storage_.saveListData(*key, list);
    co_return true;
}

QCoro::Task<bool> PlayerRepository::saveToContinueWatching(ContentsType kind, QString id, double progress) {
    if (!storage_.hasDataBox()) co_return false;
    // Episodes have their own list. Every other kind, series and channels included, goes to the
    // movie list.
    const QString key =
        kind == ContentsType::episod ? QStringLiteral("continue-watch-episods") : QStringLiteral("continue-watch-movies");
    QStringList list = storage_.getListData(key);
    // The old entry of the id goes before the new one is put first, so the newest progress is the
    // one CatalogueMarks::from finds first.
    if (const qsizetype at = entryOf(list, id); at >= 0) list.removeAt(at);
    list.insert(0, ResumeEntry::make(id, progress));
    storage_.saveListData(key, list);
    co_return true;
}

QCoro::Task<bool> PlayerRepository::removeFromContinueWatching(QString movieId) {
    if (!storage_.hasDataBox()) co_return false;
    // Only the movie list is touched. The list is saved even when no entry was removed.
    const QString key = QStringLiteral("continue-watch-movies");
    QStringList list = storage_.getListData(key);
    if (const qsizetype at = entryOf(list, movieId); at >= 0) list.removeAt(at);
    storage_.saveListData(key, list);
    co_return true;
}

// ---- settings ------------------------------------------------------------------------------

QColor PlayerRepository::getSubtitleColor(bool background) const {
    const QString text =
        storage_.getCoreData(background ? QStringLiteral("subtitle-background-color") : QStringLiteral("subtitle-color"));
    // These defaults are used when the stored text is missing or is not a whole number.
    const QColor fallback = background ? QColor::fromRgba(0xDD000000) : QColor::fromRgba(0xFFFFFFFF);
    bool ok = false;
    // Reading 64 bits lets both forms parse: -16777216 and 4278190080 both become 0xFF000000 once
    // cut to 32 bits.
    const qint64 argb = text.toLongLong(&ok);
    // Another writer may have stored the same 32 bits as a signed number.
    return ok ? QColor::fromRgba(static_cast<QRgb>(static_cast<quint32>(argb))) : fallback;
}

double PlayerRepository::getSubtitleSize() const {
    bool ok = false;
    const double size = storage_.getCoreData(QStringLiteral("subtitle-size")).toDouble(&ok);
    // The size is 40 when nothing is stored or the text is not a number.
    return ok ? size : 40.0;
}

bool PlayerRepository::getSubtitleEnabled() const {
    const QString text = storage_.getCoreData(QStringLiteral("subtitle-enabled"));
    // A setting never stored counts as enabled. Any text other than "1" turns subtitles off.
    return text.isEmpty() || text == QLatin1String("1");
}

int PlayerRepository::getPicturePostion() const {
    bool ok = false;
    const int corner = storage_.getCoreData(QStringLiteral("pip-position")).toInt(&ok);
    // A missing or non-integer value gives corner 0. The stored number is not range-checked.
    return ok ? corner : 0;
}

// ---- steps ---------------------------------------------------------------------------------

void PlayerRepository::volumUp(MediaPlayer& player) const {
    // The volume stops at kMaxVolume rather than passing it.
    player.setVolume(std::min(player.state().volume + kVolumeStep, kMaxVolume));
}

void PlayerRepository::volumDown(MediaPlayer& player) const {
    // The volume stops at 0.
    player.setVolume(std::max(player.state().volume - kVolumeStep, 0.0));
}

void PlayerRepository::seekForward(MediaPlayer& player) const {
    const MediaTime position = player.state().position;
    const MediaTime duration = player.state().duration;
    // With less than one step left, the seek lands exactly on the duration.
    player.seek(position <= duration - kSeekStep ? position + kSeekStep : duration);
}

void PlayerRepository::seekPreview(MediaPlayer& player) const {
    const MediaTime position = player.state().position;
    // Near the start the seek goes to 0 instead of a negative position.
    player.seek(position >= kSeekStep ? position - kSeekStep : MediaTime{0});
}

// ---- track choosers ------------------------------------------------------------------------

bool PlayerRepository::hasChoice(const QList<MediaTrack>& tracks) {
    // An empty list, or one holding only pseudo tracks, counts as no choice, and chooseTrack then
    // shows a toast instead of the dialog.
    return std::any_of(tracks.begin(), tracks.end(), [](const MediaTrack& t) { return !t.isPseudo(); });
}

QList<MediaTrack> PlayerRepository::offeredTracks(const QList<MediaTrack>& tracks) {
    QList<MediaTrack> offered;
    for (const MediaTrack& track : tracks)
        if (track.isPseudo() || !track.language.isEmpty() || !track.title.isEmpty()) offered.append(track);
    return offered;
}

// Rows are matched by track id. The result is -1 when the current track is not offered, for
// instance an unnamed one.
int PlayerRepository::selectedRow(const QList<MediaTrack>& offered, const MediaTrack& current) {
    for (qsizetype i = 0; i < offered.size(); ++i)
        if (offered[i].id == current.id) return static_cast<int>(i);
    return -1;
}

// Each row adds 50 to a base of 250, capped at 600. Three rows give 400, and seven or more give
// 600.
int PlayerRepository::dialogHeight(int rows) { return std::min(250 + 50 * rows, 600); }

void PlayerRepository::setSubtitle(QWidget* context, MediaPlayer& player, std::function<void(MediaTrack)> onSelected) {
    chooseTrack(TrackKind::subtitle, context, player, std::move(onSelected));
}

void PlayerRepository::setAutioTrack(QWidget* context, MediaPlayer& player, std::function<void(MediaTrack)> onSelected) {
    chooseTrack(TrackKind::audio, context, player, std::move(onSelected));
}

void PlayerRepository::chooseTrack(TrackKind kind, QWidget* context, MediaPlayer& player,
                                   std::function<void(MediaTrack)> onSelected) {
    const bool subtitle = kind == TrackKind::subtitle;
    const MediaPlayerState& state = player.state();
    const QList<MediaTrack>& tracks = subtitle ? state.tracks.subtitle : state.tracks.audio;
    if (!hasChoice(tracks)) {
        util_.showToast(context, subtitle ? loc().no_subtitle() : loc().no_audio());
        return;
    }
    const QList<MediaTrack> offered = offeredTracks(tracks);
    const int selected = selectedRow(offered, subtitle ? state.track.subtitle : state.track.audio);
    // The callback holds its own copy of the offered list, so a row maps back to the track that
    // was shown. A row outside that list, or an empty callback, does nothing.
    auto* chooser = new SetSubtitleWidget(offered, selected, [offered, onSelected = std::move(onSelected)](int row) {
        if (row >= 0 && row < offered.size() && onSelected) onSelected(offered[row]);
    });
    // The dialog is 400 wide, and its height grows with the number of offered rows.
    util_.showAlertDialog(chooser, context, subtitle ? loc().subtitle() : loc().audio_track(),
                          dialogHeight(static_cast<int>(offered.size())), 400);
}
