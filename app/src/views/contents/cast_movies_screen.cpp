/*
 * Shows a cast member's movies. At the top are the back button and the member's name. Below is a
 * detail area that shows a spinner while loading, an empty panel, or the selected movie's poster,
 * texts and buttons, with a horizontal row of movie tiles underneath. The constructor builds every
 * widget and then starts loadMovies, which fills movies_ asynchronously. Every change to selected_
 * or movies_ goes through showSelection, which refreshes the detail area, the backdrop and the row
 * together. Keys are mapped by CastMoviesKeys. Find Movie pushes a search page through the
 * navigation flag, and this page ignores keys while that search page is open.
 */
#include "views/contents/cast_movies_screen.h"

#include "platform/net/network_image.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/asset_picture.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/navigation_flag.h"
#include "platform/ui/page_guard.h"
#include "platform/ui/retranslation.h"
#include "repositories/content_repository.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/back_btn.h"
#include "shared/widgets/content_default_image.h"
#include "shared/widgets/liked_watchd_widget.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/record_list_model.h"
#include "shared/widgets/record_list_view.h"
#include "shared/widgets/styled_label.h"
#include "views/contents/cast_movies_keys.h"
#include "views/contents/trailer_link.h"
#include "views/contents/widgets/cast_movie_item.h"
#include "views/contents/widgets/cover_backdrop.h"
#include "views/search/search_screen.h"
#include "views/widgets/background_widget.h"
#include "views/widgets/elided_title.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The one-space label is replaced by relabel with the translated text. Each button is 200 px wide
// and has a 22×22 leading picture.
NormalBtn* button(const char* picture, std::function<void()> onClick) {
    NormalBtn::Params params;
    params.label = QStringLiteral(" ");
    auto* image = new AssetPicture(QString::fromLatin1(picture));
    image->setFixedSize(22, 22);
    params.leadingImage = image;
    params.buttonWidth = 200;
    params.onClick = std::move(onClick);
    return new NormalBtn(std::move(params));
}

}  // namespace

CastMoviesScreen::CastMoviesScreen(CastModelPtr member, std::function<void(QWidget*)> onChangeScreen, QWidget* parent)
    : QWidget(parent), member_(std::move(member)), onChangeScreen_(std::move(onChangeScreen)) {
    setObjectName(QStringLiteral("castMoviesScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // A null member is replaced by an empty CastModel, so the name and id can be read below and in
    // loadMovies without null checks.
    if (!member_) member_ = std::make_shared<CastModel>();
    // The guard lets loadMovies notice that the page closed during its await. The navigation flag
    // tracks the search page pushed from here.
    guard_ = new PageGuard(this);
    navigation_ = new NavigationFlag(this);
    const TextTheme& theme = AppFonts::textDarkTheme();

    backdrop_ = new CoverBackdrop;
    auto* column = new QVBoxLayout(backdrop_);
    column->setContentsMargins(40, 10, 40, 20);
    column->setSpacing(0);

    auto* topBar = new QHBoxLayout;
    topBar->setSpacing(15);
    back_ = new BackBtn(QString(), QString(), [this] { goBack(); });
    name_ = new StyledLabel(member_->name, theme.headlineMedium.withSize(26).withColor(Qt::white));
    topBar->addWidget(back_);
    topBar->addWidget(name_);
    topBar->addStretch(1);
    column->addLayout(topBar);
    column->addSpacing(30);

    auto* detailBox = new QWidget;
    // The stack holds the spinner, the empty panel and the details. showSelection picks one of
    // them each time it runs.
    detailStack_ = new QStackedLayout(detailBox);
    spinner_ = new LoadingWidget(80);
    emptyDetails_ = new QWidget;
    details_ = new QWidget;
    detailStack_->addWidget(spinner_);
    detailStack_->addWidget(emptyDetails_);
    detailStack_->addWidget(details_);
    auto* detailRow = new QHBoxLayout(details_);
    detailRow->setContentsMargins(0, 0, 0, 0);
    detailRow->setSpacing(50);
    poster_ = new NetworkImage;
    poster_->setFit(ImageFit::cover);
    poster_->setPlaceholder(new ContentDefaultImage);
    poster_->setErrorWidget(new ContentDefaultImage);
    poster_->setAutoFillBackground(true);
    poster_->setStyleSheet(QStringLiteral("background: #808080;"));
    auto* shadow = new QGraphicsDropShadowEffect(poster_);
    shadow->setColor(QColor(255, 255, 255, 40));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 0);
    poster_->setGraphicsEffect(shadow);
    detailRow->addWidget(poster_, 0, Qt::AlignTop);
    textColumn_ = new QWidget;
    auto* texts = new QVBoxLayout(textColumn_);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(12);
    title_ = new ElidedTitle(theme.headlineLarge.withSize(36).withWeight(AppFonts::fontWeightBold).withColor(Qt::white), 2,
                             Qt::AlignLeft | Qt::AlignVCenter);
    title_->setFitsLines(true);
    texts->addWidget(title_);
    auto* line = new QHBoxLayout;
    line->setSpacing(20);
    release_ = new StyledLabel(QString(), theme.bodyLarge.withSize(18).withColor(Qt::white));
    // The vote in a small light chip.
    vote_ = new QLabel;
    vote_->setFont(theme.bodySmall.withSize(15).withWeight(AppFonts::fontWeightMedium).font());
    vote_->setAlignment(Qt::AlignCenter);
    vote_->setStyleSheet(QStringLiteral("QLabel { color: #10131a; background: rgba(255, 255, 255, 220); border-radius: 5px; padding: 2px 8px; }"));
    line->addWidget(release_);
    line->addWidget(vote_);
    line->addStretch(1);
    texts->addLayout(line);
    overview_ = new ElidedTitle(theme.bodyLarge.withSize(18).withColor(QColor(255, 255, 255, 200)), 4,
                                Qt::AlignLeft | Qt::AlignTop);
    overview_->setFitsLines(true);
    texts->addWidget(overview_);
    texts->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    find_ = button("assets/images/menu_search.png", [this] { findMovie(); });
    trailer_ = button("assets/images/play_icon.png", [this] { openYoutubeTrailer(); });
    buttons->addWidget(find_);
    buttons->addWidget(trailer_);
    buttons->addStretch(1);
    texts->addLayout(buttons);
    detailRow->addWidget(textColumn_, 1, Qt::AlignTop);
    column->addWidget(detailBox, 1);
    column->addSpacing(20);

    row_ = new RecordListView;
    row_->setObjectName(QStringLiteral("castMovieRow"));
    row_->setOrientation(Qt::Horizontal);
    row_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row_->setFrameShape(QFrame::NoFrame);
    row_->viewport()->setAutoFillBackground(false);
    row_->setStyleSheet(QStringLiteral("background: transparent;"));
    tiles_ = new CastMovieItem(row_);
    row_->setDelegate(tiles_);
    model_ = new RecordList<CastMovieModel>(
        {[](const CastMovieModel& m) { return m.title; }, [](const CastMovieModel& m) { return m.icon; }}, row_);
    row_->setModel(model_);
    // The row stays hidden until loading has finished with at least one movie.
    row_->hide();
    // Hovering over a tile selects it. A negative index is ignored.
    connect(row_, &RecordView::rowHovered, this, [this](int index) {
        if (index >= 0) selectMovie(index);
    });
    // A click selects the clicked tile's movie and opens the search page for it.
    connect(row_, &RecordView::rowClicked, this, [this](int index) { findMovie(index); });
    column->addWidget(row_);

    BackgroundWidget::Params frame;
    frame.body = backdrop_;
    frame.showTitleBar = true;
    frame.showBackground = true;
    frame.backgroundImage = QStringLiteral("assets/images/background.png");
    auto* page = new BackgroundWidget(frame, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // The key listener is asked to take Tab because CastMoviesKeys gives Tab and Backtab a
    // meaning.
    auto* keys = new KeyListener(this, [this](const QKeyEvent& event) { onKey(event.key()); });
    keys->setTakesTab(true);

    relabel();
    Retranslation::watch(this, [this] { relabel(); });
    updateLayout();
    showSelection();
    FocusRequest::after(this, 0);
    // Loading starts last, after every widget it updates through showSelection exists. The
    // constructor does not wait for the task.
    loadMovies();
}

CastMoviesScreen::~CastMoviesScreen() {
    // Closing the guard makes a pending loadMovies return after its await without touching this
    // page. The search page handle is closed as well.
    guard_->close();
    search_.close();
}

void CastMoviesScreen::relabel() {
    find_->setLabel(loc().find_movie());
    trailer_->setLabel(loc().trailer());
}

bool CastMoviesScreen::isNavigationFree() const { return navigation_->isFree(); }

CastMovieModelPtr CastMoviesScreen::selectedMovie() const {
    // A selection of -1, or one past the end of the list, yields null.
    return selected_ >= 0 && selected_ < movies_.size() ? movies_[selected_] : nullptr;
}

QCoro::Task<> CastMoviesScreen::loadMovies() {
    const PageGuard::Token live = guard_->token();
    const QList<CastMovieModelPtr> movies = co_await getIt().get<ContentRepository>().getMoviesOfCast(member_->id);
    // If the page closed while the movies were being fetched, the function stops here before
    // touching any member.
    if (!live) co_return;
    movies_.clear();
    for (const CastMovieModelPtr& movie : movies)
        if (movie) movies_.append(movie);
    model_->setRecords(movies_);
    // The first movie is selected once the list arrives. An empty result leaves selected_ as it
    // was, but selectedMovie still returns null because movies_ is empty.
    if (!movies_.isEmpty()) selected_ = 0;
    loading_ = false;
    showSelection();
}

void CastMoviesScreen::showSelection() {
    const CastMovieModelPtr movie = selectedMovie();
    // The spinner has priority while loading. After loading, the details show when a movie is
    // selected, and the empty panel shows otherwise.
    detailStack_->setCurrentWidget(loading_ ? spinner_ : movie ? details_ : emptyDetails_);
    backdrop_->setCover(movie ? movie->icon : QString());
    row_->setVisible(!loading_ && !movies_.isEmpty());
    row_->setSelectedRow(selected_);
    // Without a movie the detail widgets keep their old texts, but they sit behind the visible
    // empty panel or spinner.
    if (!movie) return;
    poster_->setUrl(movie->icon);
    title_->setText(movie->title);
    release_->setText(movie->releaseDate);
    vote_->setText(LikedWatchdWidget::ratingLabel(movie->voteAverage));
    overview_->setText(movie->overview);
    // The trailer button shows only for a movie that has a trailer key.
    trailer_->setVisible(!movie->trailerKey.isEmpty());
}

void CastMoviesScreen::selectMovie(int index) {
    // An out-of-range index is ignored. Choosing the movie that is already selected skips the
    // refresh but still moves focus to its tile after kFocusDelayMs.
    if (index < 0 || index >= movies_.size()) return;
    if (index != selected_) {
        selected_ = index;
        showSelection();
    }
    row_->focusRowLater(index, kFocusDelayMs);
}

void CastMoviesScreen::findMovie(int index) {
    // The Enter key and the Find Movie button call this without a valid index, so the current
    // selection is used. A valid different index is selected first.
    if (index >= 0 && index < movies_.size() && index != selected_) {
        selected_ = index;
        showSelection();
    }
    const CastMovieModelPtr movie = selectedMovie();
    if (!movie) return;
    const QString title = movie->title;
    const std::function<void(QWidget*)> onChangeScreen = onChangeScreen_;
    // The factory captures copies of the title and the callback and no pointer to this page, so it
    // holds nothing of the page when it runs later.
    search_ = navigation_->push([title, onChangeScreen] {
        SearchScreen::Params params;
        params.isPushed = true;
        params.initialQuery = title;
        params.onChangeScreen = onChangeScreen;
        return new SearchScreen(params);
    });
}

void CastMoviesScreen::openYoutubeTrailer() {
    if (const CastMovieModelPtr movie = selectedMovie()) TrailerLink::open(movie->trailerKey);
}

void CastMoviesScreen::goBack() { PageHandle::of(this).close(); }

void CastMoviesScreen::onKey(int key) {
    // While the search page opened from here is open, its keys are its own.
    if (!navigation_->isFree()) return;
    // Example: Right with movie 2 selected out of 3 gives none, because the row does not wrap.
    const CastMoviesKeys::Result result = CastMoviesKeys::onKey(key, selected_, int(movies_.size()));
    switch (result.action) {
        case CastMoviesKeys::Action::none: break;
        case CastMoviesKeys::Action::goBack: goBack(); break;
        case CastMoviesKeys::Action::select: selectMovie(result.index); break;
        case CastMoviesKeys::Action::findMovie: findMovie(); break;
    }
}

void CastMoviesScreen::updateLayout() {
    // Full screen picks the larger set of sizes: a 270×400 poster and 280 px row instead of
    // 200×300 and 210 px, with wider tiles.
    large_ = UtilRepository::isFullScreen(this);
    poster_->setFixedSize(large_ ? QSize(270, 400) : QSize(200, 300));
    textColumn_->setFixedHeight(large_ ? 400 : 300);
    const int rowHeight = large_ ? 280 : 210;
    row_->setFixedHeight(rowHeight);
    row_->setRowExtent(large_ ? 200 : 150);
    tiles_->setLarge(large_);
}

void CastMoviesScreen::resizeEvent(QResizeEvent* event) {
    // Sizes are recomputed on every resize, so they follow any change into or out of full screen.
    QWidget::resizeEvent(event);
    updateLayout();
}
