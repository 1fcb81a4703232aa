/*
 * Keeps one loaded cover and a veiled copy scaled to the widget. setCover clears both and asks the
 * loader; the answer stores the picture and drops the copy; paintEvent rebuilds the copy only when
 * it is missing or the size has changed.
 */
#include "views/contents/widgets/cover_backdrop.h"

#include "platform/net/image_loader.h"

#include <QPainter>

CoverBackdrop::CoverBackdrop(QWidget* parent) : QWidget(parent) {}

void CoverBackdrop::setCover(const QString& url) {
    // Passing the same address again keeps the picture and the running request.
    if (url == url_) return;
    url_ = url;
    picture_ = QImage();
    composed_ = QPixmap();
    delete request_.data();
    update();
    if (url.isEmpty()) return;
    request_ = new QObject(this);
    // Posters and covers are small next to the page: the file's own size, stretched when drawn.
    ImageLoader::instance().load(url, request_, [this](const QImage& image) {
        picture_ = image;
        composed_ = QPixmap();
        update();
    });
}

void CoverBackdrop::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    const qreal ratio = devicePixelRatioF();
    if (composed_.isNull() || composed_.deviceIndependentSize() != QSizeF(size())) {
        // Built in device pixels (size times ratio), so it stays sharp on high-density screens.
        QPixmap layer(size() * ratio);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), picture_);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(size())), QColor(0, 0, 0, kVeilAlpha));
        p.end();
        composed_ = layer;
    }
    QPainter(this).drawPixmap(0, 0, composed_);
}
