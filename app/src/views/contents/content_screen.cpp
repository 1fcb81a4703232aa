/*
 * Shows the movie or series catalogue: a heading, item search and order button on top, a
 * searchable, reorderable category list on the left, and on the right a scrolling title, detail
 * panel and tile grid. It reads a ContentBloc once the screen is parented, and each state either
 * shows the spinner and lets go of the catalogue, rebuilds the category and item lists through
 * CatalogueLists::build, or only repaints. The selection is kept as a row, a record and an id,
 * with selectionSerial_ and PageGuard tokens, so that delayed or awaited details fetches only land
 * for the item still selected. A click on a tile passes the ItemLock PIN check, then opens the
 * detail page through ContentDetailPages.
 */
#include "views/contents/content_screen.h"

#include "blocs/content/content_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/navigation_flag.h"
#include "platform/ui/page_guard.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/run_report.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/category_list.h"
#include "shared/widgets/content_item.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/marquee_text.h"
#include "shared/widgets/order_by_btn.h"
#include "shared/widgets/record_grid_view.h"
#include "shared/widgets/search_view.h"
#include "shared/widgets/styled_label.h"
#include "views/contents/catalogue_lists.h"
#include "views/contents/content_detail_pages.h"
#include "views/contents/item_lock.h"
#include "views/contents/widgets/content_detail_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The storage keys of the continue-watching lists, one per kind, from which getContentData reads
// the last continued id.
const QString kContinueMovies = QStringLiteral("continue-watch-movies");
const QString kContinueEpisods = QStringLiteral("continue-watch-episods");

// Each of these picks the series half of the state for series and the movie half for every other
// kind.
const QList<ContentModelPtr>& itemsOf(const ContentState& state, ContentsType kind) {
    return kind == ContentsType::series ? state.series : state.movies;
}
const QList<CategoryModelPtr>& categoriesOf(const ContentState& state, ContentsType kind) {
    return kind == ContentsType::series ? state.seriesCategories : state.movieCategories;
}
const ContentSortKeys& keysOf(const ContentState& state, ContentsType kind) {
    return kind == ContentsType::series ? state.sortKeys.series : state.sortKeys.movies;
}

}  // namespace

// The widgets are built first; only then are the locked categories read, the labels set, the first
// layout scheduled and the bloc sought, since each of those touches the widgets made here.
ContentScreen::ContentScreen(ContentsType contentType, std::function<void(const QString&)> setCoverImage, QWidget* parent)
    : QWidget(parent),
      kind_(contentType),
      setCoverImage_(std::move(setCoverImage)),
      guard_(new PageGuard(this)),
      navigation_(new NavigationFlag(this)),
      order_(contentType) {
    setObjectName(QStringLiteral("contentScreen"));
    setAttribute(Qt::WA_NoSystemBackground);
    // Holds the focus so that every key reaches the home screen; it answers none itself.
    setFocusPolicy(Qt::StrongFocus);

    // Page 0 is the body and page 1 the spinner; onState switches between them and isLoadingShown
    // compares against the spinner.
    stack_ = new QStackedLayout(this);
    body_ = new QWidget;
    loading_ = new LoadingWidget(80);
    stack_->addWidget(body_);
    stack_->addWidget(loading_);

    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 20, 0, 0);
    bodyLayout->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(15);
    heading_ = new StyledLabel(QString(), AppFonts::textDarkTheme().headlineMedium.withColor(Qt::white));
    header->addWidget(heading_);
    header->addStretch(1);
    SearchView::Params itemSearch;
    itemSearch.contentType = kind_;
    itemSearch.isItemSearch = true;
    itemSearch.hint = kind_ == ContentsType::series ? loc().search_series() : loc().search_movies();
    itemSearch_ = new SearchView(itemSearch);
    itemSearch_->setFixedWidth(kSearchWidth);
    header->addWidget(itemSearch_);
    // The position chosen becomes sortIndex_, which getContentData maps through
    // ContentSortKeys::orderAt.
    orderButton_ = new OrderByBtn(loc().order_by_number(), [this](int position) { onOrderChanged(position); });
    header->addWidget(orderButton_);
    bodyLayout->addLayout(header);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(10);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    SearchView::Params categorySearch;
    categorySearch.contentType = kind_;
    categorySearch.isItemSearch = false;
    categorySearch.hint = loc().search_category();
    categorySearch_ = new SearchView(categorySearch);
    left->addWidget(categorySearch_);
    categoryList_ = new CategoryList(kind_, false);
    // Dragged rows end in rowDropped, handled by onCategoryDropped, which stores the new order.
    categoryList_->setReorderable(true);
    categoryList_->setDragFeedbackMaxShare(0.25);
    left->addWidget(categoryList_, 1);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    title_ = new MarqueeText;
    title_->setFont(AppFonts::textDarkTheme().headlineLarge.withSize(40).withWeight(AppFonts::fontWeightBold).font());
    title_->setFixedHeight(kTitleHeight);
    right->addWidget(title_);

    // The details and the grid scroll together as one tall column; the grid scrolls by itself too.
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* column = new QWidget;
    // A fixed height makes the column taller than the scroll area, so the panel and the grid
    // (stretch 1) scroll as one.
    column->setFixedHeight(kColumnHeight);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    panel_ = new ContentDetailPanel;
    // Stays hidden until showPanel has a non-empty title.
    panel_->hide();
    columnLayout->addWidget(panel_);
    grid_ = new RecordGridView;
    grid_->setTileAspect(ContentItem::kAspect);
    tiles_ = new ContentItem(kind_, grid_);
    grid_->setDelegate(tiles_);
    // The tiles' records, read through two accessors (title, then icon); parented to the screen.
    items_ = new RecordList<ContentModel>({[](const ContentModel& c) { return c.title; }, [](const ContentModel& c) { return c.icon; }},
                                          this);
    grid_->setModel(items_);
    columnLayout->addWidget(grid_, 1);
    scroll_->setWidget(column);
    // The scroll area makes its widget paint the window colour; the page's background shows here.
    column->setAutoFillBackground(false);
    right->addWidget(scroll_, 1);
    columns->addLayout(right, 4);
    bodyLayout->addLayout(columns, 1);

    connect(categoryList_, &CategoryList::categorySelected, this, &ContentScreen::selectCategory);
    connect(categoryList_, &RecordView::rowDropped, this, &ContentScreen::onCategoryDropped);
    // A row of -1, when the pointer leaves the tiles, is ignored so the selection stays where it
    // was.
    connect(grid_, &RecordView::rowHovered, this, [this](int row) {
        if (row >= 0) selectContent(row);
    });
    connect(grid_, &RecordView::rowClicked, this, &ContentScreen::onClickContent);

    // Read once per kind; setContentType reads them again for the new kind.
    locked_ = getIt().get<StorageRepository>().getLockedCategories(kind_);
    relabel();
    Retranslation::watch(this, [this] { relabel(); });
    updateLayoutFlags();
    scheduleAfterFirstLayout(this);
    FocusRequest::after(this, 0);
    connectToContent();
}

// The guard closes before the members go, so a details reply or delayed call arriving afterwards
// finds its token dead.
ContentScreen::~ContentScreen() { guard_->close(); }

bool ContentScreen::event(QEvent* event) {
    // The screen is made before the home screen puts it into its content area, where the
    // root's state holders become reachable.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) connectToContent();
    // A page closed over the screen shows it again, with marks that may have changed meanwhile.
    if (event->type() == QEvent::Show) reportLater();
    return QWidget::event(event);
}

// Runs at most once with success: when no bloc is reachable yet it returns, and event() calls it
// again on the next parent change or show. The current state is applied at once rather than
// waiting for the next emission.
void ContentScreen::connectToContent() {
    if (bloc_) return;
    bloc_ = BlocProvider::read<ContentBloc>(this);
    if (!bloc_) return;
    bloc_->listen(this, [this](const ContentState& state) { onState(state); });
    onState(bloc_->state());
}

// Clears the panel's title, texts and cover, which hides the panel until the first item's details
// come.
void ContentScreen::afterFirstLayout() {
    // The panel stays hidden until the first item's details arrive.
    panelTitle_.clear();
    texts_ = ContentDetailTexts();
    panelCover_.clear();
    showPanel();
}

void ContentScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayoutFlags();
}

// Full screen gives 6 columns spaced 10 apart; otherwise 5 columns with no spacing. Called on each
// resize and each state.
void ContentScreen::updateLayoutFlags() {
    large_ = UtilRepository::isFullScreen(this);
    grid_->setColumns(large_ ? 6 : 5);
    grid_->setSpacing(large_ ? 10 : 0);
    tiles_->setLargeLayout(large_);
    panel_->setLargeLayout(large_);
}

void ContentScreen::relabel() {
    const bool series = kind_ == ContentsType::series;
    heading_->setText(series ? loc().series() : loc().movies());
    itemSearch_->field()->setPlaceholderText(series ? loc().search_series() : loc().search_movies());
    categorySearch_->field()->setPlaceholderText(loc().search_category());
    orderButton_->retranslate();
}

void ContentScreen::redraw() {
    if (bloc_) onState(bloc_->state());
}

// Three outcomes: the spinner (catalogue released), a full rebuild when the lists, a search text
// or rebuildNeeded_ changed, or a repaint of the same rows.
void ContentScreen::onState(const ContentState& state) {
    updateLayoutFlags();
    const bool loading = state.status == ContentProcessStatus::LOADING;
    stack_->setCurrentWidget(loading ? static_cast<QWidget*>(loading_) : body_);
    if (loading) {
        releaseCatalogue();
        return;
    }
    // The lists are compared element by element with what the last build used.
    const bool newCatalogue = itemsOf(state, kind_) != builtItems_ || categoriesOf(state, kind_) != builtCategories_;
    if (rebuildNeeded_ || newCatalogue || state.searchTitle != lastItemSearch_ || state.secondSearchTitle != lastCategorySearch_) {
        getContentData(state);
        return;
    }
    // The same records with other marks (a favourite, a resume position).
    grid_->viewport()->update();
    categoryList_->refresh();
    reportLater();
}

// Nothing built means nothing to release. rebuildNeeded_ makes the next finished state rebuild
// even if it holds the very same lists.
void ContentScreen::releaseCatalogue() {
    if (builtItems_.isEmpty() && builtCategories_.isEmpty()) return;
    items_->setRecords({});
    selectedItem_.reset();
    categoryList_->setCategories({});
    categories_.clear();
    builtCategories_.clear();
    rebuildNeeded_ = true;
    // A big catalogue's records are a few million small blocks: when this screen holds the
    // last reference, freeing them here would hold the UI thread.
    getIt().get<ContentRepository>().runOnDecodeWorker([old = std::exchange(builtItems_, {})]() mutable { old.clear(); });
}

// The items, categories and search texts used are stored first, so onState can tell whether a
// later state needs another build.
void ContentScreen::getContentData(const ContentState& state) {
    lastItemSearch_ = state.searchTitle;
    lastCategorySearch_ = state.secondSearchTitle;
    builtItems_ = itemsOf(state, kind_);
    builtCategories_ = categoriesOf(state, kind_);
    const StorageRepository& storage = getIt().get<StorageRepository>();

    const QString last = CatalogueLists::lastContinuedId(
        kind_, storage.getListData(kind_ == ContentsType::series ? kContinueEpisods : kContinueMovies));
    // An empty result keeps the id found earlier rather than forgetting it.
    if (!last.isEmpty()) lastContinuedId_ = last;

    CatalogueLists::Input input;
    input.kind = kind_;
    input.categories = builtCategories_;
    input.items = builtItems_;
    input.keys = keysOf(state, kind_);
    input.storedOrder = storage.getListData(CategoryOrder::storageKey(kind_));
    input.locked = locked_;
    input.itemSearch = state.searchTitle;
    input.categorySearch = state.secondSearchTitle;
    input.selectedCategory = selectedCategoryIndex_;
    input.keptCategory = keptCategory_;
    input.openedCategoryId = openedCategoryId_;
    input.order = ContentSortKeys::orderAt(sortIndex_);
    input.lastContinuedId = lastContinuedId_;
    const CatalogueLists::Result result = CatalogueLists::build(input, order_);

    categories_ = result.categories;
    selectedCategoryIndex_ = result.selectedCategory;
    // With no categories the previous selected category is kept.
    if (!categories_.isEmpty()) selectedCategory_ = result.category;
    // Moved off the category the user opened: coming back to it asks again.
    if (!categories_.isEmpty() && (!selectedCategory_ || selectedCategory_->id != openedCategoryId_)) openedCategoryId_.clear();
    // The same rows keep their list as it is (a new model would repaint every row).
    if (categories_ != categoryList_->categories()) categoryList_->setCategories(categories_);
    categoryList_->setSelectedRow(categories_.isEmpty() ? -1 : selectedCategoryIndex_);
    // All records are handed over with the rows the build chose; when it chose no category an
    // empty row list is passed.
    items_->setRecords(builtItems_, result.category ? result.items : QList<int>());
    followSelection();
    rebuildNeeded_ = false;

    // Only an empty panel takes the first item: after a category or kind change, the first layout,
    // or when followSelection lost the selected record. Its details are fetched at once, without
    // the hover delay.
    if (items_->size() > 0 && panelTitle_.isEmpty()) {
        const ContentModelPtr first = items_->at(0);
        selectItem(0, first);
        panelTitle_ = first->title;
        panelCover_ = first->icon;
        // Until its own details come, nothing of the item shown before stays.
        texts_ = ContentDetailTexts();
        if (setCoverImage_) setCoverImage_(first->icon);
        loadDetails(first);
    }
    showPanel();
    reportLater();
}

// The kind's number, a slash and the item's id, so a movie and a series with the same id differ;
// empty for no item. It becomes the guard's selection, against which the tokens of loadDetails and
// the delayed fetch are checked.
QString ContentScreen::selectionKey(const ContentModelPtr& item) const {
    return item ? QString::number(int(kind_)) + u'/' + item->id : QString();
}

// Raising the serial makes any details fetch still waiting for an earlier selection skip.
void ContentScreen::selectItem(int index, const ContentModelPtr& item) {
    selectedItemIndex_ = index;
    selectedItem_ = item;
    selectedItemId_ = item ? item->id : QString();
    grid_->setSelectedRow(index);
    guard_->select(selectionKey(item));
    ++selectionSerial_;
}

// The record is looked for in three steps: the same row still holding the same record, any row
// holding that record (a new order moved it, say from row 3 to row 10), then any row with the same
// id (a reloaded catalogue gave it a new record).
void ContentScreen::followSelection() {
    if (selectedItemIndex_ >= 0 && !selectedItemId_.isEmpty()) {
        // The same record where the list still holds it; a reloaded catalogue has a new one.
        const ContentModel* same = selectedItem_.get();
        const QString id = selectedItemId_;
        int row = same && items_->at(selectedItemIndex_).get() == same ? selectedItemIndex_ : -1;
        if (row < 0 && same) row = items_->rowWhere([&](const ContentModel& c) { return &c == same; });
        if (row < 0) row = items_->rowWhere([&](const ContentModel& c) { return c.id == id; });
        if (row >= 0) {
            selectedItemIndex_ = row;
            selectedItem_ = items_->at(row);
        } else {
            // No longer shown: the panel lets go of it, and the first item shown is taken.
            selectedItemIndex_ = -1;
            selectedItem_.reset();
            selectedItemId_.clear();
            guard_->select(QString());
            ++selectionSerial_;
            panelTitle_.clear();
            panelCover_.clear();
            texts_ = ContentDetailTexts();
        }
    }
    grid_->setSelectedRow(selectedItemIndex_);
}

// The panel shows the title and cover at once with empty texts; the details come only after
// kDetailsDelayMs. Hovering quickly over three tiles raises the serial three times, so only the
// last tile's delayed call still matches and fetches.
void ContentScreen::selectContent(int index) {
    const ContentModelPtr item = items_->at(index);
    if (!item) return;
    selectItem(index, item);
    grid_->focusRowLater(index, kFocusDelayMs);
    panelTitle_ = item->title;
    panelCover_ = item->icon;
    texts_ = ContentDetailTexts();
    showPanel();
    if (setCoverImage_) setCoverImage_(item->icon);
    // Only the tile the pointer rests on fetches its details.
    const quint64 serial = selectionSerial_;
    guard_->after(kDetailsDelayMs, guard_->tokenFor(selectionKey(item)), [this, serial, item] {
        // Still the selection, wherever a new order or a search has put its tile since.
        if (serial == selectionSerial_) loadDetails(item);
    });
}

// The item is held by value and the kind copied before the await, since setContentType may change
// kind_ while the request runs; the token is taken before the await so a selection change during
// it is seen.
QCoro::Task<> ContentScreen::loadDetails(ContentModelPtr item) {
    const PageGuard::Token live = guard_->tokenFor(selectionKey(item));
    const ContentsType kind = kind_;
    const JsonReply details = co_await getIt().get<ContentRepository>().getDetails(kind, item->id);
    // Closed, or another item is selected now: the reply belongs to nothing shown.
    if (!live) co_return;
    panelTitle_ = item->title;
    panelCover_ = item->icon;
    // A failed request leaves the title alone, never texts of another item.
    texts_ = !details.isEmpty() && details.contains("info") ? ContentDetailTexts::fromDetails(kind, details) : ContentDetailTexts();
    showPanel();
}

// The panel's visibility follows the title alone: an empty title hides it whatever the texts hold.
void ContentScreen::showPanel() {
    title_->setText(panelTitle_);
    panel_->setTexts(texts_);
    panel_->setVisible(!panelTitle_.isEmpty());
}

// A tap marks the category as opened, which onClickContent reads to decide what the PIN check
// covers; showCategory alone does not.
void ContentScreen::selectCategory(int index) {
    if (index < 0 || index >= categories_.size()) return;
    openedCategoryId_ = categories_[index]->id;
    showCategory(index);
}

// Drops the item selection and the panel, scrolls the grid to its top after the focus delay, and
// rebuilds so the first item of the category is selected.
void ContentScreen::showCategory(int index) {
    if (index < 0 || index >= categories_.size()) return;
    selectedCategoryIndex_ = index;
    selectedCategory_ = categories_[index];
    selectedItemIndex_ = -1;
    selectedItem_.reset();
    selectedItemId_.clear();
    guard_->select(QString());
    ++selectionSerial_;
    rebuildNeeded_ = true;
    panelTitle_.clear();
    panelCover_.clear();
    texts_ = ContentDetailTexts();
    categoryList_->setSelectedRow(index);
    guard_->after(kFocusDelayMs, [this] { grid_->scrollToRow(0, kScrollMs); });
    categoryList_->focusRowLater(index, kFocusDelayMs);
    // The rebuild selects the category's first item and fetches its details at once.
    redraw();
}

// The new position takes effect through a rebuild; the grid then scrolls back to its first row.
void ContentScreen::onOrderChanged(int position) {
    sortIndex_ = position;
    rebuildNeeded_ = true;
    redraw();
    grid_->scrollToRow(0, kScrollMs);
}

// The dropped category is taken before the order changes, since its row moves; the order is passed
// as the ids shown, not the full list, so a search does not scramble hidden rows.
void ContentScreen::onCategoryDropped(int from, int to) {
    const CategoryModelPtr dropped = categoryList_->categoryAt(from);
    QStringList shown;
    shown.reserve(categories_.size());
    for (const CategoryModelPtr& category : categories_) shown.append(category->id);
    order_.drop(shown, from, to, getIt().get<StorageRepository>());
    // The new order shows at once, the category selected until now still selected wherever it
    // went; the dropped one then opens as a tap on its row would, after its PIN where it asks
    // for one, so a refused PIN leaves the user where they were.
    keptCategory_ = selectedCategoryIndex_ >= 0 ? selectedCategory_ : nullptr;
    // keptCategory_ only lasts for this rebuild; it is cleared before the dropped row opens.
    rebuildNeeded_ = true;
    redraw();
    keptCategory_.reset();
    if (const qsizetype row = categories_.indexOf(dropped); dropped && row >= 0) categoryList_->open(int(row));
}

// The PIN check covers the item's own category, and the selected category only when the user
// opened that row. The pointer and token keep the callback from touching a screen that is gone or
// closed while the PIN was asked.
void ContentScreen::onClickContent(int index) {
    const ContentModelPtr item = items_->at(index);
    if (!item) return;
    const CategoryModelPtr own = ItemLock::categoryOf(builtCategories_, item->categoryId);
    const bool rowOpened = selectedCategory_ && selectedCategoryIndex_ >= 0 && selectedCategory_->id == openedCategoryId_;
    QPointer<ContentScreen> self(this);
    const PageGuard::Token live = guard_->token();
    ItemLock::open(this, ItemLock::asksPin(item->title, own.get(), rowOpened ? selectedCategory_.get() : nullptr),
                   [self, live, item, index] {
                       if (self && live) self->goToDetail(item, index);
                   });
}

// The poster's place on screen is set only when the record is still in the grid; it is given in
// global coordinates so the detail page can fly the poster from there.
void ContentScreen::goToDetail(const ContentModelPtr& item, int index) {
    ContentDetailPages::Request request;
    request.kind = kind_;
    request.item = item;
    request.transitionTag = ContentItem::transitionTag(*item);
    // Where the tile's poster is now (the grid may have changed while the PIN was asked).
    int row = items_->at(index) == item ? index : items_->rowWhere([&](const ContentModel& c) { return &c == item.get(); });
    if (row >= 0) {
        const QRectF poster = ContentItem::posterBox(QRectF(grid_->rowRect(row)), row == selectedItemIndex_);
        request.posterOnScreen = QRect(grid_->viewport()->mapToGlobal(poster.topLeft().toPoint()), poster.size().toSize());
    }
    ContentDetailPages::open(this, *navigation_, *guard_, request);
}

// The same kind changes nothing. The grid scrolls to its top before the kind switches, while the
// old rows are still shown; the selection, order and locked categories are then reset for the new
// kind and rebuilt.
void ContentScreen::setContentType(int type) {
    const auto next = static_cast<ContentsType>(type);
    if (next == kind_) return;
    selectedCategoryIndex_ = -1;
    selectedItemIndex_ = -1;
    selectedItem_.reset();
    selectedItemId_.clear();
    openedCategoryId_.clear();
    // Nothing of the other kind's item stays while the first of this kind awaits its details.
    panelTitle_.clear();
    texts_ = ContentDetailTexts();
    panelCover_.clear();
    if (!categories_.isEmpty() && items_->size() > 0) {
        categoryList_->scrollToRow(0, kScrollMs);
        grid_->scrollToRow(0, kScrollMs);
    }
    kind_ = next;
    guard_->select(QString());
    ++selectionSerial_;
    tiles_->setKind(next);
    categoryList_->setKind(next);
    order_ = CategoryOrder(next);
    locked_ = getIt().get<StorageRepository>().getLockedCategories(next);
    rebuildNeeded_ = true;
    relabel();
    redraw();
    showPanel();
}

// Runs from outside see the catalogue shown and where its category rows and tiles are, with
// each tile's resume share.
void ContentScreen::reportLater() {
    // Waits past the focus delay and the scroll animation, plus 50 ms, so the rows reported are
    // where they settle.
    if (!RunReport::enabled()) return;
    guard_->after(kFocusDelayMs + kScrollMs + 50, [this] { report(); });
}

// A hidden screen writes nothing. Each tile is written as its id, a colon and its resume share
// with two decimals, so a share of 0.5 reads ":0.50".
void ContentScreen::report() {
    if (!isVisible()) return;
    const QString categories = RunReport::rows(categoryList_, [this](int row) {
        return row < categories_.size() ? categories_[row]->id : QString();
    });
    const QString tiles = RunReport::rows(grid_, [this](int row) {
        const ContentModelPtr item = items_->at(row);
        return item ? item->id + u':' + QString::number(item->progress, 'f', 2) : QString();
    });
    RunReport::write(QStringLiteral("catalogue kind=%1 categories=%2 category=%3 items=%4 category-rows=%5 tiles=%6")
                         .arg(kind_ == ContentsType::series ? QStringLiteral("series") : QStringLiteral("movie"),
                              QString::number(categories_.size()),
                              RunReport::word(selectedCategory_ && selectedCategoryIndex_ >= 0 ? selectedCategory_->id : QString()),
                              QString::number(items_->size()), categories, tiles));
}

int ContentScreen::itemCount() const { return items_->size(); }

ContentModelPtr ContentScreen::itemAt(int index) const { return items_->at(index); }

bool ContentScreen::isNavigationFree() const { return navigation_->isFree(); }

// The spinner is shown exactly when it is the stack's current page.
bool ContentScreen::isLoadingShown() const { return stack_->currentWidget() == loading_; }
