#include "views/channels/widgets/channel_player.h"

#include "blocs/content/content_bloc.h"
#include "platform/media/mpv_media_player.h"
#include "platform/media/video_surface.h"
#include "platform/media/video_view.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "repositories/player_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_constants.h"
#include "shared/config/app_globals.h"
#include "shared/theme/app_fonts.h"
#include "views/app.h"
#include "views/widgets/player_control_bar.h"

#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>

namespace {

ChannelPlayer::PlayerFactory& factory() {
    static ChannelPlayer::PlayerFactory make;
    return make;
}

PlayerRepository& playerRepository() { return getIt().get<PlayerRepository>(); }

void paintBlack(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
}

}  // namespace

void ChannelPlayer::setPlayerFactory(PlayerFactory make) { factory() = std::move(make); }

MediaPlayer* ChannelPlayer::makePlayer(const MediaPlayerConfiguration& configuration) {
    if (factory()) return factory()(configuration);
    return new MpvMediaPlayer(configuration);
}

ChannelPlayer::ChannelPlayer(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), programmeMode_(params_.contentType == ContentsType::program) {
    setObjectName(QStringLiteral("channelPlayer"));
    paintBlack(this);
    player_ = params_.player;
    if (!player_) {
        player_ = makePlayer(MediaPlayerConfiguration{});
        player_->setParent(this);
        ownsPlayer_ = true;
    }
    PlayerRepository& repository = playerRepository();
    subtitlesShown_ = repository.getSubtitleEnabled();
    subtitleSize_ = repository.getSubtitleSize();
    subtitleColor_ = repository.getSubtitleColor(false);
    subtitleBackground_ = repository.getSubtitleColor(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new VideoView(player_);
    layout->addWidget(view_);
    controlsLayer_ = new QWidget;
    controlsLayer_->setObjectName(QStringLiteral("channelPlayer.controls"));
    controlsLayer_->setAttribute(Qt::WA_NoSystemBackground);
    auto* controls = new QVBoxLayout(controlsLayer_);
    controls->setContentsMargins(0, 0, 0, 0);
    view_->setOverlay(controlsLayer_);
    makeControlBar();
    view_->surface()->widget()->installEventFilter(this);
    QTimer::singleShot(kOpenFallbackMs, this, [this] { surfaceDrawn(); });
    build();
}

bool ChannelPlayer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !surfaceReady_ && watched == view_->surface()->widget())
        QTimer::singleShot(0, this, [this] { surfaceDrawn(); });
    return QWidget::eventFilter(watched, event);
}

void ChannelPlayer::surfaceDrawn() {
    if (surfaceReady_) return;
    surfaceReady_ = true;
    view_->surface()->widget()->removeEventFilter(this);
    build();
}

ChannelPlayer::~ChannelPlayer() {
    if (ownsPlayer_) releasePlayer();
    else retireControlBar();
}

// ---- builds ------------------------------------------------------------------------------

void ChannelPlayer::update(Params params) {
    const bool newShowing = params.isPreview != params_.isPreview;
    MediaPlayer* given = params_.player;
    params_ = std::move(params);
    params_.player = given;  // the player is fixed at the first build
    if (newShowing && !released_) {
        // What a new showing starts with: its own bar (and watchdog), 16:9, back pending.
        retireControlBar();
        is4to3_ = false;
        backPending_ = true;
        makeControlBar();
    }
    build();
}

void ChannelPlayer::rebuild() { build(); }

void ChannelPlayer::reload() {
    reloadPending_ = true;
    build();
}

void ChannelPlayer::refreshProgrammes() {
    if (bar_) bar_->setContent(channel_);
}

void ChannelPlayer::build() {
    channel_ = params_.channel;
    if (bar_) bar_->setContent(channel_);
    init();
    playRule();
    applyLayout();
    applySubtitles();
}

QString ChannelPlayer::liveAddress(const ChannelModel& channel) {
    if (globals().isM3uPlaylist) return channel.m3uUrl;
    return playerRepository().getPlayUrl(QStringLiteral("live"), channel.id, channel.containerExtension);
}

QString ChannelPlayer::chooseAddress() const {
    if (!channel_) return QString();
    if (!programmeMode_) return liveAddress(*channel_);
    if (globals().isM3uPlaylist) return channel_->m3uUrl;
    const ContentBloc* bloc = BlocProvider::read<ContentBloc>(this);
    if (!bloc) return QString();
    const ContentState& state = bloc->state();
    const int index = state.selectedProgramIndex;
    if (index < 0 || index >= state.programs.size() || !state.programs[index]) return QString();
    return playerRepository().getProgramPlayUrl(channel_->id, *state.programs[index]);
}

void ChannelPlayer::init() {
    if (released_ || !player_) return;
    // The first stream opens once the picture's surface has been drawn, so that libmpv starts on
    // its real output (switching to it during the first frames now and then left a stream
    // playing without a picture); a player that is not drawn soon opens it all the same.
    if (!surfaceReady_) return;
    const QString address = chooseAddress();
    playUrl_ = address;
    const bool forced = reloadPending_;
    reloadPending_ = false;
    // A programme not chosen yet has nothing to open; a live channel always opens, so that
    // an address the player refuses still replaces what played before.
    if (address.isEmpty() && (programmeMode_ || !channel_)) return;
    const QList<Media>& playlist = player_->state().playlist;
    // Only a new address (or an asked-for reload) reconnects: a rebuild of a paused or playing
    // stream keeps it where it is.
    if (!forced && !playlist.isEmpty() && playlist.first().uri == address) return;
    player_->open(Media{address, {{QString::fromLatin1(kUserAgentField), AppConstants::USER_AGENT}}});
    player_->setSubtitleTrack(MediaTrack::autoTrack());
    if (bar_) bar_->mediaOpened();
    emit opened(address);
}

void ChannelPlayer::playRule() {
    if (released_ || !player_) return;
    const bool plays = params_.playEnabled && params_.autoPlay;
    if (plays) player_->play();
    else player_->pause();
    // Held by its owner (under another page, or drawn as a black box): the watchdog neither
    // reloads nor fails the stream meanwhile.
    if (bar_) bar_->setPausedByOwner(!plays);
}

void ChannelPlayer::applyLayout() {
    view_->setVisible(params_.autoPlay);
    if (is4to3_) view_->setVideoWidth(qRound(App(this).appHeight()));
    else view_->setVideoWidth(std::nullopt);
}

void ChannelPlayer::applySubtitles() {
    SubtitleViewConfiguration configuration;
    configuration.visible = subtitlesShown_;
    configuration.style = AppFonts::textDarkTheme().titleMedium.withSize(subtitleSize_).withColor(subtitleColor_);
    configuration.backgroundColor = subtitleBackground_;
    configuration.alignment = Qt::AlignHCenter;
    configuration.padding = QMargins(16, 0, 16, 24);
    view_->setSubtitleConfiguration(configuration);
}

void ChannelPlayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (is4to3_) applyLayout();
}

void ChannelPlayer::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit tapped();
}

// ---- the control bar ---------------------------------------------------------------------

void ChannelPlayer::makeControlBar() {
    PlayerControlBar::Params params{};
    params.player = player_;
    params.contentType = programmeMode_ ? ContentsType::program : ContentsType::channel;
    params.content.emplace<ChannelModelPtr>(channel_ ? channel_ : params_.channel);
    params.isPreview = params_.isPreview;
    QPointer<ChannelPlayer> self(this);
    params.onBack = [self] {
        if (self) self->backRule();
    };
    params.onSkipRequest = [self](bool next, std::optional<int>) {
        if (!self) return false;
        if (self->programmeMode_) return self->onProgramSkip(next);
        // The live screen steps through its own list and opens the channel it lands on.
        if (self->params_.onChannelSkip) self->params_.onChannelSkip(next);
        return true;
    };
    params.onReloadRequest = [self] {
        if (self && self->params_.onReloadRequest) self->params_.onReloadRequest();
    };
    params.onPictureModeChanged = [self](bool on) {
        if (self && self->params_.onPictureModeChanged) self->params_.onPictureModeChanged(on);
    };
    params.onSubtitleSizeChanged = [self](double size) {
        if (!self) return;
        self->subtitleSize_ = size;
        self->rebuild();
    };
    params.onAspectRatioChanged = [self](bool is4to3) {
        if (!self) return;
        self->is4to3_ = is4to3;
        self->rebuild();
    };
    bar_ = new PlayerControlBar(std::move(params));
    controlsLayer_->layout()->addWidget(bar_);
    bar_->show();
}

void ChannelPlayer::retireControlBar() {
    if (!bar_) return;
    PlayerControlBar* old = bar_;
    bar_.clear();
    // Nothing of the old bar reads the player any more: no ticks, no player events. It may be
    // the caller further up the stack (its back button), so it goes on the next turn.
    old->stopWatchdog();
    if (player_) player_->disconnect(old);
    old->hide();
    old->deleteLater();
}

void ChannelPlayer::releasePlayer() {
    if (released_) return;
    released_ = true;
    retireControlBar();
    if (player_) player_->dispose();
}

void ChannelPlayer::backRule() {
    is4to3_ = false;
    rebuild();
    if (params_.disposePlayerOnBack) releasePlayer();
    if (!backPending_) return;
    backPending_ = false;
    if (params_.onPlayerBack) params_.onPlayerBack();
}

bool ChannelPlayer::onProgramSkip(bool next) {
    auto* bloc = BlocProvider::read<ContentBloc>(this);
    if (!bloc) return false;
    const QList<ProgramModelPtr> programs = bloc->state().programs;
    const int i = bloc->state().selectedProgramIndex;
    const int count = int(programs.size());
    int target = -1;
    if (next) {
        if (i >= count - 1) return false;
        target = i + 1;
    } else {
        if (i < 1) return false;
        target = i - 1;
    }
    if (target < 0 || target >= count || !programs[target]) return false;
    if (!programs[target]->hasArchive) {
        getIt().get<UtilRepository>().showToast(this, QString::fromLatin1(kNoRecordingToast));
        return false;
    }
    bloc->selectProgram(target);
    rebuild();
    return true;
}
