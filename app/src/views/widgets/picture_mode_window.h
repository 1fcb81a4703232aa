#pragma once

#include "platform/host/window_frame.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

// One operation on the main window, as picture-in-picture mode and the player's leaving use
// them. Written out as text ("setSize 350x220") so tests compare whole sequences. The window
// frame takes most of them; `managedSize`, `managedAlignment` and `setTopmost` go through the
// window-management plugin.
struct WindowCall {
    enum class Kind {
        restore, maximize, setMinimumSize, setSize, setAlignment, setMaximumSize, show, setTopmost, managedSize,
        managedAlignment,
    };
    Kind kind = Kind::show;
    QSize size;
    MainWindow::Alignment alignment = MainWindow::Alignment::center;
    bool flag = false;

    static WindowCall of(Kind kind) { return WindowCall{kind, {}, MainWindow::Alignment::center, false}; }
    static WindowCall sized(Kind kind, QSize size) { return WindowCall{kind, size, MainWindow::Alignment::center, false}; }
    static WindowCall aligned(MainWindow::Alignment a, Kind kind = Kind::setAlignment) { return WindowCall{kind, {}, a, false}; }
    static WindowCall topmost(bool on) { return WindowCall{Kind::setTopmost, {}, MainWindow::Alignment::center, on}; }

    QString text() const;
    bool operator==(const WindowCall&) const = default;
};

// The main window as the players drive it. The application's windows go through the
// window-frame and window-management operations; tests put a recorder in place.
class PlayerWindow {
public:
    virtual ~PlayerWindow() = default;

    virtual void runAfterFirstFrame(std::function<void()> fn);
    virtual bool isMaximized() const;
    // The primary display: large from 2200 x 1300 on; its size (empty when unknown).
    virtual bool isLargeDisplay() const;
    virtual QSize displaySize() const;
    virtual void apply(const WindowCall& call);
    void apply(const QList<WindowCall>& calls) {
        for (const WindowCall& call : calls) apply(call);
    }

    static PlayerWindow& current();
    // Null puts the application's window back.
    static void setCurrent(PlayerWindow* window);
};

// The window sequences of picture-in-picture mode.
class PictureModeWindow {
public:
    static constexpr QSize kMinimum{200, 150};
    static constexpr QSize kSize{350, 220};
    static constexpr QSize kMaximum{1200, 800};
    static constexpr QSize kLargeWindow{1590, 890};
    static constexpr QSize kWindow{1300, 800};

    // The stored corner: 0 bottom right, 1 top right, 2 top left, 3 bottom left; anything else
    // bottom right.
    static MainWindow::Alignment cornerAlignment(int corner);

    // Into the small window: a maximised window is restored first, or it would keep covering
    // the screen with a small size inside.
    static QList<WindowCall> enter(int corner, bool maximizedNow);
    // A player left in the 4:3 aspect: the window takes 1300 x 800 again, centred.
    static QList<WindowCall> leave4to3();
    // Back to the application's window, in the state it had when the mode went on. The small
    // window may have been maximised meanwhile (a double click on it): it is restored before
    // it takes its size again.
    static QList<WindowCall> leave(bool largeDisplay, QSize displaySize, bool wasMaximized, bool maximizedNow);
};
