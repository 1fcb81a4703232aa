/*
 * Lays out a row of text tabs and paints them from one TabRow child, which the QScrollArea scrolls
 * sideways. relayout measures every label into lefts_, and tabRect, the underline target and the
 * row width all come from that list; it runs again on new labels and on every resize. TabRow
 * passes paint, press, release and hover to the strip, which holds the hover, press and
 * sliding-underline state. A tap selects through setCurrentIndex, which slides the underline and
 * scrolls the tab towards the middle, and then onTap runs.
 */
#include "shared/widgets/tab_strip.h"

#include "repositories/util_repository.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

// The tabs are painted by one row widget: a season list can be long, and a widget per tab
// buys nothing.
class TabRow : public QWidget {
public:
    // Mouse tracking delivers moves while no button is held, which the hover highlight needs.
    explicit TabRow(TabStrip* strip) : QWidget(strip), strip_(strip) {
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        strip_->paintRow(p);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Other buttons are ignored so they pass on to the parent; only a left press and release
        // can make a tap.
        if (event->button() != Qt::LeftButton) return event->ignore();
        strip_->pressed(event->position().toPoint());
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return event->ignore();
        strip_->released(event->position().toPoint());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Event positions here are in row coordinates, the same as tabRect's, so no mapping is
        // needed; a point between or past the tabs clears the hover.
        for (int i = 0; i < strip_->count(); ++i) {
            if (strip_->tabRect(i).contains(event->position().toPoint())) return strip_->hovered(i);
        }
        strip_->hovered(-1);
    }
    void leaveEvent(QEvent*) override { strip_->hovered(-1); }

private:
    TabStrip* strip_;
};

TabStrip::TabStrip(Params params, QWidget* parent) : QScrollArea(parent), params_(std::move(params)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(params_.height);
    // The page shows through: the strip stands on pictures and gradients.
    viewport()->setAutoFillBackground(false);
    setWidget(new TabRow(this));
    // setWidget turns the row's background filling on, which would paint it over the page.
    widget()->setAutoFillBackground(false);
    widget()->setFocusPolicy(Qt::NoFocus);
    UtilRepository::setScrollBehavior(this);
    slide_.setDuration(200);
    slide_.setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step stores the sliding rectangle in indicator_ and repaints the row, which
    // draws the underline from that field.
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        indicator_ = v.toRectF();
        widget()->update();
    });
    // A start index past the labels falls back to the first tab, or to -1 when there are no
    // labels.
    if (params_.currentIndex >= count()) params_.currentIndex = count() > 0 ? 0 : -1;
    relayout();
    indicator_ = targetIndicatorRect();
}

// The last entry of lefts_ is the summed width of all tabs, so the hint asks for room to show
// every tab.
QSize TabStrip::sizeHint() const { return {lefts_.isEmpty() ? 0 : lefts_.last(), params_.height}; }

QSize TabStrip::minimumSizeHint() const { return {0, params_.height}; }

void TabStrip::setLabels(const QStringList& labels) {
    params_.labels = labels;
    // Unlike the constructor, this turns an index the new labels no longer have into -1 rather
    // than 0; the hover is cleared because its index may now name another label.
    if (params_.currentIndex >= count()) params_.currentIndex = -1;
    hovered_ = -1;
    relayout();
    // Any running slide stops and the underline jumps, since its old position belonged to the old
    // layout.
    slide_.stop();
    indicator_ = targetIndicatorRect();
    scrollToCurrent();
}

void TabStrip::setCurrentIndex(int index) {
    // -1 is accepted and clears the selection; its target rect is empty, so the underline simply
    // disappears.
    if (index < -1 || index >= count()) return;
    const bool changed = index != params_.currentIndex;
    params_.currentIndex = index;
    // Stopping first leaves indicator_ at the last animated value, so a new slide starts from
    // where the underline is drawn now.
    slide_.stop();
    const QRect target = targetIndicatorRect();
    // The slide runs only for a real change on a visible strip with both ends present; in every
    // other case the underline jumps to the target.
    if (changed && isVisible() && !indicator_.isEmpty() && !target.isEmpty()) {
        slide_.setStartValue(indicator_);
        slide_.setEndValue(QRectF(target));
        slide_.start();
    } else {
        indicator_ = target;
    }
    scrollToCurrent();
    widget()->update();
}

void TabStrip::relayout() {
    lefts_.clear();
    int x = 0;
    // Each tab is its label's advance in its own font plus padding on both sides. With padding 16
    // and labels 40 and 60 px wide, lefts_ becomes 0, 72, 164.
    for (const QString& label : params_.labels) {
        lefts_ << x;
        x += QFontMetrics(params_.labelStyle.font(label)).horizontalAdvance(label) + 2 * params_.tabPadding;
    }
    lefts_ << x;
    // The row fills the strip at least, so the divider runs under all of it.
    widget()->resize(std::max(x, viewport()->width()), params_.height);
    updateGeometry();
    widget()->update();
}

QRect TabStrip::tabRect(int index) const {
    // An index outside the labels, -1 included, gives an empty rect, which callers read as no tab.
    if (index < 0 || index + 1 >= lefts_.size()) return {};
    return {lefts_[index], 0, lefts_[index + 1] - lefts_[index], params_.height};
}

QRect TabStrip::targetIndicatorRect() const {
    const QRect tab = tabRect(params_.currentIndex);
    if (tab.isEmpty()) return {};
    // bottom() + 1 equals the tab's height, so with height 46 and thickness 3 the underline covers
    // rows 43 to 45 across the whole tab width.
    return {tab.left(), tab.bottom() + 1 - params_.indicatorThickness, tab.width(), params_.indicatorThickness};
}

QRectF TabStrip::indicatorRect() const { return indicator_; }

int TabStrip::scrollOffset() const { return horizontalScrollBar()->value(); }

int TabStrip::tabAt(const QPoint& point) const {
    const QPoint inRow = widget()->mapFrom(this, point);
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(inRow)) return i;
    }
    return -1;
}

void TabStrip::scrollToCurrent() {
    const QRect tab = tabRect(params_.currentIndex);
    if (tab.isEmpty()) return;
    // The selected tab comes to the middle where the row allows it.
    QScrollBar* bar = horizontalScrollBar();
    // Example: a tab centred at 500 in a 300-px viewport asks for offset 350. The offset is
    // clamped to the bar's range, so the row never scrolls past its ends.
    bar->setValue(std::clamp(tab.center().x() - viewport()->width() / 2, bar->minimum(), bar->maximum()));
}

void TabStrip::resizeEvent(QResizeEvent* event) {
    // The row is at least as wide as the viewport, so a resize lays it out again and brings the
    // selection back into view.
    QScrollArea::resizeEvent(event);
    relayout();
    scrollToCurrent();
}

void TabStrip::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = horizontalScrollBar();
    if (bar->maximum() <= 0) return event->ignore();  // nothing to scroll: the page scrolls
    const QPoint delta = event->angleDelta();
    // The larger axis wins, so both wheels and sideways swipes scroll the row. Half the angle
    // delta is applied, so a 120 notch moves 60 px, and the subtraction makes a downward turn move
    // the row right.
    const int steps = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    bar->setValue(bar->value() - steps / 2);
    event->accept();
}

void TabStrip::paintRow(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRect all = widget()->rect();
    // The divider is the row's last pixel line across its full width, which relayout keeps at
    // least as wide as the viewport.
    if (params_.divider) p.fillRect(QRect(all.left(), all.bottom(), all.width(), 1), QColor(255, 255, 255, 31));
    for (int i = 0; i < count(); ++i) {
        p.setFont(params_.labelStyle.font(params_.labels[i]));
        QColor color = i == params_.currentIndex ? params_.selectedColor : params_.idleColor;
        // Hover lightens only the idle tabs; the selected tab keeps its colour.
        if (i == hovered_ && i != params_.currentIndex) color = color.lighter(125);
        p.setPen(color);
        p.drawText(tabRect(i), Qt::AlignCenter | Qt::TextSingleLine, params_.labels[i]);
    }
    if (!indicator_.isEmpty()) p.fillRect(indicator_, params_.indicatorColor);
}

void TabStrip::pressed(const QPoint& rowPoint) {
    pressedTab_ = -1;
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(rowPoint)) pressedTab_ = i;
    }
    // The press point is kept in the strip's coordinates, which do not move when the row scrolls,
    // together with the scroll offset, so released can tell a drag from a tap.
    pressPoint_ = widget()->mapTo(this, rowPoint);
    pressScroll_ = scrollOffset();
}

void TabStrip::released(const QPoint& rowPoint) {
    const int tab = pressedTab_;
    pressedTab_ = -1;
    // A drag that scrolled the row is no tap.
    const QPoint here = widget()->mapTo(this, rowPoint);
    // A release counts only if a tab was pressed, the row did not scroll and the pointer moved at
    // most 8 px in Manhattan distance.
    if (tab < 0 || scrollOffset() != pressScroll_ || (here - pressPoint_).manhattanLength() > 8) return;
    // The release must also land on the same tab that was pressed.
    if (!tabRect(tab).contains(rowPoint)) return;
    setCurrentIndex(tab);
    if (params_.onTap) {
        // The callable is copied before it runs, so it stays alive even if the call destroys the
        // strip and its params_.
        auto onTap = params_.onTap;
        onTap(tab);
    }
}

void TabStrip::hovered(int index) {
    // Repaints only when the hovered tab changes, since every pointer move over the row reports
    // here.
    if (index == hovered_) return;
    hovered_ = index;
    widget()->update();
}
