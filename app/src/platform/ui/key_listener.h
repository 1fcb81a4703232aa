#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// A screen's key listener. Every key-down (auto-repeat included, as Qt delivers it) pressed
// while the focus is inside `screen` reaches the handler after the focused control had it,
// and then goes on to the listeners of the enclosing screens, innermost first. A listener
// never consumes a key: the home screen sees the Escape its content screen already handled.
// Keys of a pushed page or dialog do not reach the screens beneath it, since the focus is in
// that page.
//
// `event.isAccepted()` tells whether the focused control took the key itself (a line edit
// typing a letter, for example).
class KeyListener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QKeyEvent& event)>;

    // Lives as long as `screen` (its parent).
    KeyListener(QWidget* screen, Handler handler);

    QWidget* screen() const;

    // Screens that give Tab a meaning of their own: Tab and Shift+Tab pressed inside the
    // screen reach the listeners but no longer move Qt's focus.
    void setTakesTab(bool takes) { takesTab_ = takes; }
    bool takesTab() const { return takesTab_; }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void deliver(const QKeyEvent& event) const;

    // Called from a handler whose answer must be the only one (a player's Escape that leaves
    // its full-screen or picture-in-picture state): the key reaches none of the listeners of
    // the enclosing screens, so a home screen does not take it as a request to exit.
    static void stopHere();

private:
    Handler handler_;
    bool takesTab_ = false;
    bool enabled_ = true;
};
