/*
 * A widget that shows an asset picture. setName looks up the natural size once, and that size
 * drives the size hint and height-for-width. Each paint fits that size into the widget and asks
 * AssetImage for a pixmap of the fitted size, which is served from the cache after the first
 * paint.
 */
#include "platform/ui/asset_picture.h"

#include "platform/ui/asset_image.h"

#include <QPainter>

AssetPicture::AssetPicture(const QString& name, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setName(name);
}

void AssetPicture::setName(const QString& name) {
    name_ = name;
    natural_ = name.isEmpty() ? QSize() : AssetImage::naturalSize(name);
    // The size hint and heightForWidth depend on the natural size, so the layout must be told it
    // changed.
    updateGeometry();
    update();
}

void AssetPicture::setFit(ImageFit fit) {
    fit_ = fit;
    update();
}

void AssetPicture::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void AssetPicture::setTint(const QColor& tint) {
    tint_ = tint;
    update();
}

void AssetPicture::setOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

int AssetPicture::heightForWidth(int width) const {
    if (!natural_.isValid() || natural_.width() == 0) return -1;
    // For example, a 200x100 picture at width 300 asks for a height of 150.
    return qRound(double(width) * natural_.height() / natural_.width());
}

QSize AssetPicture::sizeHint() const { return natural_.isValid() ? natural_ : QSize(0, 0); }

void AssetPicture::paintEvent(QPaintEvent*) {
    if (!natural_.isValid() || width() <= 0 || height() <= 0) return;
    const QRectF target = fitRect(natural_, QRectF(rect()), fit_, alignment_);
    // At least 1x1, because AssetImage::pixmap returns nothing for an empty size.
    const QSize drawSize = target.size().toSize().expandedTo(QSize(1, 1));
    const QPixmap pixmap = AssetImage::pixmap(name_, drawSize, tint_, devicePixelRatioF());
    if (pixmap.isNull()) return;
    QPainter p(this);
    p.setOpacity(opacity_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Clipping hides the overflow that cover, fitWidth and fitHeight can produce.
    p.setClipRect(rect());
    p.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
}
