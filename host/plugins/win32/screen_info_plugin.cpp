// The displays: size, work area and scale, in logical pixels.
#include "plugin_support.h"
#include "qv_engine.h"
#include "qv_native_plugins.h"

#include <string>

namespace qvplugins {
namespace {

// Converts UTF-16 to UTF-8. The first call measures the length including the terminator, so n of 1
// means empty text and 0 means failure; both give an empty string.
std::string narrow(const wchar_t* text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    // Sized without the terminator; the second call writes n bytes, the last of which is the
    // terminator.
    std::string out(static_cast<size_t>(n - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

qvhost::Json describe(HMONITOR monitor, int index) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    // If the monitor's information cannot be read, the result is null, which callers treat as no
    // display.
    if (!::GetMonitorInfoW(monitor, &info)) return nullptr;
    // Monitor DPI divided by 96, e.g. 144 gives 1.5.
    const double scale = QvDesktopGetDpiForMonitor(monitor) / 96.0;
    // Converts physical to logical pixels by truncating, e.g. 2560 / 1.5 = 1706.67 becomes 1706.
    auto logical = [scale](LONG v) { return static_cast<int>(v / scale); };
    const RECT& all = info.rcMonitor;
    const RECT& work = info.rcWork;
    return qvhost::Json{{"id", std::to_string(index)},
                        {"name", narrow(info.szDevice)},
                        {"width", logical(all.right - all.left)},
                        {"height", logical(all.bottom - all.top)},
                        {"visibleX", logical(work.left)},
                        {"visibleY", logical(work.top)},
                        {"visibleWidth", logical(work.right - work.left)},
                        {"visibleHeight", logical(work.bottom - work.top)},
                        {"scaleFactor", scale}};
}

class ScreenInfoPlugin : public ChannelPlugin {
public:
    explicit ScreenInfoPlugin(QvPluginRegistrarRef registrar) : ChannelPlugin(registrar, QV_CHANNEL_SCREEN_INFO) {}

private:
    qvhost::MethodReply handle(const qvhost::MethodCall& call) override {
        if (call.method == "getPrimaryDisplay") {
            // Uses the monitor that holds the point (0, 0), or else the primary one; its id here
            // is always 0.
            const qvhost::Json d = describe(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), 0);
            if (d.is_null()) return qvhost::MethodReply::error("no-display", "no display is attached");
            return qvhost::MethodReply::success(d);
        }
        if (call.method == "getAllDisplays") {
            qvhost::Json list = qvhost::Json::array();
            ::EnumDisplayMonitors(
                nullptr, nullptr,
                [](HMONITOR monitor, HDC, LPRECT, LPARAM user) -> BOOL {
                    auto* l = reinterpret_cast<qvhost::Json*>(user);
                    // The index is the list's current length, so a monitor that failed leaves no
                    // gap in the ids.
                    qvhost::Json d = describe(monitor, static_cast<int>(l->size()));
                    if (!d.is_null()) l->push_back(std::move(d));
                    // Returning TRUE keeps the enumeration going over every monitor.
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&list));
            return qvhost::MethodReply::success(list);
        }
        return qvhost::MethodReply::notImplemented();
    }
};

}  // namespace
}  // namespace qvplugins

extern "C" void QvScreenInfoPluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::ScreenInfoPlugin>(registrar);
}
