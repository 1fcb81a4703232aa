/*
 * Keeps one process-wide close handler and sends main-window close requests to it. With a plugin
 * channel connected, the host is told to intercept, and its onWindowClose calls are deferred to
 * offerClose. Without a channel, an event filter on the fallback window cancels that window's
 * Close events and defers the same check. offerClose runs the handler, and when the handler
 * answers true, destroyWindow marks the close as wanted and closes the window for real.
 */
#include "platform/host/window_close_interception.h"

#include "platform/host/plugin_channel.h"
#include "platform/host/window_frame.h"
#include "qv_native_plugins.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

struct Interception {
    std::function<bool()> handler;
    // Set by destroyWindow so the fallback filter lets the next Close through instead of
    // cancelling it again; cleared each time a handler is set.
    bool destroying = false;
};

Interception& state() {
    static Interception s;
    return s;
}

PluginChannel channel() { return PluginChannel(QStringLiteral(QV_CHANNEL_WINDOW_CLOSE)); }

// Runs the handler outside the close request itself, as the plugin does.
void offerClose() {
    if (!state().handler) return;
    if (state().handler()) WindowCloseInterception::destroyWindow();
}

// Without a host the application's own window is the main window.
class FallbackFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || watched != WindowFrame::fallbackWindow()) return false;
        if (!state().handler || state().destroying) return false;
        event->ignore();
        // A zero timer runs the handler after this close event has been refused, not inside it.
        QTimer::singleShot(0, qApp, offerClose);
        return true;
    }
};

void watchFallbackWindow() {
    static QPointer<QObject> filter;
    static QPointer<QWidget> watched;
    QWidget* window = WindowFrame::fallbackWindow();
    // Nothing to do when no fallback window exists or it already carries the filter; a new
    // fallback window gets the same shared filter object.
    if (!window || watched == window) return;
    if (!filter) filter = new FallbackFilter;
    window->installEventFilter(filter);
    watched = window;
}

}  // namespace

void WindowCloseInterception::setCloseRequestHandler(std::function<bool()> handler) {
    state().handler = std::move(handler);
    state().destroying = false;
    const bool enabled = static_cast<bool>(state().handler);
    if (PluginChannel::connected()) {
        channel().setMethodCallHandler([](const QString& method, const QJsonValue&) {
            if (method != QLatin1String("onWindowClose")) return MethodResult::notImplemented();
            QTimer::singleShot(0, qApp, offerClose);
            return MethodResult::success();
        });
        channel().invoke(QStringLiteral("setIntercepting"), QJsonObject{{QStringLiteral("enabled"), enabled}});
        return;
    }
    watchFallbackWindow();
}

bool WindowCloseInterception::hasCloseRequestHandler() { return static_cast<bool>(state().handler); }

void WindowCloseInterception::destroyWindow() {
    state().destroying = true;
    if (PluginChannel::connected()) {
        channel().invoke(QStringLiteral("destroyWindow"));
        return;
    }
    if (QWidget* window = WindowFrame::fallbackWindow()) window->close();
}
