#include "views/contents/player_screen.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "platform/media/mpv_media_player.h"
#include "platform/media/video_surface.h"
#include "platform/media/video_view.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "platform/ui/run_report.h"
#include "platform/ui/page_guard.h"
#include "repositories/player_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_constants.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "views/app.h"
#include "views/contents/player_screen_rules.h"
#include "views/widgets/background_widget.h"
#include "views/widgets/player_button.h"
#include "views/widgets/player_control_bar.h"
#include "views/widgets/title_bar_area.h"

#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>

namespace {

PlayerScreen::PlayerFactory& factory() {
    static PlayerScreen::PlayerFactory make;
    return make;
}

MediaPlayer* makePlayer() {
    if (factory()) return factory()();
    return new MpvMediaPlayer(MediaPlayerConfiguration{});
}

PlayerRepository& playerRepository() { return getIt().get<PlayerRepository>(); }

QString itemPlayUrl(ContentsType kind, const PlayerScreen::Item& item) {
    const bool m3u = globals().isM3uPlaylist;
    if (const auto* movie = std::get_if<ContentModelPtr>(&item); movie && *movie)
        return m3u ? (*movie)->m3uUrl : playerRepository().getPlayUrl(QStringLiteral("movie"), (*movie)->id, (*movie)->extension);
    if (const auto* episod = std::get_if<EpisodModelPtr>(&item); episod && *episod)
        return m3u ? (*episod)->m3uUrl
                   : playerRepository().getPlayUrl(QStringLiteral("series"), (*episod)->id, (*episod)->extension);
    Q_UNUSED(kind);
    return QString();
}

double itemProgress(const PlayerScreen::Item& item) {
    return std::visit([](const auto& p) { return p ? p->progress : 0.0; }, item);
}

}  // namespace

void PlayerScreen::setPlayerFactory(PlayerFactory make) { factory() = std::move(make); }

PageHandle PlayerScreen::open(QWidget* context, ContentsType kind, Item item) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) return {};
    auto* screen = new PlayerScreen(kind, std::move(item));
    const PageHandle page = navigator->push(screen);
    // The page's widget goes on the next turn of the event loop; its player stops now.
    page.onClosed(screen, [screen] { screen->release(); });
    return page;
}

void PlayerScreen::release() {
    if (bar_) bar_->stopWatchdog();
    if (player_) player_->dispose();
}

PlayerScreen::PlayerScreen(ContentsType kind, Item item, QWidget* parent)
    : QWidget(parent), contentType_(kind), item_(std::move(item)) {
    setObjectName(QStringLiteral("playerScreen"));
    PlayerRepository& repository = playerRepository();
    subtitleEnabled_ = repository.getSubtitleEnabled();
    subtitleSize_ = repository.getSubtitleSize();
    subtitleColor_ = repository.getSubtitleColor(false);
    subtitleBackground_ = repository.getSubtitleColor(true);
    progress_ = itemProgress(item_);

    guard_ = new PageGuard(this);
    guard_->select(itemId());
    player_ = makePlayer();
    player_->setParent(this);

    auto* body = new QWidget;
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, Qt::black);
    body->setPalette(palette);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    view_ = new VideoView(player_);
    bodyLayout->addWidget(view_);

    BackgroundWidget::Params params;
    params.body = body;
    params.showTitleBar = true;
    params.showBackground = true;
    params.backgroundImage = QStringLiteral("assets/images/background.png");
    frame_ = new BackgroundWidget(params, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);

    applySubtitles();
    bar_ = makeControlBar();
    view_->setOverlay(bar_);
    connect(player_, &MediaPlayer::position, this, &PlayerScreen::onPosition);
    // The stream opens once the picture's surface has been drawn: libmpv then starts on its
    // real output instead of switching to it while the first frames are being decoded, which
    // now and then left a stream "playing" without a picture. A screen that is not drawn soon
    // opens its stream all the same.
    view_->surface()->widget()->installEventFilter(this);
    QTimer::singleShot(kOpenFallbackMs, this, [this] { init(); });
}

bool PlayerScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == view_->surface()->widget())
        QTimer::singleShot(0, this, [this] { init(); });
    return QWidget::eventFilter(watched, event);
}

PlayerScreen::~PlayerScreen() {
    // The bar goes first: it must not read the player while the player is released.
    delete bar_;
    bar_ = nullptr;
    release();
}

QString PlayerScreen::itemId() const {
    return std::visit([](const auto& p) { return p ? p->id : QString(); }, item_);
}

// ---- the stream --------------------------------------------------------------------------

void PlayerScreen::init() {
    if (started_) return;
    started_ = true;
    view_->surface()->widget()->removeEventFilter(this);
    playUrl_ = itemPlayUrl(contentType_, item_);
    openCurrent();
    // The subtitle choice of the first open only; moving on keeps the user's track.
    player_->setSubtitleTrack(MediaTrack::autoTrack());
}

void PlayerScreen::openCurrent() {
    player_->open(Media{playUrl_, {{QStringLiteral("http-user-agent"), AppConstants::USER_AGENT}}});
    reports_.opened();
    if (bar_) bar_->mediaOpened();
    // libmpv keeps a media that reached its end paused, and a media opened after it starts
    // paused too: the next episode after the end of one, or a reload after a stream broke off.
    player_->play();
}

void PlayerScreen::reload() {
    // The stream is opened again where it was: the watchdog asks for a reload when the stream
    // stopped on its own, and the user expects to go on from there. The player seeks once the
    // reopened stream is loaded.
    const MediaTime back = lastPosition_;
    openCurrent();
    if (back > MediaTime{0}) player_->seek(back);
}

void PlayerScreen::onPosition(MediaTime position) {
    // What the player still says of the item before (or of this one before a reload) neither
    // asks the resume question with its figures nor becomes the place a reload goes back to.
    if (!reports_.accept(position) || position <= MediaTime{0}) return;
    reportPosition(position);
    lastPosition_ = position;
    showResumeAlert(position);
}

// Runs from outside follow the playback once a second: which item plays and how far.
void PlayerScreen::reportPosition(MediaTime position) {
    if (!RunReport::enabled()) return;
    const qint64 second = std::chrono::duration_cast<std::chrono::seconds>(position).count();
    if (second == reportedSecond_) return;
    reportedSecond_ = second;
    const qint64 duration = std::chrono::duration_cast<std::chrono::seconds>(player_->state().duration).count();
    const auto place = [this](PlayerControlBar::Button which) {
        return RunReport::place(bar_ && bar_->isOverlayVisible() ? bar_->button(which) : nullptr);
    };
    RunReport::write(QStringLiteral("player kind=%1 id=%2 position=%3 duration=%4 episodes=%5 next=%6")
                         .arg(contentType_ == ContentsType::movie ? QStringLiteral("movie") : QStringLiteral("episode"),
                              RunReport::word(itemId()), QString::number(second), QString::number(duration),
                              place(PlayerControlBar::Button::episodes), place(PlayerControlBar::Button::next)));
}

void PlayerScreen::showResumeAlert(MediaTime position) {
    if (!PlayerScreenRules::asksResume(progress_, isResumeAsked_, position)) return;
    isResumeAsked_ = true;
    const qint64 point = PlayerScreenRules::resumePoint(player_->state().duration, progress_);
    const QString description = loc().resume_plyaback_from_ast_position() + QLatin1Char('\n') +
                                PlayerScreenRules::resumeText(point);
    // A question left open while the player moved on belongs to the item it was asked for.
    const PageGuard::Token live = guard_->tokenFor(itemId());
    QPointer<PlayerScreen> self(this);
    resumeQuestion_ = getIt().get<UtilRepository>().showYesNoAlertDialog(
        this,
        [live, self, point] {
            if (!live || !self) return;
            self->player_->seek(std::chrono::seconds(point));
        },
        description, loc().resume(), 270);
}

// ---- leaving and moving on ---------------------------------------------------------------

void PlayerScreen::addToContinue() {
    const MediaPlayerState& state = player_->state();
    const auto entry = PlayerScreenRules::continueOnLeave(contentType_, state.position, state.duration);
    if (entry.kind == PlayerScreenRules::ContinueEntry::Kind::none) return;
    if (const auto* movie = std::get_if<ContentModelPtr>(&item_); movie && *movie) {
        auto* bloc = BlocProvider::read<ContentBloc>(this);
        if (!bloc) return;
        if (entry.kind == PlayerScreenRules::ContinueEntry::Kind::save) bloc->addToContinueMovies((*movie)->id, entry.share);
        else bloc->removeFromContinueMovies((*movie)->id);
    } else if (const auto* episod = std::get_if<EpisodModelPtr>(&item_); episod && *episod) {
        if (entry.kind != PlayerScreenRules::ContinueEntry::Kind::save) return;
        if (auto* bloc = BlocProvider::read<EpisodsBloc>(this))
            bloc->addToContinueEpisods(PlayerScreenRules::episodContinueKey(**episod), entry.share);
    }
}

bool PlayerScreen::onSkip(bool next, std::optional<int> index) {
    addToContinue();
    Item target;
    if (const auto* movie = std::get_if<ContentModelPtr>(&item_); movie && *movie) {
        auto* bloc = BlocProvider::read<ContentBloc>(this);
        if (!bloc) return false;
        ContentModelPtr neighbour = PlayerScreenRules::movieNeighbour(bloc->state().movies, **movie, next);
        if (!neighbour) return false;
        target = neighbour;
        bloc->watched(ContentsType::movie, neighbour->id);
    } else if (const auto* episod = std::get_if<EpisodModelPtr>(&item_); episod && *episod) {
        auto* bloc = BlocProvider::read<EpisodsBloc>(this);
        if (!bloc) return false;
        const QList<EpisodModelPtr> season = bloc->state().selectedSeasonEpisods();
        const std::optional<int> position = PlayerScreenRules::episodTarget(season, (*episod)->id, next, index);
        if (!position) return false;
        const EpisodModelPtr chosen = season[*position];
        target = chosen;
        bloc->selectEpisod(false, *position);
        bloc->watched(this, PlayerScreenRules::episodWatchedKey(*chosen));
    } else {
        return false;
    }
    item_ = target;
    guard_->select(itemId());
    progress_ = itemProgress(item_);
    isResumeAsked_ = false;
    lastPosition_ = MediaTime{0};
    resumeQuestion_.close();
    playUrl_ = itemPlayUrl(contentType_, item_);
    std::visit([this](const auto& p) { bar_->setContent(p); }, item_);
    openCurrent();
    return true;
}

void PlayerScreen::close() {
    if (closing_) return;
    closing_ = true;
    PageHandle::of(this).close();
}

// ---- the page ----------------------------------------------------------------------------

PlayerControlBar* PlayerScreen::makeControlBar() {
    PlayerControlBar::Params params;
    params.player = player_;
    params.contentType = contentType_;
    std::visit([&params](const auto& p) { params.content = p; }, item_);
    params.isPreview = false;
    QPointer<PlayerScreen> self(this);
    params.onBack = [self] {
        if (!self) return;
        self->addToContinue();
        self->is4to3_ = false;
        self->applyWidth();
        self->close();
    };
    params.onSkipRequest = [self](bool next, std::optional<int> index) { return self && self->onSkip(next, index); };
    params.onReloadRequest = [self] {
        if (self) self->reload();
    };
    params.onPictureModeChanged = [self](bool on) {
        if (!self) return;
        self->isTitleBarVisible_ = !on;
        if (self->frame_->titleBar()) self->frame_->titleBar()->setVisible(!on);
    };
    params.onSubtitleSizeChanged = [self](double size) {
        if (!self) return;
        self->subtitleSize_ = size;
        self->applySubtitles();
    };
    params.onAspectRatioChanged = [self](bool is4to3) {
        if (!self) return;
        self->is4to3_ = is4to3;
        self->applyWidth();
    };
    return new PlayerControlBar(std::move(params));
}

void PlayerScreen::applySubtitles() {
    SubtitleViewConfiguration configuration;
    configuration.visible = subtitleEnabled_;
    configuration.style = AppFonts::textDarkTheme().titleMedium.withSize(subtitleSize_).withColor(subtitleColor_);
    configuration.backgroundColor = subtitleBackground_;
    configuration.alignment = Qt::AlignHCenter;
    configuration.padding = QMargins(20, 20, 20, 20);
    view_->setSubtitleConfiguration(configuration);
}

void PlayerScreen::applyWidth() {
    if (is4to3_) view_->setVideoWidth(qRound(App(this).appHeight()));
    else view_->setVideoWidth(std::nullopt);
}

void PlayerScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (is4to3_) applyWidth();
}
