#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>

// Xlib's own names clash with Qt's (Status, None, Bool): the header keeps to its plain types.
using XWindowId = unsigned long;  // Window
using XKeySym = unsigned long;    // KeySym, as in <X11/keysym.h>
struct _XDisplay;

namespace qvtest {

// The real program's window under a display (xvfb-run): found by its title, moved, and given
// keys, clicks and typed text the way a user gives them (XTest). The Xlib and XTest calls are
// looked up at run time, so the tests link neither.
class X11Session {
public:
    X11Session();
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool ok() const;

    // The viewable top-level window with this name, or 0.
    XWindowId find(const char* name);
    QRect geometry(XWindowId w);
    void resize(XWindowId w, const QRect& to);
    // What a window manager sends when the user closes the window.
    void askToClose(XWindowId w);

    void pointerTo(QPoint at);
    // A left click at a point of the screen.
    void click(QPoint at);
    // A key by its keysym (XK_Return, XK_Down, ...), pressed and released.
    void key(XKeySym sym);
    // Printable ASCII text, with Shift where the keyboard needs it.
    void type(const QString& text);

private:
    struct Api;
    Api* api_;
    _XDisplay* display_ = nullptr;
};

// The whole screen as <folder>/<name>.png; returns the picture.
QImage screenshot(const QString& folder, const QString& name);

// The program's data folder again under `scratch`, with the build's files linked in and an
// environment file whose maker's API is the stand-in at `base`. Empty on failure.
QString playerDataFolder(const QString& scratch, const QString& base);
// Starts the real program over `data`, with its store and caches under `scratch` and
// QV_REPORT_HOME set (it says "qv: home" and "qv: catalogues ..." on its standard output).
bool startPlayer(QProcess& player, const QString& data, const QString& scratch);
// The program next to the build's data folder.
QString playerProgram();

}  // namespace qvtest
