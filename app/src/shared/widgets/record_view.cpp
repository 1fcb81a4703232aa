/*
 * A scrolling item view that takes its row geometry from subclass overrides and hands the painting
 * of each row to a RecordDelegate. Scrolling runs through the one scroll bar on the chosen axis,
 * driven by a QScroller for mouse drags and by a QVariantAnimation for scrollToRow. Pictures are
 * requested for visible rows only, after a zero-delay timer and never mid-fling: shown_ holds
 * fitted images by row, requests_ the pending loads, failed_ the URLs that came back null, and
 * carried_ fitted images kept by URL across a model change until the next paint. Presses become
 * clicks, scroll drags or long-press reorder drags, and keys move a selected row that is kept
 * apart from Qt's selection.
 */
#include "shared/widgets/record_view.h"

#include "platform/net/image_loader.h"
#include "platform/ui/focus_request.h"
#include "shared/widgets/record_list_model.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QVariantAnimation>

#include <cmath>
#include <utility>

namespace {

// How far a press may wander and still be a click or a long press (the usual touch slop).
constexpr int kTapSlop = 18;
// One wheel notch moves three of these.
constexpr int kWheelStep = 33;
// Delay before repainting rows whose painting asked for marquee time, about one frame at 60 per
// second.
constexpr int kFrameMs = 16;

// The two calls that reach the picture loader. Rows ask at the size they draw (in device
// pixels), so the loader decodes and keeps a picture no larger than its tile.
QImage cachedPicture(const QString& url, QSize deviceSize) { return ImageLoader::instance().cached(url, deviceSize); }

// requests_ owns each context, and deleting that context is how this view abandons a load it no
// longer wants.
void loadPicture(const QString& url, QSize deviceSize, QObject* context, ImageLoader::Callback done) {
    ImageLoader::instance().load(url, deviceSize, context, std::move(done));
}

// QRect's right and bottom edges are inclusive, so 1 is taken off the rounded far edges: a row
// from y 56 with extent 56 gives top 56, bottom 111 and height 56.
QRect rounded(const QRectF& r) {
    return QRect(QPoint(qRound(r.left()), qRound(r.top())), QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1));
}

}  // namespace

// The selected, highlighted and hovered rows are kept by this class, and reorder drags are handled
// by hand, so Qt's selection, editing, drag-and-drop and auto-scroll are all off. Per-pixel
// scrolling makes the scroll bar values content pixels, which is what contentRect works in.
RecordView::RecordView(QWidget* parent) : QAbstractItemView(parent) {
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setDragDropMode(NoDragDrop);
    setAutoScroll(false);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Thin scroll bars on a transparent track, with the arrow buttons collapsed to nothing.
    setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
        "QScrollBar:horizontal { height: 6px; background: transparent; margin: 0; }"
        "QScrollBar::handle { background: rgba(255, 255, 255, 70); border-radius: 3px; min-height: 24px; min-width: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
    // Shared time base for scroll-speed measurement (noteScroll, isFlinging) and marquee timing
    // (marqueeTime).
    clock_.start();

    // Mouse drags scroll like the application's other scroll areas; the presses are fed to
    // the scroller by hand so that a long press can become a reorder drag instead.
    scroller_ = QScroller::scroller(viewport());
    // No press delay, so a press reaches the rows at once; no overshoot, so the content never
    // moves past its ends.
    QScrollerProperties properties = scroller_->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0);
    properties.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0);
    scroller_->setScrollerProperties(properties);

    scrollAnimation_ = new QVariantAnimation(this);
    scrollAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step sets the scroll bar, which calls scrollContentsBy like any other scroll,
    // so pictures and hover follow the animation too.
    connect(scrollAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setScrollValue(v.toInt()); });

    longPress_.setSingleShot(true);
    longPress_.setInterval(kLongPressMs);
    // Started only by a press on a movable row; if it fires, the press becomes a reorder drag.
    connect(&longPress_, &QTimer::timeout, this, &RecordView::startReorder);

    focusTimer_.setSingleShot(true);
    // Deferred focus for focusRowLater: Qt's current index moves to the row without touching any
    // selection, focus is taken, and the previously and newly focused rows are repainted. A row
    // that has gone from the model in the meantime is ignored.
    connect(&focusTimer_, &QTimer::timeout, this, [this] {
        if (focusRow_ < 0 || focusRow_ >= count()) return;
        // A page opened over the list since (the click that selected the row opened it) keeps
        // the keys.
        if (!FocusRequest::mayFocus(this)) return;
        // Read before the current index moves, so the old row can be repainted without its focus
        // mark.
        const int before = focusedRow();
        selectionModel()->setCurrentIndex(model()->index(focusRow_, 0), QItemSelectionModel::NoUpdate);
        setFocus(Qt::OtherFocusReason);
        updateRow(before);
        updateRow(focusRow_);
    });

    pictureTimer_.setSingleShot(true);
    // A zero interval merges every schedulePictures call made in one pass of the event loop into a
    // single updatePictures.
    pictureTimer_.setInterval(0);
    connect(&pictureTimer_, &QTimer::timeout, this, &RecordView::updatePictures);

    frameTimer_.setSingleShot(true);
    // Single shot: each onFrame repaints only the rows that asked for time during the last paint,
    // so the timer stops as soon as no marquee row is drawn.
    frameTimer_.setInterval(kFrameMs);
    connect(&frameTimer_, &QTimer::timeout, this, &RecordView::onFrame);
}

// Pending requests delete their context objects here, before the view's children go.
RecordView::~RecordView() { dropPictures(); }

void RecordView::setModel(QAbstractItemModel* newModel) {
    // Every connection from the old model to this view is cut before the base class switches
    // models.
    if (QAbstractItemModel* old = model()) disconnect(old, nullptr, this, nullptr);
    QAbstractItemView::setModel(newModel);
    if (newModel) {
        // A model with no parent is adopted and dies with the view; a model that has a parent
        // keeps its owner.
        if (!newModel->parent()) newModel->setParent(this);
        // A reset also forgets failed URLs, since the records may be entirely new. Inserts,
        // removals, moves and layout changes keep them, because the same records may only have
        // moved.
        connect(newModel, &QAbstractItemModel::modelReset, this, [this] { onModelChanged(false); });
        connect(newModel, &QAbstractItemModel::rowsInserted, this, [this] { onModelChanged(true); });
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, [this] { onModelChanged(true); });
        connect(newModel, &QAbstractItemModel::rowsMoved, this, [this] { onModelChanged(true); });
        connect(newModel, &QAbstractItemModel::layoutChanged, this, [this] { onModelChanged(true); });
        connect(newModel, &QAbstractItemModel::dataChanged, this, &RecordView::onDataChanged);
    }
    // Runs for a null model as well, so all per-row state from the old model is dropped either
    // way.
    onModelChanged(false);
}

// Pictures fitted for the previous delegate may have another size, fit or radius, so they are
// dropped and the layout is redone.
void RecordView::setDelegate(RecordDelegate* delegate) {
    if (delegate && !delegate->parent()) delegate->setParent(this);
    delegate_ = delegate;
    setItemDelegate(delegate);
    dropPictures();
    relayout();
}

int RecordView::count() const { return model() ? model()->rowCount() : 0; }

// selectedRow_ is separate from Qt's selection model; only the two affected rows are repainted.
void RecordView::setSelectedRow(int row) {
    if (row == selectedRow_) return;
    const int before = std::exchange(selectedRow_, row);
    updateRow(before);
    updateRow(row);
}

void RecordView::setHighlightedRow(int row) {
    if (row == highlightedRow_) return;
    const int before = std::exchange(highlightedRow_, row);
    updateRow(before);
    updateRow(row);
}

// -1 unless the view has focus and a current index inside the rows; the bound check covers a
// current index left beyond count().
int RecordView::focusedRow() const {
    if (!hasFocus() || !currentIndex().isValid()) return -1;
    const int row = currentIndex().row();
    return row < count() ? row : -1;
}

// --- geometry ------------------------------------------------------------------------------

QRect RecordView::rowRect(int row) const {
    // layoutReady_ stays false until the first relayout, so no rect is computed from subclass
    // geometry before the subclass is constructed.
    if (!layoutReady_ || row < 0 || row >= count()) return {};
    return rounded(contentRect(row).translated(-horizontalOffset(), -verticalOffset()));
}

// Points outside the viewport give -1 even where content extends beyond it.
int RecordView::rowAt(const QPoint& viewportPos) const {
    if (!layoutReady_ || count() == 0 || !viewport()->rect().contains(viewportPos)) return -1;
    const int row = rowAtContent(QPointF(viewportPos) + QPointF(horizontalOffset(), verticalOffset()));
    return row >= 0 && row < count() ? row : -1;
}

int RecordView::firstVisibleRow() const {
    const int n = count();
    if (!layoutReady_ || n == 0) return -1;
    const QRect area = viewport()->rect();
    // rowsNear gives a candidate span that may reach past both ends; the loop clamps it to the
    // rows and keeps the first row whose rounded rect really meets the viewport.
    auto [first, last] = rowsNear(QRectF(area).translated(horizontalOffset(), verticalOffset()));
    for (int row = qMax(0, first); row <= qMin(n - 1, last); ++row)
        if (rowRect(row).intersects(area)) return row;
    return -1;
}

int RecordView::lastVisibleRow() const {
    const int n = count();
    if (!layoutReady_ || n == 0) return -1;
    const QRect area = viewport()->rect();
    // With extent 56, offset 0 and a 112-px viewport, rowsNear returns rows 0 to 2, but row 2
    // starts at 112, outside pixels 0 to 111, so row 1 is the last visible.
    auto [first, last] = rowsNear(QRectF(area).translated(horizontalOffset(), verticalOffset()));
    for (int row = qMin(n - 1, last); row >= qMax(0, first); --row)
        if (rowRect(row).intersects(area)) return row;
    return -1;
}

// The row's offset in content pixels along the scroll axis, the value the scroll bar takes to
// bring that row to the start.
double RecordView::rowStart(int row) const {
    const QRectF r = contentRect(row);
    return scrollDirection() == Qt::Vertical ? r.top() : r.left();
}

QScrollBar* RecordView::scrollBar() const {
    return scrollDirection() == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
}

int RecordView::scrollOffset() const { return scrollBar()->value(); }

void RecordView::setScrollValue(int value) { scrollBar()->setValue(value); }

// The row is clamped to the list and the target to the scroll range, so asking for the last row of
// a long list only scrolls to the end. updateGeometries runs first so that the maximum matches the
// current content. A zero duration, or no distance to cover, jumps straight there.
void RecordView::scrollToRow(int row, int durationMs) {
    const int n = count();
    if (n == 0) return;
    updateGeometries();
    const int target = qBound(0, int(std::lround(rowStart(qBound(0, row, n - 1)))), scrollBar()->maximum());
    scrollAnimation_->stop();
    scroller_->stop();
    if (durationMs <= 0 || target == scrollBar()->value()) {
        setScrollValue(target);
        return;
    }
    // Once any animated scroll has run, scrollDurationMs reports the animation's duration; before
    // that it reports 0.
    ++animatedScrolls_;
    scrollAnimation_->setDuration(durationMs);
    scrollAnimation_->setStartValue(scrollBar()->value());
    scrollAnimation_->setEndValue(target);
    scrollAnimation_->start();
}

// Scrolls as little as possible: a row above the viewport is aligned to the top, one below it to
// the bottom. With extent 56 and a 300-px viewport at offset 0, row 5 spans 280 to 336, so the
// value becomes 336 − 300 = 36.
void RecordView::ensureRowVisible(int row) {
    if (row < 0 || row >= count()) return;
    const QRectF r = contentRect(row);
    const bool vertical = scrollDirection() == Qt::Vertical;
    const double start = vertical ? r.top() : r.left();
    const double end = vertical ? r.bottom() : r.right();
    const int extent = vertical ? viewport()->height() : viewport()->width();
    const int offset = scrollBar()->value();
    if (start < offset) {
        setScrollValue(int(std::floor(start)));
    } else if (end > offset + extent) {
        setScrollValue(int(std::ceil(end)) - extent);
    }
}

bool RecordView::isScrollAnimating() const { return scrollAnimation_->state() == QAbstractAnimation::Running; }

int RecordView::scrollDurationMs() const { return animatedScrolls_ > 0 ? scrollAnimation_->duration() : 0; }

// The subclass's first setOrientation calls this after it is constructed, which is what sets
// layoutReady_. shown_ is cleared because tile sizes may have changed.
void RecordView::relayout() {
    layoutReady_ = true;
    shown_.clear();
    updateGeometries();
    viewport()->update();
    schedulePictures();
}

QRect RecordView::visualRect(const QModelIndex& index) const { return index.isValid() ? rowRect(index.row()) : QRect(); }

// PositionAtTop goes through scrollToRow with its default duration; every other hint only scrolls
// as far as needed.
void RecordView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) return;
    if (hint == PositionAtTop) {
        scrollToRow(index.row());
    } else {
        ensureRowVisible(index.row());
    }
}

QModelIndex RecordView::indexAt(const QPoint& point) const {
    const int row = rowAt(point);
    return row < 0 ? QModelIndex() : model()->index(row, 0);
}

// A single column, so only home, end, previous and next exist and modifiers are ignored. With no
// current row, both previous and next give row 0 (qMax(0, −2) and qMin(n − 1, 0)).
QModelIndex RecordView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int n = count();
    if (n == 0) return {};
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    int row = current;
    switch (action) {
        case MoveHome: row = 0; break;
        case MoveEnd: row = n - 1; break;
        case MovePrevious:
        case MoveUp:
        case MoveLeft: row = qMax(0, current - 1); break;
        default: row = qMin(n - 1, current + 1); break;
    }
    return model()->index(row, 0);
}

// These offsets are scroll bar values in pixels, because scrolling is per pixel.
int RecordView::horizontalOffset() const { return horizontalScrollBar()->value(); }
int RecordView::verticalOffset() const { return verticalScrollBar()->value(); }

// The range is the content length rounded up minus the viewport length, never below 0: 10 rows of
// 56 in a 300-px viewport give 0 to 260. The cross axis gets the range 0 to 0, so it never
// scrolls.
void RecordView::updateGeometries() {
    QAbstractItemView::updateGeometries();
    // Qt lays the view out while this base is still being built, before the subclass is.
    if (!layoutReady_) return;
    const QSizeF content = contentSize();
    const QSize extent = viewport()->size();
    if (scrollDirection() == Qt::Vertical) {
        verticalScrollBar()->setRange(0, qMax(0, int(std::ceil(content.height())) - extent.height()));
        verticalScrollBar()->setPageStep(qMax(1, extent.height()));
        verticalScrollBar()->setSingleStep(kWheelStep);
        horizontalScrollBar()->setRange(0, 0);
    } else {
        horizontalScrollBar()->setRange(0, qMax(0, int(std::ceil(content.width())) - extent.width()));
        horizontalScrollBar()->setPageStep(qMax(1, extent.width()));
        horizontalScrollBar()->setSingleStep(kWheelStep);
        verticalScrollBar()->setRange(0, 0);
    }
}

// Every scroll bar change ends here: the viewport is shifted, the scroll speed is measured,
// pictures are rescheduled, and the hover moves to the row now under the pointer.
void RecordView::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy);
    noteScroll(std::abs(dx) + std::abs(dy));
    schedulePictures();
    refreshHover();
}

// --- model ---------------------------------------------------------------------------------

void RecordView::onModelChanged(bool rowsMoved) {
    // Carried by URL, because row numbers may no longer match. pictureOf takes a carried image for
    // any row with the same URL and size, and the next paint clears what is left.
    QHash<QString, Shown> carried;
    for (const Shown& shown : std::as_const(shown_)) carried.insert(shown.url, shown);
    dropPictures();
    carried_ = std::move(carried);
    if (!rowsMoved) failed_.clear();
    marqueeStarts_.clear();
    // A drag, a pending long press and the current press all refer to row numbers that may now
    // mean other records, so all are dropped.
    if (dragRow_ >= 0) {
        dragRow_ = -1;
        dragImage_ = QImage();
    }
    longPress_.stop();
    pressed_ = false;
    hoveredRow_ = -1;
    updateGeometries();
    viewport()->update();
    schedulePictures();
    refreshHover();
}

void RecordView::onDataChanged(const QModelIndex& first, const QModelIndex& last) {
    // The range is clamped to the rows. A row keeps its picture and its pending load unless its
    // picture URL changed, so a changed favourite mark does not reload the image.
    const int from = qMax(0, first.row()), to = qMin(count() - 1, last.row());
    for (int row = from; row <= to; ++row) {
        const QString url = pictureUrl(row);
        if (auto it = shown_.find(row); it != shown_.end() && it->url != url) shown_.erase(it);
        if (auto it = requests_.find(row); it != requests_.end() && it->url != url) {
            delete it->context.data();
            requests_.erase(it);
        }
    }
    viewport()->update();
    schedulePictures();
}

// Rows that are off screen or out of range, including -1, are ignored, so callers pass old and new
// rows without checks.
void RecordView::updateRow(int row) {
    if (row < 0 || row >= count()) return;
    const QRect r = rowRect(row);
    if (r.intersects(viewport()->rect())) viewport()->update(r);
}

// --- pictures ------------------------------------------------------------------------------

QString RecordView::pictureUrl(int row) const {
    // Empty without a model; an empty URL means the row draws no picture.
    return model() ? model()->index(row, 0).data(RecordListModel::PictureUrlRole).toString() : QString();
}

// Looks in order for the same row with the same URL and size in shown_, a carried image with the
// same URL and size (then kept for this row), and the loader's cache, fitted by the delegate.
// Otherwise the picture is failed or still loading.
RecordPicture RecordView::pictureOf(int row, const QRect& rect) const {
    RecordPicture picture;
    if (!delegate_) return picture;
    const QSize size = delegate_->pictureSize(rect);
    if (size.isEmpty()) return picture;
    const QString url = pictureUrl(row);
    if (url.isEmpty()) return picture;
    if (auto it = shown_.constFind(row); it != shown_.constEnd() && it->url == url && it->size == size) {
        picture.state = RecordPicture::State::loaded;
        picture.image = it->image;
        return picture;
    }
    if (auto it = carried_.constFind(url); it != carried_.constEnd() && it->size == size) {
        picture.state = RecordPicture::State::loaded;
        picture.image = it->image;
        shown_.insert(row, *it);
        return picture;
    }
    // The cache is keyed by device pixels: a 40×40 tile at a pixel ratio of 2 looks up 80×80.
    const QImage source = cachedPicture(url, size * viewport()->devicePixelRatioF());
    if (!source.isNull()) {
        picture.state = RecordPicture::State::loaded;
        picture.image = RecordDelegate::fitPicture(source, size, delegate_->pictureFit(), viewport()->devicePixelRatioF(),
                                                   delegate_->pictureRadius());
        shown_.insert(row, Shown{url, size, picture.image});
        return picture;
    }
    // Loading is reported even when no request is out yet; the scheduled updatePictures issues it.
    picture.state = failed_.contains(url) ? RecordPicture::State::failed : RecordPicture::State::loading;
    return picture;
}

// An active timer is not restarted, so a settle wait set by updatePictures during a fling is not
// cut short by a later scroll.
void RecordView::schedulePictures() {
    if (!pictureTimer_.isActive()) pictureTimer_.start(0);
}

// Speed in pixels per second, averaged with the previous reading: 40 px 16 ms after the last
// scroll is 2500 px/s, and with 1500 before it becomes 2000.
void RecordView::noteScroll(int distance) {
    const qint64 now = clock_.elapsed();
    const qint64 since = now - std::exchange(lastScrollMs_, now);
    // A single jump (scrollToRow, a page) after a rest is no fling.
    if (since > kSettleMs) {
        scrollSpeed_ = 0;
        return;
    }
    const double speed = distance * 1000.0 / double(qMax<qint64>(1, since));
    scrollSpeed_ = (scrollSpeed_ + speed) / 2;
}

// Not flinging once kSettleMs pass without a scroll; otherwise flinging while the speed is above
// kDeferScreensPerSecond viewport lengths per second.
bool RecordView::isFlinging() const {
    if (clock_.elapsed() - lastScrollMs_ >= kSettleMs) return false;
    const int extent = scrollDirection() == Qt::Vertical ? viewport()->height() : viewport()->width();
    return scrollSpeed_ > kDeferScreensPerSecond * qMax(1, extent);
}

// A hidden view, or one with no delegate or model, drops all pictures. Requests and fitted images
// of rows that left the screen are discarded. While flinging, nothing is requested and the pass
// repeats after kSettleMs. Each visible row with a picture is skipped if already fitted at its
// size, keeps a matching live request, and otherwise gets a new one unless the loader already has
// the picture cached.
void RecordView::updatePictures() {
    if (!delegate_ || !model() || !isVisible()) {
        dropPictures();
        return;
    }
    const int first = firstVisibleRow(), last = lastVisibleRow();
    const auto onScreen = [&](int row) { return first >= 0 && row >= first && row <= last; };
    for (auto it = requests_.begin(); it != requests_.end();) {
        if (onScreen(it.key())) {
            ++it;
            continue;
        }
        // Its context goes, and with it the loader's wait for this row.
        delete it->context.data();
        it = requests_.erase(it);
    }
    for (auto it = shown_.begin(); it != shown_.end();) it = onScreen(it.key()) ? std::next(it) : shown_.erase(it);
    if (first < 0) return;
    if (isFlinging()) {
        pictureTimer_.start(kSettleMs);
        return;
    }

    for (int row = first; row <= last; ++row) {
        const QRect rect = rowRect(row);
        const QSize size = delegate_->pictureSize(rect);
        if (size.isEmpty()) continue;
        const QString url = pictureUrl(row);
        if (url.isEmpty() || failed_.contains(url)) continue;
        // A tile that changed size (the grid narrowed) needs its picture at the new size: one
        // on its way at the old size would arrive where nobody draws it.
        if (auto it = shown_.constFind(row); it != shown_.constEnd() && it->url == url && it->size == size) continue;
        if (auto it = requests_.find(row); it != requests_.end()) {
            // A request whose context has gone is issued again.
            if (it->url == url && it->size == size && it->context) continue;
            delete it->context.data();
            requests_.erase(it);
        }
        if (!cachedPicture(url, size * viewport()->devicePixelRatioF()).isNull()) {
            // Already cached: repainting the row is enough, and pictureOf fits it during that
            // paint.
            viewport()->update(rect);
            continue;
        }
        // A context of its own for each request, so a request can be dropped without affecting any
        // other.
        auto* context = new QObject(this);
        requests_.insert(row, Request{context, url, size});
        // The callback captures the row and URL rather than the record; onPicture uses the URL to
        // tell whether the row still waits for this picture.
        loadPicture(url, size * viewport()->devicePixelRatioF(), context, [this, row, url](const QImage& image) { onPicture(row, url, image); });
    }
}

// The request is cleared only if the row still waits for this URL, so a newer request for the row
// survives. A null image marks the URL failed, which stops further loads and shows the failed
// state; the repaint then finds a good image in the loader's cache.
void RecordView::onPicture(int row, const QString& url, const QImage& image) {
    if (auto it = requests_.find(row); it != requests_.end() && it->url == url) {
        if (it->context) it->context->deleteLater();
        requests_.erase(it);
    }
    if (image.isNull()) failed_.insert(url);
    updateRow(row);
}

// Deleting the contexts abandons every pending load; fitted and carried images go as well.
void RecordView::dropPictures() {
    for (const Request& request : std::as_const(requests_)) delete request.context.data();
    requests_.clear();
    shown_.clear();
    carried_.clear();
}

// --- painting ------------------------------------------------------------------------------

qint64 RecordView::marqueeTime(int row) const {
    const qint64 now = clock_.elapsed();
    auto it = marqueeStarts_.find(row);
    if (it == marqueeStarts_.end()) it = marqueeStarts_.insert(row, now);
    framePending_.insert(row);
    if (!frameTimer_.isActive()) frameTimer_.start();
    return now - *it;
}

// Only rows that asked for time during the last paint keep their start time; each of them is
// repainted, which asks again.
void RecordView::onFrame() {
    const QSet<int> rows = std::exchange(framePending_, {});
    for (auto it = marqueeStarts_.begin(); it != marqueeStarts_.end();)
        it = rows.contains(it.key()) ? std::next(it) : marqueeStarts_.erase(it);
    for (int row : rows) updateRow(row);
}

// Each row's painter state is saved and restored, so whatever the delegate changes does not reach
// the next row.
void RecordView::paintRow(QPainter& painter, int row, const QRect& rect) const {
    RecordItem item;
    item.index = model()->index(row, 0);
    item.row = row;
    item.rect = rect;
    item.selected = row == selectedRow_;
    item.highlighted = row == highlightedRow_;
    item.hovered = row == hoveredRow_;
    item.focused = row == focusedRow();
    item.picture = pictureOf(row, rect);
    item.view = this;
    painter.save();
    delegate_->paintItem(painter, item);
    painter.restore();
}

// Only rows meeting the dirty rect are painted. The dragged row's copy is drawn on top of
// everything, and carried_ is cleared after the first paint following a model change, so carried
// images no row claimed are dropped.
void RecordView::paintEvent(QPaintEvent* event) {
    if (!delegate_ || !model()) return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int n = count();
    auto [first, last] = rowsNear(QRectF(area).translated(horizontalOffset(), verticalOffset()));
    for (int row = qMax(0, first); row <= qMin(n - 1, last); ++row) {
        if (row == dragRow_) continue;  // its place stays empty while it is dragged
        const QRect rect = rowRect(row);
        if (rect.intersects(area)) paintRow(painter, row, rect);
    }
    if (dragRow_ >= 0 && !dragImage_.isNull()) painter.drawImage(feedbackRect().topLeft(), dragImage_);
    carried_.clear();
}

void RecordView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
    schedulePictures();
}

void RecordView::showEvent(QShowEvent* event) {
    QAbstractItemView::showEvent(event);
    updateGeometries();
    schedulePictures();
}

// A hidden view keeps no pictures or pending loads, and shows no hover when it returns.
void RecordView::hideEvent(QHideEvent* event) {
    QAbstractItemView::hideEvent(event);
    dropPictures();
    setHovered(-1);
}

// --- input ---------------------------------------------------------------------------------

void RecordView::setHovered(int row) {
    if (row == hoveredRow_) return;
    const int before = std::exchange(hoveredRow_, row);
    updateRow(before);
    updateRow(row);
    emit rowHovered(row);
}

// The hover stays on its row while a press is held.
void RecordView::refreshHover() {
    if (!mouseInside_ || pressed_) return;
    // Where the pointer rests now: a layout may have moved the list from under it since it came
    // in, and no Leave comes for that.
    const QPoint at = viewport()->mapFromGlobal(lastGlobalPos_.toPoint());
    setHovered(viewport()->rect().contains(at) ? rowAt(at) : -1);
}

// The Enter position is kept so refreshHover can locate the pointer before any move event arrives.
bool RecordView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
            mouseInside_ = true;
            lastGlobalPos_ = static_cast<QEnterEvent*>(event)->globalPosition();
            break;
        case QEvent::Leave:
            mouseInside_ = false;
            setHovered(-1);
            break;
        default: break;
    }
    return QAbstractItemView::viewportEvent(event);
}

// Other buttons are ignored and go to the parent. The press is fed to the scroller by hand and the
// long-press timer starts only on a movable row when the press is not catching a fling.
void RecordView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = true;
    pressPos_ = lastMousePos_ = event->position().toPoint();
    lastGlobalPos_ = event->globalPosition();
    mouseInside_ = true;
    pressRow_ = rowAt(pressPos_);
    scrollAnimation_->stop();
    // A press that catches a fling only stops it.
    pressScrolled_ = scroller_->state() == QScroller::Scrolling;
    scroller_->handleInput(QScroller::InputPress, event->position(), event->timestamp());
    if (movable_ && pressRow_ >= 0 && movable_(pressRow_) && !pressScrolled_) longPress_.start();
}

// During a drag, the old and new feedback rects are both repainted. A held press that wanders past
// kTapSlop stops the long press and counts as a scroll. Hover follows the pointer only when no
// press is held.
void RecordView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    lastMousePos_ = pos;
    lastGlobalPos_ = event->globalPosition();
    mouseInside_ = viewport()->rect().contains(pos);
    if (dragRow_ >= 0) {
        viewport()->update(feedbackRect());
        dragPos_ = pos;
        viewport()->update(feedbackRect());
        return;
    }
    if (pressed_ && event->buttons().testFlag(Qt::LeftButton)) {
        if ((pos - pressPos_).manhattanLength() > kTapSlop) {
            longPress_.stop();
            pressScrolled_ = true;
        }
        scroller_->handleInput(QScroller::InputMove, event->position(), event->timestamp());
        return;
    }
    setHovered(rowAt(pos));
}

// A click needs a press that neither scrolled nor wandered past kTapSlop and a release on the same
// row: a press on row 3 moved 10 px and released on row 3 emits rowClicked(3).
void RecordView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    longPress_.stop();
    if (dragRow_ >= 0) {
        pressed_ = false;
        endReorder(pos, true);
        refreshHover();
        return;
    }
    if (!pressed_) return;
    pressed_ = false;
    scroller_->handleInput(QScroller::InputRelease, event->position(), event->timestamp());
    const bool moved = pressScrolled_ || (pos - pressPos_).manhattanLength() > kTapSlop;
    const int row = pressRow_;
    lastMousePos_ = pos;
    lastGlobalPos_ = event->globalPosition();
    refreshHover();
    if (!moved && row >= 0 && rowAt(pos) == row) emit rowClicked(row);
}

void RecordView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click is a click of its own.
    mousePressEvent(event);
}

// Escape cancels a drag even with key navigation off. Up and Down move selectedRow_, not Qt's
// current index, and ignore auto-repeat, so a held key moves one row; from -1 both give row 0, and
// at either end nothing is emitted. Focus follows later through focusRowLater.
void RecordView::keyPressEvent(QKeyEvent* event) {
    if (dragRow_ >= 0 && event->key() == Qt::Key_Escape) {
        endReorder(QPoint(), false);
        event->accept();
        return;
    }
    if (!keyNavigation_) {
        event->ignore();
        return;
    }
    const int n = count();
    switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            event->accept();
            if (event->isAutoRepeat() || n == 0) return;
            const int next = event->key() == Qt::Key_Down ? qMin(n - 1, selectedRow_ + 1) : qMax(0, selectedRow_ - 1);
            if (next == selectedRow_) return;
            setSelectedRow(next);
            ensureRowVisible(next);
            emit selectedRowChanged(next);
            focusRowLater(next);
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            event->accept();
            // Activates only a selected row inside the list, and never on auto-repeat.
            if (!event->isAutoRepeat() && selectedRow_ >= 0 && selectedRow_ < n) emit rowActivated(selectedRow_);
            return;
        default: event->ignore();
    }
}

void RecordView::focusInEvent(QFocusEvent* event) {
    QAbstractItemView::focusInEvent(event);
    updateRow(focusedRow());
}

void RecordView::focusOutEvent(QFocusEvent* event) {
    // The current row is read before the base handles the event, so it can be repainted without
    // its focus mark.
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    QAbstractItemView::focusOutEvent(event);
    updateRow(row);
}

// Restarting the timer means only the last requested row takes focus; negative delays count as 0.
void RecordView::focusRowLater(int row, int delayMs) {
    focusRow_ = row;
    focusTimer_.start(qMax(0, delayMs));
}

// --- reordering ----------------------------------------------------------------------------

void RecordView::setReorderable(std::function<bool(int row)> movable) {
    // Clearing the test cancels a drag in progress without a drop.
    movable_ = std::move(movable);
    if (!movable_ && dragRow_ >= 0) endReorder(QPoint(), false);
}

void RecordView::startReorder() {
    // Checked again because the timer fires after the press: the press may have ended, or the row
    // may no longer be movable.
    if (!pressed_ || pressRow_ < 0 || pressRow_ >= count() || !movable_ || !movable_(pressRow_) || !delegate_) return;
    scroller_->stop();
    const QRect row = rowRect(pressRow_);
    const int windowWidth = window() ? window()->width() : width();
    // The copy is as wide as the row, capped at dragMaxShare_ of the window width and never under
    // 100 px: if that share is 400 px, an 800-px row gives a 400-px copy. Its height is at least
    // 50 px.
    const int width = qMax(100, qMin(row.width(), int(dragMaxShare_ * windowWidth)));
    const int height = qMax(50, row.height());
    const qreal ratio = viewport()->devicePixelRatioF();
    QImage copy(QSize(width, height) * ratio, QImage::Format_ARGB32_Premultiplied);
    copy.setDevicePixelRatio(ratio);
    copy.fill(Qt::transparent);
    {
        QPainter painter(&copy);
        paintRow(painter, pressRow_, QRect(0, 0, width, height));
    }
    dragImage_ = copy;
    dragRow_ = pressRow_;
    // The grab offset keeps the grabbed point under the pointer: the copy's top is the pointer's y
    // minus this offset.
    dragGrabY_ = pressPos_.y() - row.top();
    dragPos_ = QPoint(row.left(), lastMousePos_.y());
    setHovered(-1);
    viewport()->update();
}

QRect RecordView::feedbackRect() const {
    if (dragImage_.isNull()) return {};
    // Logical size is the image's device size divided by its pixel ratio; the copy stays at the
    // row's left edge and moves only vertically.
    const QSize size = (QSizeF(dragImage_.size()) / dragImage_.devicePixelRatio()).toSize();
    const QRect row = rowRect(dragRow_);
    return QRect(QPoint(row.left(), dragPos_.y() - dragGrabY_), size);
}

void RecordView::endReorder(const QPoint& at, bool drop) {
    const int from = dragRow_;
    if (from < 0) return;
    // The drop row is looked up at the dragged row's horizontal centre and the pointer's height,
    // so a pointer that drifted sideways out of the viewport still finds a row, while one above or
    // below it finds none and nothing is dropped.
    const int across = rowRect(from).center().x();
    dragRow_ = -1;
    dragImage_ = QImage();
    viewport()->update();
    if (!drop || !movable_) return;
    // The copy moves up and down only: the row under the pointer's height takes the drop.
    const int to = rowAt(QPoint(across, at.y()));
    if (to >= 0 && movable_(to)) emit rowDropped(from, to);
}
