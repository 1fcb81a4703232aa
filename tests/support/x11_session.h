#pragma once

// The few Xlib and XTest calls the display tests make on the real program's window: find it,
// read and change its geometry, ask it to close as a window manager does, move the pointer,
// click, press keys. Looked up at run time, so no test program links X11 or XTest.
//
// Header-only: only the display tests (run under xvfb-run) include it.

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace qvtest {

class X11Session {
public:
    X11Session() {
        x11_ = dlopen("libX11.so.6", RTLD_NOW);
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11_ || !xtst_) return;
        load(openDisplay, x11_, "XOpenDisplay");
        load(closeDisplay, x11_, "XCloseDisplay");
        load(queryTree, x11_, "XQueryTree");
        load(fetchName, x11_, "XFetchName");
        load(freeMem, x11_, "XFree");
        load(getAttributes, x11_, "XGetWindowAttributes");
        load(internAtom, x11_, "XInternAtom");
        load(sendEvent, x11_, "XSendEvent");
        load(flush, x11_, "XFlush");
        load(sync, x11_, "XSync");
        load(moveResize, x11_, "XMoveResizeWindow");
        load(keysymToKeycode, x11_, "XKeysymToKeycode");
        load(fakeKey, xtst_, "XTestFakeKeyEvent");
        load(fakeMotion, xtst_, "XTestFakeMotionEvent");
        load(fakeButton, xtst_, "XTestFakeButtonEvent");
        // A window that went away between finding and using it (a program ending) must not end
        // the test program: Xlib's own error handler exits.
        XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
        load(setErrorHandler, x11_, "XSetErrorHandler");
        if (setErrorHandler) setErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (openDisplay) display_ = openDisplay(nullptr);
    }
    ~X11Session() {
        if (display_) closeDisplay(display_);
    }
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool ok() const { return display_ != nullptr && fakeKey && fakeButton && moveResize; }

    // The viewable top-level window with this name, or 0.
    Window find(const char* name) {
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!queryTree(display_, root, &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* title = nullptr;
            XWindowAttributes a{};
            if (fetchName(display_, children[i], &title) && title) {
                if (qstrcmp(title, name) == 0 && getAttributes(display_, children[i], &a) && a.map_state == IsViewable)
                    found = children[i];
                freeMem(title);
            }
        }
        if (children) freeMem(children);
        return found;
    }
    QRect geometry(Window w) {
        XWindowAttributes a{};
        getAttributes(display_, w, &a);
        return QRect(a.x, a.y, a.width, a.height);
    }
    void resize(Window w, const QRect& to) {
        moveResize(display_, w, to.x(), to.y(), unsigned(to.width()), unsigned(to.height()));
        sync(display_, False);
    }
    // What a window manager sends when the user closes the window.
    void askToClose(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = internAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(internAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        sendEvent(display_, w, False, NoEventMask, &e);
        flush(display_);
    }
    // Screen coordinates.
    void pointerTo(QPoint at) {
        fakeMotion(display_, -1, at.x(), at.y(), 0);
        flush(display_);
    }
    void click(QPoint at) {
        pointerTo(at);
        fakeButton(display_, 1, True, 0);
        fakeButton(display_, 1, False, 0);
        flush(display_);
    }
    // One notch of the wheel where the pointer is.
    void scrollDown() {
        fakeButton(display_, 5, True, 0);
        fakeButton(display_, 5, False, 0);
        flush(display_);
    }
    void key(KeySym sym) {
        const unsigned code = keysymToKeycode(display_, sym);
        fakeKey(display_, code, True, 0);
        fakeKey(display_, code, False, 0);
        flush(display_);
    }

private:
    template <typename F>
    void load(F& fn, void* lib, const char* name) {
        fn = reinterpret_cast<F>(dlsym(lib, name));
    }
    void* x11_ = nullptr;
    void* xtst_ = nullptr;
    Display* display_ = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    Status (*fetchName)(Display*, Window, char**) = nullptr;
    int (*freeMem)(void*) = nullptr;
    Status (*getAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*moveResize)(Display*, Window, int, int, unsigned, unsigned) = nullptr;
    KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
    int (*fakeKey)(Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned, Bool, unsigned long) = nullptr;
};

}  // namespace qvtest
