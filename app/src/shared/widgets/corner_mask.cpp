/*
 * Covers its parent with a layer that ignores the mouse. In each of the four corner squares, the
 * layer paints what the ancestors show behind the parent outside a rounded rectangle, so the
 * parent looks rounded. An event filter on the parent keeps the layer sized to it and raised above
 * its siblings. The corner images are rendered from the ancestors and reused until the layer's
 * position in the window, its size or its pixel ratio changes; other changes behind the parent do
 * not show until then.
 */
#include "shared/widgets/corner_mask.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

CornerMask::CornerMask(qreal radius, QWidget* parent) : QWidget(parent), radius_(radius) {
    setObjectName(QStringLiteral("cornerMask"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // parent is dereferenced here, so the mask must be created with a parent.
    parent->installEventFilter(this);
    follow();
}

bool CornerMask::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        // A child placed in the parent later is stacked above the layer: the layer goes on top again.
        if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded || event->type() == QEvent::Show)
            follow();
    }
    return QWidget::eventFilter(watched, event);
}

void CornerMask::follow() {
    setGeometry(parentWidget()->rect());
    raise();
}

QImage CornerMask::cornerImage(const QRect& corner) const {
    const qreal ratio = devicePixelRatioF();
    QImage image(corner.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The ancestors from the window down, each by itself: the page behind the parent without
    // the parent's own content.
    QList<QWidget*> behind;
    for (QWidget* w = parentWidget()->parentWidget(); w; w = w->parentWidget()) {
        // Prepending puts the window first, so nearer ancestors are painted over farther ones.
        behind.prepend(w);
        if (w->isWindow()) break;
    }
    for (QWidget* w : behind) {
        const QRect source(parentWidget()->mapTo(w, corner.topLeft()), corner.size());
        // Only the window draws its background. The other ancestors are rendered with no flags, so
        // neither their backgrounds nor their children are drawn.
        w->render(&painter, QPoint(), QRegion(source), w->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    // Kept only outside the rounding; along the arc in part, which smooths its edge.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()).translated(-corner.topLeft()), radius_, radius_);
    painter.setRenderHint(QPainter::Antialiasing);
    // DestinationOut erases the image wherever the rounded rectangle is filled, leaving only the
    // part outside the arc.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(rounded, Qt::black);
    return image;
}

void CornerMask::paintEvent(QPaintEvent*) {
    const int side = int(std::ceil(radius_));
    // side is the radius rounded up, so 7.5 gives 8-px squares. A layer smaller than two squares
    // in either direction draws nothing.
    if (side <= 0 || width() < 2 * side || height() < 2 * side) return;
    const QRect squares[4] = {
        QRect(0, 0, side, side),
        QRect(width() - side, 0, side, side),
        QRect(0, height() - side, side, side),
        QRect(width() - side, height() - side, side, side),
    };
    const QPoint at = mapTo(window(), QPoint(0, 0));
    // The snapshot is taken again only when the window position, size or ratio changes, not on
    // every repaint.
    if (at != takenAt_ || size() != takenSize_ || devicePixelRatioF() != takenRatio_) {
        for (int i = 0; i < 4; ++i) corners_[i] = cornerImage(squares[i]);
        takenAt_ = at;
        takenSize_ = size();
        takenRatio_ = devicePixelRatioF();
    }
    QPainter painter(this);
    for (int i = 0; i < 4; ++i) painter.drawImage(squares[i].topLeft(), corners_[i]);
}
