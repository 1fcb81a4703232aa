#pragma once

#include <QObject>

class KeyListener;
class QKeyEvent;
class QWidget;

// The application-wide filter behind KeyListener: it gives a key press to Qt's own delivery
// (the focused control, then its parents while they ignore it) and afterwards to every
// listener on the way from the focused control up to the window.
class KeyRouter : public QObject {
    Q_OBJECT
public:
    // Installed on the application by the first KeyListener.
    static KeyRouter& instance();

    // The key being routed goes to no further listener (see KeyListener::stopHere).
    void stopRoute() { stopped_ = depth_ > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyRouter() = default;
    bool route(QWidget* target, QKeyEvent* event);

    int depth_ = 0;
    bool stopped_ = false;
};
