/*
 * Keeps a screen's navigation-free flag. push and take clear it, and freeWhenClosed sets it again
 * once the handed page closes, or at once when no page opened.
 */
#include "platform/ui/navigation_flag.h"

#include "platform/ui/navigator.h"

#include <QWidget>

NavigationFlag::NavigationFlag(QWidget* screen) : QObject(screen) {
    setObjectName(QStringLiteral("qv.navigationFlag"));
}

QWidget* NavigationFlag::screen() const { return static_cast<QWidget*>(parent()); }

PageHandle NavigationFlag::push(const std::function<QWidget*()>& makePage) {
    if (!makePage || !take()) return PageHandle();
    Navigator* navigator = Navigator::of(screen());
    // Without a navigator the page is never made, and the empty handle then frees the flag again
    // in freeWhenClosed.
    QWidget* page = navigator ? makePage() : nullptr;
    const PageHandle handle = page ? navigator->push(page) : PageHandle();
    freeWhenClosed(handle);
    return handle;
}

bool NavigationFlag::take() {
    if (!free_) return false;
    free_ = false;
    return true;
}

void NavigationFlag::freeWhenClosed(const PageHandle& page) {
    if (!page.isOpen()) {
        free_ = true;
        return;
    }
    page.onClosed(this, [this] { free_ = true; });
}
