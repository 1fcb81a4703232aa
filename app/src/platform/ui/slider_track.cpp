/*
 * Maps points to and from shares of a slider track and paints that track. start() and end() place
 * the two ends kInset inside the box: left to right when horizontal, bottom to top when vertical.
 * shareAt() and pointAt() convert between a point and a share, and both clamp to 0..1. paint()
 * uses pointAt() for the knob and wraps its drawing in save()/restore(), so the caller's pen,
 * brush and hints are left as they were.
 */
#include "platform/ui/slider_track.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr QRgb kFilled = 0xFFDF095C;
}

SliderTrack::SliderTrack(const QRectF& box, Qt::Orientation orientation) : box_(box), orientation_(orientation) {}

QPointF SliderTrack::start() const {
    if (orientation_ == Qt::Horizontal) return {box_.left() + kInset, box_.center().y()};
    return {box_.center().x(), box_.bottom() - kInset};
}

QPointF SliderTrack::end() const {
    // In a box narrower than 2 * kInset the end never passes the start. For example, left 0 and
    // width 10 give start 8 and right - 8 = 2, so the end stays at 8 and the span is 0.
    if (orientation_ == Qt::Horizontal) return {std::max(box_.left() + kInset, box_.right() - kInset), box_.center().y()};
    return {box_.center().x(), std::min(box_.bottom() - kInset, box_.top() + kInset)};
}

double SliderTrack::shareAt(const QPointF& point) const {
    const QPointF a = start();
    const QPointF b = end();
    // Vertically the track runs upward while y grows downward, so the span and the distance are
    // measured from the start's y.
    const double span = orientation_ == Qt::Horizontal ? b.x() - a.x() : a.y() - b.y();
    if (span <= 0) return 0;
    const double along = orientation_ == Qt::Horizontal ? point.x() - a.x() : a.y() - point.y();
    // Example: a horizontal box from 0 to 116 gives start 8, end 108 and span 100. Then x 58 reads
    // as 0.5, and x 200 is clamped to 1.
    return std::clamp(along / span, 0.0, 1.0);
}

QPointF SliderTrack::pointAt(double share) const {
    const QPointF a = start();
    // On the same track, share 0.25 gives x = 8 + 100 * 0.25 = 33.
    return a + (end() - a) * std::clamp(share, 0.0, 1.0);
}

QColor SliderTrack::filledColor(bool enabled) { return enabled ? QColor::fromRgba(kFilled) : QColor(150, 150, 150); }

QColor SliderTrack::restColor(bool enabled) { return enabled ? QColor(255, 255, 255, 80) : QColor(255, 255, 255, 40); }

void SliderTrack::paint(QPainter& painter, double share, const Look& look) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF at = pointAt(share);
    painter.setPen(QPen(restColor(look.enabled), kThickness, Qt::SolidLine, Qt::RoundCap));
    // The whole track is drawn in the rest colour first, then the filled part is drawn over it
    // from the start to the knob.
    painter.drawLine(start(), end());
    painter.setPen(QPen(filledColor(look.enabled), kThickness, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(start(), at);
    painter.setPen(Qt::NoPen);
    // The halo has radius kActiveKnobRadius + 3 = 10. Its alpha is 70 while pressed and 45 while
    // only hovered.
    if (look.enabled && (look.hovered || look.pressed)) {
        // A soft halo tells the knob can be grabbed.
        QColor halo = filledColor(true);
        halo.setAlpha(look.pressed ? 70 : 45);
        painter.setBrush(halo);
        painter.drawEllipse(at, kActiveKnobRadius + 3, kActiveKnobRadius + 3);
    }
    painter.setBrush(filledColor(look.enabled));
    // The knob is drawn last so that it covers both line ends under it.
    const double r = look.pressed ? kActiveKnobRadius : kKnobRadius;
    painter.drawEllipse(at, r, r);
    painter.restore();
}
