/*
 * Chains one vertical scroll between a page and a nested list by filtering wheel events on both
 * viewports. Each vertical wheel event becomes a pixel delta. moved() splits that delta between
 * the two scroll bars: going down it fills the page first, going up it empties the list first. The
 * filter then sets both bars itself. Horizontal wheels pass through untouched.
 */
#include "shared/widgets/chained_scroll.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

// The page is the QObject parent, so the chain is deleted with the page. The QPointers guard
// against either area going away first.
ChainedScroll::ChainedScroll(QAbstractScrollArea* page, QAbstractScrollArea* inner) : QObject(page), page_(page), inner_(inner) {
    inner->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wheel events arrive at the viewports, so both are filtered. A wheel over the list thus also
    // moves the page first.
    page->viewport()->installEventFilter(this);
    inner->viewport()->installEventFilter(this);
}

ChainedScroll::Offsets ChainedScroll::moved(Offsets now, Offsets most, int delta) {
    // Offsets are first clamped into range, and a negative maximum counts as 0.
    now.page = std::clamp(now.page, 0, std::max(0, most.page));
    now.inner = std::clamp(now.inner, 0, std::max(0, most.inner));
    if (delta > 0) {
        // Going down, the page takes what it can and the rest goes to the list. For example, with
        // page 80 of 100 and a delta of 50, the page goes to 100 and the list gains 30.
        const int page = std::min(delta, std::max(0, most.page) - now.page);
        now.page += page;
        now.inner = std::min(now.inner + (delta - page), std::max(0, most.inner));
    } else if (delta < 0) {
        // Going up, the list gives back first, and any rest moves the page up, stopping at 0.
        const int inner = std::min(-delta, now.inner);
        now.inner -= inner;
        now.page = std::max(0, now.page - (-delta - inner));
    }
    return now;
}

bool ChainedScroll::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || !page_ || !inner_) return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint angle = wheel->angleDelta();
    const QPoint pixels = wheel->pixelDelta();
    // A mainly horizontal gesture is left to the scroll areas themselves.
    if (std::abs(angle.x()) > std::abs(angle.y())) return QObject::eventFilter(watched, event);
    // Trackpads tell pixels; a wheel notch moves as many lines as the system says, of the
    // list's step (the step the list itself scrolls by).
    const int delta = !pixels.isNull() ? -pixels.y()
                                       : -angle.y() * QApplication::wheelScrollLines() * inner_->verticalScrollBar()->singleStep() / 120;
    QScrollBar* page = page_->verticalScrollBar();
    QScrollBar* inner = inner_->verticalScrollBar();
    const Offsets to = moved({page->value(), inner->value()}, {page->maximum(), inner->maximum()}, delta);
    page->setValue(to.page);
    inner->setValue(to.inner);
    wheel->accept();
    // The event is consumed, so neither scroll area applies it again on its own.
    return true;
}
