/*
 * Implements the engine over Qt: construction copies the project's library path, entry point and
 * arguments and builds a channel hub whose tasks run queued on the application's event loop. run()
 * loads the application library, resolves its entry point, watches the view and its top-level
 * window through an event filter, and queues the entry call for the event loop. Registrars are
 * created once per plugin name and told of destruction in reverse order. Frame callbacks are
 * one-shot: frameDrawn empties the list before calling them, after either a visible window's
 * update request or an off-screen grab.
 */
#include "engine.h"

#include "quorvia_app.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>

#include <cstdio>

namespace qvengine {

namespace {
// Function-local static holding the engine last started by run(); the destructor clears it only
// while it still points at that engine.
Engine*& currentEngine() {
    static Engine* engine = nullptr;
    return engine;
}

// Null C strings become empty strings, so absent project fields need no checks later.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Relative paths are the program's: the "data" folder sits beside it.
QString resolved(const std::string& path) {
    const QString p = QString::fromStdString(path);
    // Absolute paths pass through; with the program in /opt/x, "data/app.so" becomes
    // /opt/x/data/app.so.
    if (QFileInfo(p).isAbsolute()) return p;
    return QDir(QCoreApplication::applicationDirPath()).filePath(p);
}
}  // namespace

Engine::Engine(const QvEngineProject& project)
    : appLibraryPath_(text(project.app_library_path)), entryPoint_(text(project.entry_point)) {
    // Arguments are copied into strings, so the project's argv array need not outlive the engine.
    for (int i = 0; i < project.entry_point_argc; ++i) arguments_.push_back(text(project.entry_point_argv[i]));
    hub_ = std::make_unique<qvhost::ChannelHub>([](std::function<void()> task) {
        // Queued connection: a hub task never runs inside the call that posts it, only later from
        // the event loop.
        QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
    });
}

Engine::~Engine() {
    // Registrars are told in reverse order of creation, and before the hub is reset, so the hub
    // still exists while their handlers run.
    if (currentEngine() == this) currentEngine() = nullptr;
    for (auto it = registrars_.rbegin(); it != registrars_.rend(); ++it)
        if ((*it)->onDestroyed) (*it)->onDestroyed((*it)->user);
    registrars_.clear();
    hub_.reset();
}

Engine* Engine::current() { return currentEngine(); }

bool Engine::run(QWidget* view) {
    // A second run on a running engine does nothing and reports success.
    if (running_) return true;
    const QString path = resolved(appLibraryPath_);
    QLibrary library(path);
    // Makes the library's external symbols available to libraries loaded after it (RTLD_GLOBAL on
    // Unix).
    library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!library.load()) {
        std::fprintf(stderr, "Cannot load the application library %s: %s\n", qPrintable(path),
                     qPrintable(library.errorString()));
        return false;
    }
    // An empty entry point falls back to QV_APP_ENTRY_POINT.
    const QByteArray entryName = entryPoint_.empty() ? QByteArray(QV_APP_ENTRY_POINT) : QByteArray(entryPoint_.c_str());
    auto entry = reinterpret_cast<QvAppEntryPoint>(library.resolve(entryName.constData()));
    if (!entry) {
        std::fprintf(stderr, "The application library %s has no entry point %s\n", qPrintable(path),
                     entryName.constData());
        return false;
    }
    // The library stays loaded for the life of the process: its objects outlive any engine.
    view_ = view;
    // Only after both the load and the lookup succeed does the engine take the view and become
    // current; a failed run leaves this state unchanged.
    running_ = true;
    currentEngine() = this;
    // The top-level window is filtered for update requests that end frames, the view for
    // reparenting, which moves that watch.
    watchWindowOf(view);
    view->installEventFilter(this);
    // The view is published on qApp under qv.engineView; the destroyed hook clears the property
    // only while it still names this view, so a newer view's entry is left alone.
    qApp->setProperty("qv.engineView", QVariant::fromValue<QObject*>(view));
    QObject::connect(view, &QObject::destroyed, qApp, [view] {
        if (qApp->property("qv.engineView").value<QObject*>() == view) qApp->setProperty("qv.engineView", QVariant());
    });
    // Like any application on this toolkit, it starts on the event loop: by then the host has
    // registered the plugins and placed the view.
    QPointer<Engine> self(this);
    // The QPointer makes the queued call skip the entry point if the engine was deleted before the
    // event loop reached it.
    QMetaObject::invokeMethod(
        qApp,
        [self, entry] {
            if (!self) return;
            std::vector<const char*> argv;
            for (const std::string& a : self->arguments_) argv.push_back(a.c_str());
            // argv ends with a null pointer not counted in argc: two arguments give argc 2 and a
            // three-slot array whose strings live in arguments_.
            argv.push_back(nullptr);
            entry(static_cast<int>(argv.size() - 1), argv.data());
        },
        Qt::QueuedConnection);
    return true;
}

QvPluginRegistrar* Engine::registrar(const char* pluginName) {
    const std::string name = text(pluginName);
    // Asking twice for the same name returns the same registrar, whose address stays fixed because
    // each is held by unique_ptr.
    for (auto& r : registrars_)
        if (r->name == name) return r.get();
    registrars_.push_back(std::make_unique<QvPluginRegistrar>(QvPluginRegistrar{this, name}));
    return registrars_.back().get();
}

std::vector<std::string> Engine::registrarNames() const {
    std::vector<std::string> names;
    for (const auto& r : registrars_) names.push_back(r->name);
    return names;
}

void Engine::addTopLevelDelegate(QvTopLevelMessageDelegate delegate, void* user) {
    // Null delegates are dropped, so processTopLevelMessage never calls null.
    if (delegate) delegates_.push_back({delegate, user});
}

bool Engine::processTopLevelMessage(QvNativeWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                    intptr_t* result) {
    // Delegates are asked in registration order and the first to return true ends the loop; a null
    // result pointer is replaced by this local so every delegate can write through it.
    intptr_t ignored = 0;
    for (const Delegate& d : delegates_)
        if (d.fn(window, message, wparam, lparam, result ? result : &ignored, d.user)) return true;
    return false;
}

void Engine::setNextFrameCallback(QvFrameCallback callback, void* user) {
    // Callbacks accumulate until the next drawn frame, then each runs once.
    if (callback) frameCallbacks_.push_back({callback, user});
}

void Engine::forceRedraw() {
    QWidget* view = view_.data();
    if (!view) return;
    QWidget* window = view->window();
    // A visible window repaints normally; eventFilter turns its UpdateRequest into a frameDrawn
    // call.
    if (window->isVisible()) {
        window->update();
        view->update();
        return;
    }
    // A hidden window gets no paint events: render the view into a picture instead.
    if (redrawQueued_) return;
    // While hidden, repeated requests before the timer fires collapse into a single grab.
    redrawQueued_ = true;
    QPointer<Engine> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->view_) return;
        self->redrawQueued_ = false;
        // grab() renders the window off screen; frameDrawn then runs the callbacks as for a shown
        // frame.
        self->view_->window()->grab();
        self->frameDrawn();
    });
}

void Engine::reloadSystemFonts() {
    // Qt reads the font configuration once; setting the font again makes the view lay its
    // text out anew with what the database has now.
    if (QWidget* view = view_.data()) {
        QApplication::setFont(QApplication::font());
        view->update();
    }
}

void Engine::frameDrawn() {
    // The list is moved out and cleared before any call, so a callback that registers again lands
    // in the fresh list and waits for the next frame.
    auto callbacks = std::move(frameCallbacks_);
    frameCallbacks_.clear();
    for (const FrameCallback& c : callbacks) c.fn(c.user);
}

void Engine::watchWindowOf(QWidget* widget) {
    QWidget* window = widget->window();
    // Switching windows removes the filter from the old one; a view that is its own window is
    // already filtered from run(), so it is not filtered twice.
    if (watchedWindow_ == window) return;
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window;
    if (window != widget) window->installEventFilter(this);
}

bool Engine::eventFilter(QObject* watched, QEvent* event) {
    // Reparenting can give the view a new top-level window, so the watch moves with it.
    if (watched == view_.data() && event->type() == QEvent::ParentChange) watchWindowOf(view_);
    // A visible window draws on its update request; the frame is on screen once it returns.
    if (event->type() == QEvent::UpdateRequest && watched == watchedWindow_.data() && !frameCallbacks_.empty()) {
        QPointer<Engine> self(this);
        // Queued with a QPointer guard: while the filter runs the paint for this request has not
        // yet happened.
        QMetaObject::invokeMethod(this, [self] { if (self) self->frameDrawn(); }, Qt::QueuedConnection);
    }
    // Returns false so every event still reaches its target.
    return false;
}

}  // namespace qvengine
