/*
 * A slider built on QAbstractSlider. SliderTrack maps between the widget's rectangle and a share
 * of the range, both for painting and for finding the value under the pointer. snapped rounds
 * pointer values to divisions, and the mouse handlers change the value through moveTo, which
 * reports each change to onChanged. The value bubble is a separate QLabel in the top-level window:
 * it is shown on press, moved on every value change while it exists, and deleted on release or
 * when the slider is disabled.
 */
#include "shared/widgets/app_slider.h"

#include "platform/ui/slider_track.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_fonts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

AppSlider::AppSlider(Params params, QWidget* parent) : QAbstractSlider(parent), params_(std::move(params)) {
    setOrientation(params_.orientation);
    // A maximum below the minimum is raised to it, giving an empty range that share and snapped
    // treat as a single value.
    setRange(params_.minimum, std::max(params_.minimum, params_.maximum));
    setValue(params_.value);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    if (orientation() == Qt::Horizontal) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    // Also runs for values set by the program, so the knob and an open bubble follow them.
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        update();
        if (bubble_) showBubble();
    });
}

// The bubble is a child of the window, not of the slider, so the slider deletes it itself; when
// the label is already gone, the QPointer is null and nothing is deleted.
AppSlider::~AppSlider() { delete bubble_.data(); }

QSize AppSlider::sizeHint() const {
    return orientation() == Qt::Horizontal ? QSize(200, kThickness) : QSize(kThickness, 200);
}

QSize AppSlider::minimumSizeHint() const {
    const int length = int(4 * SliderTrack::kInset);
    return orientation() == Qt::Horizontal ? QSize(length, kThickness) : QSize(kThickness, length);
}

int AppSlider::snapped(int value) const {
    value = std::clamp(value, minimum(), maximum());
    // With no divisions or an empty range, the clamped value stands as it is.
    if (params_.divisions <= 0 || maximum() == minimum()) return value;
    // The step may be fractional. From 20 to 100 in 3 divisions it is 26.67, so 50 gives k =
    // round(30 / 26.67) = 1 and snaps to 20 + lround(26.67) = 47.
    const double step = double(maximum() - minimum()) / params_.divisions;
    const double k = std::round((value - minimum()) / step);
    return minimum() + int(std::lround(k * step));
}

double AppSlider::share() const {
    if (maximum() == minimum()) return 0;
    return double(value() - minimum()) / double(maximum() - minimum());
}

QPointF AppSlider::knobCenter() const { return SliderTrack(QRectF(rect()), orientation()).pointAt(share()); }

int AppSlider::valueAt(const QPointF& point) const {
    const double s = SliderTrack(QRectF(rect()), orientation()).shareAt(point);
    // The track share is rounded to a whole value before snapping: from 0 to 200, a share of 0.5
    // gives 100.
    return snapped(minimum() + int(std::lround(s * (maximum() - minimum()))));
}

void AppSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    SliderTrack(QRectF(rect()), orientation()).paint(p, share(), {underMouse(), isSliderDown(), isEnabled()});
}

void AppSlider::moveTo(const QPointF& point) {
    const int v = valueAt(point);
    // An unchanged value is neither set nor reported, so onChanged sees each value once per
    // change.
    if (v == value()) return;
    setValue(v);
    if (params_.onChanged) params_.onChanged(v);
}

void AppSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->ignore();
    event->accept();
    setSliderDown(true);
    // Shown before moveTo, so the valueChanged that the move emits finds a bubble and puts it at
    // the new value.
    if (params_.valueLabel) showBubble();
    moveTo(event->position());
    update();
}

void AppSlider::mouseMoveEvent(QMouseEvent* event) {
    // Moves without a left press first, such as hovering, are passed on.
    if (!isSliderDown()) return event->ignore();
    event->accept();
    moveTo(event->position());
}

void AppSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isSliderDown()) return event->ignore();
    event->accept();
    // The release point counts as the last move before onChangeEnd reads the value.
    moveTo(event->position());
    setSliderDown(false);
    hideBubble();
    update();
    if (params_.onChangeEnd) params_.onChangeEnd(value());
}

void AppSlider::wheelEvent(QWheelEvent* event) {
    // A wheel turned over a slider on a scrolling page scrolls the page.
    event->ignore();
}

void AppSlider::keyPressEvent(QKeyEvent* event) {
    // Never takes the keys its screen answers (the players' arrows).
    event->ignore();
}

void AppSlider::changeEvent(QEvent* event) {
    // Disabling the slider mid-drag ends the drag and removes the bubble without calling
    // onChangeEnd.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        setSliderDown(false);
        hideBubble();
    }
    QAbstractSlider::changeEvent(event);
}

QLabel* AppSlider::valueBubble() const { return bubble_; }

void AppSlider::showBubble() {
    if (!params_.valueLabel) return;
    QWidget* host = window();
    if (!bubble_) {
        // Drawn in the window so it can stand outside the slider's own thin box.
        bubble_ = new QLabel(host);
        bubble_->setAttribute(Qt::WA_TransparentForMouseEvents);
        bubble_->setAlignment(Qt::AlignCenter);
        bubble_->setFont(AppFonts::textDarkTheme().bodyMedium.withWeight(AppFonts::fontWeightMedium).font());
        bubble_->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 6px; padding: 3px 8px; }")
                                   .arg(QColor::fromRgba(AppColors::accentBorder).name()));
    }
    bubble_->setText(params_.valueLabel(value()));
    bubble_->adjustSize();
    const QPoint knob = mapTo(host, knobCenter().toPoint());
    const QSize size = bubble_->size();
    // Horizontal: centred over the knob, with a 4-px gap beyond half the thickness. Vertical:
    // centred beside the knob, to its left.
    QPoint topLeft = orientation() == Qt::Horizontal
                         ? QPoint(knob.x() - size.width() / 2, knob.y() - kThickness / 2 - 4 - size.height())
                         : QPoint(knob.x() - kThickness / 2 - 4 - size.width(), knob.y() - size.height() / 2);
    // Kept inside the window; a bubble wider than the window is placed at 0.
    topLeft.setX(std::clamp(topLeft.x(), 0, std::max(0, host->width() - size.width())));
    topLeft.setY(std::clamp(topLeft.y(), 0, std::max(0, host->height() - size.height())));
    bubble_->move(topLeft);
    bubble_->show();
    bubble_->raise();
}

void AppSlider::hideBubble() {
    if (bubble_) bubble_->deleteLater();
    // Cleared at once, so the next showBubble builds a fresh label while the old one waits for
    // deletion.
    bubble_ = nullptr;
}
