/*
 * A sheet that slides up over a dimmed barrier, opened as a full-host dialog of the navigator.
 * open() builds it around the content, and the first show starts an animation from 0 to 1 on
 * progress_. Each animation step repositions the content and repaints the barrier and the surface.
 * dismiss() plays the animation back to 0, and its finished handler then closes the page through
 * its handle. Without an animation duration, it rises and closes at once. Presses outside the
 * sheet and Escape call dismiss() only when the options make it dismissible.
 */
#include "shared/widgets/bottom_sheet.h"

#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

PageHandle BottomSheet::open(QWidget* context, QWidget* content, const Options& options) {
    Navigator* navigator = Navigator::of(context);
    // The sheet takes ownership of the content even when it cannot open, so the content is deleted
    // rather than leaked.
    if (!navigator || !content) {
        delete content;
        return PageHandle();
    }
    auto* sheet = new BottomSheet(content, options);
    Navigator::DialogOptions dialog;
    dialog.barrierColor = Qt::transparent;  // the sheet fades its own barrier in
    dialog.barrierDismissible = false;      // the sheet slides down before it closes
    dialog.fillsHost = true;
    PageHandle handle = navigator->showDialog(sheet, dialog);
    // Keys go to the content: the sheet's own key listener lives there.
    if (content->focusPolicy() != Qt::NoFocus) content->setFocus(Qt::OtherFocusReason);
    return handle;
}

// Walks up the parent chain from the widget itself, so it finds the sheet from the content or from
// any child of the content.
BottomSheet* BottomSheet::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* sheet = qobject_cast<const BottomSheet*>(w)) return const_cast<BottomSheet*>(sheet);
    }
    return nullptr;
}

BottomSheet::BottomSheet(QWidget* content, const Options& options) : options_(options), content_(content) {
    setObjectName(QStringLiteral("qv.bottomSheet"));
    setAttribute(Qt::WA_NoSystemBackground);
    // Reparenting makes the sheet own the content, and lets relayout() place it in sheet
    // coordinates.
    content_->setParent(this);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    // Every animation step stores the progress, moves the content and repaints the barrier and the
    // surface, so all three stay in step.
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        relayout();
        update();
    });
    // One finished signal serves both directions, and dismissing_ tells them apart: after sliding
    // down the page closes, after sliding up raisedUp is emitted.
    connect(&animation_, &QVariantAnimation::finished, this, [this] {
        if (dismissing_) {
            PageHandle::of(this).close();
        } else {
            emit raisedUp();
        }
    });
}

QRect BottomSheet::openSheetGeometry() const {
    // The width is the window's width, capped by maxWidth when that is set. For example, a
    // maxWidth of 600 in a 1000-px window gives 600, centred at x 200.
    const int w = options_.maxWidth > 0 ? std::min(options_.maxWidth, width()) : width();
    int h = content_->hasHeightForWidth() ? content_->heightForWidth(w) : content_->sizeHint().height();
    // The height is kept within the content's own minimum and maximum heights, and then within the
    // window.
    h = std::clamp(h, content_->minimumHeight(), content_->maximumHeight());
    h = std::min(h, height());
    return {(width() - w) / 2, height() - h, w, h};
}

QRect BottomSheet::sheetGeometry() const {
    QRect r = openSheetGeometry();
    // The sheet is pushed down by the share of its height that has not yet risen. For example, a
    // 300-px sheet at progress 0.25 sits 225 px below its open place.
    r.translate(0, qRound(r.height() * (1.0 - progress_)));
    return r;
}

void BottomSheet::relayout() { content_->setGeometry(sheetGeometry()); }

void BottomSheet::resizeEvent(QResizeEvent*) { relayout(); }

void BottomSheet::showEvent(QShowEvent*) {
    // Only the first show starts the rise, so showing the sheet again does not replay it.
    if (started_) return;
    started_ = true;
    if (options_.animationMs <= 0) {
        progress_ = 1;
        relayout();
        emit raisedUp();
        return;
    }
    animation_.setDuration(options_.animationMs);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.start();
}

void BottomSheet::dismiss() {
    if (dismissing_) return;
    dismissing_ = true;
    // Stopping first lets a dismissal during the rise reverse from wherever the sheet stands.
    animation_.stop();
    // A sheet that is not visible cannot be seen sliding, so it closes at once.
    if (options_.animationMs <= 0 || !isVisible()) {
        PageHandle::of(this).close();
        return;
    }
    // The duration is scaled to the distance left, so the speed stays the same. For example, 250
    // ms at progress 0.4 gives 100 ms. The minimum of 1 keeps a zero duration away at progress 0.
    animation_.setDuration(std::max(1, qRound(options_.animationMs * progress_)));
    animation_.setStartValue(progress_);
    animation_.setEndValue(0.0);
    animation_.start();
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor barrier = options_.barrierColor;
    // The barrier fades with the rise: at progress 0.5, an alpha of 138 paints at 69.
    barrier.setAlphaF(barrier.alphaF() * progress_);
    p.fillRect(rect(), barrier);
    // A transparent surface colour leaves the content to paint its own background.
    if (options_.color.alpha() == 0) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(sheetGeometry());
    const double r = options_.topRadius;
    QPainterPath path;
    // The rounded rectangle reaches r below the sheet, and the clip cuts that part off, so only
    // the top corners show rounded.
    path.addRoundedRect(sheet.adjusted(0, 0, 0, r), r, r);  // square bottom corners
    p.setClipRect(sheet);
    p.fillPath(path, options_.color);
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    // Every press is accepted, so nothing beneath the modal sheet receives it, even when the press
    // does not dismiss.
    event->accept();
    if (options_.dismissible && event->button() == Qt::LeftButton &&
        !sheetGeometry().contains(event->position().toPoint())) {
        dismiss();
    }
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    // The Escape that opened the sheet, held down, must not close it again.
    if (options_.dismissible && event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}
