/*
 * Implements a button painted either with a flat idle colour or, while lit, with the accent
 * gradient and a hover border. It is lit while hovered, highlighted or focused, and each of those
 * changes calls update. Its row holds an optional leading image, an optional scrolling label and
 * an optional trailing widget. A left press and release inside the button, or a non-repeated
 * Return, Enter or Space while it has the focus, goes through press, which runs onClick.
 */
#include "shared/widgets/normal_btn.h"

#include "shared/widgets/marquee_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kBorder = 2;
constexpr int kGap = 10;
}  // namespace

// The gradient runs from the box's top-left to its bottom-right. IconBtn uses it too, so both
// widgets share one accent.
QLinearGradient NormalBtn::accentGradient(const QRectF& box) {
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(0xA6DF09AA));
    gradient.setColorAt(1, QColor::fromRgba(0xE2DF095B));
    return gradient;
}

NormalBtn::NormalBtn(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    // The widget is 10 px larger than buttonWidth and buttonHeight, so height 40 becomes 50. With
    // a width set the size is fixed; otherwise only the height is fixed and the width expands.
    const int height = qRound(params_.buttonHeight) + 10;
    if (params_.buttonWidth > 0) {
        setFixedSize(qRound(params_.buttonWidth) + 10, height);
    } else {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    row->setSpacing(0);
    const int pad = qRound(params_.iconPadding);
    const bool hasLabel = !params_.label.isEmpty();
    // With no label, stretches at both ends centre the images. With a label, the label's stretch
    // factor 1 takes the spare space instead.
    if (!hasLabel) row->addStretch(1);
    // A leading image gets iconPadding on both sides; without one, a 10 px gap stands in its
    // place.
    if (params_.leadingImage) {
        row->addSpacing(pad);
        row->addWidget(params_.leadingImage, 0, Qt::AlignVCenter);
        row->addSpacing(pad);
    } else {
        row->addSpacing(kGap);
    }
    if (hasLabel) {
        // A MarqueeText label scrolls text too long for the button and centres text that fits.
        label_ = new MarqueeText(params_.label, this);
        label_->setFont(params_.labelStyle.font());
        label_->setColor(params_.labelStyle.color);
        label_->setAlignment(Qt::AlignCenter);
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label_, 1, Qt::AlignVCenter);
    }
    if (params_.trailingWidget) {
        row->addSpacing(pad);
        row->addWidget(params_.trailingWidget, 0, Qt::AlignVCenter);
        row->addSpacing(pad);
    } else {
        row->addSpacing(kGap);
    }
    if (!hasLabel) row->addStretch(1);
}

void NormalBtn::setLabel(const QString& label) {
    // The call is ignored when the button was built without a label, since label_ is then null,
    // and when the new label is empty.
    if (!label_ || label.isEmpty()) return;
    params_.label = label;
    label_->setText(label);
}

QSize NormalBtn::sizeHint() const {
    const int height = qRound(params_.buttonHeight) + 10;
    if (params_.buttonWidth > 0) return QSize(qRound(params_.buttonWidth) + 10, height);
    // With no width set, the width comes from the layout's hint.
    return QSize(QWidget::sizeHint().width(), height);
}

void NormalBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const double r = params_.cornerRadius;
    QPainterPath outer;
    outer.addRoundedRect(box, r, r);
    // An unlit button draws only the idle fill, with no border.
    if (!isLit()) {
        p.fillPath(outer, params_.idleColor);
        return;
    }
    p.fillPath(outer, accentGradient(box));
    // The border lies inside the box, as wide as it says.
    QPainterPath inner;
    // The inner radius shrinks by the border width so the ring stays even, and it is clamped at 0
    // for small radii.
    inner.addRoundedRect(box.adjusted(kBorder, kBorder, -kBorder, -kBorder), qMax(0.0, r - kBorder), qMax(0.0, r - kBorder));
    p.fillPath(outer.subtracted(inner), params_.hoverBorderColor);
}

bool NormalBtn::isLit() const { return hovered_ || highlighted_ || hasFocus(); }

// Returns null when nothing has the focus or the focused widget is not a NormalBtn.
NormalBtn* NormalBtn::focused() { return qobject_cast<NormalBtn*>(QApplication::focusWidget()); }

void NormalBtn::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    update();
}

void NormalBtn::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void NormalBtn::leaveEvent(QEvent*) {
    hovered_ = false;
    // Leaving clears pressed_, so dragging out and back in before the release does not click.
    pressed_ = false;
    update();
}

void NormalBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    event->accept();
}

void NormalBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // A click counts only when the press started on this button and the release lies inside it.
    const bool tapped = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (tapped) press();
}

void NormalBtn::press() {
    if (!params_.onClick) return;
    // The handler may close the dialog that holds this button; keep a copy of it.
    auto onClick = params_.onClick;
    onClick();
}

void NormalBtn::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        // A held key presses once: the dialog it closes must not see its repeats answer the
        // next one.
        if (!event->isAutoRepeat()) press();
        return;
    // Any other key goes to QWidget, which passes it on to the parent.
    default: QWidget::keyPressEvent(event);
    }
}

void NormalBtn::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The repaint is needed because hasFocus is part of isLit.
    update();
}

void NormalBtn::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}
