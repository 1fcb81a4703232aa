// Video output: the application draws frames into its own view, so the channel answers no
// method; it exists so the application finds the plugin where it expects it.
#include "plugin_support.h"
#include "qv_native_plugins.h"

extern "C" void QvVideoOutputPluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::ChannelPlugin>(registrar, QV_CHANNEL_VIDEO_OUTPUT);
}
