// Video output: the application draws frames into its own view. The channel keeps the display
// and the system awake while the application plays ("setKeepAwake"), since Windows has no other
// way to hear of it: the state belongs to the thread that set it, the host's message loop
// thread, which lives as long as the window.
#include "plugin_support.h"
#include "qv_native_plugins.h"

namespace qvplugins {
namespace {

class VideoOutputPlugin : public ChannelPlugin {
public:
    explicit VideoOutputPlugin(QvPluginRegistrarRef registrar) : ChannelPlugin(registrar, QV_CHANNEL_VIDEO_OUTPUT) {}

    // An engine that goes while a video plays leaves nothing held.
    ~VideoOutputPlugin() override {
        if (held_) ::SetThreadExecutionState(ES_CONTINUOUS);
    }

private:
    qvhost::MethodReply handle(const qvhost::MethodCall& call) override {
        if (call.method != "setKeepAwake") return qvhost::MethodReply::notImplemented();
        if (!hasBool(call.args, "awake")) return badArgs("setKeepAwake needs {awake: bool}");
        const bool awake = call.args["awake"].get<bool>();
        const EXECUTION_STATE previous = ::SetThreadExecutionState(
            awake ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
        if (previous == 0) return qvhost::MethodReply::error("failed", "SetThreadExecutionState refused the state");
        held_ = awake;
        // The state before the call, for whoever wants to see what was in force.
        return qvhost::MethodReply::success(qvhost::Json{{"previous", static_cast<unsigned long>(previous)}});
    }

    bool held_ = false;
};

}  // namespace
}  // namespace qvplugins

extern "C" void QvVideoOutputPluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::VideoOutputPlugin>(registrar);
}
