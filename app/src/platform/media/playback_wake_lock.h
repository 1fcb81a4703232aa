#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class MediaPlayer;
class VideoView;
class QWidget;

// What the video views do for the display and in the background:
// - while the player of any video view plays, the display is kept awake
//   (DisplayAwake); it is released once none plays: paused, ended, failed, disposed, or its
//   view gone with its window;
// - when the application goes to the background (its window minimised or hidden), every
//   playing player of a view in that window is paused and the view says so
//   (VideoView::pausedInBackground), so its controls take it as the user's pause: nothing
//   resumes it but the user. Picture-in-picture is a small window in front, not the
//   background.
//
// The players tell no pause, so their state is read on each of their reports and once a
// second while a view exists.
class PlaybackWakeLock : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 1000;

    static PlaybackWakeLock& instance();

    // Each video view registers itself; it is forgotten when it goes.
    void watch(VideoView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlaybackWakeLock();
    // Reads the players again and holds or releases the display.
    void refresh();
    void refreshSoon();
    void watchWindowOf(VideoView* view);
    void checkBackground(QWidget* window);
    void pauseViewsOf(QWidget* window);

    QList<QPointer<VideoView>> views_;
    QList<QPointer<QWidget>> windows_;
    QTimer poll_;
    bool refreshQueued_ = false;
};
