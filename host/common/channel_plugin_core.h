#pragma once

// What every plugin object does at registration, on either platform: answer its channel until
// the engine stops. The platforms add how they reach the engine's window.
#include "method_channel.h"
#include "qv_plugin_registrar.h"

namespace qvplugins {

class ChannelPluginCore {
public:
    ChannelPluginCore(QvPluginRegistrarRef registrar, const char* channel)
        : registrar_(registrar), channel_(QvPluginRegistrarGetMessenger(registrar), channel) {}
    virtual ~ChannelPluginCore() = default;

    // The plugin lives as long as the engine that registered it.
    template <typename Plugin, typename... Args>
    static Plugin* install(QvPluginRegistrarRef registrar, Args... args) {
        auto* plugin = new Plugin(registrar, args...);
        ChannelPluginCore* base = plugin;
        base->channel_.setHandler([base](const qvhost::MethodCall& call) { return base->handle(call); });
        QvPluginRegistrarSetDestructionHandler(
            registrar, [](void* user) { delete static_cast<ChannelPluginCore*>(user); }, base);
        return plugin;
    }

protected:
    virtual qvhost::MethodReply handle(const qvhost::MethodCall&) { return qvhost::MethodReply::notImplemented(); }
    static qvhost::MethodReply badArgs(const char* what) { return qvhost::MethodReply::error("bad-args", what); }
    static bool hasBool(const qvhost::Json& a, const char* key) {
        return a.is_object() && a.contains(key) && a[key].is_boolean();
    }
    static bool hasNumber(const qvhost::Json& a, const char* key) {
        return a.is_object() && a.contains(key) && a[key].is_number();
    }

    QvPluginRegistrarRef registrar_;
    qvhost::MethodChannel channel_;
};

}  // namespace qvplugins
