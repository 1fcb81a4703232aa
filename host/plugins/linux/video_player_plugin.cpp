// The libmpv player library: the application plays through it in its own process; this
// plugin makes sure the library can start (libmpv refuses unless numbers format the C way).
#include "plugin_support.h"
#include "qv_native_plugins.h"

#include <mpv/client.h>

#include <clocale>

namespace qvplugins {
namespace {

class VideoPlayerPlugin : public ChannelPlugin {
public:
    explicit VideoPlayerPlugin(QvPluginRegistrarRef registrar) : ChannelPlugin(registrar, QV_CHANNEL_VIDEO_PLAYER) {}

private:
    qvhost::MethodReply handle(const qvhost::MethodCall& call) override {
        if (call.method != "ensureInitialized") return qvhost::MethodReply::notImplemented();
        std::setlocale(LC_NUMERIC, "C");
        return qvhost::MethodReply::success(qvhost::Json{{"mpvClientApi", mpv_client_api_version()}});
    }
};

}  // namespace
}  // namespace qvplugins

extern "C" void QvVideoPlayerPluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::VideoPlayerPlugin>(registrar);
}
