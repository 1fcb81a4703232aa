#include "support/x11_session.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

// Last: Xlib's macros must not reach Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>

namespace qvtest {

struct X11Session::Api {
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
    KeySym (*keycodeToKeysym)(Display*, KeyCode, unsigned, unsigned) = nullptr;
    int (*fakeKey)(Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned, Bool, unsigned long) = nullptr;

    template <typename F>
    void load(F& fn, void* lib, const char* name) {
        fn = lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
    }
};

X11Session::X11Session() : api_(new Api) {
    Api& a = *api_;
    a.x11 = dlopen("libX11.so.6", RTLD_NOW);
    a.xtst = dlopen("libXtst.so.6", RTLD_NOW);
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
    a.load(a.keycodeToKeysym, a.x11, "XkbKeycodeToKeysym");
    a.load(a.fakeKey, a.xtst, "XTestFakeKeyEvent");
    a.load(a.fakeMotion, a.xtst, "XTestFakeMotionEvent");
    a.load(a.fakeButton, a.xtst, "XTestFakeButtonEvent");
    if (a.openDisplay) display_ = a.openDisplay(nullptr);
}

X11Session::~X11Session() {
    if (display_) api_->closeDisplay(display_);
    delete api_;
}

bool X11Session::ok() const {
    return display_ != nullptr && api_->fakeKey && api_->fakeButton && api_->moveResize && api_->keycodeToKeysym;
}

XWindowId X11Session::find(const char* name) {
    Api& a = *api_;
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!a.queryTree(display_, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        XWindowAttributes attributes{};
        if (a.fetchName(display_, children[i], &title) && title) {
            if (qstrcmp(title, name) == 0 && a.getAttributes(display_, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            a.freeMem(title);
        }
    }
    if (children) a.freeMem(children);
    return found;
}

QRect X11Session::geometry(XWindowId w) {
    XWindowAttributes attributes{};
    api_->getAttributes(display_, w, &attributes);
    return QRect(attributes.x, attributes.y, attributes.width, attributes.height);
}

void X11Session::resize(XWindowId w, const QRect& to) {
    api_->moveResize(display_, w, to.x(), to.y(), unsigned(to.width()), unsigned(to.height()));
    api_->sync(display_, False);
}

void X11Session::askToClose(XWindowId w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = api_->internAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(api_->internAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    api_->sendEvent(display_, w, False, NoEventMask, &e);
    api_->flush(display_);
}

void X11Session::pointerTo(QPoint at) {
    api_->fakeMotion(display_, -1, at.x(), at.y(), 0);
    api_->flush(display_);
}

void X11Session::click(QPoint at) {
    pointerTo(at);
    spin(60);
    api_->fakeButton(display_, 1, True, 0);
    api_->fakeButton(display_, 1, False, 0);
    api_->flush(display_);
}

void X11Session::key(XKeySym sym) {
    const unsigned code = api_->keysymToKeycode(display_, sym);
    api_->fakeKey(display_, code, True, 0);
    api_->fakeKey(display_, code, False, 0);
    api_->flush(display_);
}

void X11Session::type(const QString& text) {
    const unsigned shift = api_->keysymToKeycode(display_, XK_Shift_L);
    for (QChar c : text) {
        // Printable ASCII keysyms are the characters' own codes.
        const KeySym sym = c.unicode();
        const KeyCode code = api_->keysymToKeycode(display_, sym);
        if (!code) continue;
        const bool shifted = api_->keycodeToKeysym(display_, code, 0, 0) != sym;
        if (shifted) api_->fakeKey(display_, shift, True, 0);
        api_->fakeKey(display_, code, True, 0);
        api_->fakeKey(display_, code, False, 0);
        if (shifted) api_->fakeKey(display_, shift, False, 0);
        api_->flush(display_);
        spin(5);
    }
}

QImage screenshot(const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    import.waitForFinished(15000);
    return QImage(path);
}

QString playerProgram() {
    return QFileInfo(qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/../QuorviaPlayer")).absoluteFilePath();
}

QString playerDataFolder(const QString& scratch, const QString& base) {
    const QString dataDir = qEnvironmentVariable("QV_DATA_DIR");
    const QString data = scratch + QStringLiteral("/data");
    QDir().mkpath(data);
    for (const QFileInfo& entry : QDir(dataDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.fileName() == QLatin1String(".env")) continue;
        QFile::link(entry.absoluteFilePath(), data + u'/' + entry.fileName());
    }
    QByteArrayList lines;
    for (const QByteArray& line : readFile(dataDir + QStringLiteral("/.env")).split('\n'))
        if (!line.startsWith("API_URL=") && !line.startsWith("QV_API_BASES=")) lines.append(line);
    lines.append("API_URL=" + base.toUtf8() + "/api/");
    lines.append("QV_API_BASES=" + base.toUtf8() + "/one/," + base.toUtf8() + "/two/," + base.toUtf8() + "/three/");
    QFile env(data + QStringLiteral("/.env"));
    if (!env.open(QIODevice::WriteOnly)) return {};
    env.write(lines.join('\n') + '\n');
    return data;
}

bool startPlayer(QProcess& player, const QString& data, const QString& scratch) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_DATA_DIR"), data);
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch + QStringLiteral("/xdg-data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch + QStringLiteral("/xdg-cache"));
    env.insert(QStringLiteral("QV_REPORT_HOME"), QStringLiteral("1"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::SeparateChannels);
    player.start(playerProgram(), {});
    return player.waitForStarted(10000);
}

}  // namespace qvtest
