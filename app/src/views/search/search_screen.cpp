/*
 * Shows search results for the published content state. Widgets are built once in the constructor.
 * connectToContent subscribes to the ContentBloc, and every state then goes through onState.
 * onState uses ensureIndex to get an index that covers the catalogue, building it at once or on a
 * worker. getContentData then filters that index by searchText_ and orderIndex_. showResults hands
 * the found positions to the three RecordList models. index_, filter_, found_, needsRefresh_,
 * buildGeneration_ and building_ are shared by these steps. Key presses go through SearchCursor to
 * selectItem or onClickItem. Opening a tile passes ItemLock first, then leads to a detail page or
 * a ChannelsScreen.
 */
#include "views/search/search_screen.h"

#include "blocs/content/content_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/navigation_flag.h"
#include "platform/ui/page_guard.h"
#include "platform/ui/page_handle.h"
#include "platform/ui/retranslation.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/back_btn.h"
#include "shared/widgets/content_item.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/order_by_btn.h"
#include "shared/widgets/record_list_view.h"
#include "shared/widgets/search_view.h"
#include "shared/widgets/styled_label.h"
#include "views/channels/channels_screen.h"
#include "views/contents/content_detail_pages.h"
#include "views/contents/item_lock.h"
#include "views/search/widgets/search_channel_item.h"
#include "views/search/widgets/search_item.h"
#include "views/widgets/background_widget.h"

#include <QCoroFuture>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent>

#include <cstdio>

namespace {

// Any kind other than channel or series, including none, falls back to the movie categories, so a
// non-channel, non-series selection is looked up among movies.
const QList<CategoryModelPtr>& categoriesOf(const ContentState& state, ContentsType kind) {
    switch (kind) {
        case ContentsType::channel: return state.channelCategories;
        case ContentsType::series: return state.seriesCategories;
        default: return state.movieCategories;
    }
}

// Each row step is a tile plus one gap, e.g. 200 + 10 = 210 for content tiles. The delegate is
// parented to the view, so it is destroyed with it.
RecordListView* horizontalRow(RecordDelegate* delegate, int tileWidth) {
    auto* view = new RecordListView;
    view->setOrientation(Qt::Horizontal);
    view->setRowExtent(tileWidth + SearchScreen::kTileGap);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    delegate->setParent(view);
    view->setDelegate(delegate);
    return view;
}

// The tiles of a row stand `kTileGap` apart: the row's extent holds a tile and one gap.
class GappedTiles : public RecordDelegate {
public:
    // Takes ownership of the tile delegate by parenting it to itself. Every geometry and paint
    // call forwards to the tile with the trailing gap cut off.
    GappedTiles(RecordDelegate* tile, QObject* parent) : RecordDelegate(parent), tile_(tile) { tile_->setParent(this); }
    QSize pictureSize(const QRect& itemRect) const override { return tile_->pictureSize(inner(itemRect)); }
    ImageFit pictureFit() const override { return tile_->pictureFit(); }
    qreal pictureRadius() const override { return tile_->pictureRadius(); }
    void paintItem(QPainter& painter, const RecordItem& item) const override {
        RecordItem inside = item;
        inside.rect = inner(item.rect);
        tile_->paintItem(painter, inside);
    }
    // Only the right edge shrinks: a 210-wide slot at x 0 becomes x 0 to 199, so the tile paints
    // in 200 pixels and the gap stays empty. goToDetail uses the same cut to find the poster.
    static QRect inner(const QRect& rect) { return rect.adjusted(0, 0, -SearchScreen::kTileGap, 0); }

private:
    RecordDelegate* tile_;
};

}  // namespace

// The widgets and models are all made before connectToContent runs last, so a state already
// published can fill the rows at once.
SearchScreen::SearchScreen(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), guard_(new PageGuard(this)), navigation_(new NavigationFlag(this)) {
    setObjectName(QStringLiteral("searchScreen"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // A pushed page starts with the movie's title as its text, so the first filter over the first
    // index already searches it without a keystroke.
    searchText_ = params_.initialQuery.value_or(QString());
    // Every Catalogue::of call gets this same list, so covers() compares against an unchanged set
    // of hidden categories for the screen's whole life.
    hiddenChannelCategories_ = getIt().get<StorageRepository>().getLockedCategories(ContentsType::channel);
    const TextTheme& theme = AppFonts::textDarkTheme();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // The pushed page gets 40 px side margins and a 10 px top; the embedded screen gets no side
    // margins and a 20 px top.
    column->setContentsMargins(params_.isPushed ? 40 : 0, params_.isPushed ? 10 : 20, params_.isPushed ? 40 : 0, 0);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(15);
    if (params_.isPushed) {
        back_ = new BackBtn(QString(), QString(), [this] { goBack(); });
        header->addWidget(back_);
    }
    heading_ = new StyledLabel(QString(), theme.headlineLarge.withWeight(AppFonts::fontWeightLight).withColor(Qt::white));
    header->addWidget(heading_);
    header->addStretch(1);
    column->addLayout(header);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(15);
    SearchView::Params field;
    field.contentType = ContentsType::none;
    field.isItemSearch = false;
    field.searchIconFirst = false;
    field.initialText = params_.initialQuery.value_or(QString());
    field.onSearch = [this](const QString& text) { onSearch(text); };
    searchView_ = new SearchView(field);
    controls->addWidget(searchView_);
    controls->addStretch(1);
    orderButton_ = new OrderByBtn(loc().order_by_number(), [this](int position) { onOrderChanged(position); });
    controls->addWidget(orderButton_);
    column->addLayout(controls);

    auto* bodyBox = new QWidget;
    body_ = new QStackedLayout(bodyBox);
    loading_ = new LoadingWidget(80);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* sections = new QWidget;
    auto* sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(10);

    // The section box starts hidden; showResults decides its visibility. The row's height is the
    // section height minus the 40 px heading, e.g. 320 - 40 = 280 for movies.
    const auto makeSection = [&](Section& s, ContentsType kind, RecordDelegate* tiles, int tileWidth, int height) {
        s.kind = kind;
        s.box = new QWidget;
        auto* layout = new QVBoxLayout(s.box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        s.heading = new StyledLabel(QString(), theme.titleLarge.withSize(22).withWeight(AppFonts::fontWeightBold).withColor(Qt::white));
        s.heading->setFixedHeight(kHeadingHeight);
        // Made without a parent; horizontalRow parents it to the view.
        s.view = horizontalRow(new GappedTiles(tiles, nullptr), tileWidth);
        // The section's height holds the heading and the row of tiles.
        s.view->setFixedHeight(height - kHeadingHeight);
        layout->addWidget(s.heading);
        layout->addWidget(s.view);
        s.box->hide();
        sectionColumn->addWidget(s.box);
        // A hover reporting -1, as when the pointer leaves the row, is ignored so the selection
        // stays where it was.
        connect(s.view, &RecordView::rowHovered, this, [this, kind](int row) {
            if (row >= 0) selectItem(kind, row);
        });
        // The selection is set before opening because onClickItem reads the section from
        // selectedType_, not from the row it was clicked in.
        connect(s.view, &RecordView::rowClicked, this, [this, kind](int row) {
            selectItem(kind, row);
            onClickItem(row);
        });
    };
    channelTiles_ = new SearchChannelItem;
    movieTiles_ = new SearchItem;
    seriesTiles_ = new SearchItem;
    // Sections are added in this order, so the page shows live channels above movies above series.
    makeSection(channels_, ContentsType::channel, channelTiles_, kChannelTileWidth, kChannelSectionHeight);
    makeSection(movies_, ContentsType::movie, movieTiles_, kContentTileWidth, kContentSectionHeight);
    makeSection(series_, ContentsType::series, seriesTiles_, kContentTileWidth, kContentSectionHeight);
    sectionColumn->addStretch(1);
    scroll_->setWidget(sections);
    // The scroll area makes its widget paint the window colour; the page's background shows here.
    sections->setAutoFillBackground(false);

    // Each list reads a record's title and icon through these two getters; all three lists are
    // parented to the screen.
    channelModel_ = new RecordList<ChannelModel>(
        {[](const ChannelModel& c) { return c.title; }, [](const ChannelModel& c) { return c.icon; }}, this);
    movieModel_ = new RecordList<ContentModel>(
        {[](const ContentModel& c) { return c.title; }, [](const ContentModel& c) { return c.icon; }}, this);
    seriesModel_ = new RecordList<ContentModel>(
        {[](const ContentModel& c) { return c.title; }, [](const ContentModel& c) { return c.icon; }}, this);
    channels_.view->setModel(channelModel_);
    movies_.view->setModel(movieModel_);
    series_.view->setModel(seriesModel_);

    // The stack holds the results page and the loading widget; onState switches between them.
    body_->addWidget(scroll_);
    body_->addWidget(loading_);
    column->addWidget(bodyBox, 1);

    // Each animated value is written straight into the results page's vertical scroll bar;
    // scrollPageTo sets the range and duration.
    pageScroll_ = new QVariantAnimation(this);
    pageScroll_->setEasingCurve(QEasingCurve::InBounce);
    connect(pageScroll_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { scroll_->verticalScrollBar()->setValue(value.toInt()); });

    BackgroundWidget::Params frame;
    frame.body = content;
    frame.showTitleBar = params_.isPushed;
    frame.showBackground = false;
    frame_ = new BackgroundWidget(frame, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);

    // Every key reaches the home screen afterwards (its Escape asks the exit question).
    new KeyListener(this, [this](const QKeyEvent& event) {
        // Left and Right move the field's cursor while it has the focus: they are its, not moves.
        if (event.isAccepted() && searchView_->field()->hasFocus()) return;
        handleKeyboard(event.key());
    });

    // Labels are set now and again on every language change. updateLayout sizes the field before
    // the first show.
    relabel();
    Retranslation::watch(this, [this] { relabel(); });
    updateLayout();
    scheduleAfterFirstLayout(this);
    FocusRequest::after(this, 0);
    FocusRequest::after(searchView_->field(), 0);
    // With no parent yet, no ContentBloc may be reachable; event() calls this again once the
    // screen is placed.
    connectToContent();
}

// Closing the guard makes the tokens it has handed out report dead. buildIndex and the PIN
// callback check those tokens before touching the screen.
SearchScreen::~SearchScreen() { guard_->close(); }

// Both events retry the connection. connectToContent returns at once once bloc_ is set, so repeats
// cost nothing.
bool SearchScreen::event(QEvent* event) {
    // Made before it is put into the home screen's content area or pushed, where the root's
    // state holders become reachable.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) connectToContent();
    return QWidget::event(event);
}

// Only the embedded screen moves focus into the field after its first layout.
void SearchScreen::afterFirstLayout() {
    if (!params_.isPushed) searchView_->field()->setFocus();
}

void SearchScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayout();
}

// In full screen the field grows from 400 to 500 px and the movie and series tiles switch to their
// large layout; channel tiles are unchanged.
void SearchScreen::updateLayout() {
    large_ = UtilRepository::isFullScreen(this);
    searchView_->setFixedWidth(large_ ? 500 : 400);
    movieTiles_->setLargeLayout(large_);
    seriesTiles_->setLargeLayout(large_);
}

void SearchScreen::relabel() {
    heading_->setText(loc().search());
    channels_.heading->setText(QStringLiteral("Live"));
    movies_.heading->setText(loc().movies());
    series_.heading->setText(loc().series());
    orderButton_->retranslate();
}

// bloc_ is a QPointer. Once a bloc is found, the current state is applied right after subscribing,
// so results show without waiting for the next publish.
void SearchScreen::connectToContent() {
    if (bloc_) return;
    bloc_ = BlocProvider::read<ContentBloc>(this);
    if (!bloc_) return;
    bloc_->listen(this, [this](const ContentState& state) { onState(state); });
    onState(bloc_->state());
}

bool SearchScreen::isNavigationFree() const { return navigation_->isFree(); }

bool SearchScreen::isLoadingShown() const { return body_->currentWidget() == loading_; }

// ---- the results -------------------------------------------------------------------------

void SearchScreen::onState(const ContentState& state) {
    // During a load the loading widget is shown and the index dropped, so the old catalogue's
    // records do not stay held meanwhile.
    const bool loading = state.status == ContentProcessStatus::LOADING;
    body_->setCurrentWidget(loading ? static_cast<QWidget*>(loading_) : scroll_);
    if (loading) {
        releaseIndex();
        return;
    }
    // Keeps the index that was current before ensureIndex, so a replaced one can be handed to the
    // worker by release instead of being freed here.
    SearchIndex before = index_;
    // A false result means a worker build is running; the rows wait for it.
    const bool newCatalogue = !ensureIndex(state);
    if (newCatalogue) {
        // Searched once the index is ready. A worker that finished before the build awaited it
        // has replaced the index already: this copy may then be the old catalogue's last holder.
        if (!before.isSameAs(index_)) release(std::move(before), SearchFilter());
        return;
    }
    // needsRefresh_ is set by a new text, a new order or a catalogue the index did not cover.
    // Without it the state only changed marks on the same records.
    if (needsRefresh_) {
        getContentData();
        // An index made here at once replaced one whose records the rows held until now.
        if (!before.isSameAs(index_)) release(std::move(before), SearchFilter());
        return;
    }
    // The same records with other marks: repaint them.
    for (const Section* s : {&channels_, &movies_, &series_}) s->view->viewport()->update();
}

// A catalogue at or under the worker threshold is built here. Bumping the generation makes any
// pending worker result stale, and clearing building_ lets a later big catalogue start its own
// build.
bool SearchScreen::ensureIndex(const ContentState& state) {
    const SearchIndex::Catalogue lists = SearchIndex::Catalogue::of(state, hiddenChannelCategories_);
    if (!index_.isNull() && index_.covers(lists)) return true;
    // A catalogue the rows no longer belong to: searched again when its index is there.
    needsRefresh_ = true;
    if (!SearchIndex::isLarge(lists)) {
        ++buildGeneration_;
        building_ = false;
        index_ = SearchIndex::build(lists);
        emit indexReady();
        return true;
    }
    // A running build is not restarted. When it finishes for an older catalogue, its covers()
    // check fails and onState calls back here, which starts the next build. Example: A is building
    // and B is published; this returns false; A finishes with its generation unchanged; covers(B)
    // fails; B then starts building.
    if (!building_) buildIndex(lists, ++buildGeneration_);
    return false;
}

// The lists are taken by value and moved into the worker lambda. The text, order and entry kind
// are captured at the start, so later changes do not reach the worker.
QCoro::Task<> SearchScreen::buildIndex(SearchIndex::Catalogue lists, quint64 generation) {
    building_ = true;
    const PageGuard::Token live = guard_->token();
    // The text shown now is searched on the worker too: over a big catalogue that first search
    // passes over every title. Should the text change meanwhile, the filter narrows or starts
    // again from these results on the UI thread.
    struct Built {
        SearchIndex index;
        SearchFilter filter;
    };
    QFuture<Built> building = QtConcurrent::run(
        [lists = std::move(lists), text = searchText_, order = ContentSortKeys::orderAt(orderIndex_), pushed = params_.isPushed] {
            Built built{SearchIndex::build(lists), SearchFilter()};
            built.filter.find(built.index, text, order, pushed);
            return built;
        });
    Built built = co_await building;
    // Stops if the screen is gone or the generation moved on: a direct build, a release or a newer
    // build took over. building_ is left to that newer owner.
    if (!live || generation != buildGeneration_) co_return;
    // Cleared before the covers check, so the onState call below may start the next build.
    building_ = false;
    // A newer catalogue may have been published while this one was indexed.
    const ContentState state = bloc_ ? bloc_->state() : ContentState();
    // The state is read again after the await, since the screen may have received newer states
    // while the worker ran.
    if (!built.index.covers(SearchIndex::Catalogue::of(state, hiddenChannelCategories_))) {
        if (bloc_) onState(state);
        co_return;
    }
    // needsRefresh_ is still true from ensureIndex, so the onState below runs getContentData over
    // the new index and the filter that already searched the captured text.
    SearchIndex previous = std::exchange(index_, std::move(built.index));
    SearchFilter previousFilter = std::exchange(filter_, std::move(built.filter));
    emit indexReady();
    if (bloc_) onState(state);
    // Only now do the rows hold the new lists: the old catalogue's last holder is the worker.
    release(std::move(previous), std::move(previousFilter));
}

// An already empty index returns at once, so repeated loading states do nothing. The generation
// bump discards any worker result still pending.
void SearchScreen::releaseIndex() {
    if (index_.isNull()) return;
    ++buildGeneration_;
    building_ = false;
    needsRefresh_ = true;
    found_ = SearchFilter::Results();
    // The rows are emptied before the index is handed away, so no view keeps pointing at its
    // records.
    channelModel_->setRecords({});
    movieModel_->setRecords({});
    seriesModel_->setRecords({});
    release(std::exchange(index_, SearchIndex()), std::exchange(filter_, SearchFilter()));
}

// Without a ContentRepository the index and filter are simply destroyed when this call returns.
void SearchScreen::release(SearchIndex index, SearchFilter filter) {
    if (index.isNull() || !getIt().isRegistered<ContentRepository>()) return;
    // A big catalogue's records are a few million small blocks; when the screen holds the last
    // reference, freeing them here would hold the UI thread for tens of milliseconds.
    getIt().get<ContentRepository>().runOnDecodeWorker(
        [index = std::move(index), filter = std::move(filter)]() mutable {
            // Assigning empty values drops the references while the task runs on the worker, not
            // wherever the lambda object itself is destroyed.
            filter = SearchFilter();
            index = SearchIndex();
        });
}

// With no index nothing happens and needsRefresh_ stays true, so the next onState tries again.
void SearchScreen::getContentData() {
    if (index_.isNull()) return;
    found_ = filter_.find(index_, searchText_, ContentSortKeys::orderAt(orderIndex_), params_.isPushed);
    needsRefresh_ = false;
    showResults();
}

// The models get the index's full lists together with the found positions. Visibility is set
// afterwards because isSectionShown reads the model sizes.
void SearchScreen::showResults() {
    channelModel_->setRecords(index_.channels(), found_.channels);
    movieModel_->setRecords(index_.items(ContentsType::movie), found_.movies);
    seriesModel_->setRecords(index_.items(ContentsType::series), found_.series);
    channels_.box->setVisible(isSectionShown(ContentsType::channel));
    movies_.box->setVisible(isSectionShown(ContentsType::movie));
    series_.box->setVisible(isSectionShown(ContentsType::series));
    // The stored selection is reapplied by kind and index, even when the new results are shorter
    // than it.
    for (const Section* s : {&channels_, &movies_, &series_}) s->view->setSelectedRow(selectedType_ == s->kind ? selectedIndex_ : -1);
    emit resultsShown();
    report();
}

// On a pushed page channels are never shown, while movies and series always are, even when empty.
// On the embedded screen a section shows only with at least one result; e.g. 0 channels and 3
// movies shows only the movie row.
bool SearchScreen::isSectionShown(ContentsType section) const {
    switch (section) {
        case ContentsType::channel: return !params_.isPushed && channelModel_->size() > 0;
        case ContentsType::movie: return params_.isPushed || movieModel_->size() > 0;
        case ContentsType::series: return params_.isPushed || seriesModel_->size() > 0;
        default: return false;
    }
}

// A hidden section counts 0, so SearchCursor never moves into it.
SearchCursor::Counts SearchScreen::counts() const {
    const auto shown = [this](ContentsType kind, int size) { return isSectionShown(kind) ? size : 0; };
    return {shown(ContentsType::channel, channelModel_->size()), shown(ContentsType::movie, movieModel_->size()),
            shown(ContentsType::series, seriesModel_->size())};
}

// Copies the shown channel rows in model order; an empty list when the row is hidden.
QList<ChannelModelPtr> SearchScreen::channelResults() const {
    QList<ChannelModelPtr> out;
    if (!isSectionShown(ContentsType::channel)) return out;
    for (int i = 0; i < channelModel_->size(); ++i) out.append(channelModel_->at(i));
    return out;
}

// Any kind other than movie or series yields an empty list.
QList<ContentModelPtr> SearchScreen::results(ContentsType section) const {
    QList<ContentModelPtr> out;
    const RecordList<ContentModel>* model = section == ContentsType::movie ? movieModel_ : section == ContentsType::series ? seriesModel_ : nullptr;
    if (!model) return out;
    for (int i = 0; i < model->size(); ++i) out.append(model->at(i));
    return out;
}

const SearchScreen::Section* SearchScreen::sectionOf(ContentsType kind) const {
    switch (kind) {
        case ContentsType::channel: return &channels_;
        case ContentsType::movie: return &movies_;
        case ContentsType::series: return &series_;
        default: return nullptr;
    }
}

RecordListView* SearchScreen::row(ContentsType section) const {
    const Section* s = sectionOf(section);
    return s ? s->view : nullptr;
}

QWidget* SearchScreen::section(ContentsType section) const {
    const Section* s = sectionOf(section);
    return s ? s->box : nullptr;
}

// The new text forces a refresh against the current state. Without a bloc the text is only stored
// and is used once connectToContent runs.
void SearchScreen::onSearch(const QString& text) {
    searchText_ = text;
    needsRefresh_ = true;
    if (bloc_) onState(bloc_->state());
}

// A new order also scrolls the page back to its top over kOrderScrollMs (300 ms).
void SearchScreen::onOrderChanged(int position) {
    orderIndex_ = position;
    needsRefresh_ = true;
    if (bloc_) onState(bloc_->state());
    scrollPageTo(0, kOrderScrollMs);
}

// ---- selection and keys ------------------------------------------------------------------

void SearchScreen::selectItem(ContentsType section, int index, bool willScroll) {
    // The selection is stored and every row is updated first, so even an out-of-range or hidden
    // selection clears the other rows' highlights.
    selectedType_ = section;
    selectedIndex_ = index;
    for (const Section* s : {&channels_, &movies_, &series_}) s->view->setSelectedRow(s->kind == section ? index : -1);
    const Section* s = sectionOf(section);
    // Scrolling and focus reach only a row on the page and a tile that is there.
    if (!s || !isSectionShown(section) || index < 0 || index >= s->view->count()) return;
    if (willScroll) {
        s->view->scrollToRow(index, kRowScrollMs);
        // Selecting a section's first tile also scrolls the page so the section box's top comes
        // into view.
        if (index == 0) scrollPageTo(s->box->y(), kPageScrollMs);
    }
    s->view->focusRowLater(index, kFocusDelayMs);
}

void SearchScreen::handleKeyboard(int key) {
    // SearchCursor picks the action from the key, the current selection and the shown counts.
    const SearchCursor::Result result = SearchCursor::onKey(key, selectedType_, selectedIndex_, counts());
    switch (result.action) {
        case SearchCursor::Action::none: break;
        case SearchCursor::Action::select: selectItem(result.row, result.index, result.scroll); break;
        case SearchCursor::Action::focusSearchField: focusSearchField(); break;
        case SearchCursor::Action::open: onClickItem(result.index); break;
    }
}

void SearchScreen::focusSearchField() {
    // Kind none with -1 leaves no row highlighted before focus returns to the field.
    selectItem(ContentsType::none, -1);
    searchView_->field()->setFocus();
}

void SearchScreen::scrollPageTo(int offset, int ms) {
    pageScroll_->stop();
    QScrollBar* bar = scroll_->verticalScrollBar();
    // The target is clamped to the bar's range; e.g. an offset of 900 with a maximum of 600
    // scrolls to 600.
    const int target = qBound(bar->minimum(), offset, bar->maximum());
    // A zero duration, or a bar already at the target, is set without animating.
    if (ms <= 0 || bar->value() == target) {
        bar->setValue(target);
        return;
    }
    pageScroll_->setDuration(ms);
    pageScroll_->setStartValue(bar->value());
    pageScroll_->setEndValue(target);
    pageScroll_->start();
}

// ---- opening -----------------------------------------------------------------------------

void SearchScreen::onClickItem(int index) {
    if (!bloc_) return;
    // The section comes from the current selection, so callers select before they open.
    const ContentsType section = selectedType_;
    const ContentState& state = bloc_->state();
    QString title, categoryId;
    if (section == ContentsType::channel) {
        const ChannelModelPtr channel = isSectionShown(section) ? channelModel_->at(index) : nullptr;
        if (!channel) return;
        title = channel->title;
        categoryId = channel->categoryId;
    } else {
        const QList<ContentModelPtr> shown = results(section);
        if (index < 0 || index >= shown.size() || !isSectionShown(section)) return;
        title = shown[index]->title;
        categoryId = shown[index]->categoryId;
    }
    // An item without a category of its kind does not open.
    const CategoryModelPtr category = ItemLock::categoryOf(categoriesOf(state, section), categoryId);
    if (!category) return;
    // The PIN step can finish after the screen is gone, so both the QPointer and the guard token
    // are checked before navigating.
    QPointer<SearchScreen> self(this);
    const PageGuard::Token live = guard_->token();
    ItemLock::open(this, ItemLock::asksPin(title, category.get()), [self, live, section, index] {
        if (self && live) self->goToDetail(section, index);
    });
}

// The record is read from the model again by index, since the rows may have changed while the PIN
// was asked.
void SearchScreen::goToDetail(ContentsType section, int index) {
    if (section == ContentsType::channel) {
        if (const ChannelModelPtr channel = channelModel_->at(index)) openChannel(channel);
        return;
    }
    // Any section other than movie is read from the series list.
    const RecordList<ContentModel>* model = section == ContentsType::movie ? movieModel_ : seriesModel_;
    const ContentModelPtr item = model->at(index);
    if (!item) return;
    ContentDetailPages::Request request;
    request.kind = section;
    request.item = item;
    request.transitionTag = ContentItem::transitionTag(*item);
    const Section* s = sectionOf(section);
    // The row rect minus the gap gives the tile, SearchItem gives its poster box, and the result
    // is mapped to global coordinates as the transition's start.
    const QRectF poster = SearchItem::posterBox(QRectF(GappedTiles::inner(s->view->rowRect(index))));
    request.posterOnScreen = QRect(s->view->viewport()->mapToGlobal(poster.topLeft().toPoint()), poster.size().toSize());
    ContentDetailPages::open(this, *navigation_, *guard_, request);
}

void SearchScreen::openChannel(const ChannelModelPtr& channel) {
    // Nothing opens without an opener callback or a bloc.
    if (!params_.onChangeScreen || !bloc_) return;
    // A channel the live screen does not show (its category is hidden) is not opened.
    if (!ChannelsScreen::channelPlace(bloc_->state(), channel->id)) return;
    // Taking the navigation flag keeps a second press from opening a second live screen.
    if (!navigation_->take()) return;
    // The live screen finds the channel by its id with its own rules.
    auto* live = new ChannelsScreen(params_.onFullScreenToggle);
    live->openChannel(channel->id);
    params_.onChangeScreen(live);
}

void SearchScreen::goBack() {
    // Clears the bloc's channel selection for both values of its flag, -1 meaning none, before
    // closing the page.
    if (bloc_) {
        bloc_->selectChannel(true, -1);
        bloc_->selectChannel(false, -1);
    }
    PageHandle::of(this).close();
}

// The end-to-end runs watch the screen from outside the program (QV_REPORT_HOME set): what it
// found and where its rows are.
void SearchScreen::report() {
    // Runs only when QV_REPORT_HOME is non-empty. The 50 ms delay goes through the guard, so the
    // report does not run after the screen is destroyed.
    if (qEnvironmentVariableIsEmpty("QV_REPORT_HOME")) return;
    guard_->after(50, [this] {
        // A hidden or missing viewport reports "-"; otherwise its global x, y, width and height.
        const auto place = [](const QWidget* w) {
            if (!w || !w->isVisible()) return QStringLiteral("-");
            const QPoint at = w->mapToGlobal(QPoint(0, 0));
            return QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
        };
        // The tile fields report the row step: 250 + 10 = 260 for channels and 200 + 10 = 210 for
        // content.
        const QString line = QStringLiteral("qv: search text=\"%1\" channels=%2 movies=%3 series=%4 channel-row=%5 movie-row=%6 "
                                            "series-row=%7 tile=%8,%9\n")
                                 .arg(searchText_)
                                 .arg(channelModel_->size())
                                 .arg(movieModel_->size())
                                 .arg(seriesModel_->size())
                                 .arg(place(channels_.view->viewport()), place(movies_.view->viewport()),
                                      place(series_.view->viewport()))
                                 .arg(kChannelTileWidth + kTileGap)
                                 .arg(kContentTileWidth + kTileGap);
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
    });
}
