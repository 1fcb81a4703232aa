/*
 * Paints a fixed-size rounded square of the colour and tracks hover through enter and leave events
 * to thicken and recolour the border. A left press runs onClick, and presses with other buttons go
 * to QWidget's default handling.
 */
#include "shared/widgets/color_swatch.h"

#include "shared/theme/app_colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ColorSwatch::ColorSwatch(const QColor& color, std::function<void()> onClick, QWidget* parent, int size, int cornerRadius)
    : QWidget(parent), color_(color), onClick_(std::move(onClick)), radius_(cornerRadius) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_Hover);
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setColor(const QColor& color) {
    color_ = color;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, radius_, radius_);
    p.setClipPath(shape);
    if (color_.alpha() < 255) {
        const int cell = 6;
        for (int y = 0; y < height(); y += cell) {
            for (int x = 0; x < width(); x += cell) {
                // Cells alternate on the parity of (x + y) / cell: at x = 6, y = 0 the index is 1,
                // so the cell is the darker grey.
                p.fillRect(x, y, cell, cell, ((x + y) / cell) % 2 ? QColor(200, 200, 200) : QColor(245, 245, 245));
            }
        }
    }
    // The fill is still clipped, so a translucent colour blends over the chequers only inside the
    // rounded shape.
    p.fillPath(shape, color_);
    p.setClipping(false);
    const double border = hovered_ ? 2 : 1;
    p.setPen(QPen(hovered_ ? QColor::fromRgba(AppColors::accentBorder) : QColor(255, 255, 255, 70), border));
    p.setBrush(Qt::NoBrush);
    // Insetting by half the pen width keeps the 1- or 2-px stroke fully inside the widget rather
    // than half clipped at its edge.
    p.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius_, radius_);
}

void ColorSwatch::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void ColorSwatch::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    if (onClick_) {
        // The call runs on a local copy, so the callable stays alive even if the callback replaces
        // onClick_ or deletes this swatch.
        auto onClick = onClick_;
        onClick();
    }
}
