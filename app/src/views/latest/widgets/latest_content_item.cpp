/*
 * Works out the geometry of a tile in a latest-items row and paints one tile: a dark translucent
 * rounded box, the poster inside it, and a frame stroke on top. The geometry helpers box and
 * posterBox are shared by tileWidth, pictureSize and paintItem. Because pictures are fitted to the
 * unselected poster box, a selected tile draws the same picture scaled into its larger box.
 */
#include "views/latest/widgets/latest_content_item.h"

#include "models/content_model.h"
#include "platform/ui/asset_image.h"
#include "shared/widgets/record_list_model.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
const QString kPlaceholder = QStringLiteral("def_image.png");
const QString kError = QStringLiteral("err_image.png");
constexpr int kInsetY = 10, kInsetX = 15, kSelectedInsetY = 5, kSelectedInsetX = 10;
}  // namespace

LatestContentItem::LatestContentItem(QObject* parent) : RecordDelegate(parent) {}

// The poster is kAspect times as wide as the row height minus the top and bottom insets, plus the
// side insets. For example, height 200 gives (200 - 20) * 0.75 = 135, and 135 + 30 = 165.
int LatestContentItem::tileWidth(int height) { return int(std::lround((height - 2 * kInsetY) * kAspect)) + 2 * kInsetX; }

// A selected tile has smaller insets, so its box is 5 larger on every side than the unselected box
// of the same tile.
QRectF LatestContentItem::box(const QRectF& itemRect, bool selected) {
    const double x = selected ? kSelectedInsetX : kInsetX;
    const double y = selected ? kSelectedInsetY : kInsetY;
    return itemRect.adjusted(x, y, -x, -y);
}

QRectF LatestContentItem::posterBox(const QRectF& itemRect, bool selected) {
    // Shrinking by kFrame keeps the poster inside the 2 px frame. For example, an unselected 165 x
    // 200 tile gives a 135 x 180 box and a 131 x 176 poster.
    return box(itemRect, selected).adjusted(kFrame, kFrame, -kFrame, -kFrame);
}

// Fitted once for the usual look; the selected tile draws the same picture a little larger.
QSize LatestContentItem::pictureSize(const QRect& itemRect) const { return posterBox(QRectF(itemRect), false).size().toSize(); }

void LatestContentItem::paintItem(QPainter& p, const RecordItem& item) const {
    // Without a record at this index, nothing at all is drawn for the tile.
    const ContentModelPtr content = RecordList<ContentModel>::recordAt(item.index);
    if (!content) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(item.rect);
    const QRectF frame = box(tile, item.selected);
    // A pen is centred on its path. Insetting the outline by half the stroke keeps the whole 2 px
    // frame inside the box. Reducing the radius by the same half keeps the frame's outer edge on
    // the ground's corners.
    const double half = kFrame / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(frame, kRadius, kRadius);

    const QRectF poster = posterBox(tile, item.selected);
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize size = posterBox(tile, false).size().toSize();
    drawPicture(p, poster, item.picture, assetPicture(kPlaceholder, size, ratio), assetPicture(kError, size, ratio));

    // The frame is stroked after the poster so that it covers the poster's edges.
    p.setPen(QPen(item.selected ? QColor(Qt::white) : QColor(255, 255, 255, 40), kFrame));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame.adjusted(half, half, -half, -half), kRadius - half, kRadius - half);
}
