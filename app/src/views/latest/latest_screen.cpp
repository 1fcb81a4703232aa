/*
 * Builds the Home entry's latest screen and keeps its two tile rows, title and detail panel in
 * step with the content state. The constructor lays out a stack of body and loading page, a header
 * with the order button, and two RecordListView rows over RecordList models. connectToContent
 * subscribes to the ContentBloc, and each state goes through onState: a load empties the rows,
 * other states have getContentData recompute them with LatestRows. Hovering a tile runs
 * selectItem, which takes the selection at once and fetches details later; a click goes through
 * ItemLock to goToDetail. selectionSerial_ and the guard's tokens keep late timers and replies off
 * a newer selection.
 */
#include "views/latest/latest_screen.h"

#include "blocs/content/content_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/navigation_flag.h"
#include "platform/ui/page_guard.h"
#include "platform/ui/retranslation.h"
#include "repositories/content_repository.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/content_item.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/marquee_text.h"
#include "shared/widgets/order_by_btn.h"
#include "shared/widgets/record_list_view.h"
#include "shared/widgets/styled_label.h"
#include "views/contents/content_detail_pages.h"
#include "views/contents/item_lock.h"
#include "views/contents/widgets/content_detail_panel.h"
#include "views/latest/latest_rows.h"
#include "views/latest/widgets/latest_content_item.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Two sets of sizes: the plain ones and the large ones, chosen by updateLayout through
// setLargeLayout in full screen.
ContentDetailPanel::Look panelLook() {
    ContentDetailPanel::Look look;
    look.height = 210;
    look.largeHeight = 240;
    look.plotLines = 6;
    look.largePlotLines = 8;
    look.plotSize = 16;
    look.largePlotSize = 18;
    return look;
}

// A horizontal, transparent row with no scroll bars; `tiles` receives the delegate that paints its
// tiles, created with the view as its parent.
RecordListView* tileRow(LatestContentItem*& tiles) {
    auto* view = new RecordListView;
    view->setOrientation(Qt::Horizontal);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    tiles = new LatestContentItem(view);
    view->setDelegate(tiles);
    return view;
}

}  // namespace

LatestScreen::LatestScreen(std::function<void()> enableKeyboard, std::function<void(const QString&)> setCoverImage, QWidget* parent)
    : QWidget(parent),
      enableKeyboard_(std::move(enableKeyboard)),
      setCoverImage_(std::move(setCoverImage)),
      guard_(new PageGuard(this)),
      navigation_(new NavigationFlag(this)) {
    setObjectName(QStringLiteral("latestScreen"));
    setAttribute(Qt::WA_NoSystemBackground);
    // Holds the focus so that every key reaches the home screen; it answers none itself.
    setFocusPolicy(Qt::StrongFocus);
    const TextTheme& theme = AppFonts::textDarkTheme();

    // Two pages: body_ with the header and rows, and loading_, which onState shows while the
    // catalogue loads.
    stack_ = new QStackedLayout(this);
    body_ = new QWidget;
    loading_ = new LoadingWidget(80);
    stack_->addWidget(body_);
    stack_->addWidget(loading_);

    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(15);
    titleView_ = new MarqueeText;
    titleView_->setFont(theme.headlineLarge.withSize(40).withWeight(AppFonts::fontWeightBold).font());
    titleView_->setFixedHeight(56);
    header->addWidget(titleView_, 1);
    // The button reports the chosen position to onOrderChanged, which rebuilds both rows in that
    // order.
    orderButton_ = new OrderByBtn(loc().order_by_number(), [this](int position) { onOrderChanged(position); });
    header->addWidget(orderButton_);
    column->addLayout(header);

    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    panel_ = new ContentDetailPanel(panelLook());
    pageColumn->addWidget(panel_);
    pageColumn->addStretch(1);
    // Each row is a heading, the tile row and a stretch below; the reference parameters fill the
    // screen's own fields for that row.
    const auto addRow = [&](StyledLabel*& heading, RecordListView*& row, LatestContentItem*& tiles) {
        heading = new StyledLabel(QString(), theme.titleLarge.withSize(22).withWeight(AppFonts::fontWeightBold).withColor(Qt::white));
        heading->setFixedHeight(36);
        row = tileRow(tiles);
        pageColumn->addWidget(heading);
        pageColumn->addWidget(row);
        pageColumn->addStretch(1);
    };
    addRow(movieHeading_, movieRow_, movieTiles_);
    addRow(seriesHeading_, seriesRow_, seriesTiles_);
    scroll_->setWidget(page);
    // The scroll area makes its widget paint the window colour; the page's background shows here.
    page->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    const auto fields = RecordList<ContentModel>::Fields{[](const ContentModel& c) { return c.title; },
                                                         [](const ContentModel& c) { return c.icon; }};
    movieModel_ = new RecordList<ContentModel>(fields, this);
    seriesModel_ = new RecordList<ContentModel>(fields, this);
    movieRow_->setModel(movieModel_);
    seriesRow_->setModel(seriesModel_);
    // A negative hover index is ignored, so the selection stays as it was.
    for (const auto& [row, kind] : {std::pair{movieRow_, ContentsType::movie}, std::pair{seriesRow_, ContentsType::series}}) {
        // Structured bindings cannot be captured by a lambda before C++20, hence the copy.
        const ContentsType type = kind;
        connect(row, &RecordView::rowHovered, this, [this, type](int index) {
            if (index >= 0) selectItem(type, index);
        });
        connect(row, &RecordView::rowClicked, this, [this, type](int index) { onClickItem(index, type); });
    }

    relabel();
    // Texts are set now and again on each retranslation.
    Retranslation::watch(this, [this] { relabel(); });
    updateLayout();
    showTexts();
    scheduleAfterFirstLayout(this);
    FocusRequest::after(this, 0);
    // May find no bloc yet; event then retries on the next parent change or show.
    connectToContent();
}

// Closing the guard makes its tokens dead, so a details reply still on its way is dropped.
LatestScreen::~LatestScreen() { guard_->close(); }

bool LatestScreen::event(QEvent* event) {
    // Made before the home screen puts it into its content area, where the root's state
    // holders become reachable.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) connectToContent();
    return QWidget::event(event);
}

void LatestScreen::connectToContent() {
    // Only the first bloc found is kept; later calls return at once.
    if (bloc_) return;
    bloc_ = BlocProvider::read<ContentBloc>(this);
    if (!bloc_) return;
    bloc_->listen(this, [this](const ContentState& state) { onState(state); });
    // The current state is applied at once, so the rows fill without waiting for the next change.
    onState(bloc_->state());
}

void LatestScreen::afterFirstLayout() {
    // Focus goes to the first movie tile only when the row already holds movies.
    if (movieModel_->size() > 0) movieRow_->focusRowLater(0, 0);
}

void LatestScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayout();
}

void LatestScreen::updateLayout() {
    // Full screen picks the larger row height (300 instead of 260); the tile width follows from
    // that height.
    large_ = UtilRepository::isFullScreen(this);
    const int height = large_ ? kLargeRowHeight : kRowHeight;
    for (RecordListView* row : {movieRow_, seriesRow_}) {
        row->setFixedHeight(height);
        row->setRowExtent(LatestContentItem::tileWidth(height));
    }
    panel_->setLargeLayout(large_);
}

void LatestScreen::relabel() {
    movieHeading_->setText(loc().last_added_movies());
    seriesHeading_->setText(loc().last_added_series());
    orderButton_->retranslate();
}

bool LatestScreen::isNavigationFree() const { return navigation_->isFree(); }

bool LatestScreen::isLoadingShown() const { return stack_->currentWidget() == loading_; }

RecordList<ContentModel>* LatestScreen::modelOf(ContentsType row) const {
    if (row == ContentsType::movie) return movieModel_;
    if (row == ContentsType::series) return seriesModel_;
    return nullptr;
}

RecordListView* LatestScreen::row(ContentsType row) const {
    if (row == ContentsType::movie) return movieRow_;
    if (row == ContentsType::series) return seriesRow_;
    return nullptr;
}

StyledLabel* LatestScreen::rowHeading(ContentsType row) const {
    if (row == ContentsType::movie) return movieHeading_;
    if (row == ContentsType::series) return seriesHeading_;
    return nullptr;
}

// A copy of the row's records in shown order; empty for a type with no model.
QList<ContentModelPtr> LatestScreen::rowItems(ContentsType row) const {
    QList<ContentModelPtr> out;
    if (const RecordList<ContentModel>* model = modelOf(row))
        for (int i = 0; i < model->size(); ++i) out.append(model->at(i));
    return out;
}

void LatestScreen::forgetSelection() {
    // No title means nothing is selected: no serial bump and no repaint.
    if (title_.isEmpty()) return;
    // Another catalogue: what was selected belongs to the old one.
    title_.clear();
    texts_ = ContentDetailTexts();
    selectedType_ = ContentsType::none;
    selectedIndex_ = -1;
    selectedItem_.reset();
    guard_->select(QString());
    // The bump makes a pending hover timer skip its loadDetails.
    ++selectionSerial_;
    showTexts();
}

void LatestScreen::release(QList<ContentModelPtr> movies, QList<ContentModelPtr> series) {
    // Nothing to free, or no repository to hand the lists to: they just go out of scope here.
    if ((movies.isEmpty() && series.isEmpty()) || !getIt().isRegistered<ContentRepository>()) return;
    // A big catalogue's records are a few million small blocks; when the screen holds the last
    // reference, freeing them here would hold the UI thread for tens of milliseconds.
    getIt().get<ContentRepository>().runOnDecodeWorker([movies = std::move(movies), series = std::move(series)]() mutable {
        // Clearing inside the task drops the references on the worker.
        movies.clear();
        series.clear();
    });
}

// ---- the rows ----------------------------------------------------------------------------

void LatestScreen::onState(const ContentState& state) {
    updateLayout();
    // LOADING shows the loading page and empties the rows; any other status shows the body.
    const bool loading = state.status == ContentProcessStatus::LOADING;
    stack_->setCurrentWidget(loading ? static_cast<QWidget*>(loading_) : body_);
    if (loading) {
        // A new load started: the rows let go of the catalogue it replaces.
        forgetSelection();
        movieModel_->setRecords({});
        seriesModel_->setRecords({});
        // The next non-loading state always rebuilds, even when it carries the same lists.
        needsRefresh_ = true;
        // The shown lists are emptied, so the next state compares as a new catalogue.
        release(std::exchange(shownMovies_, {}), std::exchange(shownSeries_, {}));
        return;
    }
    // Equal lists with no pending refresh only repaint the visible tiles, e.g. after a favourite
    // mark changes.
    const bool newCatalogue = state.movies != shownMovies_ || state.series != shownSeries_;
    if (needsRefresh_ || newCatalogue) {
        getContentData(state);
        return;
    }
    movieRow_->viewport()->update();
    seriesRow_->viewport()->update();
}

void LatestScreen::getContentData(const ContentState& state) {
    // Checked again because onOrderChanged also reaches here with the same catalogue, which must
    // keep its selection.
    const bool newCatalogue = state.movies != shownMovies_ || state.series != shownSeries_;
    if (newCatalogue) forgetSelection();
    // The old lists are held until the models take the new ones, so their last reference goes to
    // release.
    QList<ContentModelPtr> previousMovies = std::exchange(shownMovies_, state.movies);
    QList<ContentModelPtr> previousSeries = std::exchange(shownSeries_, state.series);
    const ContentOrder order = ContentSortKeys::orderAt(orderIndex_);
    // Each model gets the whole list together with the positions LatestRows picked in the current
    // order.
    movieModel_->setRecords(state.movies, LatestRows::first(state.movies, state.sortKeys.movies, order));
    seriesModel_->setRecords(state.series, LatestRows::first(state.series, state.sortKeys.series, order));
    // The rows hold the new lists now: the old catalogue's last holder is the worker.
    if (newCatalogue) release(std::move(previousMovies), std::move(previousSeries));
    // In another order the selected item stands elsewhere, or not in the row at all.
    if (const RecordList<ContentModel>* model = modelOf(selectedType_); model && selectedItem_)
        selectedIndex_ = model->rowWhere([&](const ContentModel& c) { return &c == selectedItem_.get(); });
    // An empty row hides its heading.
    movieHeading_->setVisible(movieModel_->size() > 0);
    seriesHeading_->setVisible(seriesModel_->size() > 0);
    movieRow_->setSelectedRow(selectedType_ == ContentsType::movie ? selectedIndex_ : -1);
    seriesRow_->setSelectedRow(selectedType_ == ContentsType::series ? selectedIndex_ : -1);
    needsRefresh_ = false;

    // The first movie is the selection until the user chooses another, its details at once.
    if (movieModel_->size() > 0 && title_.isEmpty()) {
        takeSelection(ContentsType::movie, 0);
        loadDetails(ContentsType::movie, movieModel_->at(0));
    }
    emit rowsShown();
    report();
}

// ---- selection and details ---------------------------------------------------------------

QString LatestScreen::selectionKey(ContentsType kind, const ContentModelPtr& item) const {
    // A movie and a series may share an id.
    return item ? QString::number(int(kind)) + u'/' + item->id : QString();
}

// A null item (no model for the row, or an empty slot) leaves the selection as it is.
void LatestScreen::takeSelection(ContentsType row, int index) {
    const RecordList<ContentModel>* model = modelOf(row);
    const ContentModelPtr item = model ? model->at(index) : nullptr;
    if (!item) return;
    selectedType_ = row;
    selectedIndex_ = index;
    selectedItem_ = item;
    // The bump stops the previous tile's pending details timer; texts_ is cleared so its details
    // never show under the new title.
    ++selectionSerial_;
    guard_->select(selectionKey(row, item));
    movieRow_->setSelectedRow(row == ContentsType::movie ? index : -1);
    seriesRow_->setSelectedRow(row == ContentsType::series ? index : -1);
    title_ = item->title;
    texts_ = ContentDetailTexts();
    showTexts();
    if (setCoverImage_) setCoverImage_(item->icon);
}

void LatestScreen::selectItem(ContentsType row, int index) {
    const RecordList<ContentModel>* model = modelOf(row);
    const ContentModelPtr item = model ? model->at(index) : nullptr;
    if (!item) return;
    // Hovering the tile already selected does nothing, so moving within it starts no new timer.
    if (row == selectedType_ && item == selectedItem_) return;
    takeSelection(row, index);
    // Focus follows after kFocusDelayMs (50 ms).
    this->row(row)->focusRowLater(index, kFocusDelayMs);
    // Only the tile the pointer rests on fetches its details.
    const quint64 serial = selectionSerial_;
    guard_->after(kDetailsDelayMs, guard_->tokenFor(selectionKey(row, item)), [this, serial, row, item] {
        if (serial == selectionSerial_) loadDetails(row, item);
    });
}

QCoro::Task<> LatestScreen::loadDetails(ContentsType kind, ContentModelPtr item) {
    // Dead once another tile is selected or the screen closed: its reply is then dropped.
    const PageGuard::Token live = guard_->tokenFor(selectionKey(kind, item));
    const JsonReply details = co_await getIt().get<ContentRepository>().getDetails(kind, item->id);
    if (!live) co_return;
    // A reply without "info" leaves the texts empty; the title still shows.
    if (details.isEmpty() || !details.contains("info")) co_return;
    texts_ = ContentDetailTexts::fromDetails(kind, details);
    showTexts();
}

void LatestScreen::showTexts() {
    titleView_->setText(title_);
    panel_->setTexts(texts_);
    // With no title the panel hides.
    panel_->setVisible(!title_.isEmpty());
}

// ---- opening -----------------------------------------------------------------------------

void LatestScreen::onClickItem(int index, ContentsType type) {
    const RecordList<ContentModel>* model = modelOf(type);
    const ContentModelPtr item = model ? model->at(index) : nullptr;
    if (!item || !bloc_) return;
    // The tapped tile becomes the selection before its details come, so they are shown under
    // its own title.
    if (type != selectedType_ || item != selectedItem_) takeSelection(type, index);
    // A click loads details at once, without the hover delay; the task is not awaited.
    loadDetails(type, item);
    const CategoryModelPtr category = ItemLock::categoryOf(
        type == ContentsType::series ? bloc_->state().seriesCategories : bloc_->state().movieCategories, item->categoryId);
    // An item without a category of its kind does not open.
    if (!category) return;
    // The PIN question may outlive the screen or the page: the QPointer and the token keep the
    // callback from running on a destroyed or closed screen.
    QPointer<LatestScreen> self(this);
    const PageGuard::Token live = guard_->token();
    ItemLock::open(this, ItemLock::asksPin(item->title, category.get()), [self, live, type, index, item] {
        if (self && live) self->goToDetail(type, index, item);
    });
}

void LatestScreen::goToDetail(ContentsType kind, int index, const ContentModelPtr& item) {
    ContentDetailPages::Request request;
    request.kind = kind;
    request.item = item;
    request.transitionTag = ContentItem::transitionTag(*item);
    RecordListView* view = row(kind);
    const RecordList<ContentModel>* model = modelOf(kind);
    // The poster's screen rectangle is passed on only while the row still shows this item at that
    // index.
    if (model->at(index) == item) {
        // The selected tile's poster box differs from the others', so the box is asked for with
        // that flag.
        const QRectF poster = LatestContentItem::posterBox(QRectF(view->rowRect(index)), index == view->selectedRow());
        request.posterOnScreen = QRect(view->viewport()->mapToGlobal(poster.topLeft().toPoint()), poster.size().toSize());
    }
    ContentDetailPages::open(this, *navigation_, *guard_, request);
}

void LatestScreen::onOrderChanged(int position) {
    // needsRefresh_ forces getContentData although the catalogue is the same.
    orderIndex_ = position;
    needsRefresh_ = true;
    if (bloc_) onState(bloc_->state());
}

// The end-to-end runs watch the screen from outside the program (QV_REPORT_HOME set).
void LatestScreen::report() {
    // Without QV_REPORT_HOME nothing is reported and no timer starts.
    if (qEnvironmentVariableIsEmpty("QV_REPORT_HOME")) return;
    // The place of each row is read 50 ms later, through the guard.
    guard_->after(50, [this] {
        const auto place = [](const QWidget* w) {
            // A hidden or missing widget reports "-" instead of its global x, y, width and height.
            if (!w || !w->isVisible()) return QStringLiteral("-");
            const QPoint at = w->mapToGlobal(QPoint(0, 0));
            return QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
        };
        QStringList movies, series;
        for (const ContentModelPtr& m : rowItems(ContentsType::movie)) movies.append(m->id);
        for (const ContentModelPtr& s : rowItems(ContentsType::series)) series.append(s->id);
        const QString line = QStringLiteral("qv: latest movies=%1 series=%2 movie-row=%3 series-row=%4 tile=%5\n")
                                 .arg(movies.join(u','), series.join(u','))
                                 .arg(place(movieRow_->viewport()), place(seriesRow_->viewport()))
                                 .arg(movieRow_->rowExtent());
        // Flushed at once so that an outside reader sees each line as it is written.
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
    });
}
