// Web addresses opened with the system's handler.
#include "plugin_support.h"
#include "qv_native_plugins.h"
#include "url_policy.h"

#include <QDesktopServices>
#include <QUrl>

namespace qvplugins {
namespace {

class UrlLauncherPlugin : public ChannelPlugin {
public:
    explicit UrlLauncherPlugin(QvPluginRegistrarRef registrar) : ChannelPlugin(registrar, QV_CHANNEL_URL_LAUNCHER) {}

private:
    qvhost::MethodReply handle(const qvhost::MethodCall& call) override {
        if (call.method != "launch" && call.method != "canLaunch") return qvhost::MethodReply::notImplemented();
        // Any other shape, including a url that is not text, is rejected before parsing.
        if (!call.args.is_object() || !call.args.contains("url") || !call.args["url"].is_string())
            return badArgs("needs {url: text}");
        const std::string text = call.args["url"].get<std::string>();
        // Strict parsing makes malformed text invalid instead of silently correcting it.
        const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
        // Both the shared policy and Qt must accept the address; canLaunch reports only this
        // check.
        const bool allowed = qvhost::isLaunchableUrl(text) && url.isValid();
        if (call.method == "canLaunch") return qvhost::MethodReply::success(allowed);
        // openUrl runs only when allowed; a false reply means the address was refused or the
        // system handler failed.
        return qvhost::MethodReply::success(allowed && QDesktopServices::openUrl(url));
    }
};

}  // namespace
}  // namespace qvplugins

extern "C" void QvUrlLauncherPluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::UrlLauncherPlugin>(registrar);
}
