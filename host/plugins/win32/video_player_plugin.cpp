// The libmpv player library. Debian carries no libmpv built for Windows, so this build cannot
// start one and says so; the application then has no player.
#include "plugin_support.h"
#include "qv_native_plugins.h"

namespace qvplugins {
namespace {

class VideoPlayerPlugin : public ChannelPlugin {
public:
    explicit VideoPlayerPlugin(QvPluginRegistrarRef registrar) : ChannelPlugin(registrar, QV_CHANNEL_VIDEO_PLAYER) {}

private:
    qvhost::MethodReply handle(const qvhost::MethodCall& call) override {
        if (call.method != "ensureInitialized") return qvhost::MethodReply::notImplemented();
        return qvhost::MethodReply::error("unavailable", "this build carries no libmpv");
    }
};

}  // namespace
}  // namespace qvplugins

extern "C" void QvVideoPlayerPluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::VideoPlayerPlugin>(registrar);
}
