// Size, place and always-on-top state of the main window.
#include "plugin_support.h"
#include "qv_native_plugins.h"
#include "qv_window_alignment.h"

#include <cmath>

namespace qvplugins {
namespace {

// Answers method calls on the window-manager channel by acting on the handle from window(). When
// there is no window, calls that need one still succeed and change nothing.
class WindowManagerPlugin : public ChannelPlugin {
public:
    explicit WindowManagerPlugin(QvPluginRegistrarRef registrar)
        : ChannelPlugin(registrar, QV_CHANNEL_WINDOW_MANAGER) {}

private:
    // "ensureInitialized" succeeds before any window is looked up. Unknown method names fall
    // through to notImplemented.
    qvhost::MethodReply handle(const qvhost::MethodCall& call) override {
        const qvhost::Json& a = call.args;
        if (call.method == "ensureInitialized") return qvhost::MethodReply::success();
        HWND w = window();
        if (call.method == "isAlwaysOnTop")
            return qvhost::MethodReply::success(w && (::GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
        if (call.method == "setSize") {
            if (!hasNumber(a, "width") || !hasNumber(a, "height")) return badArgs("setSize needs {width, height}");
            // Width and height arrive in logical units, are multiplied by the scale from scaleOf
            // and rounded: at a scale of 1.5, 800 by 600 becomes 1200 by 900 pixels.
            const double s = scaleOf(w);
            if (w)
                ::SetWindowPos(w, nullptr, 0, 0, static_cast<int>(std::lround(a["width"].get<double>() * s)),
                               static_cast<int>(std::lround(a["height"].get<double>() * s)),
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return qvhost::MethodReply::success();
        }
        if (call.method == "setAlignment") {
            // Only an integer alignment passes; a floating value such as 1.0 gets badArgs.
            if (!a.is_object() || !a.contains("alignment") || !a["alignment"].is_number_integer())
                return badArgs("setAlignment needs {alignment}");
            if (w) align(w, a["alignment"].get<int>());
            return qvhost::MethodReply::success();
        }
        if (call.method == "setAlwaysOnTop") {
            if (!hasBool(a, "enabled")) return badArgs("setAlwaysOnTop needs {enabled: bool}");
            // Only the Z order changes, because SWP_NOMOVE and SWP_NOSIZE make the zero position
            // and size ignored.
            if (w)
                ::SetWindowPos(w, a["enabled"].get<bool>() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return qvhost::MethodReply::success();
        }
        return qvhost::MethodReply::notImplemented();
    }

    // Keeps the window's size and moves it to the origin that qv_aligned_origin picks inside the
    // work area of its nearest monitor. If the monitor info cannot be read, the window stays put.
    static void align(HWND w, int alignment) {
        MONITORINFO info{};
    info.cbSize = sizeof(MONITORINFO);
        if (!::GetMonitorInfoW(::MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &info)) return;
        RECT r;
        ::GetWindowRect(w, &r);
        const RECT& work = info.rcWork;
        int x = 0, y = 0;
        qv_aligned_origin(alignment, work.left, work.top, work.right - work.left, work.bottom - work.top,
                          r.right - r.left, r.bottom - r.top, &x, &y);
        ::SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
};

}  // namespace
}  // namespace qvplugins

extern "C" void QvWindowManagerPluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::WindowManagerPlugin>(registrar);
}
