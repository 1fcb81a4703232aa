/*
 * Keeps the display awake while any watched view's player plays, and pauses players whose window
 * goes to the background. Views register through watch(), which connects their player's reports
 * and starts a one-second poll; every report goes through refreshSoon(), which gathers them into
 * one refresh per turn of the event loop. refresh() drops destroyed pointers, stops the poll once
 * no view is left, and sets DisplayAwake only when its held state must change. The event filter
 * follows each view's window and checks it once a state change or hide has settled.
 */
#include "platform/media/playback_wake_lock.h"

#include "platform/host/display_awake.h"
#include "platform/media/media_player.h"
#include "platform/media/video_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSet>
#include <QWidget>

PlaybackWakeLock& PlaybackWakeLock::instance() {
    // A QPointer, so if the application object that parents the lock destroys it, the next call
    // makes a new one.
    static QPointer<PlaybackWakeLock> lock;
    if (!lock) lock = new PlaybackWakeLock;
    return *lock;
}

PlaybackWakeLock::PlaybackWakeLock() : QObject(QCoreApplication::instance()) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &PlaybackWakeLock::refresh);
}

void PlaybackWakeLock::watch(VideoView* view) {
    if (!view) return;
    views_.append(view);
    view->installEventFilter(this);
    // A view that goes leaves only a null pointer in views_, which the refresh drops.
    connect(view, &QObject::destroyed, this, [this] { refreshSoon(); });
    if (MediaPlayer* player = view->player()) {
        connect(player, &MediaPlayer::position, this, [this] { refreshSoon(); });
        connect(player, &MediaPlayer::buffering, this, [this] { refreshSoon(); });
        connect(player, &MediaPlayer::completed, this, [this] { refreshSoon(); });
        connect(player, &QObject::destroyed, this, [this] { refreshSoon(); });
    }
    watchWindowOf(view);
    if (!poll_.isActive()) poll_.start();
    refreshSoon();
}

// A player reports its position many times a second: one reading per turn of the event loop.
void PlaybackWakeLock::refreshSoon() {
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        refreshQueued_ = false;
        refresh();
    }, Qt::QueuedConnection);
}

void PlaybackWakeLock::refresh() {
    // Dropping null pointers removes the views and windows already destroyed, so the loop below
    // never dereferences one.
    views_.removeAll(QPointer<VideoView>());
    windows_.removeAll(QPointer<QWidget>());
    bool playing = false;
    for (const QPointer<VideoView>& view : views_) {
        const MediaPlayer* player = view->player();
        if (player && !player->isDisposed() && player->state().playing) playing = true;
    }
    if (views_.isEmpty()) poll_.stop();
    DisplayAwake& awake = DisplayAwake::current();
    // Only a change is passed on: a poll every second while playing sets nothing.
    if (awake.isHeld() != playing) awake.setHeld(playing);
}

void PlaybackWakeLock::watchWindowOf(VideoView* view) {
    QWidget* window = view->window();
    // A view with no parent is its own window and has nothing to watch; a window seen before
    // already has its filter.
    if (!window || window == view || windows_.contains(window)) return;
    windows_.append(window);
    window->installEventFilter(this);
}

bool PlaybackWakeLock::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (auto* view = qobject_cast<VideoView*>(watched)) {
        // Put into a window after it was made, or moved into another one.
        if (type == QEvent::ParentChange || type == QEvent::Show) watchWindowOf(view);
        return false;
    }
    if (type != QEvent::WindowStateChange && type != QEvent::Hide) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow()) return false;
    // Looked at once the change is done: a window that changes its flags (always on top, for
    // picture-in-picture) is hidden and shown again within one call, and is not away.
    QTimer::singleShot(0, window, [this, window] { checkBackground(window); });
    return false;
}

void PlaybackWakeLock::checkBackground(QWidget* window) {
    // Minimised or hidden once the change has settled: a window hidden and shown again for new
    // flags is visible by now, and nothing is paused.
    if (window->isMinimized() || !window->isVisible()) pauseViewsOf(window);
}

void PlaybackWakeLock::pauseViewsOf(QWidget* window) {
    QSet<MediaPlayer*> paused;
    for (const QPointer<VideoView>& view : views_) {
        if (!view || view->window() != window) continue;
        MediaPlayer* player = view->player();
        if (!player || player->isDisposed()) continue;
        // Views of one window may share a player: it is paused once, yet each of its views is
        // told.
        if (!paused.contains(player)) {
            if (!player->state().playing) continue;
            player->pause();
            paused.insert(player);
        }
        emit view->pausedInBackground();
    }
    // Reads the players again at once, so the display is released now rather than at the next
    // poll.
    refresh();
}
