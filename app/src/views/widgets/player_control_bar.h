#pragma once

#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/enums.h"
#include "models/episod_model.h"
#include "platform/media/media_player.h"
#include "platform/ui/page_handle.h"
#include "views/widgets/fresh_reports.h"
#include "views/widgets/overlay_auto_hide.h"
#include "views/widgets/playback_info.h"
#include "views/widgets/playback_watchdog.h"
#include "views/widgets/player_keys.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>

class AppSlider;
class ChannelInfoView;
class ElidedTitle;
class PageGuard;
class PlayerButton;
class PlayerIndicatorView;
class PlayerSettingsDrawer;
class PlayerStatusView;
class QKeyEvent;
class SideDrawer;
class VideoFullScreenButton;
class VideoSeekBar;
class WindowDragArea;

// The controls every player draws over its video: the live channel and catch-up players and
// the movie and episode player. A screen builds one bar per player, hands it the media player
// it owns (the bar never creates or disposes it) and sets it as the video view's overlay:
//
//   PlayerControlBar::Params params;
//   params.player = player;                       // owned by the screen
//   params.contentType = ContentsType::movie;     // channel, program, movie or episod
//   params.content = movie;                       // ChannelModelPtr, ContentModelPtr or EpisodModelPtr
//   params.onBack = [this] { ... close the page ... };
//   params.onSkipRequest = [this](bool next, std::optional<int> index) { ... return moved; };
//   params.onReloadRequest = [this] { ... open the stream again ... };
//   videoView->setOverlay(new PlayerControlBar(std::move(params)));
//
// The bar shows its top, middle and bottom bars for 7 s after the pointer moves over the video
// or taps it, answers Escape, Space and the arrow keys while it has the focus, offers a
// settings drawer (speed, picture-in-picture corner, subtitle size, aspect), asks before a
// programme, movie or episode is left, opens the episode strip for episodes, switches the
// window into picture-in-picture mode, and runs its own 1-second playback watchdog. It talks
// back to its screen only through the callbacks.
//
// In the live screen's preview (`isPreview`) only the buffering and no-signal marks are drawn,
// taps go through to the screen and the bar takes no keys.
class PlayerControlBar : public QWidget {
    Q_OBJECT
public:
    using Content = std::variant<std::monostate, ChannelModelPtr, ContentModelPtr, EpisodModelPtr>;

    struct Params {
        MediaPlayer* player = nullptr;
        ContentsType contentType = ContentsType::movie;
        Content content;
        bool isPreview = false;
        std::function<void()> onBack;
        // Previous (false) or next (true) item; `index` only from the episode strip. Answers
        // whether the screen moves to another item: at the ends of its list it does not, and
        // the bar then stays as it was (an ended item stays ended).
        std::function<bool(bool next, std::optional<int> index)> onSkipRequest;
        // The watchdog found the stream stopped: the screen opens it again.
        std::function<void()> onReloadRequest;
        std::function<void(bool on)> onPictureModeChanged;
        std::function<void(double size)> onSubtitleSizeChanged;
        std::function<void(bool is4to3)> onAspectRatioChanged;
    };

    enum class Button {
        audio, subtitle, previous, rewind, playPause, fastForward, next, loop, settings, pictureIn, pictureOut, episodes,
    };

    static constexpr int kTopBarHeight = 60;
    static constexpr int kSeekBarHeight = 20;
    static constexpr int kVolumeColumnWidth = 100;
    // Between the middle controls and the bars, and from the right edge.
    static constexpr int kMiddleMargin = 12;
    static constexpr QRgb kBarColor = 0x8A000000;  // black at 54 %
    static constexpr int kSubtitleSizeFloor = 20;
    static constexpr QSize kLeaveWindowSize{1300, 800};

    explicit PlayerControlBar(Params params, QWidget* parent = nullptr);
    ~PlayerControlBar() override;

    // --- for the screen that shows the bar -----------------------------------------------
    // The item under the living bar changed (the screen moved to another channel, programme,
    // movie or episode); the bar shows it from now on.
    void setContent(Content content);
    // The screen holds the player paused (the live preview under another page). Counted like
    // the user's pause: the watchdog neither reloads nor fails it meanwhile.
    void setPausedByOwner(bool paused);
    // The screen opened a media in the player (the first one, another item, a reload). Until the
    // new media reports a position of its own, an end the player reports is the old media's.
    // The bar also notices a new address by itself; a reload of the same address needs this.
    void mediaOpened();
    // Both watchdog counters back to zero (the live screen selecting another channel).
    void resetWatchdog();
    // The screen closes: no more ticks (the bar itself goes with the screen's widgets).
    void stopWatchdog() { timerSubscription_.stop(); }

    // --- what the bar shows --------------------------------------------------------------
    ContentsType contentType() const { return contentType_; }
    const Content& content() const { return content_; }
    MediaPlayer* player() const { return player_; }
    bool isPreview() const { return isPreview_; }
    bool isLive() const { return contentType_ == ContentsType::channel; }
    QString title() const { return title_; }
    PlayerStatus playerStatus() const { return playerStatus_; }
    bool isPausedOrEnded() const { return isPausedOrEnded_; }
    bool isPausedByOwner() const { return pausedByOwner_; }
    bool isOverlayVisible() const { return autoHide_.isVisible(); }
    bool isPictureMode() const { return isPictureMode_; }
    bool isLoop() const { return isLoop_; }
    double playRate() const { return playRate_; }
    double subtitleSize() const { return subtitleSize_; }
    int aspectIndex() const { return aspectIndex_; }
    int pipAlignment() const { return pipAlignment_; }
    QString videoSize() const { return videoSize_; }
    const PlaybackWatchdog& watchdog() const { return watchdog_; }
    const PlaybackInfo::Programmes& infoProgrammes() const { return info_; }
    bool isWatchdogRunning() const { return timerSubscription_.isActive(); }

    // --- actions: the buttons, keys and drawer run these ---------------------------------
    void onHover();
    void hideOverlay();
    void playOrPause();
    void goBack();
    void goBackAction();
    void onSkip(bool next, std::optional<int> index = std::nullopt);
    void toggleLoop();
    void volumeUp();
    void volumeDown();
    void setVolume(double volume);
    void seekForward();
    void seekPreview();
    void setSubtitle();
    void setAutioTrack();
    void selectEpisod();
    void setPictureMode(bool on);
    void openSettings();
    void closeSettings();
    void choosePlayRate(double rate);
    void choosePipCorner(int corner);
    void chooseSubtitleSize(double size);
    void chooseAspect(int index);
    // One watchdog tick (the timer runs one a second).
    void runWatchdog();
    // A key-down as the bar's key listener gets it.
    void handleKeyboard(const QKeyEvent& event);

    // --- parts, for the screens' tests and the views harness -----------------------------
    PlayerStatusView* statusView() const { return statusView_; }
    // The top bar, the volume column with the picture-in-picture button, and the bottom bar.
    bool areControlsShown() const { return topBar_->isVisible(); }
    QWidget* topBar() const { return topBar_; }
    QWidget* volumeColumn() const { return volumeColumn_; }
    QWidget* bottomBar() const { return bottomBar_; }
    QWidget* pictureModeOverlay() const { return pipOverlay_; }
    SideDrawer* settingsDrawer() const { return drawer_; }
    PlayerSettingsDrawer* settings() const { return settings_; }
    ChannelInfoView* channelInfoView() const { return channelInfo_; }
    PlayerIndicatorView* indicatorView() const { return indicator_; }
    VideoSeekBar* seekBar() const { return seekBar_; }
    VideoFullScreenButton* fullScreenButton() const { return fullScreen_; }
    AppSlider* volumeSlider() const { return volumeSlider_; }
    ElidedTitle* titleView() const { return titleView_; }
    PlayerButton* button(Button which) const;
    // The open episode strip, when there is one.
    PageHandle episodeStrip() const { return strip_; }
    // The stop question, while it is open.
    PageHandle stopQuestion() const { return question_; }

signals:
    // After every change of what the bar shows (the screens' "rebuild").
    void rebuilt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QWidget* buildTopBar();
    QWidget* buildMiddleBar();
    QWidget* buildBottomBar();
    QWidget* buildPictureModeOverlay();
    void addListeners();
    void onCompleted(bool value);
    void onBuffering(bool value);
    void onPausedInBackground();
    void removeFromContinueWatch();
    void markWatched();
    void refresh();
    void refreshInfo(qint64 now);
    void relayout();
    void keepSubtitlesClear();
    PlayerKeys::Context keyContext() const;

    QPointer<MediaPlayer> player_;
    ContentsType contentType_;
    Content content_;
    bool isPreview_;
    Params callbacks_;

    QString title_;
    PlayerStatus playerStatus_ = PlayerStatus::none;
    bool isPausedOrEnded_ = false;
    bool pausedByOwner_ = false;
    bool isPictureMode_ = false;
    bool isLoop_ = false;
    double playRate_ = 1.0;
    double subtitleSize_ = kSubtitleSizeFloor;
    int aspectIndex_ = 0;
    int pipAlignment_ = 0;
    QString videoSize_;
    // The live channel whose programmes are shown, and its cached list.
    ChannelModelPtr infoChannel_;
    QList<ProgramModelPtr> infoPrograms_;
    PlaybackInfo::Programmes info_;
    // The media the bar saw opened, and whether what the player reports is that media's yet.
    QList<Media> playlist_;
    FreshReports reports_;
    // Whether the window was maximised when picture-in-picture mode went on.
    bool wasMaximized_ = false;

    PageGuard* guard_ = nullptr;
    OverlayAutoHide autoHide_;
    PlaybackWatchdog watchdog_;
    QTimer timerSubscription_;
    PageHandle strip_;
    PageHandle question_;

    PlayerStatusView* statusView_ = nullptr;
    QWidget* topBar_ = nullptr;
    QWidget* volumeColumn_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    QWidget* pipOverlay_ = nullptr;
    WindowDragArea* dragArea_ = nullptr;
    ElidedTitle* titleView_ = nullptr;
    ChannelInfoView* channelInfo_ = nullptr;
    PlayerIndicatorView* indicator_ = nullptr;
    VideoSeekBar* seekBar_ = nullptr;
    VideoFullScreenButton* fullScreen_ = nullptr;
    AppSlider* volumeSlider_ = nullptr;
    SideDrawer* drawer_ = nullptr;
    PlayerSettingsDrawer* settings_ = nullptr;
    QHash<int, PlayerButton*> buttons_;
};
