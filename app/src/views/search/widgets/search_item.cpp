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

QRectF SearchItem::posterBox(const QRectF& itemRect) {
    const QRectF inner = itemRect.adjusted(kBorder, kBorder, -kBorder, -kBorder);
    return QRectF(inner.left(), inner.top(), inner.width(), std::max(0.0, itemRect.height() - kTextBand));
}

QRectF SearchItem::titleBox(const QRectF& itemRect) {
    const QRectF poster = posterBox(itemRect);
    return QRectF(poster.left() + 6, poster.bottom() + 6, poster.width() - 12, 30);
}

QSize SearchItem::pictureSize(const QRect& itemRect) const { return posterBox(QRectF(itemRect)).size().toSize(); }

// The placeholder and error pictures at the poster's size and corners, made once per size.
const QImage& SearchItem::picture(const QString& name, QSize size, qreal ratio) const {
    const QString key = QStringLiteral("%1 %2x%3@%4r%5").arg(name).arg(size.width()).arg(size.height()).arg(ratio).arg(pictureRadius());
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return *it;
    QImage image((QSizeF(size) * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    const QSize natural = AssetImage::naturalSize(name);
    if (natural.isValid() && !size.isEmpty()) {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF box(QPointF(0, 0), QSizeF(size));
        QPainterPath corners;
        corners.addRoundedRect(box, pictureRadius(), pictureRadius());
        p.setClipPath(corners);
        const QRectF target = fitRect(QSizeF(natural), box, ImageFit::cover);
        const QPixmap pixmap = AssetImage::pixmap(name, target.size().toSize().expandedTo(QSize(1, 1)), QColor(), ratio);
        p.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
    }
    if (pictures_.size() > 8) pictures_.clear();
    return *pictures_.insert(key, image);
}

void SearchItem::paintItem(QPainter& p, const RecordItem& item) const {
    const ContentModelPtr content = RecordList<ContentModel>::recordAt(item.index);
    if (!content) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(item.rect);
    const QRectF poster = posterBox(tile);
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize size = poster.size().toSize();
    drawPicture(p, poster, item.picture, picture(kPlaceholder, size, ratio), picture(kError, size, ratio));
    LikedWatchdWidget::paintRow(p, poster.topLeft(), content->rating, kBadgeLeftMargin, true);

    const TextStyle style = AppFonts::textDarkTheme().titleMedium.withSize(kTitleSize).withWeight(AppFonts::fontWeightBold).withColor(Qt::white);
    p.setFont(style.font());
    p.setPen(style.color);
    drawMarquee(p, item, titleBox(tile), content->title, item.selected, Qt::AlignLeft | Qt::AlignVCenter, true);

    p.setPen(QPen(item.selected ? QColor(Qt::white) : QColor(Qt::transparent), kBorder));
    p.setBrush(Qt::NoBrush);
    const double half = kBorder / 2.0;
    p.drawRoundedRect(tile.adjusted(half, half, -half, -half), pictureRadius() + half, pictureRadius() + half);
}
