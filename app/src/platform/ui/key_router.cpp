#include "platform/ui/key_router.h"

#include "platform/ui/key_listener.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

KeyRouter& KeyRouter::instance() {
    static KeyRouter* router = [] {
        auto* r = new KeyRouter;
        r->setParent(qApp);
        qApp->installEventFilter(r);
        return r;
    }();
    return *router;
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || depth_ > 0 || !watched->isWidgetType()) return false;
    return route(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
}

bool KeyRouter::route(QWidget* target, QKeyEvent* event) {
    std::vector<QPointer<KeyListener>> chain;
    for (QWidget* w = target; w; w = w->parentWidget()) {
        for (KeyListener* listener : w->findChildren<KeyListener*>(QString(), Qt::FindDirectChildrenOnly)) {
            chain.emplace_back(listener);
        }
        if (w->isWindow()) break;
    }
    if (chain.empty()) return false;  // nobody listens here: Qt delivers as usual

    const bool isTab = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    bool tabTaken = false;
    if (isTab) {
        for (const auto& listener : chain) {
            if (listener && listener->isEnabled() && listener->takesTab()) tabTaken = true;
        }
    }

    // Qt's own delivery runs on a copy while this filter stands aside; the listeners then see
    // the copy, whose accepted flag says whether a control took the key.
    // (The copy keeps the original's accepted flag: Qt's propagation starts every widget
    // from it, and Tab relies on that to stop after one focus move.)
    std::unique_ptr<QKeyEvent> copy(event->clone());
    ++depth_;
    if (!tabTaken) QCoreApplication::sendEvent(target, copy.get());
    stopped_ = false;
    for (const auto& listener : chain) {
        if (listener) listener->deliver(*copy);
        if (stopped_) break;
    }
    stopped_ = false;
    --depth_;

    // The original has been delivered through the copy: stop Qt from handing it to the parents.
    event->accept();
    return true;
}
