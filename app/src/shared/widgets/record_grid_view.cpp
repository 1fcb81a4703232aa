/*
 * Lays out same-sized tiles in a fixed number of columns, scrolling vertically. The geometry
 * overrides map a row to its content rectangle and back, and give the rows near an area and the
 * total content size, which RecordView uses to paint, hit-test and choose the pictures to load.
 * Tile width comes from the viewport width on every call, so setters and resizes call relayout().
 */
#include "shared/widgets/record_grid_view.h"

#include <cmath>

RecordGridView::RecordGridView(QWidget* parent) : RecordView(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    relayout();
}

// An unchanged layout keeps the pictures already fitted to the tiles.
void RecordGridView::setColumns(int columns) {
    // Clamping to at least 1 keeps the divisions by columns_ below defined.
    if (qMax(1, columns) == columns_) return;
    columns_ = qMax(1, columns);
    relayout();
}

void RecordGridView::setSpacing(double pixels) {
    if (qMax(0.0, pixels) == spacing_) return;
    spacing_ = qMax(0.0, pixels);
    relayout();
}

void RecordGridView::setTileAspect(double widthOverHeight) {
    // A width-over-height of zero or less falls back to 1, so the tile height is never infinite or
    // negative.
    aspect_ = widthOverHeight > 0 ? widthOverHeight : 1.0;
    relayout();
}

QSizeF RecordGridView::tileSize() const {
    // Example: viewport 1000, 5 columns, spacing 10: (1000 − 40) / 5 = 192 wide, at aspect 0.8 240
    // high; the width never drops below 1 px.
    const double width = qMax(1.0, (viewport()->width() - (columns_ - 1) * spacing_) / columns_);
    return QSizeF(width, width / aspect_);
}

QRectF RecordGridView::contentRect(int row) const {
    const QSizeF tile = tileSize();
    const int line = row / columns_, column = row % columns_;
    return QRectF(column * (tile.width() + spacing_), line * (tile.height() + spacing_), tile.width(), tile.height());
}

int RecordGridView::rowAtContent(const QPointF& point) const {
    if (point.x() < 0 || point.y() < 0) return -1;
    const QSizeF tile = tileSize();
    const double pitchX = tile.width() + spacing_, pitchY = tile.height() + spacing_;
    const int column = int(std::floor(point.x() / pitchX)), line = int(std::floor(point.y() / pitchY));
    // The gaps between tiles belong to no tile.
    if (column >= columns_ || point.x() - column * pitchX >= tile.width() || point.y() - line * pitchY >= tile.height()) return -1;
    return line * columns_ + column;
}

std::pair<int, int> RecordGridView::rowsNear(const QRectF& area) const {
    const double pitchY = tileSize().height() + spacing_;
    // Covers whole lines, so the range can begin before the area and run past the last existing
    // row.
    const int firstLine = int(std::floor(area.top() / pitchY)), lastLine = int(std::floor(area.bottom() / pitchY));
    return {firstLine * columns_, (lastLine + 1) * columns_ - 1};
}

QSizeF RecordGridView::contentSize() const {
    const int lines = (count() + columns_ - 1) / columns_;
    const QSizeF tile = tileSize();
    // There is no spacing after the last line: 12 rows in 5 columns make 3 lines, 3 × 250 − 10 =
    // 740 with the tile above.
    return QSizeF(viewport()->width(), lines > 0 ? lines * (tile.height() + spacing_) - spacing_ : 0);
}

void RecordGridView::resizeEvent(QResizeEvent* event) {
    // Tiles follow the width: their pictures are fitted again.
    RecordView::resizeEvent(event);
    relayout();
}
