/*
 * Draws and runs one title-bar button. Enter, leave, press and release update the hovered and
 * pressed flags and repaint. The paint chooses its fill and icon colour from those flags and draws
 * the icon for its kind. The action runs on a left release only when the press started on the
 * button and the release falls inside it.
 */
#include "views/widgets/title_bar_button.h"

#include <QMouseEvent>
#include <QPainter>

TitleBarButton::TitleBarButton(Kind kind, const TitleBarButtonColors& colors, std::function<void()> action,
                               QWidget* parent)
    : QWidget(parent), kind_(kind), colors_(colors), action_(std::move(action)) {
    // Each kind gets its own object name, so the three buttons can be found apart.
    setObjectName(kind == Kind::minimize   ? QStringLiteral("titleBar.minimize")
                  : kind == Kind::maximize ? QStringLiteral("titleBar.maximize")
                                           : QStringLiteral("titleBar.close"));
    // Only the width is fixed; the height comes from the layout.
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
}

QColor TitleBarButton::currentFill() const {
    // A press outranks hover, so a held button shows the mouseDown colour.
    if (pressed_) return colors_.mouseDown;
    if (hovered_) return colors_.mouseOver;
    return colors_.normal;
}

void TitleBarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), currentFill());
    const QColor icon = pressed_ ? colors_.iconMouseDown : hovered_ ? colors_.iconMouseOver : colors_.iconNormal;
    QPen pen(icon, 1.0);
    // A cosmetic pen stays one device pixel wide at any scale. Antialiasing is on only for the
    // close cross, so the dash and the square stay crisp.
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setRenderHint(QPainter::Antialiasing, kind_ == Kind::close);
    const QPointF c = QRectF(rect()).center();
    // The icon fits in a 10 by 10 square around the centre.
    const double h = 5;  // half the icon's side
    switch (kind_) {
    case Kind::minimize:
        p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
        break;
    case Kind::maximize:
        p.drawRect(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h));
        break;
    case Kind::close:
        p.drawLine(QPointF(c.x() - h, c.y() - h), QPointF(c.x() + h, c.y() + h));
        p.drawLine(QPointF(c.x() - h, c.y() + h), QPointF(c.x() + h, c.y() - h));
        break;
    }
}

void TitleBarButton::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void TitleBarButton::leaveEvent(QEvent*) {
    hovered_ = false;
    // Leaving also drops the press, so a release outside the button does not count as a click.
    pressed_ = false;
    update();
}

void TitleBarButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
}

void TitleBarButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // Releasing outside the rect cancels the click. The flags are reset and repainted before the
    // action runs.
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    if (click && action_) action_();
}

// A quick second click is another click, not a double click of the title bar beneath.
void TitleBarButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
