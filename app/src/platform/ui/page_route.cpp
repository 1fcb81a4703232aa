#include "platform/ui/page_route.h"

#include "platform/ui/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PageRoute::PageRoute(Navigator* navigator, QWidget* host, QWidget* content, Kind kind)
    : QWidget(host), navigator_(navigator), content_(content), kind_(kind) {
    setObjectName(kind == Kind::dialog ? QStringLiteral("qv.dialogRoute") : QStringLiteral("qv.pageRoute"));
    // The route itself can hold the focus when its content has no focusable control, so keys
    // still stay inside it; it never takes part in Tab traversal.
    setFocusPolicy(Qt::NoFocus);
    if (kind == Kind::page) setAttribute(Qt::WA_NoSystemBackground);
}

void PageRoute::closeRoute() {
    if (!open_) return;
    navigator_->removeRoute(this);
}

PageRoute* PageRoute::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* route = qobject_cast<const PageRoute*>(w)) {
            return route->open_ ? const_cast<PageRoute*>(route) : nullptr;
        }
    }
    return nullptr;
}

void PageRoute::paintEvent(QPaintEvent*) {
    if (barrierColor_.alpha() == 0) return;
    QPainter p(this);
    p.fillRect(rect(), barrierColor_);
}

bool PageRoute::outsideContent(const QPoint& pos) const {
    if (!content_) return true;
    if (contentFills_) return false;
    return !content_->geometry().contains(pos);
}

void PageRoute::mousePressEvent(QMouseEvent* event) {
    // Presses the content did not take end here; on the barrier they may dismiss the dialog.
    event->accept();
    if (isDialog() && barrierDismissible_ && event->button() == Qt::LeftButton &&
        outsideContent(event->position().toPoint())) {
        closeRoute();
    }
}

void PageRoute::keyPressEvent(QKeyEvent* event) {
    // The Escape that opened a dialog, held down, must not close it again.
    if (isDialog() && barrierDismissible_ && event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        closeRoute();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PageRoute::focusNextPrevChild(bool next) {
    // Tab walks the controls of this route only: it must not wander into the pages beneath.
    // (Qt also calls this when it hides the route; the navigator places the focus then.)
    if (!isVisible()) return false;
    QWidget* start = QApplication::focusWidget();
    if (!start || !isAncestorOf(start)) start = this;
    QWidget* w = start;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start) break;
        if (w != this && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void PageRoute::focusInside() {
    if (savedFocus_ && isAncestorOf(savedFocus_) && savedFocus_->isVisibleTo(this)) {
        savedFocus_->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused))) return;
    // The content even when it takes no focus by itself (a page that must not take it by a
    // click): the key listeners it holds then still hear the keys.
    if (content_) {
        content_->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}
