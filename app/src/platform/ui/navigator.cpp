#include "platform/ui/navigator.h"

#include "platform/ui/page_guard.h"
#include "platform/ui/page_route.h"
#include "platform/ui/toast_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace {
QPointer<Navigator>& rootNavigator() {
    static QPointer<Navigator> navigator;
    return navigator;
}
}  // namespace

Navigator::Navigator(QWidget* host) : QObject(host), host_(host) {
    setObjectName(QStringLiteral("qv.navigator"));
    toasts_ = new ToastOverlay(host);
    host->installEventFilter(this);
    layoutRoutes();
    // The keys stay with the top route: a delayed focus request of a screen beneath (a list
    // focusing its row 50 ms after the click that opened a page) must not take them back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusOnTop(now); });
}

void Navigator::keepFocusOnTop(QWidget* focused) {
    PageRoute* top = topRoute();
    if (!focused || !top || top->isAncestorOf(focused)) return;
    const PageRoute* holder = PageRoute::of(focused);
    if (!holder || holder->navigator() != this) return;
    top->focusInside();
}

Navigator::~Navigator() {
    if (rootNavigator() == this) rootNavigator() = nullptr;
}

void Navigator::setRoot(Navigator* navigator) { rootNavigator() = navigator; }
Navigator* Navigator::root() { return rootNavigator(); }

Navigator* Navigator::of(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* nav = w->findChild<Navigator*>(QString(), Qt::FindDirectChildrenOnly)) return nav;
    }
    return root();
}

QWidget* Navigator::topPage() const {
    PageRoute* top = topRoute();
    return top ? top->content() : nullptr;
}

PageHandle Navigator::push(QWidget* page) { return add(page, false, DialogOptions()); }

PageHandle Navigator::showDialog(QWidget* content, const DialogOptions& options) { return add(content, true, options); }

PageHandle Navigator::replaceAll(QWidget* page) {
    const QList<PageRoute*> old = routes_;
    for (auto it = old.rbegin(); it != old.rend(); ++it) closeWithoutRefocus(*it);
    return push(page);
}

bool Navigator::pop() {
    PageRoute* top = topRoute();
    if (!top) return false;
    top->closeRoute();
    return true;
}

PageHandle Navigator::add(QWidget* content, bool dialog, const DialogOptions& options) {
    if (!host_ || !content) return PageHandle();
    PageRoute* below = topRoute();
    if (below) {
        // The window's own focus widget, not the application's: while the window is not the
        // active one (its native window is replaced when the first video surface comes) the
        // application has none, and the keys still go to the window's.
        QWidget* focused = host_->window()->focusWidget();
        below->savedFocus_ = (focused && below->isAncestorOf(focused)) ? focused : nullptr;
    }

    auto* route = new PageRoute(this, host_, content, dialog ? PageRoute::Kind::dialog : PageRoute::Kind::page);
    if (dialog) {
        route->barrierColor_ = options.barrierColor;
        route->barrierDismissible_ = options.barrierDismissible;
        route->contentFills_ = options.fillsHost;
    }
    if (route->contentFills_) {
        auto* layout = new QVBoxLayout(route);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    } else {
        auto* layout = new QGridLayout(route);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content, 0, 0, Qt::AlignCenter);
    }
    routes_.append(route);
    route->setGeometry(host_->rect());
    route->show();
    route->raise();
    toasts_->raise();
    updateVisibility();
    route->focusInside();
    return PageHandle(route);
}

void Navigator::closeWithoutRefocus(PageRoute* route) {
    if (!route->open_) return;
    route->open_ = false;
    // The page lives until the event loop turns: its pending replies must not reach it meanwhile.
    PageGuard::closeAll(route);
    routes_.removeOne(route);
    updateVisibility();
    route->hide();
    emit route->closed();
    emit pageClosed(route->content());
    route->deleteLater();
}

void Navigator::removeRoute(PageRoute* route) {
    const bool wasTop = route == topRoute();
    closeWithoutRefocus(route);
    if (wasTop) {
        if (PageRoute* top = topRoute()) {
            top->focusInside();
        } else if (host_) {
            host_->setFocus(Qt::OtherFocusReason);
        }
    }
}

void Navigator::updateVisibility() {
    // Everything down to the topmost full page stays drawn (dialogs show the page beneath
    // through their barrier); pages under it are hidden but keep their state.
    bool covered = false;
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        PageRoute* route = *it;
        route->setVisible(!covered);
        if (!route->isDialog()) covered = true;
    }
}

void Navigator::layoutRoutes() {
    if (!host_) return;
    for (PageRoute* route : routes_) route->setGeometry(host_->rect());
    toasts_->setGeometry(host_->rect());
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize) layoutRoutes();
    return QObject::eventFilter(watched, event);
}
