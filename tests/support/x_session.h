#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>


namespace qvtest {

// The X display the tests run on (xvfb-run), driven from outside a program the way a user
// does it: top-level windows found by name, the pointer moved and clicked and keys typed
// through XTest, a window manager's close request, and screenshots of the whole screen.
// Xlib and XTest are looked up at run time (the tests link neither).
class XSession {
public:
    // X's window and keysym ids (Xlib's headers stay out of the tests: their macros clash
    // with Qt's names).
    using Window = unsigned long;
    using KeySym = unsigned long;

    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // A display with XTEST.
    bool ok() const;

    // The viewable top-level window with this name, or 0.
    Window find(const char* name);
    QRect geometry(Window window);
    void resize(Window window, const QRect& to);
    // What a window manager sends when the user closes the window.
    void askToClose(Window window);

    void pointerTo(QPoint at);
    // A left click at `at` (screen coordinates): move, press, release.
    void click(QPoint at);
    // A key (an X keysym, e.g. XK_Return) pressed and released.
    void key(KeySym sym);

    // The whole screen as a PNG in `folder` (made when missing), returned for a few checks.
    static QImage screenshot(const QString& folder, const QString& name);

private:
    struct Api;
    Api* api_;
    void* display_ = nullptr;
};

// Share of pixels in `area` that are not (nearly) black.
double litShare(const QImage& shot, const QRect& area);
double meanGray(const QImage& shot, const QRect& area);
// The accent colour (0xDF095C) of selected menu tiles and dialog buttons, and where it is.
bool isAccent(QRgb pixel);
QRect accentBounds(const QImage& shot, const QRect& area, int* count = nullptr);

}  // namespace qvtest
