#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QWidget;
class VideoSurface;

// Media time as the players read it: microseconds.
using MediaTime = std::chrono::microseconds;

// One address to play and the HTTP header fields that go with every request of its stream.
struct Media {
    QString uri;
    QMap<QString, QString> httpHeaders;

    bool operator==(const Media&) const = default;
};

// An audio or subtitle track. Every track list also holds two pseudo-tracks: "auto" (let the
// player choose) and "no" (none).
struct MediaTrack {
    QString id;
    QString title;
    QString language;
    // A subtitle track of pictures (PGS, VobSub, DVB) rather than text: the player draws it
    // into the video itself, as there is no line of text for the video view to draw.
    bool picture = false;

    static MediaTrack autoTrack() { return {QStringLiteral("auto"), {}, {}, false}; }
    static MediaTrack noTrack() { return {QStringLiteral("no"), {}, {}, false}; }
    bool isPseudo() const { return id == QLatin1String("auto") || id == QLatin1String("no"); }
    bool operator==(const MediaTrack&) const = default;
};

struct MediaTracks {
    QList<MediaTrack> audio{MediaTrack::autoTrack(), MediaTrack::noTrack()};
    QList<MediaTrack> subtitle{MediaTrack::autoTrack(), MediaTrack::noTrack()};
    bool operator==(const MediaTracks&) const = default;
};

struct MediaTrackSelection {
    MediaTrack audio = MediaTrack::autoTrack();
    MediaTrack subtitle = MediaTrack::autoTrack();
    bool operator==(const MediaTrackSelection&) const = default;
};

// none: play the media once; loop: the one media repeats.
enum class PlaylistMode { none, loop };

struct MediaPlayerConfiguration {
    static constexpr qint64 kDefaultBufferSize = 32ll * 1024 * 1024;
    // The live screen keeps one stream running for long zaps and previews.
    static constexpr qint64 kLiveBufferSize = 64ll * 1024 * 1024;

    qint64 bufferSize = kDefaultBufferSize;
    // A media that reads as playing but whose position has not moved for this long (from its
    // open, or since it last moved, was resumed or stopped buffering) reads as neither playing
    // nor buffering, the way a stream that never starts reads. Long enough for a slow panel's
    // first picture: libmpv itself gives up on a silent server after 10 s.
    std::chrono::milliseconds progressWindow{10000};
    // Where the picture and sound go; headless tools and tests use "null" for both.
    QString videoOutput = QStringLiteral("libmpv");
    QString audioOutput = QStringLiteral("auto");
};

// What a player knows at any moment. A disposed player reads as a fresh one.
//
// playing: the media plays, or is still being opened (its duration then reads 0); false when
// it is paused, has completed, waits for data (buffering), failed, or reads as playing without
// its position moving for longer than the configuration's progress window. A media that fails
// (no answer, a 404, a picture larger than the decoder accepts) reads neither playing nor
// buffering nor completed.
struct MediaPlayerState {
    bool playing = false;
    bool buffering = false;
    bool completed = false;
    MediaTime position{0};
    MediaTime duration{0};
    double volume = 100;
    std::optional<int> width;
    std::optional<int> height;
    MediaTracks tracks;
    MediaTrackSelection track;
    // What the last open put in the player (one item) and the subtitle line on screen now.
    QList<Media> playlist;
    QString subtitleText;
};

// One player plays one media at a time. All calls and all signals are on the UI thread;
// requests are carried out in the order they were made.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaPlayer() override = default;

    // Replaces the playlist with this one media and starts playing it. From the call on, the
    // state is the new media's: no position, duration or end until it reports its own.
    virtual void open(const Media& media) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Toggles pause; a media that has completed starts again from its beginning.
    virtual void playOrPause() = 0;
    // A seek asked while the media is still being opened is carried out once it is loaded.
    virtual void seek(MediaTime position) = 0;
    virtual void setRate(double rate) = 0;
    // 100 is the media's own level; the players use 0 to 200.
    virtual void setVolume(double volume) = 0;
    virtual void setSubtitleTrack(const MediaTrack& track) = 0;
    virtual void setAudioTrack(const MediaTrack& track) = 0;
    virtual void setPlaylistMode(PlaylistMode mode) = 0;
    // Stops and releases everything. Afterwards every call does nothing and the state reads as
    // a fresh player's, so timers and redraws that still hold the player are harmless.
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;

    virtual const MediaPlayerState& state() const = 0;

    // Whether subtitles are shown at all, as the user set it. Text lines are the video view's
    // to draw or not; picture subtitles the player draws only while this is on.
    virtual void setSubtitlesShown(bool shown) = 0;

    // The video view's drawing surface for this player (see VideoView).
    virtual VideoSurface* createVideoSurface(QWidget* parent) = 0;

signals:
    void completed(bool value);
    void buffering(bool value);
    void position(MediaTime value);
    // For the video view: the picture's size and the subtitle line changed.
    void videoSizeChanged();
    void subtitleTextChanged(const QString& text);
};
