/*
 * A round icon button. Enter and leave events track hover and trigger a repaint. Hover or press
 * draws a translucent white circle, and the picture is drawn centred in a size_ square. setPicture
 * repaints only when the picture actually changes.
 */
#include "views/widgets/player_button.h"

#include "platform/ui/asset_image.h"

#include <QPainter>

PlayerButton::PlayerButton(const QString& picture, int size, std::function<void()> onClick, QWidget* parent)
    : QAbstractButton(parent), picture_(picture), size_(size) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The callback is connected only when one is given; otherwise clicks still emit clicked.
    if (onClick) connect(this, &QAbstractButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
}

void PlayerButton::setPicture(const QString& picture) {
    if (picture == picture_) return;
    picture_ = picture;
    update();
}

void PlayerButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PlayerButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PlayerButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered_ || isDown()) {
        painter.setPen(Qt::NoPen);
        // The fill alpha is 70 while pressed and 40 while only hovered.
        painter.setBrush(QColor(255, 255, 255, isDown() ? 70 : 40));
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }
    const QRect box((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    // The pixmap is requested at the box size. A null pixmap skips the icon but keeps the hover
    // circle.
    const QPixmap pixmap = AssetImage::pixmap(picture_, box.size());
    if (pixmap.isNull()) return;
    // The device-independent size accounts for the pixel ratio, so a pixmap smaller than the box
    // is still centred in logical pixels.
    const QSizeF shown = pixmap.deviceIndependentSize();
    painter.drawPixmap(QPointF(box.x() + (box.width() - shown.width()) / 2, box.y() + (box.height() - shown.height()) / 2),
                       pixmap);
}
