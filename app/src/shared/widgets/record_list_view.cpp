/*
 * Lays rows out as equal slots along one axis: row r covers r·extent to (r+1)·extent and spans the
 * viewport across the other axis. RecordView shifts these content coordinates by the scroll offset
 * and uses rowsNear to limit painting and hit tests to a few rows.
 */
#include "shared/widgets/record_list_view.h"

#include <cmath>

RecordListView::RecordListView(QWidget* parent) : RecordView(parent) { setOrientation(Qt::Vertical); }

// An unchanged extent keeps the pictures already fitted to the rows (screens set it again
// with every state they are given).
void RecordListView::setRowExtent(int pixels) {
    // The extent is clamped to at least 1 before comparing, so a zero or negative value never
    // reaches the divisions below.
    if (qMax(1, pixels) == extent_) return;
    extent_ = qMax(1, pixels);
    relayout();
}

void RecordListView::setOrientation(Qt::Orientation orientation) {
    orientation_ = orientation;
    const bool vertical = orientation == Qt::Vertical;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    relayout();
}

QRectF RecordListView::contentRect(int row) const {
    if (orientation_ == Qt::Vertical) return QRectF(0, double(row) * extent_, viewport()->width(), extent_);
    return QRectF(double(row) * extent_, 0, extent_, viewport()->height());
}

int RecordListView::rowAtContent(const QPointF& point) const {
    const double along = orientation_ == Qt::Vertical ? point.y() : point.x();
    if (along < 0) return -1;
    // Floor puts a boundary in the lower row: with extent 56, y 112 is row 2 and y 111.9 is row 1.
    // Rows past the end come back as they are, and RecordView checks them against count().
    return int(std::floor(along / extent_));
}

std::pair<int, int> RecordListView::rowsNear(const QRectF& area) const {
    const bool vertical = orientation_ == Qt::Vertical;
    const double start = vertical ? area.top() : area.left();
    const double end = vertical ? area.bottom() : area.right();
    return {int(std::floor(start / extent_)), int(std::floor(end / extent_))};
}

QSizeF RecordListView::contentSize() const {
    const double along = double(count()) * extent_;
    return orientation_ == Qt::Vertical ? QSizeF(viewport()->width(), along) : QSizeF(along, viewport()->height());
}
