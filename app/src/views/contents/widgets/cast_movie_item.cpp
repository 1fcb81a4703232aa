/*
 * Paints one tile of a horizontal row of CastMovieModel records, taking the movie from the shared
 * RecordList by the item's index. Three nested boxes derive from the tile rectangle. frameBox
 * insets it by the side and vertical spaces, posterBox insets the frame by the frame width plus,
 * on unselected tiles, the inner margin, and bandBox is the strip along the poster's bottom.
 * Placeholders for missing or loading pictures are cached in a mutable hash keyed by size and
 * pixel ratio.
 */
#include "views/contents/widgets/cast_movie_item.h"

#include "models/cast_movie_model.h"
#include "platform/ui/asset_image.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/record_list_model.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
const QString kPlaceholder = QStringLiteral("def_image.png");
constexpr int kInnerMargin = 5;
constexpr int kVerticalSpace = 5;
}  // namespace

CastMovieItem::CastMovieItem(QObject* parent) : RecordDelegate(parent) {}

QRectF CastMovieItem::frameBox(const QRectF& itemRect) const {
    const double side = large_ ? 10 : 7;
    return itemRect.adjusted(side, kVerticalSpace, -side, -kVerticalSpace);
}

// Example for a 150×220 tile in the normal layout: the frame is 136×210, the unselected poster
// 122×196 (inset 2 + 5), the selected one 132×206 (inset 2 only), and the band is the poster's
// last 45 px.
QRectF CastMovieItem::posterBox(const QRectF& itemRect, bool selected) const {
    const double inset = kFrame + (selected ? 0 : kInnerMargin);
    return frameBox(itemRect).adjusted(inset, inset, -inset, -inset);
}

QRectF CastMovieItem::bandBox(const QRectF& itemRect, bool selected) const {
    const QRectF poster = posterBox(itemRect, selected);
    const double height = large_ ? 50 : 45;
    return QRectF(poster.left(), poster.bottom() - height, poster.width(), height);
}

QFont CastMovieItem::titleFont(const QString& title) const {
    return AppFonts::textDarkTheme().bodyMedium.withSize(large_ ? 15 : 13).withWeight(AppFonts::fontWeightMedium).font(title);
}

QStringList CastMovieItem::titleLines(const QString& title, double width) const {
    QStringList lines;
    if (title.isEmpty() || width <= 0) return lines;
    const QFont font = titleFont(title);
    const QFontMetricsF metrics(font);
    QTextLayout layout(title, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == 1) {
            lines.append(metrics.elidedText(title.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(title.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// Fitted once for the usual look; the selected tile draws the same picture a little larger.
QSize CastMovieItem::pictureSize(const QRect& itemRect) const { return posterBox(QRectF(itemRect), false).size().toSize(); }

const QImage& CastMovieItem::placeholder(QSize size, qreal ratio) const {
    // The key joins size and ratio, so screens with different pixel ratios keep separate images.
    // Each image is allocated in device pixels, at least 1×1, and tagged with the ratio so it
    // paints at its logical size.
    const QString key = QStringLiteral("%1x%2@%3").arg(size.width()).arg(size.height()).arg(ratio);
    auto it = placeholders_.find(key);
    if (it != placeholders_.end()) return *it;
    QImage image((QSizeF(size) * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    const QSize natural = AssetImage::naturalSize(kPlaceholder);
    // With no usable asset size or an empty size, the entry stays fully transparent. Otherwise the
    // asset is cover-fitted and clipped to the picture radius, matching a loaded poster's corners.
    if (natural.isValid() && !size.isEmpty()) {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF area(QPointF(0, 0), QSizeF(size));
        QPainterPath corners;
        corners.addRoundedRect(area, pictureRadius(), pictureRadius());
        p.setClipPath(corners);
        const QRectF target = fitRect(QSizeF(natural), area, ImageFit::cover);
        const QPixmap pixmap = AssetImage::pixmap(kPlaceholder, target.size().toSize().expandedTo(QSize(1, 1)), QColor(), ratio);
        p.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
    }
    // Clearing the whole hash once it holds more than 8 entries keeps at most 9 images, at the
    // cost of rebuilding the ones still in use.
    if (placeholders_.size() > 8) placeholders_.clear();
    return *placeholders_.insert(key, image);
}

void CastMovieItem::paintItem(QPainter& p, const RecordItem& item) const {
    const CastMovieModelPtr movie = RecordList<CastMovieModel>::recordAt(item.index);
    if (!movie) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(item.rect);
    const QRectF frame = frameBox(tile);
    // A faint white shadow under the frame.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawRoundedRect(frame.adjusted(-2, -1, 2, 3), kRadius + 2, kRadius + 2);

    const QRectF poster = posterBox(tile, item.selected);
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The placeholder is always requested at the unselected poster size, the size pictureSize
    // reports, so selecting a tile reuses the same cache entry.
    drawPicture(p, poster, item.picture, placeholder(posterBox(tile, false).size().toSize(), ratio));

    const QRectF band = bandBox(tile, item.selected);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(poster, pictureRadius(), pictureRadius());
    // Clipping the band to the poster's rounded rectangle makes its bottom corners follow the
    // poster's.
    p.setClipPath(clip, Qt::IntersectClip);
    p.fillRect(band, QColor(0, 0, 0, 170));
    p.restore();
    p.setFont(titleFont(movie->title));
    p.setPen(Qt::white);
    const QStringList lines = titleLines(movie->title, band.width() - 8);
    const double lineHeight = QFontMetricsF(p.font()).lineSpacing();
    // The lines are stacked around the band's centre: two lines with, say, 18-px spacing start 18
    // above it.
    double y = band.center().y() - lines.size() * lineHeight / 2;
    for (const QString& line : lines) {
        p.drawText(QRectF(band.left() + 4, y, band.width() - 8, lineHeight), Qt::AlignCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }

    // The stroke is centred on a rectangle inset by half its width, so the 2-px line stays inside
    // the frame and its outer corner radius stays at 6.
    const double half = kFrame / 2.0;
    p.setPen(QPen(item.selected ? QColor(Qt::white) : QColor(20, 22, 30), kFrame));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame.adjusted(half, half, -half, -half), kRadius - half, kRadius - half);
}
