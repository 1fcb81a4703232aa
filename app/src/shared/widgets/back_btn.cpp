/*
 * A fixed-size back button that paints a white back arrow over the whole widget and runs the
 * stored callback on a left click. Nothing else handles input: it takes no focus, and other mouse
 * buttons go on to QWidget.
 */
#include "shared/widgets/back_btn.h"

#include "platform/ui/asset_image.h"

#include <QMouseEvent>
#include <QPainter>

BackBtn::BackBtn(const QString& label, const QString& arrowIcon, std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), label_(label), arrowIcon_(arrowIcon), onClick_(std::move(onClick)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void BackBtn::paintEvent(QPaintEvent*) {
    // The arrow asset is rendered at each paint at the widget's device pixel ratio, so it stays
    // sharp on high-density screens.
    const QPixmap arrow = AssetImage::pixmap(QStringLiteral("ic_arrow_back.svg"), QSize(kSize, kSize), Qt::white,
                                             devicePixelRatioF());
    QPainter p(this);
    p.drawPixmap(QRect(0, 0, kSize, kSize), arrow);
}

void BackBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    if (onClick_) {
        // The callback runs from a local copy, so it stays alive even if the call deletes this
        // button or replaces onClick_.
        auto onClick = onClick_;
        onClick();
    }
}
