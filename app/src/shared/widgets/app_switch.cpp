/*
 * A toggle button drawn from one value, position_, which runs from 0 (off) to 1 (on). The toggled
 * signal drives position_ through a 150-ms animation, or sets it at once while the switch is
 * hidden. track, knobCenter, knobRadius and paintEvent all read position_, so the colours, the
 * knob's size and its place move together. Only clicks reach onChanged; enter and leave events set
 * the hover flag.
 */
#include "shared/widgets/app_switch.h"

#include "shared/theme/app_colors.h"

#include <QPainter>

AppSwitch::AppSwitch(bool isOn, std::function<void(bool)> onChanged, QWidget* parent)
    : QAbstractButton(parent), onChanged_(std::move(onChanged)), position_(isOn ? 1 : 0) {
    setCheckable(true);
    setChecked(isOn);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animation_.setDuration(150);
    animation_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        position_ = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        animation_.stop();
        // A hidden switch jumps straight to its end, so it is not seen sliding when first shown.
        if (!isVisible()) {
            position_ = on ? 1 : 0;
            update();
            return;
        }
        // Starts from the current position, so a toggle in mid-slide turns back from where the
        // knob is.
        animation_.setStartValue(position_);
        animation_.setEndValue(on ? 1.0 : 0.0);
        animation_.start();
    });
    // Only clicks emit clicked, setChecked does not, so changes made by the program never run
    // onChanged.
    connect(this, &QAbstractButton::clicked, this, [this](bool on) {
        if (onChanged_) onChanged_(on);
    });
}

QRectF AppSwitch::track() const {
    const QSizeF size(kSize);
    // Centred in the widget: a 60 x 40 widget puts the pill at (4, 4).
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

double AppSwitch::knobRadius() const { return 8 + 4 * position_; }  // a knob of 16 px off, 24 px on

QPointF AppSwitch::knobCenter() const {
    const QRectF t = track();
    const double r = t.height() / 2;
    // The knob's centre travels between the centres of the two end caps: with the pill at x = 0,
    // it runs from 16 to 36.
    return {t.left() + r + (t.width() - 2 * r) * position_, t.center().y()};
}

void AppSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.38);
    const QRectF t = track();
    const double r = t.height() / 2;
    const QColor on = QColor::fromRgba(AppColors::accentBorder);
    const QColor offFill(255, 255, 255, 30);
    const QColor offBorder(255, 255, 255, 110);
    // The colours cross-fade with the knob's travel.
    auto mix = [this](const QColor& a, const QColor& b) {
        // Interpolates each channel linearly by position_: at 0.5 the border is halfway between
        // the faint white and the accent.
        const double k = position_;
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * k, a.greenF() + (b.greenF() - a.greenF()) * k,
                                a.blueF() + (b.blueF() - a.blueF()) * k, a.alphaF() + (b.alphaF() - a.alphaF()) * k);
    };
    p.setPen(QPen(mix(offBorder, on), 2));
    p.setBrush(mix(offFill, on));
    p.drawRoundedRect(t.adjusted(1, 1, -1, -1), r - 1, r - 1);

    const QPointF c = knobCenter();
    if (hovered_ && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 28));
        // While hovered, a halo 4 px wider than the knob is drawn behind it.
        p.drawEllipse(c, knobRadius() + 4, knobRadius() + 4);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(mix(QColor(200, 200, 205), Qt::white));
    // The knob grows by 1 px while pressed.
    const double kr = knobRadius() + (isDown() ? 1 : 0);
    p.drawEllipse(c, kr, kr);
}

void AppSwitch::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AppSwitch::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
