// A close request of the main window goes to the application first, which decides.
#include "plugin_support.h"
#include "qv_native_plugins.h"

namespace qvplugins {
namespace {

class WindowClosePlugin : public ChannelPlugin {
public:
    explicit WindowClosePlugin(QvPluginRegistrarRef registrar) : ChannelPlugin(registrar, QV_CHANNEL_WINDOW_CLOSE) {
        QvPluginRegistrarAddTopLevelMessageDelegate(registrar, &WindowClosePlugin::onMessage, this);
    }

private:
    static bool onMessage(QvNativeWindow, uint32_t message, uintptr_t, intptr_t, intptr_t* result, void* user) {
        auto* self = static_cast<WindowClosePlugin*>(user);
        // WM_CLOSE passes through while intercepting is off, and after destroyWindow has begun, so
        // the posted close is not caught again.
        if (message != WM_CLOSE || !self->intercepting_ || self->destroying_) return false;
        // The message is reported handled with result 0; the application decides what follows,
        // e.g. by calling destroyWindow.
        self->channel_.invoke("onWindowClose");
        *result = 0;
        return true;
    }

    qvhost::MethodReply handle(const qvhost::MethodCall& call) override {
        if (call.method == "setIntercepting") {
            if (!hasBool(call.args, "enabled")) return badArgs("setIntercepting needs {enabled: bool}");
            // Takes effect at the next WM_CLOSE.
            intercepting_ = call.args["enabled"].get<bool>();
            return qvhost::MethodReply::success();
        }
        if (call.method == "destroyWindow") {
            // Set before the post, so onMessage lets the resulting WM_CLOSE through. With no
            // window, nothing is posted and success is still returned.
            destroying_ = true;
            // Posted, not done inside this answer: the engine stops with the window.
            if (HWND w = window()) ::PostMessageW(w, WM_CLOSE, 0, 0);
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
