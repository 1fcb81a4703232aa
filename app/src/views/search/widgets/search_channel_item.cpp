/*
 * Paints one channel tile of the search screen's live row, fetching the tile's ChannelModel by the
 * item's index and doing nothing when none is there. logoBox() and titleBox() split the tile into
 * a logo area above a 40-px title band, and pictureSize() reports the logo box so the loaded
 * picture matches the area it is drawn in. Painting goes from back to front: the gradient ground,
 * then the logo (with placeholder and error pictures), then the centred title, and last the
 * border.
 */
#include "views/search/widgets/search_channel_item.h"

#include "models/channel_model.h"
#include "platform/ui/asset_image.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/record_list_model.h"
#include "views/search/widgets/search_item.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {
const QString kPlaceholder = QStringLiteral("def_image.png");
const QString kError = QStringLiteral("err_image1.png");
}  // namespace

SearchChannelItem::SearchChannelItem(QObject* parent) : RecordDelegate(parent) {}

// Insets left, top and right by 16 (border plus logo inset) but ends the box where the title band
// starts; for a 200×150 tile at the origin this gives (16, 16, 168, 94), and the height is clamped
// to 0 on tiles shorter than 56.
QRectF SearchChannelItem::logoBox(const QRectF& itemRect) {
    const QRectF inner = itemRect.adjusted(kBorder + kLogoInset, kBorder + kLogoInset, -kBorder - kLogoInset, 0);
    return QRectF(inner.left(), inner.top(), inner.width(), std::max(0.0, itemRect.bottom() - kTitleHeight - inner.top()));
}

// For a 200×150 tile at the origin this gives (10, 110, 180, 34): 10 in from each side, with the
// band's last 6 px left below it.
QRectF SearchChannelItem::titleBox(const QRectF& itemRect) {
    return QRectF(itemRect.left() + 10, itemRect.bottom() - kTitleHeight, itemRect.width() - 20, kTitleHeight - 6);
}

QSize SearchChannelItem::pictureSize(const QRect& itemRect) const { return logoBox(QRectF(itemRect)).size().toSize(); }

void SearchChannelItem::paintItem(QPainter& p, const RecordItem& item) const {
    const ChannelModelPtr channel = RecordList<ChannelModel>::recordAt(item.index);
    if (!channel) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(item.rect);
    const double half = kBorder / 2.0;
    // Insetting by half the 2-px border keeps the stroke drawn at the end wholly inside the tile.
    const QRectF frame = tile.adjusted(half, half, -half, -half);

    QLinearGradient ground(frame.topLeft(), frame.bottomRight());
    ground.setColorAt(0, QColor(0x3A, 0x1C, 0x4A, 230));
    ground.setColorAt(1, QColor(0x10, 0x2A, 0x43, 230));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(frame, kRadius, kRadius);

    const QRectF logo = logoBox(tile);
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize size = logo.size().toSize();
    drawPicture(p, logo, item.picture, assetPicture(kPlaceholder, size, ratio), assetPicture(kError, size, ratio));

    const TextStyle style = AppFonts::textDarkTheme()
                                .titleMedium.withSize(SearchItem::kTitleSize)
                                .withWeight(AppFonts::fontWeightBold)
                                .withColor(Qt::white);
    p.setFont(style.font());
    p.setPen(style.color);
    drawMarquee(p, item, titleBox(tile), channel->title, item.selected, Qt::AlignHCenter | Qt::AlignVCenter);

    // Drawn last so it lies over the logo and title; when unselected the transparent pen still
    // goes through the same call but leaves nothing visible.
    p.setPen(QPen(item.selected ? QColor(Qt::white) : QColor(Qt::transparent), kBorder));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, kRadius, kRadius);
}
