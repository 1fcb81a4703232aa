#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

// Key names (XK_Return, XK_Escape, ...): plain macros, harmless next to Qt's headers. Xlib
// itself stays in the .cpp, so its macros (None, KeyPress, FocusIn, ...) never meet Qt's names.
#include <X11/keysym.h>

namespace qvtest {

// The few Xlib and XTest calls the display tests make on the real program's window: find it,
// read and change its geometry, ask it to close as a window manager does, move the pointer,
// click, turn the wheel, press keys and type text. Looked up at run time, so no test program
// links X11 or XTest.
class X11Session {
public:
    // Xlib's window id and key symbol types.
    using Window = unsigned long;
    using KeySym = unsigned long;

    X11Session();
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool ok() const;

    // The viewable top-level window with this name, or 0.
    Window find(const char* name);
    QRect geometry(Window w);
    void resize(Window w, const QRect& to);
    // What a window manager sends when the user closes the window.
    void askToClose(Window w);

    // Screen coordinates.
    void pointerTo(QPoint at);
    // A left click at `at`.
    void click(QPoint at);
    // The left button going down or up where the pointer is (a drag: down, moves, up).
    void leftButton(bool down);
    // `notches` turns of the wheel towards the user where the pointer is.
    void scrollDown(int notches = 1);

    void key(KeySym sym);
    // Printable ASCII text as typed on the keyboard, with Shift where its layout needs it.
    void type(const QString& text);

private:
    struct Calls;
    std::unique_ptr<Calls> calls_;
};

}  // namespace qvtest
