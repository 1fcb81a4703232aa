/*
 * Drives the X display from outside the tested program, through Xlib and XTest functions that are
 * resolved with dlsym when the object is built. Calls holds the library handles, the open display
 * and one function pointer per call. The constructor fills them, installs an error handler that
 * ignores X errors, and opens the default display. ok() reports whether the display opened and the
 * fake-key, fake-button and move-resize calls were found. The other methods call the pointers
 * directly and expect ok() to be true. Input methods flush before returning, so the server has the
 * events queued.
 */
#include "support/x11_session.h"

#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace qvtest {

struct X11Session::Calls {
    template <typename F>
    static void load(F& fn, void* lib, const char* name) {
        // dlsym returns null for a missing symbol and leaves the pointer null; ok() and type()
        // test for that.
        fn = reinterpret_cast<F>(dlsym(lib, name));
    }

    void* x11 = nullptr;
    void* xtst = nullptr;
    Display* display = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Status (*queryTree)(Display*, ::Window, ::Window*, ::Window*, ::Window**, unsigned*) = nullptr;
    Status (*fetchName)(Display*, ::Window, char**) = nullptr;
    int (*freeMem)(void*) = nullptr;
    Status (*getAttributes)(Display*, ::Window, XWindowAttributes*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*sendEvent)(Display*, ::Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*moveResize)(Display*, ::Window, int, int, unsigned, unsigned) = nullptr;
    KeyCode (*keysymToKeycode)(Display*, ::KeySym) = nullptr;
    ::KeySym (*keycodeToKeysym)(Display*, KeyCode, unsigned, unsigned) = nullptr;
    int (*fakeKey)(Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned, Bool, unsigned long) = nullptr;

    // Press then release at the current pointer position, each with a delay of 0, so they are sent
    // at once.
    void pressAndRelease(unsigned button) {
        fakeButton(display, button, True, 0);
        fakeButton(display, button, False, 0);
    }
};

X11Session::X11Session() : calls_(std::make_unique<Calls>()) {
    Calls& c = *calls_;
    c.x11 = dlopen("libX11.so.6", RTLD_NOW);
    c.xtst = dlopen("libXtst.so.6", RTLD_NOW);
    // If either library is missing, every pointer and the display stay null, and ok() returns
    // false.
    if (!c.x11 || !c.xtst) return;
    Calls::load(c.openDisplay, c.x11, "XOpenDisplay");
    Calls::load(c.closeDisplay, c.x11, "XCloseDisplay");
    Calls::load(c.queryTree, c.x11, "XQueryTree");
    Calls::load(c.fetchName, c.x11, "XFetchName");
    Calls::load(c.freeMem, c.x11, "XFree");
    Calls::load(c.getAttributes, c.x11, "XGetWindowAttributes");
    Calls::load(c.internAtom, c.x11, "XInternAtom");
    Calls::load(c.sendEvent, c.x11, "XSendEvent");
    Calls::load(c.flush, c.x11, "XFlush");
    Calls::load(c.sync, c.x11, "XSync");
    Calls::load(c.moveResize, c.x11, "XMoveResizeWindow");
    Calls::load(c.keysymToKeycode, c.x11, "XKeysymToKeycode");
    // Only type() uses this one, and it copes with it being null.
    Calls::load(c.keycodeToKeysym, c.x11, "XkbKeycodeToKeysym");
    Calls::load(c.fakeKey, c.xtst, "XTestFakeKeyEvent");
    Calls::load(c.fakeMotion, c.xtst, "XTestFakeMotionEvent");
    Calls::load(c.fakeButton, c.xtst, "XTestFakeButtonEvent");
    // A window that went away between finding and using it (a program ending) must not end
    // the test program: Xlib's own error handler exits.
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
    Calls::load(setErrorHandler, c.x11, "XSetErrorHandler");
    // A captureless lambda converts to the plain function pointer that XErrorHandler needs.
    // Returning 0 ignores the error instead of exiting. It is installed before any request is
    // made.
    if (setErrorHandler) setErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // A null name opens the display named by the DISPLAY environment variable.
    if (c.openDisplay) c.display = c.openDisplay(nullptr);
}

X11Session::~X11Session() {
    if (calls_->display) calls_->closeDisplay(calls_->display);
}

bool X11Session::ok() const {
    const Calls& c = *calls_;
    return c.display != nullptr && c.fakeKey && c.fakeButton && c.moveResize;
}

X11Session::Window X11Session::find(const char* name) {
    Calls& c = *calls_;
    ::Window root = DefaultRootWindow(c.display), parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    // Only the root's direct children are checked, not their descendants.
    if (!c.queryTree(c.display, root, &root, &parent, &children, &count)) return 0;
    // Stops at the first match. XQueryTree lists children in stacking order, bottom-most first.
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        XWindowAttributes a{};
        // XFetchName can succeed and still leave title null when the window has no name, so both
        // are tested.
        if (c.fetchName(c.display, children[i], &title) && title) {
            // A window with the right name that is unmapped or unviewable (IsUnmapped,
            // IsUnviewable) is passed over.
            if (qstrcmp(title, name) == 0 && c.getAttributes(c.display, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
            // The title is freed whether or not it matched.
            c.freeMem(title);
        }
    }
    if (children) c.freeMem(children);
    return found;
}

QRect X11Session::geometry(Window w) {
    XWindowAttributes a{};
    calls_->getAttributes(calls_->display, w, &a);
    // If the call fails, a stays zeroed and the result is an empty rect at (0,0). x and y are
    // relative to the parent, which for a top-level child is the root.
    return QRect(a.x, a.y, a.width, a.height);
}

void X11Session::resize(Window w, const QRect& to) {
    calls_->moveResize(calls_->display, w, to.x(), to.y(), unsigned(to.width()), unsigned(to.height()));
    // XSync waits until the server has handled the request, so it is not left in the output
    // buffer.
    calls_->sync(calls_->display, False);
}

void X11Session::askToClose(Window w) {
    Calls& c = *calls_;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    // A ClientMessage whose type is WM_PROTOCOLS and whose first 32-bit word is WM_DELETE_WINDOW.
    // A client that takes part in that protocol treats it as its close button.
    e.xclient.message_type = c.internAtom(c.display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(c.internAtom(c.display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // No event mask and no propagation: the event goes to the window's owner only.
    c.sendEvent(c.display, w, False, NoEventMask, &e);
    c.flush(c.display);
}

void X11Session::pointerTo(QPoint at) {
    // Screen -1 tells XTest to use the screen the pointer is on.
    calls_->fakeMotion(calls_->display, -1, at.x(), at.y(), 0);
    calls_->flush(calls_->display);
}

void X11Session::click(QPoint at) {
    pointerTo(at);
    calls_->pressAndRelease(Button1);
    calls_->flush(calls_->display);
}

void X11Session::leftButton(bool down) {
    calls_->fakeButton(calls_->display, Button1, down ? True : False, 0);
    calls_->flush(calls_->display);
}

void X11Session::scrollDown(int notches) {
    // X reports the wheel as buttons: 4 away from the user, 5 towards.
    for (int i = 0; i < notches; ++i) calls_->pressAndRelease(Button5);
    calls_->flush(calls_->display);
}

void X11Session::key(KeySym sym) {
    Calls& c = *calls_;
    // XKeysymToKeycode returns 0 when no key produces the keysym, and that 0 is passed on
    // unchanged.
    const unsigned code = c.keysymToKeycode(c.display, sym);
    c.fakeKey(c.display, code, True, 0);
    c.fakeKey(c.display, code, False, 0);
    c.flush(c.display);
}

void X11Session::type(const QString& text) {
    Calls& c = *calls_;
    // The Shift keycode is looked up once for the whole string.
    const unsigned shift = c.keysymToKeycode(c.display, XK_Shift_L);
    for (QChar ch : text) {
        // Printable ASCII keysyms are the characters' own codes.
        const ::KeySym sym = ch.unicode();
        const KeyCode code = c.keysymToKeycode(c.display, sym);
        // Characters with no key on the current layout are skipped without a sound.
        if (!code) continue;
        // Compares the key's unshifted keysym (group 0, level 0) with the wanted one. For 'A' the
        // key's level 0 is 'a', so Shift is held; for 'a' it is not. Without XkbKeycodeToKeysym,
        // Shift is never used.
        const bool shifted = c.keycodeToKeysym && c.keycodeToKeysym(c.display, code, 0, 0) != sym;
        if (shifted) c.fakeKey(c.display, shift, True, 0);
        c.fakeKey(c.display, code, True, 0);
        c.fakeKey(c.display, code, False, 0);
        if (shifted) c.fakeKey(c.display, shift, False, 0);
        // A flush after each character keeps its key events in order with the next one's.
        c.flush(c.display);
    }
}

}  // namespace qvtest
