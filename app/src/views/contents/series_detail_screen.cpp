/*
 * The series detail page: a scrolling column with a back bar, a poster header holding play,
 * trailer and favourite buttons, season tabs, and an episode grid over the series' cover. Once
 * pushed, the page reaches the shared episodes state holder, which fills the tabs and tiles
 * through onEpisods. Unless the session is an M3U playlist, it clears that state, fetches the
 * details and loads the episodes with pauses between steps, then preselects the newest
 * continue-watching episode of this series. A navigation flag lets one play or back action through
 * at a time and is freed when the opened player closes. A page guard drops delayed steps and
 * coroutine waits once the page is gone.
 */
#include "views/contents/series_detail_screen.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "platform/net/image_loader.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/ui/run_report.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/asset_picture.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/navigation_flag.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_guard.h"
#include "platform/ui/retranslation.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/back_btn.h"
#include "shared/widgets/chained_scroll.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/record_grid_view.h"
#include "shared/widgets/record_list_model.h"
#include "shared/widgets/styled_label.h"
#include "shared/widgets/tab_strip.h"
#include "views/contents/player_screen.h"
#include "views/contents/series_detail_rules.h"
#include "views/contents/trailer_link.h"
#include "views/contents/widgets/cover_backdrop.h"
#include "platform/net/network_image.h"
#include "views/contents/widgets/detail_header.h"
#include "views/contents/widgets/episod_item.h"
#include "views/widgets/background_widget.h"

#include <QCoroTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Builds a 150-px header button with a 22x22 asset picture in front of its label. The real label
// is set later by relabel.
NormalBtn* button(const char* picture, std::function<void()> onClick) {
    NormalBtn::Params params;
    params.label = QStringLiteral(" ");
    auto* image = new AssetPicture(QString::fromLatin1(picture));
    image->setFixedSize(22, 22);
    params.leadingImage = image;
    params.buttonWidth = 150;
    params.onClick = std::move(onClick);
    return new NormalBtn(std::move(params));
}

constexpr int kGridSideSpace = 15;
constexpr int kGridEndSpace = 10;
constexpr int kGridSpacing = 15;

}  // namespace

QWidget* SeriesDetailScreen::make(const ContentDetailPages::Request& request) {
    // A request without an item makes no page. The poster is grabbed from the screen here, while
    // the tile that opened the page is still showing.
    if (!request.item) return nullptr;
    return new SeriesDetailScreen(request.kind, request.item, PosterHero::fromScreen(request.posterOnScreen, request.transitionTag));
}

PageHandle SeriesDetailScreen::open(QWidget* context, ContentModelPtr series, PosterHero::Source hero) {
    Navigator* navigator = Navigator::of(context);
    // Without a navigator above `context`, or without a series, nothing is pushed and an empty
    // handle is returned.
    if (!navigator || !series) return {};
    return navigator->push(new SeriesDetailScreen(ContentsType::series, std::move(series), std::move(hero)));
}

SeriesDetailScreen::SeriesDetailScreen(ContentsType contentType, ContentModelPtr content, PosterHero::Source hero,
                                       QWidget* parent)
    : QWidget(parent), contentType_(contentType), content_(std::move(content)), hero_(std::move(hero)) {
    setObjectName(QStringLiteral("seriesDetailScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // A null content becomes an empty model, so later reads of content_ need no null checks.
    if (!content_) content_ = std::make_shared<ContentModel>();
    guard_ = new PageGuard(this);
    navigation_ = new NavigationFlag(this);
    liked_ = content_->liked;
    trailer_ = content_->trailer;
    cover_ = content_->icon;
    // An M3U playlist session already has its episodes loaded, so the spinner starts hidden.
    // Otherwise it stays up until loading ends.
    loading_ = !globals().isM3uPlaylist;

    const TextTheme& theme = AppFonts::textDarkTheme();
    backdrop_ = new CoverBackdrop;
    auto* backdropLayout = new QVBoxLayout(backdrop_);
    backdropLayout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("seriesDetailScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    backdropLayout->addWidget(scroll_);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(40, 10, 40, 20);
    column->setSpacing(0);

    auto* topBar = new QHBoxLayout;
    topBar->setContentsMargins(0, 0, 0, 0);
    topBar->setSpacing(15);
    back_ = new BackBtn(QString(), QString(), [this] { goBack(); });
    heading_ = new StyledLabel(QString(), theme.headlineMedium.withSize(26));
    topBar->addWidget(back_);
    topBar->addWidget(heading_);
    topBar->addStretch(1);
    column->addLayout(topBar);
    column->addSpacing(20);

    DetailHeader::Params headerParams;
    headerParams.posterFit = ImageFit::fill;
    headerParams.posterGap = 40;
    headerParams.lightCodecChip = true;
    header_ = new DetailHeader(headerParams);
    header_->setPoster(content_->icon);
    header_->setTitle(content_->title);
    // With no state holder yet this passes -1, which play turns into the first shown episode.
    play_ = button("assets/images/play_icon.png", [this] { onClickEpisod(bloc_ ? bloc_->state().selectedEpisodIndex : -1); });
    trailerBtn_ = button("assets/images/play_icon.png", [this] { openYoutubeTrailer(); });
    favorite_ = button("assets/images/favorite.svg", [this] { onLike(); });
    header_->buttonRow()->addWidget(play_);
    header_->buttonRow()->addWidget(trailerBtn_);
    header_->buttonRow()->addWidget(favorite_);
    column->addWidget(header_);
    column->addSpacing(20);

    TabStrip::Params tabParams;
    tabParams.tabPadding = 20;
    tabParams.divider = true;
    tabParams.currentIndex = 0;
    tabParams.onTap = [this](int index) { onTapSeason(index); };
    tabs_ = new TabStrip(tabParams);
    tabs_->setObjectName(QStringLiteral("seasonTabs"));
    column->addWidget(tabs_);

    gridArea_ = new QWidget;
    auto* gridLayout = new QVBoxLayout(gridArea_);
    gridLayout->setContentsMargins(kGridSideSpace, kGridEndSpace, kGridSideSpace, kGridEndSpace);
    grid_ = new RecordGridView;
    grid_->setObjectName(QStringLiteral("episodGrid"));
    grid_->setTileAspect(EpisodItem::kAspect);
    grid_->setSpacing(kGridSpacing);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->viewport()->setAutoFillBackground(false);
    grid_->setStyleSheet(QStringLiteral("background: transparent;"));
    tiles_ = new EpisodItem(grid_);
    grid_->setDelegate(tiles_);
    // The list model exposes each episode by its title and its icon.
    model_ = new RecordList<EpisodModel>({[](const EpisodModel& e) { return e.title; }, [](const EpisodModel& e) { return e.icon; }},
                                         grid_);
    grid_->setModel(model_);
    connect(grid_, &RecordView::rowClicked, this, [this](int row) { onClickEpisod(row); });
    gridLayout->addWidget(grid_);
    column->addWidget(gridArea_);
    column->addStretch(1);
    scroll_->setWidget(page);
    // The page and the grid scroll as one column, under the page's one bar.
    new ChainedScroll(scroll_, grid_);
    // The scroll area makes its widget paint the window colour; the page's cover shows here.
    page->setAutoFillBackground(false);

    BackgroundWidget::Params params;
    params.body = backdrop_;
    params.showTitleBar = true;
    params.showBackground = true;
    params.backgroundImage = QStringLiteral("assets/images/background.png");
    // The frame wraps the backdrop with the title bar and the background picture, and fills the
    // whole page through the layout below.
    auto* frame = new BackgroundWidget(params, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    // The spinner is a direct child of the page, so it can cover the frame. It ignores clicks and
    // is sized to the page by updateLayout.
    spinner_ = new LoadingWidget(80, this);
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);

    new KeyListener(this, [this](const QKeyEvent& event) {
        // Escape goes back only while no other navigation holds the flag.
        if (event.key() == Qt::Key_Escape && navigation_->isFree()) goBack();
    });

    relabel();
    Retranslation::watch(this, [this] { relabel(); });
    backdrop_->setCover(cover_);
    updateFavorite();
    trailerBtn_->setVisible(!trailer_.isEmpty());
    setLoading(loading_);
    FocusRequest::after(this, 0);

    // The series' picture stands in for episodes without one.
    if (!content_->icon.isEmpty()) {
        ImageLoader::instance().load(content_->icon, this, [this](const QImage& image) {
            // Tiles without their own picture draw this one. The viewport is repainted because the
            // image may arrive after the tiles were drawn.
            tiles_->setSeriesPicture(image);
            grid_->viewport()->update();
        });
    }

    // The state holders are reached through the page's place in the window, which it has
    // once it was pushed.
    guard_->after(0, [this] {
        // Read in a zero-delay guarded step, since the provider is found through the page's
        // parents. The guard drops the step if the page closes first.
        bloc_ = episods();
        if (!bloc_) return;
        bloc_->listen(this, [this](const EpisodsState& state) { onEpisods(state); });
        if (globals().isM3uPlaylist) {
            // The opening screen loaded this series' seasons and episodes.
            onEpisods(bloc_->state());
            return;
        }
        // Cleared first so the previous series' seasons and episodes do not show while this one
        // loads.
        bloc_->clear();
        loadDetails();
    });
}

SeriesDetailScreen::~SeriesDetailScreen() = default;

EpisodsBloc* SeriesDetailScreen::episods() const { return BlocProvider::read<EpisodsBloc>(this); }

void SeriesDetailScreen::relabel() {
    heading_->setText(loc().series());
    play_->setLabel(loc().play());
    trailerBtn_->setLabel(loc().trailer());
    updateFavorite();
}

bool SeriesDetailScreen::isNavigationFree() const { return navigation_->isFree(); }

// ---- loading -------------------------------------------------------------------------------

QCoro::Task<> SeriesDetailScreen::loadDetails() {
    // Every wait ends here once the page has closed: nothing of this series reaches the
    // episodes state after that, where the next series' page may already be loading.
    const PageGuard::Token live = guard_->token();
    // Local copies of content_ and the state holder, kept across the waits. The QPointer turns
    // null if the holder is destroyed meanwhile.
    const ContentModelPtr series = content_;
    QPointer<EpisodsBloc> bloc = bloc_;
    if (!bloc) co_return;
    // The first call passes an empty reply. The same call follows below with the details' reply
    // once it has arrived.
    bloc->loadEpisods(this, series, JsonReply{});
    co_await QCoro::sleepFor(std::chrono::milliseconds(kLoadPauseMs));
    if (!live) co_return;

    // A page closed before its reply came asks for no decoding of it.
    const auto wanted = [live] { return live.isLive(); };
    const JsonReply reply = co_await getIt().get<ContentRepository>().getDetails(contentType_, series->id, wanted);
    if (!live) co_return;
    texts_ = ContentDetailTexts::fromPageDetails(contentType_, reply);
    // The texts are shown whenever they carry information, even if the state holder went away
    // during the wait.
    if (texts_.hasInfo) showTexts();
    if (!bloc) co_return;
    if (texts_.unreadable) {
        // The episodes of a reply that cannot be read are not loaded.
        setLoading(false);
        getIt().get<UtilRepository>().showToast(this, QStringLiteral("Failed to load the details"), 300, kToastBottom);
        co_return;
    }

    // Episodes are loaded from the details' reply, and the resume episode is preselected after a
    // pause. Only after that does the spinner hide.
    bloc->loadEpisods(this, series, reply);
    co_await QCoro::sleepFor(std::chrono::milliseconds(kSelectPauseMs));
    if (!live) co_return;
    co_await preselect();
    if (!live) co_return;
    setLoading(false);
}

QCoro::Task<> SeriesDetailScreen::preselect() {
    const PageGuard::Token live = guard_->token();
    if (!bloc_) co_return;
    // Entries are newest first, so the most recently watched episode of this series wins.
    const QStringList entries = getIt().get<StorageRepository>().getListData(QStringLiteral("continue-watch-episods"));
    const EpisodsState& state = bloc_->state();
    const auto target = SeriesDetailRules::resumeTarget(entries, content_->id, state.seasons, state.episods);
    if (!target) co_return;
    // The season is selected first and the episode after a pause. The episode index counts within
    // that season, as resumeTarget computed it.
    bloc_->selectEpisod(true, target->seasonIndex);
    co_await QCoro::sleepFor(std::chrono::milliseconds(kSelectPauseMs));
    if (!live || !bloc_) co_return;
    bloc_->selectEpisod(false, target->episodIndex);
    co_await QCoro::sleepFor(std::chrono::milliseconds(kSelectPauseMs));
    if (!live) co_return;
    // Framed: the selected tile in view.
    grid_->ensureRowVisible(target->episodIndex);
}

void SeriesDetailScreen::showTexts() {
    // Values from the details replace the list's trailer and cover only when the details name
    // them.
    if (texts_.trailer) trailer_ = *texts_.trailer;
    if (texts_.cover) cover_ = *texts_.cover;
    // A copy is shown, so texts_ keeps the codec and hasVideo exactly as read from the reply.
    ContentDetailTexts shown = texts_;
    // A series whose details name no video stream is shown as the usual one.
    if (!shown.hasVideo) shown.codec = QStringLiteral("h264");
    header_->setTexts(shown);
    backdrop_->setCover(cover_);
    trailerBtn_->setVisible(!trailer_.isEmpty());
}

void SeriesDetailScreen::setLoading(bool loading) {
    loading_ = loading;
    spinner_->setVisible(loading);
    // Raised so the spinner stays above the frame. Turning loading off schedules a run report
    // instead.
    if (loading) spinner_->raise();
    else reportLater();
}

// ---- the episodes state --------------------------------------------------------------------

void SeriesDetailScreen::onEpisods(const EpisodsState& state) {
    // Tabs are relabelled only when the seasons list changes, so a repeated state does not rebuild
    // them.
    if (state.seasons != seasons_) {
        seasons_ = state.seasons;
        QStringList labels;
        for (const SeasonModelPtr& season : seasons_) labels.append(season ? season->title : QString());
        tabs_->setLabels(labels);
    }
    if (tabs_->currentIndex() != state.selectedSeasonIndex) tabs_->setCurrentIndex(state.selectedSeasonIndex);
    // Tiles are rebuilt when the episode list or the selected season changes. The layout is
    // updated too, because the grid's height depends on how many tiles are shown.
    if (state.episods != allEpisods_ || state.selectedSeasonIndex != seasonIndex_) {
        allEpisods_ = state.episods;
        seasonIndex_ = state.selectedSeasonIndex;
        shown_ = state.selectedSeasonEpisods();
        tiles_->setSeasonIndex(seasonIndex_);
        model_->setRecords(shown_);
        updateLayout();
    } else {
        // Marks changed in place (watched, progress): the same tiles, drawn again.
        model_->refreshAll();
    }
    // The selected tile follows the state on every update, whichever branch ran above.
    grid_->setSelectedRow(state.selectedEpisodIndex);
    reportLater();
}

// Runs from outside see the seasons and episodes shown and where their tabs and tiles are.
void SeriesDetailScreen::reportLater() {
    // Nothing is written unless run reports are on. The delay runs past the tab pause so positions
    // are measured after the tabs settle.
    if (!RunReport::enabled()) return;
    guard_->after(kTabPauseMs + 100, [this] { report(); });
}

void SeriesDetailScreen::report() {
    QStringList tabs;
    for (int i = 0; i < tabs_->count(); ++i) {
        const QRect r = tabs_->tabRect(i);
        // Tab rects are relative to the strip's row and are mapped to screen coordinates. Each is
        // written as x,y,width,height; they are joined by ';', or written as '-' when there are no
        // tabs.
        const QPoint at = tabs_->row()->mapToGlobal(r.topLeft());
        tabs.append(QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(r.width()).arg(r.height()));
    }
    RunReport::write(QStringLiteral("series id=%1 loading=%2 seasons=%3 season=%4 episodes=%5 tabs=%6 tiles=%7")
                         .arg(RunReport::word(content_->id), QString::number(loading_ ? 1 : 0), QString::number(seasons_.size()),
                              QString::number(seasonIndex_), QString::number(shown_.size()),
                              tabs.isEmpty() ? QStringLiteral("-") : tabs.join(u';'),
                              RunReport::rows(grid_, [this](int row) { return row < shown_.size() ? shown_[row]->id : QString(); })));
}

// ---- operations --------------------------------------------------------------------------

void SeriesDetailScreen::goBack() {
    // The shared episodes state is cleared on leaving, so the next series page does not start with
    // this series' episodes.
    if (bloc_) bloc_->clear();
    PageHandle::of(this).close();
}

void SeriesDetailScreen::onClickEpisod(int index) {
    // take claims the navigation flag, so a second tap while a player opens does nothing. A tap
    // with no episodes shown returns before claiming the flag.
    if (shown_.isEmpty() || !navigation_->take()) return;
    if (!bloc_ || bloc_->state().selectedSeasonIndex < 0) {
        // With no season selected yet, the first season is selected and play waits a pause for its
        // episodes. The tap's index is kept, but shown_ is read only when the step runs.
        if (bloc_) bloc_->selectEpisod(true, 0);
        guard_->after(kSelectPauseMs, [this, index] { play(index); });
        return;
    }
    play(index);
}

void SeriesDetailScreen::play(int index) {
    // An out-of-range index, such as -1 from the play button, plays the first shown episode.
    const int position = index < 0 || index >= shown_.size() ? 0 : index;
    const EpisodModelPtr episod = shown_.value(position);
    if (!episod) {
        // The flag is released here because no player will open to free it.
        navigation_->release();
        return;
    }
    // The episode played is the selected one, so the player's strip and its next-episode
    // rule start from it.
    if (bloc_) bloc_->selectEpisod(false, position);
    // The flag is freed only when the player's page closes, so taps stay blocked for the whole
    // playback.
    navigation_->freeWhenClosed(PlayerScreen::open(this, ContentsType::episod, episod));
}

void SeriesDetailScreen::onTapSeason(int index) {
    if (bloc_) bloc_->selectEpisod(true, index);
    // After the tab pause the grid scrolls back to its first tile, once the new season's tiles are
    // in place.
    guard_->after(kTabPauseMs, [this] { grid_->scrollToRow(0); });
}

void SeriesDetailScreen::openYoutubeTrailer() { TrailerLink::open(trailer_); }

void SeriesDetailScreen::onLike() {
    liked_ = !liked_;
    updateFavorite();
    // The state holder is told only when one is provided. The header, the button label and the
    // toast change either way.
    if (auto* bloc = BlocProvider::read<ContentBloc>(this)) bloc->liked(contentType_, content_->id, liked_);
    getIt().get<UtilRepository>().showToast(
        this, liked_ ? QStringLiteral("Added to favorite") : QStringLiteral("Removed from favorite"), 300, kToastBottom);
}

void SeriesDetailScreen::updateFavorite() {
    header_->setLiked(liked_);
    favorite_->setLabel(liked_ ? loc().remove_favorites() : loc().favorite());
}

// ---- layout ------------------------------------------------------------------------------

void SeriesDetailScreen::updateLayout() {
    // Full screen uses the large column count and the larger minimum grid height.
    large_ = UtilRepository::isFullScreen(this);
    const int columns = large_ ? kLargeColumns : kColumns;
    grid_->setColumns(columns);
    const Navigator* navigator = Navigator::of(this);
    // The width comes from the navigator's host when there is one, else from the page itself.
    const double viewWidth = navigator && navigator->host() ? navigator->host()->width() : width();
    const double height = SeriesDetailRules::gridHeight(viewWidth, columns, int(shown_.size()), large_);
    // Example: a 1200-px host with 4 columns and 8 episodes gives 1200 / 4.8 * 2 = 500 px.
    grid_->setFixedHeight(qRound(height));
    spinner_->setGeometry(rect());
}

void SeriesDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayout();
}

void SeriesDetailScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateLayout();
    // The flight is tried on the first show only. fly does nothing for an invalid source, and the
    // source is then dropped, freeing the captured image.
    if (!heroFlown_) {
        heroFlown_ = true;
        PosterHero::fly(hero_, header_->poster(), PosterHero::tag(content_->id));
        hero_ = {};
    }
}
