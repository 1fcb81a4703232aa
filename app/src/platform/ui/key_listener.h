#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// A screen's key listener. Every key-down pressed while the focus is inside `screen` reaches
// the handler after the focused control had it, and then goes on to the listeners of the
// enclosing screens, innermost first.
//
// Screens act on the key going down, not on a held key: the repeats a held key produces are
// not delivered, so holding Enter opens one page and holding Down moves one row. (The focused
// control itself still gets them: a held letter keeps typing in a search field.) A listener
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

    // For a listener that wants the repeats of a held key as well.
    void setIgnoresAutoRepeat(bool ignores) { ignoresAutoRepeat_ = ignores; }
    bool ignoresAutoRepeat() const { return ignoresAutoRepeat_; }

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
    bool ignoresAutoRepeat_ = true;
    bool enabled_ = true;
};
