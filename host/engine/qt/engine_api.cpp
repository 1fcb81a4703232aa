// The engine's C interface over the Qt engine.
#include "engine.h"
#include "qv_app_messenger.h"
#include "qv_engine.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <iostream>

// Pairs the engine with the view widget made for it; QvViewControllerDestroy deletes both.
struct QvViewController {
    qvengine::Engine* engine;
    QWidget* view;
};

namespace {
// View and native-window handles are the widget pointer itself, cast, with no wrapper object.
QvViewRef viewRef(QWidget* w) { return reinterpret_cast<QvViewRef>(w); }
QWidget* viewOf(QvViewRef v) { return reinterpret_cast<QWidget*>(v); }

// Matches the application API's send slot and forwards to QvMessengerSend.
bool sendFromApp(QvMessengerRef m, const char* channel, const uint8_t* data, size_t size, QvReplyHandler reply,
                 void* user) {
    return QvMessengerSend(m, channel, data, size, reply, user);
}
}  // namespace

extern "C" {

QV_ENGINE_EXPORT QvEngineRef QvEngineCreate(const QvEngineProject* project) {
    // Rejects a project struct smaller than the one this code was built with, and one with no
    // application library path.
    if (!project || project->struct_size < sizeof(QvEngineProject) || !project->app_library_path) return nullptr;
    // The engine needs a widget application: with a QCoreApplication or QGuiApplication alone,
    // creation returns null.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return (new qvengine::Engine(*project))->ref();
}

QV_ENGINE_EXPORT bool QvEngineDestroy(QvEngineRef engine) {
    // Deleting null does nothing; the return only reports whether a handle was given.
    delete qvengine::Engine::fromRef(engine);
    return engine != nullptr;
}

QV_ENGINE_EXPORT QvPluginRegistrarRef QvEngineGetPluginRegistrar(QvEngineRef engine, const char* plugin_name) {
    if (!engine || !plugin_name) return nullptr;
    return qvengine::Engine::fromRef(engine)->registrar(plugin_name);
}

QV_ENGINE_EXPORT bool QvEngineProcessTopLevelMessage(QvEngineRef engine, QvNativeWindow window, uint32_t message,
                                                     uintptr_t wparam, intptr_t lparam, intptr_t* result) {
    return engine && qvengine::Engine::fromRef(engine)->processTopLevelMessage(window, message, wparam, lparam, result);
}

QV_ENGINE_EXPORT void QvEngineReloadSystemFonts(QvEngineRef engine) {
    if (engine) qvengine::Engine::fromRef(engine)->reloadSystemFonts();
}

QV_ENGINE_EXPORT bool QvEngineSetNextFrameCallback(QvEngineRef engine, QvFrameCallback callback, void* user) {
    if (!engine || !callback) return false;
    qvengine::Engine::fromRef(engine)->setNextFrameCallback(callback, user);
    return true;
}

QV_ENGINE_EXPORT QvViewControllerRef QvViewControllerCreate(int width, int height, QvEngineRef engine) {
    qvengine::Engine* e = qvengine::Engine::fromRef(engine);
    if (!e) return nullptr;
    // On a non-positive size the engine is deleted here, so the caller must not destroy it again
    // after a null return.
    if (width <= 0 || height <= 0) {
        delete e;
        return nullptr;
    }
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("qv-engine-view"));
    // Closing the view does not delete it; only QvViewControllerDestroy does.
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    view->setFocusPolicy(Qt::StrongFocus);
    view->resize(width, height);
    // run loads the library before anything is returned; if it fails, engine and view are both
    // deleted and null is returned.
    if (!e->run(view)) {
        delete e;
        delete view;
        return nullptr;
    }
    return new QvViewController{e, view};
}

QV_ENGINE_EXPORT void QvViewControllerDestroy(QvViewControllerRef controller) {
    if (!controller) return;
    // The QPointer becomes null if the view is destroyed while the engine is deleted, so it is not
    // deleted twice.
    QPointer<QWidget> view = controller->view;
    delete controller->engine;
    delete view.data();
    delete controller;
}

QV_ENGINE_EXPORT QvEngineRef QvViewControllerGetEngine(QvViewControllerRef controller) {
    return controller ? controller->engine->ref() : nullptr;
}

QV_ENGINE_EXPORT QvViewRef QvViewControllerGetView(QvViewControllerRef controller) {
    return controller ? viewRef(controller->view) : nullptr;
}

QV_ENGINE_EXPORT void QvViewControllerForceRedraw(QvViewControllerRef controller) {
    if (controller) controller->engine->forceRedraw();
}

QV_ENGINE_EXPORT QvMessengerRef QvPluginRegistrarGetMessenger(QvPluginRegistrarRef registrar) {
    // Each registrar asks its engine's hub for the plugins end; the application side reaches the
    // other end through qv_app_messenger.
    return registrar ? registrar->engine->channels().end(qvhost::ChannelHub::Side::plugins) : nullptr;
}

QV_ENGINE_EXPORT QvViewRef QvPluginRegistrarGetView(QvPluginRegistrarRef registrar) {
    return registrar ? viewRef(registrar->engine->view()) : nullptr;
}

QV_ENGINE_EXPORT void QvPluginRegistrarAddTopLevelMessageDelegate(QvPluginRegistrarRef registrar,
                                                                  QvTopLevelMessageDelegate delegate, void* user) {
    // Null delegates are dropped by addTopLevelDelegate.
    if (registrar) registrar->engine->addTopLevelDelegate(delegate, user);
}

QV_ENGINE_EXPORT void QvPluginRegistrarSetDestructionHandler(QvPluginRegistrarRef registrar,
                                                             QvRegistrarDestroyed handler, void* user) {
    if (!registrar) return;
    // A second call replaces the handler; the engine's destructor calls it with user.
    registrar->onDestroyed = handler;
    registrar->user = user;
}

QV_ENGINE_EXPORT QvNativeWindow QvViewGetNativeWindow(QvViewRef view) { return viewOf(view); }

QV_ENGINE_EXPORT unsigned QvDesktopGetDpiForMonitor(QvNativeMonitor monitor) {
    // Qt lays widgets out in device-independent pixels; a monitor's scale is its pixel ratio.
    auto* screen = static_cast<QScreen*>(monitor);
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<unsigned>(qRound(96.0 * screen->devicePixelRatio())) : 96u;
}

QV_ENGINE_EXPORT void QvDesktopResyncOutputStreams(void) {
    std::fflush(stdout);
    std::fflush(stderr);
    // After the flushes, the C++ streams are tied back to C stdio so later output from both keeps
    // one order.
    std::ios::sync_with_stdio(true);
}

QV_ENGINE_EXPORT const QvAppMessengerApi* qv_app_messenger(void) {
    // One static table: its messenger field is rewritten on each call to the current engine's
    // application end, so a pointer handed out earlier sees the latest engine.
    static QvAppMessengerApi api{1, nullptr, sendFromApp, QvMessengerRespond, QvMessengerKeepResponse,
                                 QvMessengerSetHandler};
    qvengine::Engine* engine = qvengine::Engine::current();
    // Null until an engine has run, and again after the current one is destroyed.
    if (!engine) return nullptr;
    api.messenger = engine->channels().end(qvhost::ChannelHub::Side::application);
    return &api;
}

}  // extern "C"
