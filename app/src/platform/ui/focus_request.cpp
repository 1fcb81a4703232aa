#include "platform/ui/focus_request.h"

#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"

#include <QTimer>
#include <QWidget>

namespace {
// A page or dialog opened over the target since the request was made keeps the focus: a
// click that selects an item and opens a dialog at once must not see the item take the keys
// back from the dialog 50 ms later.
bool coveredByAnotherRoute(const QWidget* target) {
    const Navigator* navigator = Navigator::of(target);
    if (!navigator || navigator->routes().isEmpty()) return false;
    const PageRoute* top = navigator->topRoute();
    if (top->isAncestorOf(target)) return false;
    for (const PageRoute* route : navigator->routes())
        if (route->isAncestorOf(target)) return true;
    return false;
}
}  // namespace

bool FocusRequest::mayFocus(const QWidget* target) {
    return target && target->isVisible() && !coveredByAnotherRoute(target);
}

void FocusRequest::after(QWidget* target, int ms) {
    if (!target) return;
    QTimer::singleShot(ms, target, [target] {
        if (mayFocus(target)) target->setFocus(Qt::OtherFocusReason);
    });
}
