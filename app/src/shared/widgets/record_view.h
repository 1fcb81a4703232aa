#pragma once

#include "shared/widgets/record_delegate.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>

class QScroller;
class QVariantAnimation;

// What the shared list (RecordListView) and grid (RecordGridView) have in common: rows of a
// model painted by a RecordDelegate, all of one size, tens of thousands of them at the
// display's rate. Use one of the two subclasses; they only lay the rows out.
//
// Rows and their states
// - The model is any list model, normally a RecordList<Record> (record_list_model.h); the
//   delegate (setDelegate) paints every row. The view owns neither unless they have no parent.
// - Selected row (setSelectedRow): the owner's choice, e.g. the current category; painted with
//   RecordItem::selected. Highlighted row (setHighlightedRow): drawn as if the pointer were
//   over it (RecordItem::highlighted), e.g. the catch-up screen's focused category. Hovered row:
//   the view follows the pointer itself (RecordItem::hovered, signal rowHovered). Rows past the
//   model's length are never drawn as selected, highlighted or focused. The view does not
//   change the selection on a click: it reports rowClicked and the owner decides.
//
// Input
// - A click (press and release on the same row without dragging) emits rowClicked. Pressing
//   and dragging scrolls the list with the mouse, kinetically, as the other scroll areas of
//   the application scroll; a press during such a fling stops it and clicks nothing. The
//   wheel scrolls too.
// - Keys are not consumed: every key goes on to the parent (the screens' own listeners and the
//   home screen see them), unless setKeyNavigation(true) makes Down and Up move the selected
//   row (selectedRowChanged, then the row's focus after 50 ms) and Enter or Space report
//   rowActivated; auto-repeated presses then do nothing.
// - Reordering (setReorderable): a long press (500 ms) on a movable row picks it up; it then
//   follows the pointer vertically as a copy (at least 100 x 50, at most the given share of the
//   window's width wide) while its place is drawn empty; releasing it over a movable row emits
//   rowDropped(from, to); anywhere else the drag is cancelled. What the drop means (the stored
//   category order, see CategoryOrder) is the owner's.
//
// Scrolling and focus
// - scrollToRow(row, ms) brings a row to the top (the left for a horizontal list), or as close
//   as the list's end allows, at once or animated over `ms`; "row index - 3 at the top in
//   100 ms" is scrollToRow(index - 3, 100). Rows outside the list are clamped.
// - focusRowLater(row) gives the keyboard focus to the view on that row 50 ms later (the
//   screens' delayed focus after a selection); the latest request wins; a row that no longer
//   exists when the time comes is ignored; the timer dies with the view.
//
// Pictures
// - A delegate that returns a pictureSize() gets, for every row on screen, the row's picture
//   (the model's PictureUrlRole address) through the application's picture loader and its
//   caches. Each row on screen with a picture on its way holds a request whose context object
//   is destroyed when the row leaves the screen or the model changes, so a fling does not
//   queue downloads of rows long gone; while the rows fly by faster than a few screens a
//   second no new request starts at all, until they slow down or stop. The view keeps
//   fitted pictures of the rows on screen only; everything else is the loader's bounded cache.
class RecordView : public QAbstractItemView {
    Q_OBJECT
public:
    static constexpr int kFocusDelayMs = 50;
    static constexpr int kLongPressMs = 500;
    // Pictures wait while the rows move faster than this many screens per second, and until
    // they have stood still this long: a fling does not fetch what only flies by.
    static constexpr double kDeferScreensPerSecond = 3.0;
    static constexpr int kSettleMs = 100;

    explicit RecordView(QWidget* parent = nullptr);
    ~RecordView() override;

    void setModel(QAbstractItemModel* model) override;
    void setDelegate(RecordDelegate* delegate);
    RecordDelegate* delegate() const { return delegate_; }
    int count() const;

    void setSelectedRow(int row);
    int selectedRow() const { return selectedRow_; }
    void setHighlightedRow(int row);
    int highlightedRow() const { return highlightedRow_; }
    int hoveredRow() const { return hoveredRow_; }
    // The row that holds the keyboard focus; -1 when the view has none.
    int focusedRow() const;

    // Geometry, in viewport coordinates.
    QRect rowRect(int row) const;
    int rowAt(const QPoint& viewportPos) const;  // -1 where no row is
    // The rows at least partly on screen; -1 when there are none.
    int firstVisibleRow() const;
    int lastVisibleRow() const;

    void scrollToRow(int row, int durationMs = 0);
    // Scrolls as little as needed for the whole row to be on screen.
    void ensureRowVisible(int row);
    bool isScrollAnimating() const;
    // How long the running or the last animated scroll takes; 0 before the first one.
    int scrollDurationMs() const;
    // Offset of the content along the scrolling direction, in pixels.
    int scrollOffset() const;

    void focusRowLater(int row, int delayMs = kFocusDelayMs);

    // `movable(row)` says which rows can be dragged and dropped on; an empty function turns
    // reordering off (the default).
    void setReorderable(std::function<bool(int row)> movable);
    // The dragged copy is at most this share of the window's width wide (default 0.15).
    void setDragFeedbackMaxShare(double share) { dragMaxShare_ = share; }
    void setLongPressDelay(int ms) { longPress_.setInterval(ms); }
    int draggedRow() const { return dragRow_; }

    void setKeyNavigation(bool on) { keyNavigation_ = on; }

    // For delegates: milliseconds since the row's marquee started; asks for the next frame of
    // that row, so a marquee runs only while some row on screen paints one.
    qint64 marqueeTime(int row) const;
    // For tests and benchmarks: the rows on screen whose picture request is on its way.
    int pendingPictureRequests() const { return int(requests_.size()); }
    // ... and the fitted pictures the view holds (never more than the rows on screen).
    int heldPictures() const { return int(shown_.size()); }

    // QAbstractItemView
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

signals:
    void rowClicked(int row);
    void rowHovered(int row);  // -1 when the pointer left the rows
    void rowDropped(int from, int to);
    void rowActivated(int row);       // key navigation: Enter or Space on the selected row
    void selectedRowChanged(int row);  // key navigation: Down or Up moved the selection

protected:
    // The layout of the subclass, in content coordinates (before scrolling).
    virtual QRectF contentRect(int row) const = 0;
    virtual int rowAtContent(const QPointF& point) const = 0;
    // Rows that may intersect `area` (a superset is fine), clamped by the caller.
    virtual std::pair<int, int> rowsNear(const QRectF& area) const = 0;
    virtual QSizeF contentSize() const = 0;
    virtual Qt::Orientation scrollDirection() const = 0;
    // Offset at which a row starts along the scrolling direction.
    double rowStart(int row) const;

    // Re-lays the rows out after a change of the subclass's layout parameters; subclasses call
    // it once they are built.
    void relayout();

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Request {
        QPointer<QObject> context;
        QString url;
        QSize size;  // the loader keeps a picture at the size it was asked for
    };
    struct Shown {
        QString url;
        QSize size;
        QImage image;
    };

    void onModelChanged(bool rowsMoved);
    void onDataChanged(const QModelIndex& first, const QModelIndex& last);
    void updateRow(int row);
    void setHovered(int row);
    void refreshHover();
    QString pictureUrl(int row) const;
    RecordPicture pictureOf(int row, const QRect& rect) const;
    void schedulePictures();
    void updatePictures();
    void dropPictures();
    void onPicture(int row, const QString& url, const QImage& image);
    void noteScroll(int distance);
    bool isFlinging() const;
    void onFrame();
    void startReorder();
    void endReorder(const QPoint& at, bool drop);
    QRect feedbackRect() const;
    void paintRow(QPainter& painter, int row, const QRect& rect) const;
    void setScrollValue(int value);
    QScrollBar* scrollBar() const;

    bool layoutReady_ = false;
    QPointer<RecordDelegate> delegate_;
    int selectedRow_ = -1;
    int highlightedRow_ = -1;
    int hoveredRow_ = -1;
    bool mouseInside_ = false;
    QPoint lastMousePos_;
    QPointF lastGlobalPos_;  // where the pointer was last seen over the viewport, on the screen

    // Mouse press, scroll and reorder.
    QScroller* scroller_ = nullptr;
    int pressRow_ = -1;
    QPoint pressPos_;
    bool pressed_ = false;
    bool pressScrolled_ = false;  // the press dragged the list or stopped a fling
    std::function<bool(int)> movable_;
    QTimer longPress_;
    int dragRow_ = -1;
    int dragGrabY_ = 0;  // pointer's distance from the top of the dragged copy
    QPoint dragPos_;
    QImage dragImage_;
    double dragMaxShare_ = 0.15;
    QVariantAnimation* scrollAnimation_ = nullptr;
    int animatedScrolls_ = 0;

    QTimer focusTimer_;
    int focusRow_ = -1;
    bool keyNavigation_ = false;

    // Pictures of the rows on screen.
    QHash<int, Request> requests_;
    mutable QHash<int, Shown> shown_;
    // The pictures the rows showed before the model changed, by address, until the next paint:
    // a record still on screen in the new model (a search typed further, a catalogue loaded
    // again) takes its picture instead of having it scaled and rounded again.
    mutable QHash<QString, Shown> carried_;
    QSet<QString> failed_;
    QTimer pictureTimer_;
    qint64 lastScrollMs_ = -1000000;
    double scrollSpeed_ = 0;  // px per second, smoothed over the last frames

    // Marquee frames.
    QElapsedTimer clock_;
    mutable QHash<int, qint64> marqueeStarts_;
    mutable QSet<int> framePending_;
    mutable QTimer frameTimer_;
};
