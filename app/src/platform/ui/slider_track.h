#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <Qt>

class QPainter;

// The track every slider of the players and settings draws: a 3-px line with round ends
// between two insets that leave room for the knob, filled in the accent colour from its start
// (left, or bottom when vertical) up to the value, with a round knob there.
//
// Positions are shares of the track, 0 at its start and 1 at its end; a point beyond an end
// reads as that end.
class SliderTrack {
public:
    static constexpr double kInset = 8;
    static constexpr double kThickness = 3;
    static constexpr double kKnobRadius = 5;
    static constexpr double kActiveKnobRadius = 7;  // while dragged

    struct Look {
        bool hovered = false;
        bool pressed = false;
        bool enabled = true;
    };

    SliderTrack(const QRectF& box, Qt::Orientation orientation);

    double shareAt(const QPointF& point) const;
    QPointF pointAt(double share) const;
    QPointF start() const;
    QPointF end() const;

    void paint(QPainter& painter, double share, const Look& look) const;

    static QColor filledColor(bool enabled);
    static QColor restColor(bool enabled);

private:
    QRectF box_;
    Qt::Orientation orientation_;
};
