/*
 * The player's overlay over the video: the constructor loads stored settings and builds a top bar,
 * a volume column, a picture-in-picture button, a bottom bar of playback controls, a picture-mode
 * overlay and a settings drawer. Player signals and a periodic watchdog tick write into state
 * fields such as the status, the paused-or-ended flag, the loop flag and the rate, and every
 * change ends in refresh(), which redraws the widgets from those fields. Buttons, keys (mapped by
 * PlayerKeys) and settings choices all call the same action methods. An application-wide event
 * filter turns pointer activity over the bar or any of its children into hovers that show the
 * controls for a while. The widgets must exist before the first refresh, because refresh and
 * relayout use them without checking.
 */
#include "views/widgets/player_control_bar.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "platform/media/video_full_screen_button.h"
#include "platform/media/video_seek_bar.h"
#include "platform/media/video_view.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/page_guard.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/back_btn.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/side_drawer.h"
#include "shared/widgets/time_counter.h"
#include "views/contents/widgets/player_episod_list.h"
#include "views/widgets/channel_info_view.h"
#include "views/widgets/elided_title.h"
#include "views/widgets/picture_mode_window.h"
#include "views/widgets/player_button.h"
#include "views/widgets/player_indicator_view.h"
#include "views/widgets/player_settings_drawer.h"
#include "views/widgets/player_status_view.h"
#include "views/widgets/window_drag_area.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A bar of the overlay: black at 54 % behind its children.
class BarBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The whole rectangle is filled on each paint; the bar's child widgets then paint over it.
        painter.fillRect(rect(), QColor::fromRgba(PlayerControlBar::kBarColor));
    }
};

// Marks the widget as having no background of its own, so whatever lies under it stays visible. It
// returns the same pointer, so a fresh `new` can be wrapped in one expression.
QWidget* transparent(QWidget* widget) {
    widget->setAttribute(Qt::WA_NoSystemBackground);
    return widget;
}

// Looks the repository up in the service locator on every call; nothing is cached here.
PlayerRepository& playerRepository() { return getIt().get<PlayerRepository>(); }

// refresh() swaps between these two pairs of pictures from isLoop_ and isPausedOrEnded_.
constexpr const char* kLoopPicture = "assets/images/loop.png";
constexpr const char* kExitLoopPicture = "assets/images/exit-loop.png";
constexpr const char* kPlayPicture = "assets/images/ic_play.png";
constexpr const char* kPausePicture = "assets/images/ic_pause.png";

}  // namespace

// The player, type, content and preview flag are taken from params before the rest of params is
// moved into callbacks_.
PlayerControlBar::PlayerControlBar(Params params, QWidget* parent)
    : QWidget(parent),
      player_(params.player),
      contentType_(params.contentType),
      content_(params.content),
      isPreview_(params.isPreview),
      callbacks_(std::move(params)) {
    setObjectName(QStringLiteral("playerControlBar"));
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);

    // Start-up, in the order the players rely on: the watched mark, the stored settings, the
    // focus, the listeners, then the watchdog.
    // The bar finds the state holders through the screen it is placed in, once it is there.
    QTimer::singleShot(0, this, [this] { markWatched(); });
    // The stored settings are read before build(), so the first refresh already shows them in the
    // settings drawer.
    PlayerRepository& repository = playerRepository();
    // A stored size below kSubtitleSizeFloor, including a missing value that reads as 0, is raised
    // to the floor.
    subtitleSize_ = std::max<double>(repository.getSubtitleSize(), kSubtitleSizeFloor);
    const int corner = repository.getPicturePostion();
    // Only corners 1, 2 and 3 are kept; any other stored value, for example 5 or -1, becomes
    // corner 0.
    pipAlignment_ = (corner == 1 || corner == 2 || corner == 3) ? corner : 0;

    // Its token is captured by the callbacks of dialogs and track pickers, and they act only while
    // that token still tests true.
    guard_ = new PageGuard(this);
    // build() has to come before addListeners() and refresh(), which dereference the widgets it
    // creates.
    build();
    if (!isPreview_) {
        setFocusPolicy(Qt::StrongFocus);
        // A held arrow scrubs or turns the volume on; handleKeyboard keeps the other keys to
        // one action a press.
        auto* keys = new KeyListener(this, [this](const QKeyEvent& event) { handleKeyboard(event); });
        // Repeats still reach handleKeyboard, which drops them for actions that
        // PlayerKeys::repeats rejects.
        keys->setIgnoresAutoRepeat(false);
        FocusRequest::after(this, 0);
    }
    // Without a player, no listeners are connected and the bar only reacts to its own controls.
    addListeners();
    // Each watchdog tick ends in a refresh, so the display is redrawn at least once per kTickMs.
    timerSubscription_.setInterval(PlaybackWatchdog::kTickMs);
    connect(&timerSubscription_, &QTimer::timeout, this, &PlayerControlBar::runWatchdog);
    timerSubscription_.start();
    // Movement over any part of the video (buttons and bars included) counts as a hover.
    qApp->installEventFilter(this);
    // The first refresh sets the button pictures, the visibility of the parts and the settings
    // values from the fields loaded above.
    refresh();
}

// The timer and the application filter are removed first, so no tick or application event reaches
// the bar while it is being destroyed. The episode strip, if open, is closed with it.
PlayerControlBar::~PlayerControlBar() {
    timerSubscription_.stop();
    qApp->removeEventFilter(this);
    strip_.close();
}

// ---- building ----------------------------------------------------------------------------

void PlayerControlBar::build() {
    // The status view covers the whole bar; relayout() lowers it beneath the controls.
    statusView_ = new PlayerStatusView(this);

    // The controls are separate children rather than one layer over the whole video: showing
    // or changing them repaints only where they are.
    topBar_ = buildTopBar();
    // buildMiddleBar also creates the picture-in-picture button, but it does not put that button
    // in the volume column's layout. relayout() places it on its own at the right edge.
    volumeColumn_ = buildMiddleBar();
    bottomBar_ = buildBottomBar();
    // The four parts are built without a parent and adopted here. refresh() uses the same four for
    // showing and hiding.
    for (QWidget* part : {topBar_, volumeColumn_, static_cast<QWidget*>(buttons_.value(int(Button::pictureIn))), bottomBar_})
        part->setParent(this);

    // The overlay stays hidden until picture mode turns on.
    pipOverlay_ = buildPictureModeOverlay();

    // The four callbacks are given in this order: play rate, picture-in-picture corner, subtitle
    // size, aspect ratio.
    settings_ = new PlayerSettingsDrawer({
        [this](double rate) { choosePlayRate(rate); },
        [this](int corner) { choosePipCorner(corner); },
        [this](int size) { chooseSubtitleSize(size); },
        [this](int index) { chooseAspect(index); },
    });
    SideDrawer::Params drawer;
    drawer.panelWidth = PlayerSettingsDrawer::kWidth;
    drawer.panelHeight = PlayerSettingsDrawer::kHeight;
    // The drawer's panel takes the fixed size of the settings content.
    drawer_ = new SideDrawer(this, drawer);
    drawer_->setContent(settings_);
    // Places everything at the bar's current size; resizeEvent and showEvent repeat this later.
    relayout();
}

// The back button, then the title, which takes all the spare width (stretch 1), then the clock.
QWidget* PlayerControlBar::buildTopBar() {
    auto* bar = new BarBackground;
    bar->setObjectName(QStringLiteral("playerControlBar.topBar"));
    bar->setFixedHeight(kTopBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(12);
    row->addWidget(new BackBtn(QString(), QString(), [this] { goBack(); }));
    titleView_ = new ElidedTitle(AppFonts::textDarkTheme().titleLarge, 2, Qt::AlignCenter);
    row->addWidget(titleView_, 1);
    row->addWidget(new TimeCounter);
    return bar;
}

// Returns only the volume column: the up button, a vertical slider and the down button, each
// centred horizontally.
QWidget* PlayerControlBar::buildMiddleBar() {
    auto* volume = transparent(new QWidget);
    volume->setObjectName(QStringLiteral("playerControlBar.volume"));
    volume->setFixedWidth(kVolumeColumnWidth);
    auto* volumeColumn = new QVBoxLayout(volume);
    volumeColumn->setContentsMargins(0, 0, 0, 0);
    volumeColumn->setSpacing(6);
    auto* up = new PlayerButton(QStringLiteral("assets/images/ic_volume_up.png"), 30, [this] { volumeUp(); });
    AppSlider::Params slider;
    slider.orientation = Qt::Vertical;
    slider.minimum = 0;
    // The slider works in whole numbers from 0 to kMaxVolume.
    slider.maximum = static_cast<int>(PlayerKeys::kMaxVolume);
    // Without a player the slider starts at 100.
    slider.value = player_ ? static_cast<int>(player_->state().volume) : 100;
    // Dragging goes through setVolume, which clamps the value and refreshes.
    slider.onChanged = [this](int value) { setVolume(value); };
    volumeSlider_ = new AppSlider(slider);
    volumeSlider_->setFixedHeight(150);
    auto* down = new PlayerButton(QStringLiteral("assets/images/ic_volume_down.png"), 30, [this] { volumeDown(); });
    volumeColumn->addWidget(up, 0, Qt::AlignHCenter);
    volumeColumn->addWidget(volumeSlider_, 0, Qt::AlignHCenter);
    volumeColumn->addWidget(down, 0, Qt::AlignHCenter);

    // Registered in buttons_ so that build, relayout and refresh can find it.
    auto* pip = new PlayerButton(QStringLiteral("assets/images/pip_in.png"), 40, [this] { setPictureMode(true); });
    buttons_.insert(int(Button::pictureIn), pip);
    return volume;
}

QWidget* PlayerControlBar::buildBottomBar() {
    auto* bar = new BarBackground;
    bar->setObjectName(QStringLiteral("playerControlBar.bottomBar"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(20, 10, 20, 8);
    column->setSpacing(6);

    // For a channel, the bottom bar gets channel info and no seek bar. A programme gets both. Any
    // other type gets only the seek bar.
    const bool liveOrProgramme = contentType_ == ContentsType::channel || contentType_ == ContentsType::program;
    if (liveOrProgramme) {
        channelInfo_ = new ChannelInfoView;
        column->addWidget(channelInfo_);
    }
    if (contentType_ != ContentsType::channel) {
        seekBar_ = new VideoSeekBar(player_);
        seekBar_->setFixedHeight(kSeekBarHeight);
        column->addWidget(seekBar_);
    }
    indicator_ = new PlayerIndicatorView;
    column->addWidget(indicator_);

    // Each button is created, stored in buttons_ under its Button value for refresh() and
    // button(), and then added to the given row.
    auto add = [this](QHBoxLayout* row, Button which, const QString& picture, int size, std::function<void()> onClick) {
        auto* button = new PlayerButton(picture, size, std::move(onClick));
        buttons_.insert(int(which), button);
        row->addWidget(button);
        return button;
    };
    // The left, middle and right groups share the width 1 : 2 : 1. The stretches inside them push
    // the left group to the left, centre the transport buttons and push the right group to the
    // right.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);

    auto* left = new QHBoxLayout;
    left->setSpacing(12);
    add(left, Button::audio, QStringLiteral("assets/images/audiotrack.png"), 30, [this] { setAutioTrack(); });
    add(left, Button::subtitle, QStringLiteral("assets/images/subtitle.png"), 30, [this] { setSubtitle(); });
    left->addStretch(1);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(18);
    middle->addStretch(1);
    add(middle, Button::previous, QStringLiteral("assets/images/ic_skip_previous.png"), 36, [this] { onSkip(false); });
    add(middle, Button::rewind, QStringLiteral("assets/images/ic_fast_rewind.png"), 36, [this] { seekPreview(); });
    // Starts with the pause picture; refresh() sets the real one from isPausedOrEnded_.
    add(middle, Button::playPause, QString::fromLatin1(kPausePicture), 44, [this] { playOrPause(); });
    add(middle, Button::fastForward, QStringLiteral("assets/images/ic_fast_forward.png"), 36, [this] { seekForward(); });
    add(middle, Button::next, QStringLiteral("assets/images/ic_skip_next.png"), 36, [this] { onSkip(true); });
    middle->addStretch(1);

    auto* right = new QHBoxLayout;
    right->setSpacing(12);
    right->addStretch(1);
    add(right, Button::loop, QString::fromLatin1(kLoopPicture), 30, [this] { toggleLoop(); });
    add(right, Button::settings, QStringLiteral("assets/images/ic_settings.png"), 30, [this] { openSettings(); });
    // Like the PlayerButtons, it takes no focus, so the keys stay with the bar after a click.
    fullScreen_ = new VideoFullScreenButton(nullptr, 40);
    fullScreen_->setFocusPolicy(Qt::NoFocus);
    right->addWidget(fullScreen_);

    buttons->addLayout(left, 1);
    buttons->addLayout(middle, 2);
    buttons->addLayout(right, 1);
    column->addLayout(buttons);

    // Only episodes get the button that opens the episode strip, in its own centred row below the
    // controls.
    if (contentType_ == ContentsType::episod) {
        auto* episodes = new PlayerButton(QStringLiteral("assets/images/ic_keyboard_arrow_down.png"), 30,
                                          [this] { selectEpisod(); });
        buttons_.insert(int(Button::episodes), episodes);
        column->addWidget(episodes, 0, Qt::AlignHCenter);
    }
    return bar;
}

// relayout() stretches the drag area over the whole overlay. The exit button, created after it,
// sits above it in the top-left corner.
QWidget* PlayerControlBar::buildPictureModeOverlay() {
    auto* overlay = transparent(new QWidget(this));
    overlay->setObjectName(QStringLiteral("playerControlBar.pictureMode"));
    dragArea_ = new WindowDragArea(overlay);
    dragArea_->setObjectName(QStringLiteral("playerControlBar.pictureMode.dragArea"));
    auto* out = new PlayerButton(QStringLiteral("assets/images/pip_out.png"), 40, [this] { setPictureMode(false); }, overlay);
    out->move(2, 2);
    out->resize(out->sizeHint());
    buttons_.insert(int(Button::pictureOut), out);
    overlay->hide();
    return overlay;
}

// ---- start-up and listeners --------------------------------------------------------------

void PlayerControlBar::markWatched() {
    // An episode is marked by its series id and its own id joined by a dash, for example "s1" and
    // "e3" give "s1-e3". A movie is marked by its id, and only when the type is movie. If no bloc
    // is found, nothing is marked.
    if (auto* episod = std::get_if<EpisodModelPtr>(&content_); episod && *episod) {
        if (auto* bloc = BlocProvider::read<EpisodsBloc>(this))
            bloc->watched(this, (*episod)->seriesId + QLatin1Char('-') + (*episod)->id);
    } else if (auto* movie = std::get_if<ContentModelPtr>(&content_); movie && *movie && contentType_ == ContentsType::movie) {
        if (auto* bloc = BlocProvider::read<ContentBloc>(this))
            bloc->watched(ContentsType::movie, (*movie)->id);
    }
}

void PlayerControlBar::addListeners() {
    if (!player_) return;
    // Each position report first checks whether the player's playlist has changed since the last
    // open. It then passes the position to reports_, which onCompleted asks about.
    connect(player_, &MediaPlayer::position, this, [this](MediaTime position) {
        if (!player_) return;
        // A playlist that differs from the one stored in playlist_ counts as a newly opened media
        // item.
        if (player_->state().playlist != playlist_) mediaOpened();
        reports_.accept(position);
    });
    // Both handlers ignore the false value.
    connect(player_, &MediaPlayer::completed, this, &PlayerControlBar::onCompleted);
    connect(player_, &MediaPlayer::buffering, this, &PlayerControlBar::onBuffering);
}

void PlayerControlBar::onCompleted(bool value) {
    if (!value) return;  // a live channel that ends is the watchdog's business
    if (!player_) return;
    // The same new-media check as in the position handler, because a completion can arrive before
    // any position of the new media.
    if (player_->state().playlist != playlist_) mediaOpened();
    // Right after an open, libmpv may still report the end of the media before: a completion
    // that came before the new media reported its own position belongs to that one.
    if (reports_.awaiting()) return;
    // An end before the media's duration goes to the watchdog first. reload and error stop here,
    // and only end goes on to the normal end below.
    const MediaTime position = player_->state().position;
    if (PlaybackWatchdog::endedEarly(position, player_->state().duration)) {
        switch (watchdog_.earlyEnd(position)) {
        case PlaybackWatchdog::EarlyEnd::reload: return;  // the watchdog finds it stopped
        case PlaybackWatchdog::EarlyEnd::error:
            playerStatus_ = PlayerStatus::error;
            refresh();
            return;
        case PlaybackWatchdog::EarlyEnd::end: break;
        }
    }
    // Live content keeps its state. Anything else is removed from continue-watching when it is a
    // movie, and shows the play picture.
    if (!isLive()) {
        removeFromContinueWatch();
        isPausedOrEnded_ = true;
        refresh();
    }
    // The next episode plays; after the season's last one the end stays on screen, and the
    // watchdog leaves an ended episode alone instead of reloading it.
    if (contentType_ == ContentsType::episod && !isLoop_ && callbacks_.onSkipRequest &&
        callbacks_.onSkipRequest(true, std::nullopt)) {
        // The owner accepted a next episode, so the bar goes back to the playing state and the
        // watchdog starts counting again.
        isPausedOrEnded_ = false;
        watchdog_.reset();
        refresh();
    }
}

// Shown as the user's pause, so the watchdog does not open the stream again behind it.
void PlayerControlBar::onPausedInBackground() {
    isPausedOrEnded_ = true;
    refresh();
}

// Only the start of buffering is shown here.
void PlayerControlBar::onBuffering(bool value) {
    if (!value) return;  // the watchdog sets playing again
    playerStatus_ = PlayerStatus::buffering;
    refresh();
}

// Only a movie held as a ContentModelPtr qualifies.
void PlayerControlBar::removeFromContinueWatch() {
    if (contentType_ != ContentsType::movie) return;
    const auto* movie = std::get_if<ContentModelPtr>(&content_);
    if (!movie || !*movie) return;
    // Once per movie: the end stays on screen for many ticks.
    if (!watchdog_.claimContinueRemoval()) return;
    if (auto* bloc = BlocProvider::read<ContentBloc>(this)) bloc->removeFromContinueMovies((*movie)->id);
}

// Content counts as a new item for the watchdog only when the object it points to changes: an
// empty variant gives null, and any other alternative gives its held pointer. Passing the same
// pointer again keeps the watchdog's counts.
void PlayerControlBar::setContent(Content content) {
    const auto identity = [](const Content& c) -> const void* {
        return std::visit([](const auto& v) -> const void* {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) return nullptr;
            else return v.get();
        }, c);
    };
    if (identity(content) != identity(content_)) watchdog_.newItem();
    content_ = std::move(content);
    refresh();
}

// Stores the playlist, so the handlers do not treat the same media as new again, and restarts
// reports_ for the awaiting check in onCompleted.
void PlayerControlBar::mediaOpened() {
    if (player_) playlist_ = player_->state().playlist;
    reports_.opened();
}

// A pause by the owner is passed to the watchdog like a user pause, so a paused stream is not
// taken for a stopped one.
void PlayerControlBar::setPausedByOwner(bool paused) {
    pausedByOwner_ = paused;
    refresh();
}

void PlayerControlBar::resetWatchdog() { watchdog_.reset(); }

// ---- the watchdog ------------------------------------------------------------------------

void PlayerControlBar::runWatchdog() {
    // Each tick hands the watchdog the player state, the current status, whether anyone paused,
    // and the content type. It then applies the status and the video size the watchdog returns.
    if (!player_) return;
    const PlaybackWatchdog::Tick tick =
        watchdog_.tick(player_->state(), playerStatus_, isPausedOrEnded_ || pausedByOwner_, contentType_);
    playerStatus_ = tick.status;
    videoSize_ = tick.videoSize;
    refresh();
    if (tick.removeFromContinue) {
        if (auto* movie = std::get_if<ContentModelPtr>(&content_); movie && *movie)
            if (auto* bloc = BlocProvider::read<ContentBloc>(this)) bloc->removeFromContinueMovies((*movie)->id);
    }
    // A reload only happens when the owner supplied a callback for it.
    if (tick.reload && callbacks_.onReloadRequest) callbacks_.onReloadRequest();
}

// ---- actions -----------------------------------------------------------------------------

void PlayerControlBar::onHover() {
    // Each shown hover schedules a hide after kHideMs. The timer carries the delay value it
    // started with, and it refreshes only when delayEnded accepts that value.
    if (!autoHide_.show()) return;
    const quint64 delay = autoHide_.currentDelay();
    QTimer::singleShot(OverlayAutoHide::kHideMs, this, [this, delay] {
        if (autoHide_.delayEnded(delay)) refresh();
    });
    refresh();
}

// Does nothing when the controls are already hidden, which saves a refresh.
void PlayerControlBar::hideOverlay() {
    if (!autoHide_.isVisible()) return;
    autoHide_.hide();
    refresh();
}

// The flag is flipped locally rather than read back from the player, so it mirrors each toggle.
void PlayerControlBar::playOrPause() {
    if (!player_) return;
    player_->playOrPause();
    isPausedOrEnded_ = !isPausedOrEnded_;
    refresh();
}

// Without a player, the volume in the context is 100.
PlayerKeys::Context PlayerControlBar::keyContext() const {
    return PlayerKeys::Context{contentType_, isPictureMode_, VideoView::isInFullScreenPage(this),
                               player_ ? player_->state().volume : 100.0};
}

void PlayerControlBar::goBack() {
    // PlayerKeys decides the action from the content type, picture mode, the full-screen page and
    // the volume.
    switch (PlayerKeys::forBack(keyContext())) {
    case PlayerKeys::Action::leaveFullScreen:
        if (VideoView* view = VideoView::of(this)) view->exitFullScreen();
        break;
    case PlayerKeys::Action::leaveAtOnce: goBackAction(); break;
    case PlayerKeys::Action::askToLeave:
        // Only one exit question is open at a time; a second Back while it is shown does nothing.
        if (question_.isOpen()) break;
        question_ = getIt().get<UtilRepository>().showYesNoAlertDialog(
            this, [live = guard_->token(), self = QPointer<PlayerControlBar>(this)] {
                // The confirmation acts only if the guard token and the bar are both still alive.
                if (live && self) self->goBackAction();
            },
            loc().playback_description(), loc().stop_playback(), 250);
        break;
    default: break;
    }
}

// Before leaving, a 4:3 window (aspect index 1) is restored, the rate goes back to 1.0 and the
// watchdog is cleared. Only then is the owner told.
void PlayerControlBar::goBackAction() {
    if (aspectIndex_ == 1) PlayerWindow::current().apply(PictureModeWindow::leave4to3());
    if (player_) player_->setRate(1.0);
    watchdog_.reset();
    if (callbacks_.onBack) callbacks_.onBack();
}

void PlayerControlBar::onSkip(bool next, std::optional<int> index) {
    // With nothing to move to, a paused or ended item stays so: otherwise the watchdog would take
    // it for a stopped stream and reload it.
    if (!callbacks_.onSkipRequest || !callbacks_.onSkipRequest(next, index)) return;
    isPausedOrEnded_ = false;
    // Buffering is shown until a later watchdog tick reports playback.
    playerStatus_ = PlayerStatus::buffering;
    watchdog_.reset();
    refresh();
}

void PlayerControlBar::toggleLoop() {
    // The mode comes from the old flag before it flips: not looping sets loop, looping sets none.
    if (player_) player_->setPlaylistMode(isLoop_ ? PlaylistMode::none : PlaylistMode::loop);
    isLoop_ = !isLoop_;
    refresh();
}

void PlayerControlBar::volumeUp() {
    // Stops at kMaxVolume; the size of each step is up to the repository.
    if (!player_ || player_->state().volume >= PlayerKeys::kMaxVolume) return;
    playerRepository().volumUp(*player_);
    refresh();
}

void PlayerControlBar::volumeDown() {
    if (!player_ || player_->state().volume <= 0) return;
    playerRepository().volumDown(*player_);
    refresh();
}

// Out-of-range values are clamped, for example -5 becomes 0 and anything above kMaxVolume becomes
// kMaxVolume.
void PlayerControlBar::setVolume(double volume) {
    if (!player_) return;
    player_->setVolume(std::clamp(volume, 0.0, PlayerKeys::kMaxVolume));
    refresh();
}

// The jump size of both seeks is set by the repository.
void PlayerControlBar::seekForward() {
    if (player_) playerRepository().seekForward(*player_);
}

void PlayerControlBar::seekPreview() {
    if (player_) playerRepository().seekPreview(*player_);
}

// The repository offers the subtitle tracks. The chosen track is applied only if the guard token,
// the bar and the player still exist when the choice arrives.
void PlayerControlBar::setSubtitle() {
    if (!player_) return;
    QPointer<PlayerControlBar> self(this);
    playerRepository().setSubtitle(this, *player_, [live = guard_->token(), self](MediaTrack track) {
        if (!live || !self || !self->player_) return;
        self->player_->setSubtitleTrack(track);
        self->refresh();
    });
}

// The same flow as setSubtitle, for audio tracks.
void PlayerControlBar::setAutioTrack() {
    if (!player_) return;
    QPointer<PlayerControlBar> self(this);
    playerRepository().setAutioTrack(this, *player_, [live = guard_->token(), self](MediaTrack track) {
        if (!live || !self || !self->player_) return;
        self->player_->setAudioTrack(track);
        self->refresh();
    });
}

void PlayerControlBar::selectEpisod() {
    // Only episodes open the strip, and only one strip at a time.
    if (contentType_ != ContentsType::episod || strip_.isOpen()) return;
    QPointer<PlayerControlBar> self(this);
    auto* strip = new PlayerEpisodList(BlocProvider::read<EpisodsBloc>(this), [self](int position) {
        if (!self) return;
        // The handle is copied before onSkip runs. A position of 0 or more skips to that episode,
        // and a negative position only closes the strip.
        const PageHandle sheet = self->strip_;
        if (position >= 0) self->onSkip(true, position);
        // A page that is still a bottom sheet is dismissed through the sheet; otherwise the handle
        // closes it.
        if (BottomSheet* open = BottomSheet::of(sheet.page())) open->dismiss();
        else sheet.close();
    });
    BottomSheet::Options options;
    options.color = Qt::transparent;
    options.topRadius = 0;
    strip_ = BottomSheet::open(this, strip, options);
    // The subtitle inset follows the sheet when it rises, and it is reset when the sheet closes.
    if (BottomSheet* sheet = BottomSheet::of(strip_.page()))
        connect(sheet, &BottomSheet::raisedUp, this, &PlayerControlBar::keepSubtitlesClear);
    strip_.onClosed(this, [this] { keepSubtitlesClear(); });
}

// The corner and the maximized flag are copied now, because the window work runs after the first
// frame. Entering saves whether the window was maximized then. Leaving uses the flag as it stood
// when the switch was asked for.
void PlayerControlBar::setPictureMode(bool on) {
    isPictureMode_ = on;
    PlayerWindow& window = PlayerWindow::current();
    const bool large = window.isLargeDisplay();
    QPointer<PlayerControlBar> self(this);
    const int corner = pipAlignment_;
    const bool wasMaximized = wasMaximized_;
    window.runAfterFirstFrame([self, on, large, corner, wasMaximized] {
        PlayerWindow& w = PlayerWindow::current();
        const bool maximizedNow = w.isMaximized();
        if (on) {
            if (self) self->wasMaximized_ = maximizedNow;
            w.apply(PictureModeWindow::enter(corner, maximizedNow));
        } else {
            w.apply(PictureModeWindow::leave(large, w.displaySize(), wasMaximized, maximizedNow));
        }
    });
    // Entering picture mode closes the settings drawer, which the small window would not fit.
    if (on) closeSettings();
    refresh();
    if (callbacks_.onPictureModeChanged) callbacks_.onPictureModeChanged(on);
}

void PlayerControlBar::openSettings() { drawer_->open(); }
void PlayerControlBar::closeSettings() { drawer_->close(); }

void PlayerControlBar::choosePlayRate(double rate) {
    // The player is only told about a different rate; the drawer closes either way.
    if (rate != playRate_) {
        if (player_) player_->setRate(rate);
        playRate_ = rate;
    }
    closeSettings();
    refresh();
}

void PlayerControlBar::choosePipCorner(int corner) {
    if (corner != pipAlignment_) {
        // Only the next switch into the mode uses it: a small window already open stays put.
        getIt().get<StorageRepository>().saveCoreData(QStringLiteral("pip-position"), QString::number(corner));
        pipAlignment_ = corner;
    }
    closeSettings();
    refresh();
}

void PlayerControlBar::chooseSubtitleSize(double size) {
    subtitleSize_ = size;
    // Stored with one decimal, for example 18 becomes "18.0". Unlike the other choices, this one
    // leaves the drawer open.
    getIt().get<StorageRepository>().saveCoreData(QStringLiteral("subtitle-size"), QString::number(size, 'f', 1));
    refresh();
    if (callbacks_.onSubtitleSizeChanged) callbacks_.onSubtitleSizeChanged(size);
}

void PlayerControlBar::chooseAspect(int index) {
    if (index != aspectIndex_) {
        aspectIndex_ = index;
        // The owner is told only whether the new index is 1, the index goBackAction treats as the
        // 4:3 window.
        if (callbacks_.onAspectRatioChanged) callbacks_.onAspectRatioChanged(index == 1);
    }
    closeSettings();
    refresh();
}

void PlayerControlBar::handleKeyboard(const QKeyEvent& event) {
    // The preview ignores keys entirely.
    if (isPreview_) return;
    const PlayerKeys::Action action = PlayerKeys::forKey(event.key(), keyContext());
    // A held key acts again only for the actions PlayerKeys allows to repeat, such as the arrows
    // named in the constructor.
    if (event.isAutoRepeat() && !PlayerKeys::repeats(action)) return;
    switch (action) {
    case PlayerKeys::Action::leaveFullScreen:
    case PlayerKeys::Action::leaveAtOnce:
    // All three leave actions go through goBack, which asks PlayerKeys again through forBack.
    case PlayerKeys::Action::askToLeave: goBack(); break;
    case PlayerKeys::Action::playOrPause: playOrPause(); break;
    case PlayerKeys::Action::seekForward: seekForward(); break;
    case PlayerKeys::Action::seekBack: seekPreview(); break;
    case PlayerKeys::Action::volumeUp: volumeUp(); break;
    case PlayerKeys::Action::volumeDown: volumeDown(); break;
    default: break;
    }
    // Escape that left the full-screen page or the live player's full screen, or that picture-
    // in-picture mode kept, is answered: a home screen around must not ask to exit as well.
    if (PlayerKeys::endsEscape(action) || (event.key() == Qt::Key_Escape && action == PlayerKeys::Action::leaveAtOnce))
        KeyListener::stopHere();
}

// ---- drawing -----------------------------------------------------------------------------

void PlayerControlBar::refreshInfo(qint64 now) {
    // info_ is rebuilt on every refresh, so stale programme lines never stay.
    info_ = {};
    const auto* channel = std::get_if<ChannelModelPtr>(&content_);
    if (contentType_ == ContentsType::channel && channel && *channel) {
        // The live screen stores the guide on the channel when it arrives, which may be after
        // the channel started playing under this bar.
        if (!infoChannel_ || infoChannel_->id != (*channel)->id || infoPrograms_ != (*channel)->programs) {
            infoChannel_ = *channel;
            infoPrograms_ = (*channel)->programs;
        }
        // The current and next programme are picked from the cached guide at the time now.
        if (!infoPrograms_.isEmpty()) info_ = PlaybackInfo::liveProgrammes(infoPrograms_, now);
    } else if (contentType_ == ContentsType::program) {
        // A catch-up programme takes its lines from the programme list of the content bloc and the
        // selected index.
        if (auto* bloc = BlocProvider::read<ContentBloc>(this))
            info_ = PlaybackInfo::catchUpProgrammes(bloc->state().programs, bloc->state().selectedProgramIndex);
    }
    // The channel view is filled only when the content is a channel pointer and the view exists,
    // that is, for channel or programme types.
    if (channelInfo_ && channel && *channel) {
        channelInfo_->setChannel((*channel)->icon, (*channel)->title);
        channelInfo_->setProgrammes(info_.current, info_.next, videoSize_, now);
    }
}

void PlayerControlBar::refresh() {
    // One timestamp serves the info lines, the indicator and the channel view, so they agree.
    const qint64 now = PlaybackInfo::nowSeconds();
    // The title of the top bar.
    title_.clear();
    if (auto* movie = std::get_if<ContentModelPtr>(&content_); movie && *movie) title_ = (*movie)->title;
    if (auto* episod = std::get_if<EpisodModelPtr>(&content_); episod && *episod) title_ = (*episod)->title;
    // Live and catch-up content shows no title in the top bar.
    if (contentType_ == ContentsType::channel || contentType_ == ContentsType::program) title_.clear();
    titleView_->setText(title_);

    const MediaPlayerState idle;
    // Without a player, a default-constructed state stands in for it.
    const MediaPlayerState& state = player_ ? player_->state() : idle;
    refreshInfo(now);
    // Once a channel's info has been cached, the indicator shows the live programme instead of
    // positions.
    if (infoChannel_) indicator_->showLive(info_.current.get(), videoSize_, now);
    else indicator_->showPositions(state.position, state.duration);

    statusView_->setMark(PlaybackInfo::statusMark(playerStatus_, state.duration));
    // Both buttons are always created in buildBottomBar, so these lookups find them.
    buttons_.value(int(Button::playPause))->setPicture(QString::fromLatin1(isPausedOrEnded_ ? kPlayPicture : kPausePicture));
    buttons_.value(int(Button::loop))->setPicture(QString::fromLatin1(isLoop_ ? kExitLoopPicture : kLoopPicture));
    // While the user drags the slider, the player's volume does not overwrite it.
    if (!volumeSlider_->isSliderDown()) volumeSlider_->setValue(static_cast<int>(state.volume));

    settings_->setPlayRate(playRate_);
    settings_->setCorner(pipAlignment_);
    settings_->setSubtitleSize(subtitleSize_);
    settings_->setAspectIndex(aspectIndex_);

    const bool visible = autoHide_.isVisible();
    statusView_->setVisible(!isPictureMode_);
    // The bars show only outside picture mode, outside the preview, and while auto-hide says they
    // are visible.
    const bool shown = !isPictureMode_ && !isPreview_ && visible;
    for (QWidget* part : {topBar_, volumeColumn_, static_cast<QWidget*>(buttons_.value(int(Button::pictureIn))), bottomBar_})
        part->setVisible(shown);
    pipOverlay_->setVisible(isPictureMode_);
    buttons_.value(int(Button::pictureOut))->setVisible(isPictureMode_ && visible);
    // The pointer is drawn only while the controls are.
    if (visible) unsetCursor();
    else setCursor(Qt::BlankCursor);
    // The bottom bar grows with the programme lines of a live channel.
    if (shown) relayout();
    else keepSubtitlesClear();
    emit rebuilt();
}

void PlayerControlBar::relayout() {
    const QRect all = rect();
    statusView_->setGeometry(all);
    // The bottom bar's height comes from heightForWidth if that is positive, otherwise from
    // sizeHint, and is capped at the bar's own height. For example, a 720-pixel-high bar whose
    // bottom bar wants 180 gets the bottom bar at y 540.
    const int bottomHeight = std::min(all.height(), bottomBar_->heightForWidth(all.width()) > 0
                                                        ? bottomBar_->heightForWidth(all.width())
                                                        : bottomBar_->sizeHint().height());
    topBar_->setGeometry(0, 0, all.width(), kTopBarHeight);
    bottomBar_->setGeometry(0, all.height() - bottomHeight, all.width(), bottomHeight);
    // The volume column and the picture-in-picture button end kMiddleMargin above the bottom bar.
    const int middleBottom = all.height() - bottomHeight - kMiddleMargin;
    const QSize volume = volumeColumn_->sizeHint();
    // The column sits against that bottom line but never rises into the top bar. When space runs
    // short it is shortened, down to 0.
    volumeColumn_->setGeometry(0, std::max(kTopBarHeight, middleBottom - volume.height()), kVolumeColumnWidth,
                               std::min(volume.height(), std::max(0, middleBottom - kTopBarHeight)));
    PlayerButton* pip = buttons_.value(int(Button::pictureIn));
    const QSize pipSize = pip->sizeHint();
    pip->setGeometry(all.width() - kMiddleMargin - pipSize.width(), middleBottom - pipSize.height(), pipSize.width(),
                     pipSize.height());
    pipOverlay_->setGeometry(all);
    dragArea_->setGeometry(pipOverlay_->rect());
    // The status view goes below every control and the drawer above everything, whatever order the
    // widgets were created in.
    statusView_->lower();
    drawer_->raise();
    keepSubtitlesClear();
}

void PlayerControlBar::keepSubtitlesClear() {
    VideoView* view = VideoView::of(this);
    if (!view) return;
    // The subtitle lines stand above whatever covers the bottom of the video: the bottom bar
    // while the controls are shown, the episode strip while it is open.
    VideoSubtitleView* lines = view->subtitleView();
    // Gives how far up from the bottom of the subtitle view a widget's point lies, in the subtitle
    // view's coordinates. For example, a 720-high view with the bar's top mapping to y 540 gives
    // 180.
    const auto coveredFrom = [lines](const QWidget* widget, QPoint top) {
        return lines->height() - lines->mapFromGlobal(widget->mapToGlobal(top)).y();
    };
    int covered = 0;
    // With neither the bar shown nor a raised strip, the inset is 0.
    if (!bottomBar_->isHidden()) covered = coveredFrom(bottomBar_, QPoint(0, 0));
    if (BottomSheet* sheet = strip_.isOpen() ? BottomSheet::of(strip_.page()) : nullptr; sheet && sheet->isRaised())
        covered = std::max(covered, coveredFrom(sheet, sheet->openSheetGeometry().topLeft()));
    lines->setBottomInset(covered);
}

void PlayerControlBar::resizeEvent(QResizeEvent*) { relayout(); }

void PlayerControlBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The bar is shown once it sits in its video view.
    if (VideoView* view = VideoView::of(this))
        connect(view, &VideoView::pausedInBackground, this, &PlayerControlBar::onPausedInBackground, Qt::UniqueConnection);
    relayout();
}

PlayerButton* PlayerControlBar::button(Button which) const { return buttons_.value(int(which)); }

// ---- pointer -----------------------------------------------------------------------------

void PlayerControlBar::leaveEvent(QEvent* event) {
    // Leaving the bar hides the controls at once instead of waiting for the timer.
    hideOverlay();
    QWidget::leaveEvent(event);
}

void PlayerControlBar::mousePressEvent(QMouseEvent* event) {
    // The preview's taps belong to the screen around it.
    if (isPreview_) return event->ignore();
    // An accepted press does not travel on to the widgets behind the bar.
    event->accept();
}

bool PlayerControlBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only moves and presses on the bar itself or one of its descendants count. The filter always
    // returns false, so every event still reaches its target.
    if ((type == QEvent::MouseMove || type == QEvent::MouseButtonPress) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == this || isAncestorOf(widget)) {
            // A tap in the preview does nothing; movement still shows the pointer.
            if (type == QEvent::MouseMove || !isPreview_) onHover();
            // A click on a control that takes no focus gives the keys back to the bar.
            const QWidget* focused = QApplication::focusWidget();
            // Focus moves back to the bar only when a press leaves it outside the bar and its
            // children.
            if (type == QEvent::MouseButtonPress && !isPreview_ && !(focused && (focused == this || isAncestorOf(focused))))
                setFocus();
        }
    }
    return false;
}
