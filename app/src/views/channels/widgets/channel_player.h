#pragma once

#include "models/channel_model.h"
#include "models/enums.h"
#include "platform/media/media_player.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class PlayerControlBar;
class VideoView;

// The video of one live channel, or of one recorded programme of a channel, with the player
// control bar over it. The live TV screen shows one over its own media player as the preview
// beside the lists and as its full-screen player; the catch-up screen shows one as a full page
// for the programme the user picked.
//
// The owner makes it once and hands it new parameters whenever they change (`update`); the
// channel player keeps its state (the player, the subtitle settings, the aspect) across those
// builds. Every build refreshes the channel, chooses the address, opens it only when it is not
// the one the player holds (or a reload was asked for), and plays or pauses by the flags.
//
// Live mode (contentType channel): the channel's stream, M3U or panel; previous and next go to
// the owner's onChannelSkip.
//
// Programme mode (contentType program), for the catch-up screen:
//   - Before making it, put the day's programmes into the content state and select one:
//       bloc->updatePrograms(programs);  bloc->selectProgram(index);
//   - Make it inside the screen tree (with a parent): it reads the content state's `programs`
//     and `selectedProgramIndex` through the page it sits in.
//   - It plays PlayerRepository::getProgramPlayUrl(channel id, programs[selectedProgramIndex])
//     (the channel's own M3U address for an M3U playlist). The bar's previous and next move
//     the selection (onProgramSkip): no wrap-around; a programme without a recording shows the
//     toast "Unavailable to play the program" and keeps the old one; otherwise the content
//     state selects it and the new address is opened.
//   - Give it no player: it makes its own (32 MiB buffer) and releases it when it is destroyed,
//     or on back with disposePlayerOnBack (after its control bar has stopped).
//       ChannelPlayer::Params p;
//       p.contentType = ContentsType::program;
//       p.channel = channel;
//       p.disposePlayerOnBack = true;
//       p.onPlayerBack = [page] { page.close(); };
//       auto* player = new ChannelPlayer(std::move(p), pageWidget);
//
// Ownership: a player handed in stays the owner's. The owner releases it when it closes,
// through `releasePlayer()` here (so the control bar lets go of it first), once.
class ChannelPlayer : public QWidget {
    Q_OBJECT
public:
    struct Params {
        // The player to drive; none: the channel player makes its own (default configuration).
        // Read at the first build only.
        MediaPlayer* player = nullptr;
        ContentsType contentType = ContentsType::channel;  // channel: live; program: a recording
        bool playEnabled = true;    // false pauses (the live screen while the catch-up page is over it)
        ChannelModelPtr channel;    // in programme mode: the channel whose recording plays
        bool disposePlayerOnBack = false;
        bool isPreview = false;     // the bar draws only its status marks and takes no taps or keys
        bool autoPlay = true;       // false: a black box, the stream opened and paused
        std::function<void()> onPlayerBack;       // the first back of this showing
        std::function<void(bool next)> onChannelSkip;  // live mode: previous or next channel
        std::function<void()> onReloadRequest;     // the watchdog found the stream stopped
        std::function<void(bool on)> onPictureModeChanged;
    };

    static constexpr const char* kUserAgentField = "http-user-agent";
    static constexpr const char* kNoRecordingToast = "Unavailable to play the program";
    // The first stream waits this long at most for the picture's surface to be drawn.
    static constexpr int kOpenFallbackMs = 300;

    explicit ChannelPlayer(Params params, QWidget* parent = nullptr);
    ~ChannelPlayer() override;

    // How media players are made: libmpv by default; tests and tools put in their own.
    using PlayerFactory = std::function<MediaPlayer*(const MediaPlayerConfiguration& configuration)>;
    static void setPlayerFactory(PlayerFactory factory);
    static MediaPlayer* makePlayer(const MediaPlayerConfiguration& configuration);

    // A build with new parameters. A change of `isPreview` starts a new showing (the live
    // screen's switch between preview and full screen): a new control bar, 16:9, and the next
    // back runs onPlayerBack again. The stream is not opened again for it.
    void update(Params params);
    // A build with the same parameters.
    void rebuild();
    // Opens the current address again at once, whatever the player holds (the watchdog's
    // reload, a stream that must start fresh).
    void reload();
    // Stops the control bar's watchdog, takes the bar off the player and disposes the player.
    // Once: later calls do nothing.
    void releasePlayer();
    // The channel's cached programmes changed (the guide arrived): the bar shows them.
    void refreshProgrammes();
    // Programme mode: the previous (false) or next (true) programme.
    // Whether it moved to another programme.
    bool onProgramSkip(bool next);

    const Params& params() const { return params_; }
    MediaPlayer* player() const { return player_; }
    bool ownsPlayer() const { return ownsPlayer_; }
    bool isReleased() const { return released_; }
    PlayerControlBar* controlBar() const { return bar_; }
    VideoView* videoView() const { return view_; }
    const ChannelModelPtr& channel() const { return channel_; }
    bool isProgrammeMode() const { return programmeMode_; }
    // Whether the first stream may open (the picture's surface was drawn, or the wait is over).
    bool isSurfaceReady() const { return surfaceReady_; }
    // The address of the last build; empty when it had none.
    QString playUrl() const { return playUrl_; }
    bool is4to3() const { return is4to3_; }
    double subtitleSize() const { return subtitleSize_; }
    bool isBackPending() const { return backPending_; }

    // The address a build of `channel` plays (live mode), or of the content state's selected
    // programme (programme mode; empty when none is selected).
    static QString liveAddress(const ChannelModel& channel);

signals:
    // A press on the picture (the preview's bar takes none): the live screen's preview tap.
    void tapped();
    // The player was asked to open `url`.
    void opened(const QString& url);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void init();
    void surfaceDrawn();
    void playRule();
    void makeControlBar();
    void retireControlBar();
    void backRule();
    void applyLayout();
    void applySubtitles();
    QString chooseAddress() const;

    Params params_;
    QPointer<MediaPlayer> player_;
    bool ownsPlayer_ = false;
    bool released_ = false;
    bool programmeMode_ = false;
    ChannelModelPtr channel_;
    QString playUrl_;
    bool reloadPending_ = false;
    bool surfaceReady_ = false;

    bool subtitlesShown_ = true;
    double subtitleSize_ = 40;
    QColor subtitleColor_;
    QColor subtitleBackground_;
    bool backPending_ = true;
    bool is4to3_ = false;

    QWidget* controlsLayer_ = nullptr;
    VideoView* view_ = nullptr;
    QPointer<PlayerControlBar> bar_;
};
