/*
 * Draws one line of text that moves left at velocity_ px per second while isScrolling holds. A
 * QElapsedTimer supplies the elapsed time, and offset wraps it modulo the text width plus the gap.
 * A 16 ms QTimer only triggers repaints. refresh is the one place that starts or stops both the
 * timer and the clock, and the text, enable flag, resize, show, hide and font changes all call it.
 * When not scrolling, the text is drawn aligned and elided.
 */
#include "shared/widgets/marquee_text.h"

#include "shared/theme/app_fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

MarqueeText::MarqueeText(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    tick_.setInterval(16);
    // The tick only asks for about 60 repaints a second. The position comes from the clock, so
    // late ticks do not slow the text.
    connect(&tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void MarqueeText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // Invalidating the clock makes a new text start again from offset 0 when refresh restarts it.
    clock_.invalidate();
    updateGeometry();
    refresh();
}

void MarqueeText::setColor(const QColor& color) {
    color_ = color;
    update();
}

void MarqueeText::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void MarqueeText::setScrollingEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    clock_.invalidate();
    refresh();
}

// The position is elapsed time times velocity, so a new velocity takes effect on the next paint
// and the text may jump.
void MarqueeText::setVelocity(double pixelsPerSecond) { velocity_ = pixelsPerSecond; }

// A negative gap is clamped to 0.
void MarqueeText::setGap(int gap) { gap_ = qMax(0, gap); }

QFont MarqueeText::textFont() const { return fontForText(font(), text_); }

int MarqueeText::textWidth() const { return qCeil(QFontMetricsF(textFont()).horizontalAdvance(text_)); }

bool MarqueeText::isScrolling() const { return enabled_ && isVisible() && textWidth() > width(); }

double MarqueeText::offset() const {
    if (!isScrolling() || !clock_.isValid()) return 0;
    const double period = textWidth() + gap_;
    // For example, 3000 ms at 50 px/s gives 150 px. With text width 200 and gap 40 the period is
    // 240, so the offset is 150. At 6000 ms it is 300 mod 240, which is 60.
    return std::fmod(clock_.elapsed() * velocity_ / 1000.0, period);
}

QSize MarqueeText::sizeHint() const {
    // The height comes from the widget's font, while the width comes from textFont through
    // textWidth.
    const QFontMetrics metrics(font());
    return QSize(textWidth(), metrics.height());
}

QSize MarqueeText::minimumSizeHint() const { return QSize(0, QFontMetrics(font()).height()); }

void MarqueeText::refresh() {
    if (isScrolling()) {
        if (!clock_.isValid()) clock_.start();
        if (!tick_.isActive()) tick_.start();
    } else {
        tick_.stop();
        clock_.invalidate();
    }
    update();
}

void MarqueeText::resizeEvent(QResizeEvent*) { refresh(); }
void MarqueeText::showEvent(QShowEvent*) { refresh(); }
void MarqueeText::hideEvent(QHideEvent*) { refresh(); }

void MarqueeText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        refresh();
    }
    QWidget::changeEvent(event);
}

void MarqueeText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(color_);
    const QFont font = textFont();
    p.setFont(font);
    p.setClipRect(rect());
    if (isScrolling()) {
        const double x = -offset();
        const double period = textWidth() + gap_;
        const QRectF line(x, 0, textWidth(), height());
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text_);
        // A second copy one period to the right fills the gap as the first scrolls off, so the
        // loop looks unbroken. The clip rect keeps both copies inside the box.
        p.drawText(line.translated(period, 0), Qt::AlignLeft | Qt::AlignVCenter, text_);
        return;
    }
    // When standing still, the text is elided on the right to the widget's width and placed by
    // alignment_.
    p.drawText(rect(), int(alignment_) | Qt::TextSingleLine, QFontMetrics(font).elidedText(text_, Qt::ElideRight, width()));
}
