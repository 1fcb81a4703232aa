#pragma once

#include "models/enums.h"
#include "platform/media/media_player.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

class ProgramModel;
class StorageRepository;
class UtilRepository;
class QWidget;

// What every player leans on: stream and catch-up addresses, the watched, favourite and
// continue-watching lists of the selected playlist, the subtitle and picture-in-picture
// settings, the volume and seek steps of the control bar, and the track choosers. It owns no
// player; the screens hand theirs in.
//
// The list operations read the stored list, change it and store it again without waiting in
// between, so two of them never interleave on one key. They report false, and store nothing,
// when no playlist's data box is open.
class PlayerRepository {
public:
    static constexpr double kVolumeStep = 10;
    static constexpr double kMaxVolume = 200;
    static constexpr MediaTime kSeekStep = std::chrono::seconds(10);

    PlayerRepository();

    // "<base>/<kind>/<user>/<password>/<id>.<extension>"; live streams are always ".ts". The
    // user name and password go in percent-encoded, so one with "/", "#" or "?" stays one
    // path segment.
    QString getPlayUrl(const QString& kind, const QString& id, const QString& extension) const;
    // The panel's timeshift address of a programme: its start as the panel's clock shows it
    // ("yyyy-MM-dd:HH-mm") and its length in whole minutes. User name and password go in
    // percent-encoded, so one with "&" or "#" stays one query value.
    QString getProgramPlayUrl(const QString& streamId, const ProgramModel& program) const;

    // Puts the id first in the kind's watched list unless it is there already; a channel is
    // put first also when it is listed (once: its older place is dropped).
    QCoro::Task<bool> watched(ContentsType kind, QString id);
    // Takes the id out of the kind's favourites when it is there, else adds it at the end.
    QCoro::Task<bool> liked(ContentsType kind, QString id);
    // Replaces the item's continue-watching entry ("<id>-<progress, two decimals>") and puts
    // it first; episodes have their own list, every other kind counts as a movie.
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString id, double progress);
    // Takes a movie's entry out of the movies' continue-watching list.
    QCoro::Task<bool> removeFromContinueWatching(QString movieId);

    // The subtitle text colour, or its background colour.
    QColor getSubtitleColor(bool background) const;
    double getSubtitleSize() const;
    bool getSubtitleEnabled() const;
    // 0 bottom right, 1 top right, 2 top left, 3 bottom left.
    int getPicturePostion() const;

    void volumUp(MediaPlayer& player) const;
    void volumDown(MediaPlayer& player) const;
    void seekForward(MediaPlayer& player) const;
    void seekPreview(MediaPlayer& player) const;

    // The track choosers: a dialog over `context` with the player's subtitle (audio) tracks,
    // or a toast when there is nothing to choose. `onSelected` gets the chosen track.
    void setSubtitle(QWidget* context, MediaPlayer& player, std::function<void(MediaTrack)> onSelected);
    void setAutioTrack(QWidget* context, MediaPlayer& player, std::function<void(MediaTrack)> onSelected);

    // The chooser's rules, for both kinds of track.
    // Something to choose: a track besides "auto" and "no".
    static bool hasChoice(const QList<MediaTrack>& tracks);
    // "auto", "no", and the real tracks that have a language or a title, in the list's order.
    static QList<MediaTrack> offeredTracks(const QList<MediaTrack>& tracks);
    // The row of the current track, -1 when it is not offered.
    static int selectedRow(const QList<MediaTrack>& offered, const MediaTrack& current);
    // 250 plus 50 a row, at most 600.
    static int dialogHeight(int rows);

private:
    enum class TrackKind { subtitle, audio };
    void chooseTrack(TrackKind kind, QWidget* context, MediaPlayer& player, std::function<void(MediaTrack)> onSelected);

    StorageRepository& storage_;
    UtilRepository& util_;
};
