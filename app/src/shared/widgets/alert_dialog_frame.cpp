/*
 * Builds and paints a rounded dialog box. The constructor fixes the widget's size and stacks the
 * title label over the padded content, and paintEvent fills and frames the box() rectangle that
 * lies below the top margin.
 */
#include "shared/widgets/alert_dialog_frame.h"

#include "shared/widgets/styled_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

AlertDialogFrame::AlertDialogFrame(QWidget* content, const QString& title, int height, int width,
                                   const QColor& bgColor, const QMargins& contentPadding, const TextStyle& titleStyle,
                                   QWidget* parent)
    : QWidget(parent), content_(content), bgColor_(bgColor) {
    setAttribute(Qt::WA_NoSystemBackground);
    // The widget is kTopMargin taller than the box, so `height` is the box's own height: 200 gives
    // a 210-px widget.
    setFixedSize(width, height + kTopMargin);

    auto* column = new QVBoxLayout(this);
    // The layout starts 10 px inside the box, below the margin, matching the 10-px bottom inset.
    column->setContentsMargins(0, kTopMargin + 10, 0, 10);
    column->setSpacing(10);

    title_ = new StyledLabel(title, titleStyle, Qt::AlignCenter, this);
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    title_->setWordWrap(true);
    title_->setContentsMargins(15, 15, 15, 0);
    column->addWidget(title_);

    auto* padded = new QVBoxLayout;
    padded->setContentsMargins(contentPadding);
    padded->addWidget(content);
    // Stretch 1 gives the content all the height the title leaves.
    column->addLayout(padded, 1);
}

QRect AlertDialogFrame::box() const { return QRect(0, kTopMargin, width(), height() - kTopMargin); }

void AlertDialogFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(box());
    QPainterPath path;
    path.addRoundedRect(outer, 8, 8);
    p.fillPath(path, bgColor_);
    // A 1.5-px frame drawn inside the box.
    QPen frame(QColor::fromRgba(0xFF1A2332), 1.5);
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen width so the 1.5-px stroke lies wholly inside the filled shape; the
    // corner radius shrinks by the same 0.75 to follow the 8-px fill corners.
    p.drawRoundedRect(outer.adjusted(0.75, 0.75, -0.75, -0.75), 7.25, 7.25);
}
