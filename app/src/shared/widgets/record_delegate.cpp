/*
 * Holds the shared painting helpers of the row delegates: fitting a network picture once into a
 * pre-rounded image, drawing one line as a marquee or elided text, choosing and drawing a loaded,
 * placeholder or error picture, and caching the app's own pictures per name, size, ratio, radius
 * and fit. paint() serves plain Qt views by turning the style option into a RecordItem and calling
 * the subclass's paintItem().
 */
#include "shared/widgets/record_delegate.h"

#include "platform/ui/asset_image.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/record_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>

#include <cmath>

// By default rows ask for no network picture.
QSize RecordDelegate::pictureSize(const QRect&) const { return {}; }

QImage RecordDelegate::fitPicture(const QImage& source, QSize size, ImageFit fit, qreal pixelRatio, qreal radius) {
    if (source.isNull() || size.isEmpty()) return {};
    // Works in device pixels: a 100x60 box at ratio 2 gives a 200x120 image, tagged with ratio 2
    // below so that it draws back at 100x60 logical pixels.
    const QSize pixels = (QSizeF(size) * pixelRatio).toSize();
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF whole(QPointF(0, 0), QSizeF(pixels));
        if (radius > 0) {
            // Rounded here, once, so that drawing it needs no clipping.
            QPainterPath clip;
            // The radius is scaled as well, since this painter draws in device pixels.
            clip.addRoundedRect(whole, radius * pixelRatio, radius * pixelRatio);
            p.setRenderHint(QPainter::Antialiasing);
            p.setClipPath(clip);
        }
        // With cover the target can reach past the image's edges; the image bounds and any clip
        // path cut that off.
        const QRectF target = fitRect(QSizeF(source.size()), whole, fit);
        // Scaled once here, so that every frame after this draws the picture unscaled.
        const QImage scaled = source.scaled(target.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.drawImage(target.topLeft(), scaled);
    }
    out.setDevicePixelRatio(pixelRatio);
    return out;
}

void RecordDelegate::drawMarquee(QPainter& painter, const RecordItem& item, const QRectF& box, const QString& text,
                                 bool scrolling, Qt::Alignment alignment) {
    painter.save();
    painter.setFont(fontForText(painter.font(), text));
    const QFontMetricsF metrics(painter.font());
    const double width = metrics.horizontalAdvance(text);
    painter.setClipRect(box, Qt::IntersectClip);
    // The marquee runs only with a view to give the row's time; without one, or when the text
    // fits, the text is elided instead.
    if (scrolling && item.view && width > box.width()) {
        // Example: text 130.3 px wide gives a period of 131 + 40 = 171; at a marquee time of 5000
        // ms the offset is 250 mod 171 = 79, so the first copy starts 79 px left of the box and
        // the second 92 px right of its left edge.
        const double period = std::ceil(width) + kMarqueeGap;
        const double offset = std::fmod(double(item.view->marqueeTime(item.row)) * kMarqueeVelocity / 1000.0, period);
        const QRectF line(box.left() - offset, box.top(), std::ceil(width), box.height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        // The second copy, one period on, fills the gap as the first scrolls out; the clip hides
        // whatever lies outside the box.
        painter.drawText(line.translated(period, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    } else {
        painter.drawText(box, int(alignment) | Qt::TextSingleLine, metrics.elidedText(text, Qt::ElideRight, box.width()));
    }
    painter.restore();
}

void RecordDelegate::drawPicture(QPainter& painter, const QRectF& box, const RecordPicture& picture, const QImage& placeholder,
                                 const QImage& error) {
    // The placeholder serves for none and loading; failed falls back to it when no error picture
    // is given.
    const QImage* image = &placeholder;
    if (picture.state == RecordPicture::State::loaded) image = &picture.image;
    if (picture.state == RecordPicture::State::failed && !error.isNull()) image = &error;
    if (image->isNull()) return;
    const QSizeF logical = QSizeF(image->size()) / image->devicePixelRatio();
    // Fast path: an image already fitted to the box is drawn unscaled at its top left; any other
    // size is smoothly scaled into the box.
    if (logical == box.size()) {
        painter.drawImage(box.topLeft(), *image);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, *image);
    painter.restore();
}

void RecordDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    RecordItem item;
    item.index = index;
    item.row = index.row();
    item.rect = option.rect;
    // Only the option's flags are known here: highlighted and view keep their defaults, so
    // drawMarquee elides in these views.
    item.selected = option.state.testFlag(QStyle::State_Selected);
    item.hovered = option.state.testFlag(QStyle::State_MouseOver);
    item.focused = option.state.testFlag(QStyle::State_HasFocus);
    // Save and restore keep paintItem's changes to the painter away from the view's painter state.
    painter->save();
    paintItem(*painter, item);
    painter->restore();
}

// Each item takes the size the view put in the option.
QSize RecordDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const { return option.rect.size(); }

const QImage& RecordDelegate::assetPicture(const QString& name, QSize size, qreal pixelRatio) const {
    const qreal radius = pictureRadius();
    const ImageFit fit = pictureFit();
    // The key holds every input that changes the result, so a change of radius or fit makes a new
    // entry instead of reusing a stale one.
    const QString key = QStringLiteral("%1 %2x%3@%4r%5f%6")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(pixelRatio)
                            .arg(radius)
                            .arg(int(fit));
    auto it = assetPictures_.find(key);
    if (it != assetPictures_.end()) return *it;
    // expandedTo keeps the image non-null even for an empty size; it then stays transparent.
    QImage image((QSizeF(size) * pixelRatio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(pixelRatio);
    const QSize natural = AssetImage::naturalSize(name);
    // An asset with no valid size, or an empty size, is cached as a transparent image.
    if (natural.isValid() && !size.isEmpty()) {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Logical coordinates are used here because the image's device pixel ratio was set before
        // the painter opened it.
        const QRectF area(QPointF(0, 0), QSizeF(size));
        if (radius > 0) {
            QPainterPath corners;
            corners.addRoundedRect(area, radius, radius);
            p.setClipPath(corners);
        }
        const QRectF target = fitRect(QSizeF(natural), area, fit);
        const QPixmap pixmap = AssetImage::pixmap(name, target.size().toSize().expandedTo(QSize(1, 1)), QColor(), pixelRatio);
        p.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
    }
    // Past eight entries the whole cache is dropped before the insert, so at most nine images are
    // held.
    if (assetPictures_.size() > 8) assetPictures_.clear();
    return *assetPictures_.insert(key, image);
}
