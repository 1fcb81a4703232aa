// System volume: registered like the others; the application never calls it.
#include "plugin_support.h"
#include "qv_native_plugins.h"

extern "C" void QvSystemVolumePluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::ChannelPlugin>(registrar, QV_CHANNEL_SYSTEM_VOLUME);
}
