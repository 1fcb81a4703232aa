#pragma once

#include "platform/media/media_player.h"
#include "platform/media/video_subtitle_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class VideoSurface;

// Shows a media player's picture: fitted inside its box without cropping ("contain"), centred,
// on black; a subtitle layer above it and an overlay slot (the player's controls) on top.
// The box fills the view's height and either its whole width or a fixed width, centred.
//
// The full-screen page is a page over the whole window; the view itself moves into it and back,
// so its overlay and the state the overlay holds come along.
class VideoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(MediaPlayer* player, QWidget* parent = nullptr);
    ~VideoView() override;

    MediaPlayer* player() const { return player_; }
    VideoSurface* surface() const { return surface_; }

    // The box's width; nothing for the full width.
    void setVideoWidth(std::optional<int> width);
    std::optional<int> videoWidth() const { return videoWidth_; }
    QRect boxRect() const;

    // The view owns the overlay; a new one replaces (and deletes) the old.
    void setOverlay(QWidget* overlay);
    QWidget* overlay() const { return overlay_; }

    void setSubtitleConfiguration(const SubtitleViewConfiguration& configuration);
    const SubtitleViewConfiguration& subtitleConfiguration() const;
    VideoSubtitleView* subtitleView() const { return subtitles_; }

    bool isFullScreen() const { return page_ != nullptr; }
    void enterFullScreen();
    void exitFullScreen();
    void toggleFullScreen();

    // The video view that holds `widget` (the widget itself or one of its parents).
    static VideoView* of(const QWidget* widget);
    // True when `widget` sits in a video view that is shown in its full-screen page.
    static bool isInFullScreenPage(const QWidget* widget);

    // How full-screen pages are shown over the application. By default the page is pushed on
    // the navigator that encloses the view (a child covering the view's window when there is
    // none); a page closed from outside gives the view back.
    struct FullScreenPageHost {
        std::function<void(QWidget* page, QWidget* view)> present;
        std::function<void(QWidget* page)> dismiss;
    };
    static void setFullScreenPageHost(FullScreenPageHost host);
    static void resetFullScreenPageHost();

signals:
    void fullScreenChanged(bool fullScreen);
    // The application went to the background and paused this view's playing player: a pause
    // the user did not ask for, but which only the user ends.
    void pausedInBackground();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutChildren();
    void leavePage(bool dismiss);

    QPointer<MediaPlayer> player_;
    VideoSurface* surface_ = nullptr;
    VideoSubtitleView* subtitles_ = nullptr;
    QPointer<QWidget> overlay_;
    std::optional<int> videoWidth_;

    // While full screen: the page, and where the view goes back to.
    QPointer<QWidget> page_;
    QPointer<QWidget> pageWindow_;
    QPointer<QWidget> homeParent_;
    int homeIndex_ = -1;
    QRect homeGeometry_;
};
