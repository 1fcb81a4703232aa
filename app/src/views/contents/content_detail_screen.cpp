/*
 * Builds and drives the movie detail page: a backdrop with back button and heading, a header with
 * poster, texts and Watch, Trailer and Favourite buttons, and a hidden horizontal cast row. The
 * constructor starts loadDetails(), which fetches the details, then the cast, dropping the replies
 * once the PageGuard token has died. Keys go through a CastRowCursor, whose answers the page
 * applies itself. The player and cast pages open through the page's NavigationFlag, so one opens
 * at a time. Cast pages come from the factory set by setCastPageFactory.
 */
#include "views/contents/content_detail_screen.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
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
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/back_btn.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/record_list_model.h"
#include "shared/widgets/record_list_view.h"
#include "shared/widgets/styled_label.h"
#include "views/contents/player_screen.h"
#include "views/contents/trailer_link.h"
#include "views/contents/widgets/cast_item.h"
#include "views/contents/widgets/cover_backdrop.h"
#include "platform/net/network_image.h"
#include "views/contents/widgets/detail_header.h"
#include "views/widgets/background_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Process-wide cast page factory. Until one is set, a tap or Enter on a cast member only selects
// that member.
ContentDetailScreen::CastPageFactory& castPageFactory() {
    static ContentDetailScreen::CastPageFactory make;
    return make;
}

AssetPicture* buttonPicture(const char* name) {
    auto* image = new AssetPicture(QString::fromLatin1(name));
    image->setFixedSize(22, 22);
    return image;
}

// The label starts as a single space; relabel() sets the real text once every button exists, and
// again on each retranslation.
NormalBtn* button(const char* picture, std::function<void()> onClick) {
    NormalBtn::Params params;
    params.label = QStringLiteral(" ");
    params.leadingImage = buttonPicture(picture);
    params.buttonWidth = 180;
    params.onClick = std::move(onClick);
    return new NormalBtn(std::move(params));
}

}  // namespace

void ContentDetailScreen::setCastPageFactory(CastPageFactory factory) { castPageFactory() = std::move(factory); }

// Builds the page for a ContentDetailPages request, rebuilding the poster hero from the tile's
// on-screen rect and tag. A request with no item makes no page.
QWidget* ContentDetailScreen::make(const ContentDetailPages::Request& request) {
    if (!request.item) return nullptr;
    return new ContentDetailScreen(request.kind, request.item, PosterHero::fromScreen(request.posterOnScreen, request.transitionTag));
}

PageHandle ContentDetailScreen::open(QWidget* context, ContentModelPtr movie, PosterHero::Source hero) {
    Navigator* navigator = Navigator::of(context);
    // An empty handle goes back when there is no navigator or movie, so a caller's navigation flag
    // is given nothing to wait on.
    if (!navigator || !movie) return {};
    return navigator->push(new ContentDetailScreen(ContentsType::movie, std::move(movie), std::move(hero)));
}

ContentDetailScreen::ContentDetailScreen(ContentsType contentType, ContentModelPtr content, PosterHero::Source hero,
                                         QWidget* parent)
    : QWidget(parent), contentType_(contentType), content_(std::move(content)), hero_(std::move(hero)) {
    setObjectName(QStringLiteral("contentDetailScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // A null content is replaced by an empty model, so every later content_-> holds.
    if (!content_) content_ = std::make_shared<ContentModel>();
    guard_ = new PageGuard(this);
    navigation_ = new NavigationFlag(this);
    // Liked, trailer and cover are kept apart from the model: the like toggle and the detail reply
    // change these copies.
    liked_ = content_->liked;
    trailer_ = content_->trailer;
    cover_ = content_->icon;
    // M3U pages start without the spinner; for other pages it shows until the detail requests end.
    loading_ = !globals().isM3uPlaylist;

    const TextTheme& theme = AppFonts::textDarkTheme();
    backdrop_ = new CoverBackdrop;
    auto* column = new QVBoxLayout(backdrop_);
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
    headerParams.posterFit = ImageFit::cover;
    headerParams.posterGap = 30;
    header_ = new DetailHeader(headerParams);
    header_->setPoster(content_->icon);
    header_->setTitle(content_->title);
    watch_ = button("assets/images/play_icon.png", [this] { goToNext(); });
    trailerBtn_ = button("assets/images/play_icon.png", [this] { openYoutubeTrailer(); });
    favorite_ = button("assets/images/favorite.svg", [this] { onLike(); });
    header_->buttonRow()->addWidget(watch_);
    header_->buttonRow()->addWidget(trailerBtn_);
    header_->buttonRow()->addWidget(favorite_);
    column->addWidget(header_);
    column->addSpacing(20);

    castRow_ = new QWidget;
    auto* castColumn = new QVBoxLayout(castRow_);
    castColumn->setContentsMargins(0, 0, 0, 0);
    castColumn->setSpacing(10);
    castHeading_ = new StyledLabel(QString(), theme.titleLarge.withSize(22));
    castView_ = new RecordListView;
    castView_->setObjectName(QStringLiteral("castRow"));
    castView_->setOrientation(Qt::Horizontal);
    castItem_ = new CastItem(castView_);
    castView_->setDelegate(castItem_);
    // The two accessors give the record list each tile's name and picture.
    castModel_ = new RecordList<CastModel>({[](const CastModel& c) { return c.name; }, [](const CastModel& c) { return c.icon; }},
                                           castView_);
    castView_->setModel(castModel_);
    castView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    castView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    castView_->setFrameShape(QFrame::NoFrame);
    castView_->viewport()->setAutoFillBackground(false);
    castView_->setStyleSheet(QStringLiteral("background: transparent;"));
    // Hovering a tile selects it, as the arrows do. Row -1 (the pointer left the row) is ignored,
    // so the selection stays.
    connect(castView_, &RecordView::rowHovered, this, [this](int row) {
        if (row >= 0) selectCast(row);
    });
    connect(castView_, &RecordView::rowClicked, this, [this](int row) { onClickCast(row); });
    // Held at the left: a heading in a right-to-left script keeps its place over the row.
    castColumn->addWidget(castHeading_, 0, Qt::AlignLeft);
    castColumn->addWidget(castView_);
    // Shown by showCasts() only when a cast arrived.
    castRow_->hide();
    column->addWidget(castRow_);
    column->addStretch(1);

    BackgroundWidget::Params params;
    params.body = backdrop_;
    params.showTitleBar = true;
    params.showBackground = true;
    params.backgroundImage = QStringLiteral("assets/images/background.png");
    frame_ = new BackgroundWidget(params, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);

    // Made after the frame so it lies above it. updateLayout() stretches it over the page, and it
    // lets mouse events through.
    spinner_ = new LoadingWidget(80, this);
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* keys = new KeyListener(this, [this](const QKeyEvent& event) { onKey(event.key()); });
    // Tab is taken by the listener so it moves into and out of the cast row instead of moving Qt
    // focus.
    keys->setTakesTab(true);

    relabel();
    Retranslation::watch(this, [this] { relabel(); });
    backdrop_->setCover(cover_);
    updateFavorite();
    showEnterTarget();
    setLoading(loading_);
    updateLayout();
    FocusRequest::after(this, 0);

    // Runs last, after every widget the replies fill has been built.
    loadDetails();
}

ContentDetailScreen::~ContentDetailScreen() = default;

void ContentDetailScreen::relabel() {
    heading_->setText(loc().movies());
    castHeading_->setText(loc().cast());
    watch_->setLabel(loc().watch_now());
    trailerBtn_->setLabel(loc().trailer());
    updateFavorite();
}

bool ContentDetailScreen::isNavigationFree() const { return navigation_->isFree(); }

// ---- loading -------------------------------------------------------------------------------

QCoro::Task<> ContentDetailScreen::loadDetails() {
    // The token taken before the first await tells, after each await, whether the page still
    // exists. `wanted` lets the repository skip decoding for a closed page.
    const PageGuard::Token live = guard_->token();
    ContentRepository& repository = getIt().get<ContentRepository>();
    // A page closed before its replies came asks for no decoding of them.
    const auto wanted = [live] { return live.isLive(); };
    const JsonReply reply = co_await repository.getDetails(contentType_, content_->id, wanted);
    // Each await is followed by this check; past it, every member read belongs to a live page.
    if (!live) co_return;
    texts_ = ContentDetailTexts::fromPageDetails(contentType_, reply);
    if (texts_.hasInfo) {
        // Trailer and cover change only when the reply carries them; otherwise the values from the
        // list item stay.
        if (texts_.trailer) trailer_ = *texts_.trailer;
        if (texts_.cover) cover_ = *texts_.cover;
        showTexts();
    }
    if (texts_.unreadable) {
        // The cast is not asked for: what was read so far stays.
        setLoading(false);
        getIt().get<UtilRepository>().showToast(this, QStringLiteral("Failed to load the details"), 300, kToastBottom);
        co_return;
    }
    // The cast is looked up by the item's tmdb id, not by its playlist id.
    const QList<CastModelPtr> casts = co_await repository.getCasts(content_->tmdb, wanted);
    if (!live) co_return;
    casts_ = casts;
    showCasts();
    setLoading(false);
}

void ContentDetailScreen::showTexts() {
    header_->setTexts(texts_);
    backdrop_->setCover(cover_);
    trailerBtn_->setVisible(!trailer_.isEmpty());
}

void ContentDetailScreen::showCasts() {
    castModel_->setRecords(casts_);
    castRow_->setVisible(!casts_.isEmpty());
    // A new cast clears the cursor and the row's selection, so Enter plays the movie again.
    cursor_.leave();
    castView_->setSelectedRow(-1);
    showEnterTarget();
}

// Enter plays the movie while no cast member is selected: the Watch button shows it, as the
// selected member's ring shows who Enter opens.
void ContentDetailScreen::showEnterTarget() { watch_->setHighlighted(!cursor_.inCastRow()); }

void ContentDetailScreen::setLoading(bool loading) {
    loading_ = loading;
    spinner_->setVisible(loading);
    if (loading) spinner_->raise();
    // With run reporting on, the report is written 50 ms after loading ends, through the guard, so
    // a page closed meanwhile writes nothing.
    if (!loading && RunReport::enabled()) guard_->after(50, [this] { report(); });
}

// Runs from outside see the page's details in and where Watch and the cast are.
void ContentDetailScreen::report() {
    RunReport::write(QStringLiteral("detail kind=movie id=%1 cast=%2 back=%3 watch=%4 cast-rows=%5")
                         .arg(RunReport::word(content_->id), QString::number(casts_.size()), RunReport::place(back_),
                              RunReport::place(watch_),
                              RunReport::rows(castView_, [this](int row) {
                                  // Rows beyond casts_ are reported with an empty name.
                                  return row < casts_.size() ? casts_[row]->name : QString();
                              })));
}

// ---- operations --------------------------------------------------------------------------

void ContentDetailScreen::goBack() {
    // The cast movies page keeps its selection in the episodes state; it starts afresh.
    if (auto* episods = BlocProvider::read<EpisodsBloc>(this)) episods->clear();
    PageHandle::of(this).close();
}

void ContentDetailScreen::goToNext() {
    // Ignored while a page opened from here is open. The player's handle frees the flag when the
    // player closes.
    if (!navigation_->take()) return;
    navigation_->freeWhenClosed(PlayerScreen::open(this, ContentsType::movie, content_));
}

void ContentDetailScreen::onClickCast(int index) {
    if (index < 0 || index >= casts_.size()) return;
    // Without a cast page factory, opening a member only selects it.
    if (!castPageFactory()) {
        selectCast(index);
        return;
    }
    const CastModelPtr member = casts_[index];
    // The member's pointer is captured by value, so the page is built for this member even if
    // casts_ changes before the factory runs.
    navigation_->push([member] { return castPageFactory()(member); });
}

void ContentDetailScreen::openYoutubeTrailer() { TrailerLink::open(trailer_); }

void ContentDetailScreen::onLike() {
    // The like flips locally first, then goes to the content bloc when one is provided; the toast
    // shows either way.
    liked_ = !liked_;
    updateFavorite();
    if (auto* bloc = BlocProvider::read<ContentBloc>(this)) bloc->liked(contentType_, content_->id, liked_);
    getIt().get<UtilRepository>().showToast(
        this, liked_ ? QStringLiteral("Added to favorite") : QStringLiteral("Removed from favorite"), 300, kToastBottom);
}

void ContentDetailScreen::updateFavorite() {
    header_->setLiked(liked_);
    favorite_->setLabel(liked_ ? loc().remove_favorites() : loc().favorite());
}

void ContentDetailScreen::selectCast(int index, bool willScroll) {
    // Indexes outside the current cast are dropped, which covers hover and key answers for a row
    // that has since changed.
    if (index < 0 || index >= casts_.size()) return;
    cursor_.select(index);
    castView_->setSelectedRow(index);
    showEnterTarget();
    // Only Down and Tab ask for a scroll that brings the member to the row's start; Left, Right
    // and hover only select and focus.
    if (willScroll) castView_->scrollToRow(index, kCastScrollMs);
    castView_->focusRowLater(index);
}

void ContentDetailScreen::onKey(int key) {
    // While a page opened from here is open, no key acts on this page.
    if (!navigation_->isFree()) return;
    const CastRowCursor::Result result = cursor_.onKey(key, int(casts_.size()));
    switch (result.action) {
    case CastRowCursor::Action::none:
        break;
    case CastRowCursor::Action::goBack:
        goBack();
        break;
    case CastRowCursor::Action::select:
        selectCast(result.index, result.scroll);
        break;
    case CastRowCursor::Action::leave:
        cursor_.leave();
        castView_->setSelectedRow(-1);
        showEnterTarget();
        // Focus goes back to the page itself, away from the row's tile.
        setFocus();
        break;
    case CastRowCursor::Action::openCast:
        onClickCast(result.index);
        break;
    case CastRowCursor::Action::play:
        goToNext();
        break;
    }
}

// ---- layout ------------------------------------------------------------------------------

void ContentDetailScreen::updateLayout() {
    // Full screen picks the taller cast row, and the tile width is derived from the row height.
    large_ = UtilRepository::isFullScreen(this);
    const int height = large_ ? kLargeCastRowHeight : kCastRowHeight;
    castView_->setFixedHeight(height);
    castView_->setRowExtent(CastItem::tileWidth(height));
    castItem_->setLarge(large_);
    spinner_->setGeometry(rect());
}

void ContentDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayout();
}

void ContentDetailScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateLayout();
    // The poster hero flies only on the first show; hero_ is then cleared so later shows don't fly
    // it again.
    if (!heroFlown_) {
        heroFlown_ = true;
        PosterHero::fly(hero_, header_->poster(), PosterHero::tag(content_->id));
        hero_ = {};
    }
}
