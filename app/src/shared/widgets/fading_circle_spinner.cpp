/*
 * Draws twelve dots around a circle, each with an opacity on a sine wave that lags one twelfth of
 * a cycle per dot, so the brightest dot travels clockwise. While the spinner is shown, a timer
 * repaints it, and each paint derives the phase from elapsed time rather than from the number of
 * ticks.
 */
#include "shared/widgets/fading_circle_spinner.h"

#include <QPainter>

#include <cmath>
#include <numbers>

FadingCircleSpinner::FadingCircleSpinner(int size, QColor color, int periodMs, QWidget* parent)
    : QWidget(parent), size_(size), color_(color), periodMs_(qMax(1, periodMs)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(size, size);
    // 33 ms is about 30 repaints a second.
    tick_.setInterval(33);
    connect(&tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

double FadingCircleSpinner::dotOpacity(int index, double phase) {
    // Each dot lags the cycle by index/12. At phase 0.25, dot 0 has t 0.25 and opacity 1, while
    // dot 6 has t -0.25 and opacity 0.
    const double t = phase - index / 12.0;
    return (std::sin(t * 2 * std::numbers::pi) + 1) / 2;
}

void FadingCircleSpinner::showEvent(QShowEvent*) {
    clock_.start();
    tick_.start();
}

void FadingCircleSpinner::hideEvent(QHideEvent*) { tick_.stop(); }

void FadingCircleSpinner::paintEvent(QPaintEvent*) {
    // The phase is the fraction of the current period: after 1800 ms with a 1200-ms period it is
    // 0.5.
    const double phase = clock_.isValid() ? std::fmod(double(clock_.elapsed()) / periodMs_, 1.0) : 0.0;
    const double dot = size_ * 0.15;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
        QColor c = color_;
        c.setAlphaF(float(color_.alphaF() * dotOpacity(i, phase)));
        p.save();
        p.rotate(30.0 * i);
        p.setBrush(c);
        // Each dot is 15 % of the size across, and its top touches the widget's edge at every
        // rotation.
        p.drawEllipse(QRectF(-dot / 2, -size_ / 2.0, dot, dot));
        p.restore();
    }
}
