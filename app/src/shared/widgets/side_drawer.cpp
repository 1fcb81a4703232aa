/*
 * Lays an overlay the size of the host over it: the overlay paints the scrim and holds a
 * DrawerPanel whose place follows progress_, from 0 (pushed fully past the edge) to 1 (at
 * openPanelGeometry). open() and close() flip open_ and move the focus, then animateTo drives
 * progress_ through the animation, each step relaying out and repainting; when the animation
 * finishes the drawer emits opened, or hides and emits closed. A resize filter on the host keeps
 * both geometries in step while the drawer is visible.
 */
#include "shared/widgets/side_drawer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// The panel paints its own rounded surface, so what lies under its corners stays visible.
class DrawerPanel : public QWidget {
public:
    DrawerPanel(QColor color, int radius, Qt::Edge edge, QWidget* parent)
        : QWidget(parent), color_(color), radius_(radius), edge_(edge) {
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        // Round the inner corners only: widen the box past the outer edge, then clip to it.
        const QRectF wide = edge_ == Qt::RightEdge ? box.adjusted(0, 0, radius_, 0) : box.adjusted(-radius_, 0, 0, 0);
        QPainterPath path;
        path.addRoundedRect(wide, radius_, radius_);
        p.setClipRect(box);
        p.fillPath(path, color_);
    }
    // Accepting every press on the panel keeps it from reaching the drawer, whose own handler
    // would close it.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    QColor color_;
    int radius_;
    Qt::Edge edge_;
};
}  // namespace

SideDrawer::SideDrawer(QWidget* host, Params params) : QWidget(host), params_(params), host_(host) {
    setAttribute(Qt::WA_NoSystemBackground);
    panel_ = new DrawerPanel(params_.panelColor, params_.cornerRadius, params_.edge, this);
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    hide();
    if (host) host->installEventFilter(this);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        relayout();
        update();
    });
    // open_ is read when the animation ends, so a close() during opening makes this finish hide
    // the drawer and emit closed.
    connect(&animation_, &QVariantAnimation::finished, this, [this] {
        if (open_) {
            emit opened();
        } else {
            hide();
            emit closed();
        }
    });
}

void SideDrawer::setContent(QWidget* content) {
    // Setting the same widget again does nothing; otherwise the old content is deleted, and a null
    // leaves the panel empty.
    if (content_ == content) return;
    delete content_.data();
    content_ = content;
    if (content) panel_->layout()->addWidget(content);
}

QRect SideDrawer::openPanelGeometry() const {
    const QSize area = host_ ? host_->size() : size();
    const int w = std::min(params_.panelWidth, area.width());
    // With panelHeight 500, a 400 px host gives h = 400 and y = 0; a 600 px host gives h = 500 and
    // y = 50.
    const int h = params_.panelHeight > 0 ? std::min(params_.panelHeight, area.height()) : area.height();
    const int y = (area.height() - h) / 2;
    const int x = params_.edge == Qt::RightEdge ? area.width() - w : 0;
    return {x, y, w, h};
}

QRect SideDrawer::panelGeometry() const {
    QRect r = openPanelGeometry();
    // A 300 px panel at progress 0.25 keeps 225 px hidden, shifted right for a right edge and left
    // for a left edge.
    const int hidden = qRound(r.width() * (1.0 - progress_));
    r.translate(params_.edge == Qt::RightEdge ? hidden : -hidden, 0);
    return r;
}

void SideDrawer::relayout() {
    if (host_) setGeometry(host_->rect());
    panel_->setGeometry(panelGeometry());
}

void SideDrawer::open() {
    if (open_) return;
    open_ = true;
    QWidget* focused = QApplication::focusWidget();
    // The focus is remembered only when it lies inside the host but outside the drawer, so close()
    // hands it back to a widget the drawer does not contain.
    savedFocus_ = (focused && host_ && host_->isAncestorOf(focused) && !isAncestorOf(focused)) ? focused : nullptr;
    relayout();
    show();
    raise();
    panel_->setFocus(Qt::OtherFocusReason);
    animateTo(1);
}

void SideDrawer::close() {
    if (!open_) return;
    open_ = false;
    QWidget* focused = QApplication::focusWidget();
    // The focus is handed back only while it is still in the drawer; focus the user moved
    // elsewhere stays there.
    if (focused && (focused == this || isAncestorOf(focused))) {
        if (savedFocus_) {
            savedFocus_->setFocus(Qt::OtherFocusReason);
        } else if (host_) {
            host_->setFocus(Qt::OtherFocusReason);
        }
    }
    animateTo(0);
}

void SideDrawer::animateTo(double target) {
    animation_.stop();
    // With no animation time, or while the drawer is not visible, the target is applied at once
    // and the end signal is emitted right away.
    if (params_.animationMs <= 0 || !isVisible()) {
        progress_ = target;
        relayout();
        update();
        if (target > 0) {
            emit opened();
        } else {
            hide();
            emit closed();
        }
        return;
    }
    // A turn half-way takes only the time of the rest of the way.
    animation_.setDuration(std::max(1, qRound(params_.animationMs * std::abs(target - progress_))));
    animation_.setStartValue(progress_);
    animation_.setEndValue(target);
    animation_.start();
}

bool SideDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize && isVisible()) relayout();
    return QWidget::eventFilter(watched, event);
}

void SideDrawer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor scrim = params_.scrimColor;
    // The scrim's alpha scales with progress: at 0.5 the default alpha of 138 becomes 69.
    scrim.setAlphaF(scrim.alphaF() * progress_);
    p.fillRect(rect(), scrim);
}

void SideDrawer::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Every press is accepted; only a left press outside the panel closes the drawer.
    if (event->button() == Qt::LeftButton && !panel_->geometry().contains(event->position().toPoint())) close();
}
