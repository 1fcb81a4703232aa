/*
 * Paints one movie or series tile of the search result rows, fetching the ContentModel at the
 * item's index and painting nothing when it is missing. posterBox() and titleBox() split the tile
 * into a poster over a 60-px text band, and pictureSize() reports the poster box as the size to
 * load. The poster (or its placeholder or error picture) goes down first, then the rating badge
 * over its top left, then the title, then the border.
 */
#include "views/search/widgets/search_item.h"

#include "models/content_model.h"
#include "platform/ui/asset_image.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/liked_watchd_widget.h"
#include "shared/widgets/record_list_model.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
const QString kPlaceholder = QStringLiteral("def_image.png");
const QString kError = QStringLiteral("err_image.png");
}  // namespace

SearchItem::SearchItem(QObject* parent) : RecordDelegate(parent) {}

// The height is taken from the full tile, not the inset one, minus the text band; for a 160×300
// tile at the origin this gives (2, 2, 156, 240).
QRectF SearchItem::posterBox(const QRectF& itemRect) {
    const QRectF inner = itemRect.adjusted(kBorder, kBorder, -kBorder, -kBorder);
    return QRectF(inner.left(), inner.top(), inner.width(), std::max(0.0, itemRect.height() - kTextBand));
}

// Sits 6 below the poster and 6 in on each side; with the 160×300 example this gives (8, 248, 144,
// 30).
QRectF SearchItem::titleBox(const QRectF& itemRect) {
    const QRectF poster = posterBox(itemRect);
    return QRectF(poster.left() + 6, poster.bottom() + 6, poster.width() - 12, 30);
}

QSize SearchItem::pictureSize(const QRect& itemRect) const { return posterBox(QRectF(itemRect)).size().toSize(); }

void SearchItem::paintItem(QPainter& p, const RecordItem& item) const {
    const ContentModelPtr content = RecordList<ContentModel>::recordAt(item.index);
    if (!content) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(item.rect);
    const QRectF poster = posterBox(tile);
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize size = poster.size().toSize();
    drawPicture(p, poster, item.picture, assetPicture(kPlaceholder, size, ratio), assetPicture(kError, size, ratio));
    // Painted after the picture so the badge stays over it, starting 5 px in from the poster's
    // top-left corner.
    LikedWatchdWidget::paintRow(p, poster.topLeft(), content->rating, kBadgeLeftMargin, true);

    const TextStyle style = AppFonts::textDarkTheme().titleMedium.withSize(kTitleSize).withWeight(AppFonts::fontWeightBold).withColor(Qt::white);
    p.setFont(style.font());
    p.setPen(style.color);
    drawMarquee(p, item, titleBox(tile), content->title, item.selected);

    p.setPen(QPen(item.selected ? QColor(Qt::white) : QColor(Qt::transparent), kBorder));
    p.setBrush(Qt::NoBrush);
    const double half = kBorder / 2.0;
    // The border's corner radius is the picture radius plus half the stroke (5 or 7), drawn on a
    // rect inset by half the stroke so it stays inside the tile.
    p.drawRoundedRect(tile.adjusted(half, half, -half, -half), pictureRadius() + half, pictureRadius() + half);
}
