/*
 * Drives the X display the way a user would. XSession resolves Xlib and XTest with dlsym into Api,
 * keeps the display as an opaque pointer that dpy() casts back, and offers window lookup by name,
 * geometry, close requests, pointer motion, clicks and keys. screenshot captures the root window
 * with the external import command into a PNG. The free functions measure such images: the share
 * of lit pixels, the mean gray level, and where the accent colour appears. Api is owned through a
 * raw pointer that the destructor deletes, and copying is disabled.
 */
#include "support/x_session.h"

#include "support/test_support.h"

#include <QDir>
#include <QProcess>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstdlib>

namespace qvtest {

namespace {
// display_ is a void* so the header needs no Xlib; each use casts it back here.
Display* dpy(void* d) { return static_cast<Display*>(d); }
}  // namespace

struct XSession::Api {
    void* x11 = nullptr;
    void* xtst = nullptr;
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
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;

    template <typename F>
    void load(F& fn, void* lib, const char* name) {
        // A missing symbol leaves the pointer null.
        fn = reinterpret_cast<F>(dlsym(lib, name));
    }
};

XSession::XSession() : api_(new Api) {
    Api& a = *api_;
    a.x11 = dlopen("libX11.so.6", RTLD_NOW);
    a.xtst = dlopen("libXtst.so.6", RTLD_NOW);
    // A missing library leaves display_ null, so ok() returns false.
    if (!a.x11 || !a.xtst) return;
    a.load(a.openDisplay, a.x11, "XOpenDisplay");
    a.load(a.closeDisplay, a.x11, "XCloseDisplay");
    a.load(a.queryTree, a.x11, "XQueryTree");
    a.load(a.fetchName, a.x11, "XFetchName");
    a.load(a.freeMem, a.x11, "XFree");
    a.load(a.getAttributes, a.x11, "XGetWindowAttributes");
    a.load(a.internAtom, a.x11, "XInternAtom");
    a.load(a.sendEvent, a.x11, "XSendEvent");
    a.load(a.flush, a.x11, "XFlush");
    a.load(a.sync, a.x11, "XSync");
    a.load(a.moveResize, a.x11, "XMoveResizeWindow");
    a.load(a.keysymToKeycode, a.x11, "XKeysymToKeycode");
    a.load(a.fakeKey, a.xtst, "XTestFakeKeyEvent");
    a.load(a.fakeMotion, a.xtst, "XTestFakeMotionEvent");
    a.load(a.fakeButton, a.xtst, "XTestFakeButtonEvent");
    a.load(a.setErrorHandler, a.x11, "XSetErrorHandler");
    // A window that went away between finding and using it must not end the test program
    // (Xlib's own handler exits).
    if (a.setErrorHandler) a.setErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // A null name means the display from DISPLAY.
    if (a.openDisplay) display_ = a.openDisplay(nullptr);
}

XSession::~XSession() {
    // The display is closed before Api, which holds the close function, is deleted.
    if (dpy(display_)) api_->closeDisplay(dpy(display_));
    delete api_;
}

// Unlike the key and button calls, fakeMotion is also required, because click depends on
// pointerTo.
bool XSession::ok() const { return display_ && api_->fakeKey && api_->fakeMotion && api_->fakeButton && api_->moveResize; }

XSession::Window XSession::find(const char* name) {
    Api& a = *api_;
    Window root = DefaultRootWindow(dpy(display_)), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Only direct children of the root are listed, in stacking order, bottom-most first.
    if (!a.queryTree(dpy(display_), root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        XWindowAttributes attributes{};
        // A successful fetch can still give a null title for an unnamed window.
        if (a.fetchName(dpy(display_), children[i], &title) && title) {
            if (qstrcmp(title, name) == 0 && a.getAttributes(dpy(display_), children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            // Freed whether it matched or not, and so are the children below.
            a.freeMem(title);
        }
    }
    if (children) a.freeMem(children);
    return found;
}

QRect XSession::geometry(Window window) {
    XWindowAttributes attributes{};
    api_->getAttributes(dpy(display_), window, &attributes);
    // A failed query leaves the fields zeroed, which gives QRect(0,0,0,0).
    return QRect(attributes.x, attributes.y, attributes.width, attributes.height);
}

void XSession::resize(Window window, const QRect& to) {
    api_->moveResize(dpy(display_), window, to.x(), to.y(), unsigned(to.width()), unsigned(to.height()));
    // Waits until the server has processed the move and resize.
    api_->sync(dpy(display_), False);
}

void XSession::askToClose(Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = api_->internAtom(dpy(display_), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    // The first 32-bit word names the WM_DELETE_WINDOW protocol, and the second gives the time.
    e.xclient.data.l[0] = long(api_->internAtom(dpy(display_), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    api_->sendEvent(dpy(display_), window, False, NoEventMask, &e);
    api_->flush(dpy(display_));
}

void XSession::pointerTo(QPoint at) {
    // Screen -1 means the pointer's current screen.
    api_->fakeMotion(dpy(display_), -1, at.x(), at.y(), 0);
    api_->flush(dpy(display_));
}

void XSession::click(QPoint at) {
    pointerTo(at);
    // Pauses between the move and the press, and between the press and the release, so the program
    // receives them as separate steps.
    spin(80);
    // Button 1 is the left button.
    api_->fakeButton(dpy(display_), 1, True, 0);
    api_->flush(dpy(display_));
    spin(40);
    api_->fakeButton(dpy(display_), 1, False, 0);
    api_->flush(dpy(display_));
}

void XSession::key(KeySym sym) {
    // A keysym with no key gives keycode 0, which is used as is.
    const unsigned code = api_->keysymToKeycode(dpy(display_), sym);
    api_->fakeKey(dpy(display_), code, True, 0);
    api_->fakeKey(dpy(display_), code, False, 0);
    api_->flush(dpy(display_));
}

QImage XSession::screenshot(const QString& folder, const QString& name) {
    // mkpath creates the folder and its parents, and does nothing if the folder already exists.
    QDir().mkpath(folder);
    const QString path = QDir(folder).absoluteFilePath(name + QStringLiteral(".png"));
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    import.waitForFinished(15000);
    // If no file was written, the QImage is null.
    return QImage(path);
}

double litShare(const QImage& shot, const QRect& area) {
    int lit = 0, all = 0;
    // Samples every 4th pixel each way, bounds inclusive. For QRect(0,0,100,100), y runs 0,4,…,96,
    // giving 25 rows; 25×25 = 625 samples.
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            ++all;
            // Gray above 24 counts as lit; anything at or below is taken as black.
            if (qGray(shot.pixel(x, y)) > 24) ++lit;
        }
    }
    // An empty area gives 0 instead of dividing by zero.
    return all ? double(lit) / all : 0;
}

double meanGray(const QImage& shot, const QRect& area) {
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2, ++n) sum += qGray(shot.pixel(x, y));
    return n ? sum / n : 0;
}

// A window around red 223, green at most 30, blue 92. For example, (230,10,100) matches, while
// (200,10,92) fails on red.
bool isAccent(QRgb p) { return std::abs(qRed(p) - 223) <= 12 && qGreen(p) <= 30 && std::abs(qBlue(p) - 92) <= 15; }

QRect accentBounds(const QImage& shot, const QRect& area, int* count) {
    QRect bounds;
    int n = 0;
    // Clipping to the image keeps pixel() inside it for any area.
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!isAccent(shot.pixel(x, y))) continue;
            // Uniting with a null QRect yields the other rect. Pixels at (10,5) and (12,7) give
            // QRect(10,5,3,3).
            bounds |= QRect(x, y, 1, 1);
            ++n;
        }
    }
    if (count) *count = n;
    // A null QRect when no pixel matched.
    return bounds;
}

}  // namespace qvtest
