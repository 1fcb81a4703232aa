// The libmpv player library: the application loads it in its own process when it first
// plays; this plugin makes sure it can start there (libmpv refuses unless numbers format the
// C way) and tells which client interface the player was built for.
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
        return qvhost::MethodReply::success(qvhost::Json{{"mpvClientApi", static_cast<double>(MPV_CLIENT_API_VERSION)}});
    }
};

}  // namespace
}  // namespace qvplugins

extern "C" void QvVideoPlayerPluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::VideoPlayerPlugin>(registrar);
}
