/*
 * Paints each grid tile straight onto the view's painter. It looks up the content record by row,
 * draws the poster or a cached placeholder into a box derived from the tile, then adds the
 * progress bar, the rating badge row and, on the selected tile, a white frame. The static box
 * helpers turn one tile rectangle into the frame and poster rectangles, so the painting here and
 * the size requested by pictureSize agree. Placeholders are rendered once per size, pixel ratio
 * and corner radius and kept in a small mutable cache.
 */
#include "shared/widgets/content_item.h"

#include "platform/ui/asset_image.h"
#include "shared/widgets/liked_watchd_widget.h"
#include "shared/widgets/record_list_model.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
const QString kPlaceholderPicture = QStringLiteral("def_image.png");
}

ContentItem::ContentItem(ContentsType kind, QObject* parent) : RecordDelegate(parent), kind_(kind) {}

QRectF ContentItem::frameBox(const QRectF& tile) { return tile.adjusted(kSpace, kSpace, -kSpace, -kSpace); }

QRectF ContentItem::posterBox(const QRectF& tile, bool selected) {
    const double inset = kFrame + (selected ? 0 : kInnerMargin);
    // For a 200 x 250 tile the frame box is 190 x 240 at (5, 5). The poster is inset 9 more, to
    // 172 x 222, when not selected, and only 2, to 186 x 236, when selected.
    return frameBox(tile).adjusted(inset, inset, -inset, -inset);
}

bool ContentItem::showsProgress(ContentsType kind, const ContentModel& item) {
    return kind == ContentsType::movie && item.progress > 0;
}

QRectF ContentItem::progressBar(const QRectF& poster) {
    return QRectF(poster.left(), poster.bottom() - kBarHeight, poster.width(), kBarHeight);
}

double ContentItem::progressWidth(double progress, double barWidth) {
    // NaN compares false both ways: clamp it to an empty bar too.
    const double share = progress > 0 ? std::min(progress, 1.0) : 0.0;
    // Progress 0.4 on a 172-px bar gives a red part of 68.8 px; progress 1.5 clamps to the full
    // 172.
    return share * barWidth;
}

QString ContentItem::transitionTag(const ContentModel& item) { return QStringLiteral("content-") + item.id; }

QSize ContentItem::pictureSize(const QRect& itemRect) const {
    // Fitted once for the usual look; the selected tile draws the same picture a little larger.
    return posterBox(QRectF(itemRect), false).size().toSize();
}

QImage ContentItem::withRoundedCorners(const QImage& image, double radius) {
    if (image.isNull() || radius <= 0) return image;
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    // Keeping the source's ratio makes the radius and the clip below work in logical pixels,
    // matching deviceIndependentSize.
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), radius, radius);
    p.setClipPath(corners);
    p.drawImage(QPointF(0, 0), image);
    return out;
}

const QImage& ContentItem::placeholder(QSize size, qreal ratio) const {
    // The radius is part of the key because switching to the large layout changes the corners of
    // an otherwise identical placeholder.
    const QString key = QStringLiteral("%1x%2@%3/%4").arg(size.width()).arg(size.height()).arg(ratio).arg(posterRadius());
    auto it = placeholders_.find(key);
    if (it != placeholders_.end()) return *it;
    // The image is at least 1 x 1 device pixel, so an empty poster box still yields a valid image
    // to cache and return.
    QImage image((QSizeF(size) * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    const QSize natural = AssetImage::naturalSize(kPlaceholderPicture);
    if (natural.isValid() && !size.isEmpty()) {
        QPainter p(&image);
        const QRectF box(QPointF(0, 0), QSizeF(size));
        // A cover fit fills the whole box and may overflow it, and the clip below trims the
        // overflow.
        const QRectF target = fitRect(QSizeF(natural), box, ImageFit::cover);
        const QPixmap pixmap =
            AssetImage::pixmap(kPlaceholderPicture, target.size().toSize().expandedTo(QSize(1, 1)), QColor(), ratio);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipRect(box);
        p.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
    }
    // Tiles of a grid share one size, so a handful of entries covers every layout met.
    if (placeholders_.size() > 8) placeholders_.clear();
    // The cache is emptied, not trimmed, once it holds more than 8 entries. The new entry is
    // inserted right after, so the returned reference points into the cache.
    return *placeholders_.insert(key, withRoundedCorners(image, posterRadius()));
}

void ContentItem::paintItem(QPainter& p, const RecordItem& item) const {
    const ContentModelPtr content = RecordList<ContentModel>::recordAt(item.index);
    // A row whose record is missing is left unpainted.
    if (!content) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(item.rect);
    const QRectF poster = posterBox(tile, item.selected);
    const double radius = posterRadius();
    // A painter without a device falls back to a ratio of 1.
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Pictures and the placeholder come with their corners rounded: no clipping per frame.
    drawPicture(p, poster, item.picture, placeholder(poster.size().toSize(), ratio));

    if (showsProgress(kind_, *content)) {
        const QRectF bar = progressBar(poster);
        const double red = progressWidth(content->progress, bar.width());
        if (red > 0) {
            p.save();
            QPainterPath clip;
            clip.addRoundedRect(poster, radius, radius);
            // Clipping to the rounded poster makes the bar's ends follow the bottom corners
            // instead of sticking out past them.
            p.setClipPath(clip, Qt::IntersectClip);
            p.fillRect(QRectF(bar.left(), bar.top(), red, bar.height()), Qt::red);
            p.restore();
        }
    }

    LikedWatchdWidget::paintRow(p, poster.topLeft(), content->rating, kBadgeLeftMargin, true);

    if (item.selected) {
        p.save();
        p.setPen(QPen(Qt::white, kFrame));
        p.setBrush(Qt::NoBrush);
        const double half = kFrame / 2.0;
        // The pen is centred on the path, so the path sits half a pen inside the frame box. Its
        // radius grows by the same half to stay concentric with the poster's corners, which on a
        // selected tile sit kFrame inside the frame box.
        p.drawRoundedRect(frameBox(tile).adjusted(half, half, -half, -half), radius + half, radius + half);
        p.restore();
    }
}
