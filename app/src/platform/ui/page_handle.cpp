/*
 * Holds a guarded pointer to one route, so the handle reports closed once that route leaves the
 * stack or is deleted, and never acts on another route.
 */
#include "platform/ui/page_handle.h"

#include "platform/ui/page_route.h"

#include <QTimer>

PageHandle::PageHandle(PageRoute* route) : route_(route) {}

bool PageHandle::isOpen() const { return route_ && route_->isOpen(); }

void PageHandle::close() const {
    if (isOpen()) route_->closeRoute();
}

PageRoute* PageHandle::route() const { return route_.data(); }

QWidget* PageHandle::page() const { return route_ ? route_->content() : nullptr; }

void PageHandle::onClosed(QObject* context, std::function<void()> fn) const {
    if (!fn) return;
    if (!isOpen()) {
        // Keep the "later, on the event loop" promise even when the route is already gone.
        QTimer::singleShot(0, context, std::move(fn));
        return;
    }
    // The connection is shared into its own slot, so the slot disconnects itself before running
    // fn, and fn runs at most once.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(route_.data(), &PageRoute::closed, context, [connection, fn = std::move(fn)] {
        QObject::disconnect(*connection);
        fn();
    });
}

PageHandle PageHandle::of(const QWidget* widget) { return PageHandle(PageRoute::of(widget)); }
