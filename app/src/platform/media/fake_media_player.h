#pragma once

#include "platform/media/media_player.h"

#include <QStringList>

// A media player for screen tests: it records every call, takes its state from the test and
// sends the events the test asks for. Operations also move the state the way a real player
// would at once (open starts playing, volume and seek are taken as given), so a screen that
// reads back what it set sees it.
//
// Like libmpv with keep-open, an open does not wipe out the media before: its position,
// duration and end stay in the state until the test reports the new media's own, and on the
// next turn of the event loop the old position (and the old end, when it had ended) is sent
// once more, unless the test has sent something of the new media first.
class FakeMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    explicit FakeMediaPlayer(QObject* parent = nullptr);

    // One line per call: "open <uri> <name>=<value>...", "play", "pause", "playOrPause",
    // "seek <microseconds>", "setRate <rate>", "setVolume <volume>", "setSubtitleTrack <id>",
    // "setAudioTrack <id>", "setPlaylistMode none|loop", "dispose". Calls after dispose are
    // neither carried out nor recorded.
    QStringList calls;
    MediaPlayerState& mutableState() { return state_; }

    // Set the state and send the event, as a player would.
    void sendCompleted(bool value);
    void sendBuffering(bool value);
    void sendPosition(MediaTime value);
    void sendSubtitleText(const QString& text);
    void sendVideoSize(int width, int height);

    void open(const Media& media) override;
    void play() override;
    void pause() override;
    void playOrPause() override;
    void seek(MediaTime position) override;
    void setRate(double rate) override;
    void setVolume(double volume) override;
    void setSubtitleTrack(const MediaTrack& track) override;
    void setAudioTrack(const MediaTrack& track) override;
    void setPlaylistMode(PlaylistMode mode) override;
    // Kept as a flag (subtitlesShown()), not as a line of `calls`.
    void setSubtitlesShown(bool shown) override { subtitlesShown_ = shown; }
    void dispose() override;
    bool isDisposed() const override { return disposed_; }
    const MediaPlayerState& state() const override { return state_; }
    VideoSurface* createVideoSurface(QWidget* parent) override;

    double rate() const { return rate_; }
    PlaylistMode playlistMode() const { return mode_; }
    bool subtitlesShown() const { return subtitlesShown_; }

private:
    MediaPlayerState state_;
    // Bumped by every open and every report of the test: a stale report is due only for the
    // open it was made for, and only while the test has reported nothing since.
    quint64 reports_ = 0;
    bool disposed_ = false;
    double rate_ = 1.0;
    PlaylistMode mode_ = PlaylistMode::none;
    bool subtitlesShown_ = true;
};
