/*
 * Stands in for MediaPlayer in tests. Each operation appends a line to calls and moves state_ the
 * way a real player would, while the send methods let a test push state and signals. reports_
 * counts opens and test reports, and open uses it to replay the previous media's position and end
 * on the next event-loop turn, only while nothing newer has arrived. After dispose, every method
 * returns at once.
 */
#include "platform/media/fake_media_player.h"

#include "platform/media/plain_video_surface.h"

#include <QTimer>

FakeMediaPlayer::FakeMediaPlayer(QObject* parent) : MediaPlayer(parent) {}

void FakeMediaPlayer::sendCompleted(bool value) {
    if (disposed_) return;
    // Counting the report cancels any replay that an earlier open still has queued.
    ++reports_;
    state_.completed = value;
    if (value) state_.playing = false;
    emit completed(value);
}

void FakeMediaPlayer::sendBuffering(bool value) {
    if (disposed_) return;
    ++reports_;
    state_.buffering = value;
    emit buffering(value);
}

void FakeMediaPlayer::sendPosition(MediaTime value) {
    if (disposed_) return;
    ++reports_;
    state_.position = value;
    emit position(value);
}

void FakeMediaPlayer::sendSubtitleText(const QString& text) {
    if (disposed_) return;
    // Subtitle text and video size do not bump reports_, so a pending replay survives them.
    state_.subtitleText = text;
    emit subtitleTextChanged(text);
}

void FakeMediaPlayer::sendVideoSize(int width, int height) {
    if (disposed_) return;
    state_.width = width;
    state_.height = height;
    emit videoSizeChanged();
}

void FakeMediaPlayer::open(const Media& media) {
    if (disposed_) return;
    QString line = QStringLiteral("open ") + media.uri;
    for (auto it = media.httpHeaders.cbegin(); it != media.httpHeaders.cend(); ++it)
        line += u' ' + it.key() + u'=' + it.value();
    calls.append(line);
    state_.playlist = {media};
    state_.playing = true;
    // Example: with reports_ at 3 this open takes 4; a sendPosition before the timer fires makes
    // it 5, and the replay is dropped.
    const quint64 open = ++reports_;
    const MediaTime position = state_.position;
    const bool ended = state_.completed;
    QTimer::singleShot(0, this, [this, open, position, ended] {
        if (disposed_ || reports_ != open) return;
        emit this->position(position);
        // Checked again because a slot connected to position may dispose the player or send a
        // report of its own.
        if (ended && !disposed_ && reports_ == open) emit completed(true);
    });
}

void FakeMediaPlayer::play() {
    if (disposed_) return;
    calls.append(QStringLiteral("play"));
    // Play with no media opened leaves the state not playing.
    state_.playing = !state_.playlist.isEmpty();
}

void FakeMediaPlayer::pause() {
    if (disposed_) return;
    calls.append(QStringLiteral("pause"));
    state_.playing = false;
}

void FakeMediaPlayer::playOrPause() {
    if (disposed_) return;
    calls.append(QStringLiteral("playOrPause"));
    // A completed media restarts from zero and plays outright instead of toggling.
    if (state_.completed) {
        state_.position = MediaTime{0};
        state_.completed = false;
        state_.playing = true;
        return;
    }
    state_.playing = !state_.playing;
}

void FakeMediaPlayer::seek(MediaTime position) {
    if (disposed_) return;
    calls.append(QStringLiteral("seek %1").arg(position.count()));
    state_.position = position;
}

void FakeMediaPlayer::setRate(double rate) {
    if (disposed_) return;
    calls.append(QStringLiteral("setRate %1").arg(rate));
    rate_ = rate;
}

void FakeMediaPlayer::setVolume(double volume) {
    if (disposed_) return;
    calls.append(QStringLiteral("setVolume %1").arg(volume));
    state_.volume = volume;
}

void FakeMediaPlayer::setSubtitleTrack(const MediaTrack& track) {
    if (disposed_) return;
    calls.append(QStringLiteral("setSubtitleTrack ") + track.id);
    state_.track.subtitle = track;
}

void FakeMediaPlayer::setAudioTrack(const MediaTrack& track) {
    if (disposed_) return;
    calls.append(QStringLiteral("setAudioTrack ") + track.id);
    state_.track.audio = track;
}

void FakeMediaPlayer::setPlaylistMode(PlaylistMode mode) {
    if (disposed_) return;
    calls.append(mode == PlaylistMode::loop ? QStringLiteral("setPlaylistMode loop")
                                            : QStringLiteral("setPlaylistMode none"));
    mode_ = mode;
}

void FakeMediaPlayer::dispose() {
    if (disposed_) return;
    calls.append(QStringLiteral("dispose"));
    disposed_ = true;
    // Reset to a fresh state, so a test reading state() after dispose sees a new player's values.
    state_ = MediaPlayerState{};
}

VideoSurface* FakeMediaPlayer::createVideoSurface(QWidget* parent) { return new PlainVideoSurface(parent); }
