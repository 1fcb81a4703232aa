// Web addresses opened with the system's handler.
#include "plugin_support.h"
#include "qv_native_plugins.h"
#include "url_policy.h"

#include <shellapi.h>

#include <string>

namespace qvplugins {
namespace {

// Converts UTF-8 to UTF-16. With MB_ERR_INVALID_CHARS, malformed UTF-8 makes the measuring call
// fail; that, or empty text, gives an empty string.
std::wstring widen(const std::string& text) {
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, nullptr, 0);
    if (n <= 1) return {};
    std::wstring out(static_cast<size_t>(n - 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, out.data(), n);
    return out;
}

class UrlLauncherPlugin : public ChannelPlugin {
public:
    explicit UrlLauncherPlugin(QvPluginRegistrarRef registrar) : ChannelPlugin(registrar, QV_CHANNEL_URL_LAUNCHER) {}

private:
    qvhost::MethodReply handle(const qvhost::MethodCall& call) override {
        if (call.method != "launch" && call.method != "canLaunch") return qvhost::MethodReply::notImplemented();
        if (!call.args.is_object() || !call.args.contains("url") || !call.args["url"].is_string())
            return badArgs("needs {url: text}");
        const std::string url = call.args["url"].get<std::string>();
        const std::wstring wide = widen(url);
        // An empty conversion counts as not launchable, so invalid UTF-8 is refused even when the
        // policy accepts the text.
        const bool allowed = qvhost::isLaunchableUrl(url) && !wide.empty();
        if (call.method == "canLaunch") return qvhost::MethodReply::success(allowed);
        // Refused addresses never reach the shell.
        if (!allowed) return qvhost::MethodReply::success(false);
        const auto result = reinterpret_cast<INT_PTR>(
            ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        // ShellExecuteW reports success with a value above 32; anything lower is an error code.
        return qvhost::MethodReply::success(result > 32);
    }
};

}  // namespace
}  // namespace qvplugins

extern "C" void QvUrlLauncherPluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::UrlLauncherPlugin>(registrar);
}
