/*
 * Keeps the colour as hue, saturation and value fractions plus an alpha it never edits, and maps
 * them both ways to widget geometry: the disc's angle and radius give hue and saturation, and a
 * horizontal track gives value. A press selects the wheel or the bar into drag_, and each press,
 * move and release goes through dragTo. dragTo updates the fractions and calls onChanged only when
 * one of them changed. The disc is rendered pixel by pixel into wheel_ and reused until its
 * device-pixel size changes, while setColor updates the state without reporting.
 */
#include "shared/widgets/color_picker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

// The hue (0..1) of the direction `d` from the centre: 0 at the right, counter-clockwise.
double hueOf(const QPointF& d) {
    // The y is negated because widget y grows downward, so angles run counter-clockwise on screen,
    // and dividing by 2π gives -0.5..0.5 turns. For d = (0, -10), straight up, atan2(10, 0) = π/2
    // and h = 0.25.
    const double h = std::atan2(-d.y(), d.x()) / (2 * kPi);
    // Negative results wrap into 0.5..1, so the hue stays in 0..1; a point down and to the right
    // at -45° gives -0.125 + 1 = 0.875.
    return h < 0 ? h + 1 : std::fmod(h, 1.0);
}
}  // namespace

ColorPicker::ColorPicker(const QColor& color, std::function<void(const QColor&)> onChanged, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::CrossCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Goes through setColor so the first colour is split into the HSV fields the same way as later
    // ones, without calling onChanged.
    setColor(color);
}

QSize ColorPicker::sizeHint() const { return {kWheelSize, kWheelSize + kGap + kBarHeight}; }

QColor ColorPicker::color() const {
    // Rebuilt from the fractions on each call, so the alpha kept by setColor has to be put back
    // separately.
    QColor c = QColor::fromHsvF(float(hue_), float(saturation_), float(value_));
    c.setAlpha(alpha_);
    return c;
}

void ColorPicker::setColor(const QColor& color) {
    const QColor hsv = color.toHsv();
    alpha_ = color.alpha();
    value_ = hsv.valueF();
    // A grey has no hue and black no saturation: keep what was there.
    if (hsv.hsvHueF() >= 0 && hsv.valueF() > 0) hue_ = hsv.hsvHueF();
    if (hsv.valueF() > 0) saturation_ = hsv.hsvSaturationF();
    update();
}

QRectF ColorPicker::wheelRect() const {
    // The disc takes the smaller of the width and the height left after the gap and the bar; at
    // the 240 x 280 size hint both are 240.
    const double size = std::min<double>(width(), height() - kGap - kBarHeight);
    return {(width() - size) / 2, 0, size, size};
}

QRectF ColorPicker::barRect() const {
    const QRectF wheel = wheelRect();
    return {wheel.left(), wheel.bottom() + kGap, wheel.width(), double(kBarHeight)};
}

QPointF ColorPicker::wheelMark() const {
    const QRectF wheel = wheelRect();
    // The mark sits at saturation times the radius from the centre, with y negated to match
    // hueOf's counter-clockwise angles.
    const double r = wheel.width() / 2 * saturation_;
    const double angle = hue_ * 2 * kPi;
    return wheel.center() + QPointF(std::cos(angle) * r, -std::sin(angle) * r);
}

QPointF ColorPicker::barMark() const {
    const QRectF bar = barRect();
    const double inset = bar.height() / 2;
    // Insetting by half the bar height keeps the mark inside the rounded ends. On a 240 x 22 bar
    // the track is 218 px wide and starts at left + 11, so value 0.5 puts the mark at left + 120.
    return {bar.left() + inset + (bar.width() - 2 * inset) * value_, bar.center().y()};
}

QColor ColorPicker::colorAt(const QPointF& point) const {
    const QRectF wheel = wheelRect();
    const QPointF d = point - wheel.center();
    const double s = std::min(1.0, std::hypot(d.x(), d.y()) / (wheel.width() / 2));
    return QColor::fromHsvF(float(hueOf(d)), float(s), 1);
}

const QImage& ColorPicker::wheelImage() {
    const QRectF wheel = wheelRect();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (wheel.size() * ratio).toSize();
    // The disc is drawn once per device-pixel size, so a resize or a move to a screen with another
    // pixel ratio renders it again.
    if (wheel_.size() == pixels) return wheel_;
    wheel_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    wheel_.fill(Qt::transparent);
    const double radius = pixels.width() / 2.0;
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(wheel_.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // Sampling at pixel centres keeps the disc symmetric about its middle.
            const double dx = x + 0.5 - radius;
            const double dy = y + 0.5 - radius;
            const double dist = std::hypot(dx, dy);
            if (dist > radius) continue;
            const QColor c = QColor::fromHsvF(float(hueOf({dx, dy})), float(std::min(1.0, dist / radius)), 1);
            // A soft edge one pixel wide.
            const double edge = std::clamp(radius - dist, 0.0, 1.0);
            // The image format is premultiplied, so the colour is scaled by the edge alpha; a
            // pixel 0.25 px inside the rim gets alpha 64.
            line[x] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), qRound(255 * edge)));
        }
    }
    wheel_.setDevicePixelRatio(ratio);
    return wheel_;
}

void ColorPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF wheel = wheelRect();
    p.drawImage(wheel.topLeft(), wheelImage());

    const QRectF bar = barRect();
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, Qt::black);
    // The bar runs from black to the current hue and saturation at full value, matching the 0..1
    // positions used by barMark.
    gradient.setColorAt(1, QColor::fromHsvF(float(hue_), float(saturation_), 1));
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.setBrush(gradient);
    p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);

    // The marks: a ring in the current colour, outlined so it shows on any colour.
    const QColor current = QColor::fromHsvF(float(hue_), float(saturation_), float(value_));
    for (const QPointF& mark : {wheelMark(), barMark()}) {
        p.setPen(QPen(QColor(0, 0, 0, 120), 1));
        p.setBrush(Qt::white);
        p.drawEllipse(mark, 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(current);
        p.drawEllipse(mark, 7, 7);
    }
}

void ColorPicker::dragTo(const QPointF& point) {
    // The old values are kept so the update and the report can be skipped when a move changes
    // nothing.
    const double hue = hue_, saturation = saturation_, value = value_;
    if (drag_ == Drag::wheel) {
        const QPointF d = point - wheelRect().center();
        // At the exact centre the angle is undefined, so the hue is left as it was.
        if (!d.isNull()) hue_ = hueOf(d);
        // Without this, picking on the wheel while the colour is black would leave it black
        // whatever hue was chosen.
        if (value_ == 0) value_ = 1;
        saturation_ = std::min(1.0, std::hypot(d.x(), d.y()) / (wheelRect().width() / 2));
    } else if (drag_ == Drag::bar) {
        const QRectF bar = barRect();
        const double inset = bar.height() / 2;
        // Works as the inverse of barMark: x is measured along the inset track and clamped. The
        // max stops a track narrower than 1 px from dividing by zero.
        value_ = std::clamp((point.x() - bar.left() - inset) / std::max(1.0, bar.width() - 2 * inset), 0.0, 1.0);
    }
    if (hue == hue_ && saturation == saturation_ && value == value_) return;
    update();
    report();
}

void ColorPicker::report() {
    if (onChanged_) onChanged_(color());
}

void ColorPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->ignore();
    const QPointF pos = event->position();
    const QRectF wheel = wheelRect();
    const QPointF d = pos - wheel.center();
    // The wheel accepts presses up to 4 px outside its rim, and the bar accepts them 6 px above
    // and below, so marks near an edge are easy to grab.
    if (std::hypot(d.x(), d.y()) <= wheel.width() / 2 + 4) {
        drag_ = Drag::wheel;
    } else if (barRect().adjusted(0, -6, 0, 6).contains(pos)) {
        drag_ = Drag::bar;
    } else {
        return event->ignore();
    }
    event->accept();
    dragTo(pos);
}

void ColorPicker::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::none) return event->ignore();
    event->accept();
    dragTo(event->position());
}

void ColorPicker::mouseReleaseEvent(QMouseEvent* event) {
    if (drag_ == Drag::none) return event->ignore();
    event->accept();
    // The release position is applied before the drag ends, so the last step is not lost.
    dragTo(event->position());
    drag_ = Drag::none;
}
