// Size, place and always-on-top state of the main window.
#include "plugin_support.h"
#include "qv_native_plugins.h"
#include "qv_widget_alignment.h"

#include <QGuiApplication>
#include <QScreen>

namespace qvplugins {
namespace {

class WindowManagerPlugin : public ChannelPlugin {
public:
    explicit WindowManagerPlugin(QvPluginRegistrarRef registrar)
        : ChannelPlugin(registrar, QV_CHANNEL_WINDOW_MANAGER) {}

private:
    qvhost::MethodReply handle(const qvhost::MethodCall& call) override {
        const qvhost::Json& a = call.args;
        // Answered before the window is looked up, so it succeeds even with no window.
        if (call.method == "ensureInitialized") return qvhost::MethodReply::success();
        // May be null; each setter below then only checks its arguments and reports success.
        QWidget* w = window();
        if (call.method == "isAlwaysOnTop")
            return qvhost::MethodReply::success(w && (w->windowFlags() & Qt::WindowStaysOnTopHint));
        if (call.method == "setSize") {
            if (!a.is_object() || !a.contains("width") || !a.contains("height") || !a["width"].is_number() ||
                !a["height"].is_number())
                return badArgs("setSize needs {width, height}");
            // Logical pixels rounded to the nearest, e.g. 800.5 x 600.4 becomes 801 x 600.
            if (w) w->resize(qRound(a["width"].get<double>()), qRound(a["height"].get<double>()));
            return qvhost::MethodReply::success();
        }
        if (call.method == "setAlignment") {
            // Only an integer passes; a value such as 1.5 is rejected.
            if (!a.is_object() || !a.contains("alignment") || !a["alignment"].is_number_integer())
                return badArgs("setAlignment needs {alignment}");
            // The alignment value goes to qv_align_widget unchanged.
            if (w) qv_align_widget(w, a["alignment"].get<int>());
            return qvhost::MethodReply::success();
        }
        if (call.method == "setAlwaysOnTop") {
            if (!a.is_object() || !a.contains("enabled") || !a["enabled"].is_boolean())
                return badArgs("setAlwaysOnTop needs {enabled: bool}");
            if (w) {
                // Changing the flag hides a shown window until it is shown again.
                const bool shown = w->isVisible();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, a["enabled"].get<bool>());
                // Visibility is read before the flag changes, because afterwards the window is
                // hidden. Only a window that was shown is shown again; a hidden one stays hidden
                // until it is allowed to show.
                if (shown) w->show();
            }
            return qvhost::MethodReply::success();
        }
        return qvhost::MethodReply::notImplemented();
    }
};

}  // namespace
}  // namespace qvplugins

extern "C" void QvWindowManagerPluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::WindowManagerPlugin>(registrar);
}
