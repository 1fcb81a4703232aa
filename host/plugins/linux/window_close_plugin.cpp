// A close request of the main window goes to the application first, which decides.
#include "plugin_support.h"
#include "qv_native_plugins.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>

namespace qvplugins {
namespace {

class WindowClosePlugin : public ChannelPlugin {
public:
    explicit WindowClosePlugin(QvPluginRegistrarRef registrar) : ChannelPlugin(registrar, QV_CHANNEL_WINDOW_CLOSE) {
        // The delegate sees the top-level window's events, with this plugin as its user pointer.
        QvPluginRegistrarAddTopLevelMessageDelegate(registrar, &WindowClosePlugin::onMessage, this);
    }

private:
    static bool onMessage(QvNativeWindow, uint32_t message, uintptr_t, intptr_t lparam, intptr_t* result,
                          void* user) {
        auto* self = static_cast<WindowClosePlugin*>(user);
        // A close passes through untouched while intercepting is off, and after destroyWindow has
        // begun, so that call's own close is not caught.
        if (message != QEvent::Close || !self->intercepting_ || self->destroying_) return false;
        // For a close event, lparam carries the QCloseEvent; ignoring it keeps the window open.
        reinterpret_cast<QCloseEvent*>(lparam)->ignore();
        // The application then decides, e.g. by calling destroyWindow.
        self->channel_.invoke("onWindowClose");
        *result = 0;
        return true;
    }

    qvhost::MethodReply handle(const qvhost::MethodCall& call) override {
        if (call.method == "setIntercepting") {
            if (!call.args.is_object() || !call.args.contains("enabled") || !call.args["enabled"].is_boolean())
                return badArgs("setIntercepting needs {enabled: bool}");
            // Takes effect at the next close request.
            intercepting_ = call.args["enabled"].get<bool>();
            return qvhost::MethodReply::success();
        }
        if (call.method == "destroyWindow") {
            // Set before the close is queued, so that close gets past onMessage. The QPointer
            // skips the close if the widget is gone before the timer fires.
            destroying_ = true;
            // Closed from the event loop, not from inside this answer: the engine stops with it.
            if (QWidget* w = window()) QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] { if (w) w->close(); });
            return qvhost::MethodReply::success();
        }
        return qvhost::MethodReply::notImplemented();
    }

    bool intercepting_ = false;
    bool destroying_ = false;
};

}  // namespace
}  // namespace qvplugins

extern "C" void QvWindowClosePluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::WindowClosePlugin>(registrar);
}
