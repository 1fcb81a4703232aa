/*
 * A key handler attached as a child object of a screen widget. deliver passes an event on unless
 * the listener is disabled, has no handler, or ignores auto-repeats and gets one. stopHere asks
 * KeyRouter to stop the current route.
 */
#include "platform/ui/key_listener.h"

#include "platform/ui/key_router.h"

#include <QKeyEvent>
#include <QWidget>

KeyListener::KeyListener(QWidget* screen, Handler handler) : QObject(screen), handler_(std::move(handler)) {
    setObjectName(QStringLiteral("qv.keyListener"));
    KeyRouter::instance();
}

// The constructor made the screen this object's parent.
QWidget* KeyListener::screen() const { return static_cast<QWidget*>(parent()); }

void KeyListener::deliver(const QKeyEvent& event) const {
    if (!enabled_ || !handler_) return;
    if (ignoresAutoRepeat_ && event.isAutoRepeat()) return;
    handler_(event);
}

void KeyListener::stopHere() { KeyRouter::instance().stopRoute(); }
