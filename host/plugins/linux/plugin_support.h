#pragma once

// What every plugin object does at registration: answer its channel until the engine stops.
#include "method_channel.h"
#include "qv_plugin_registrar.h"

#include <QWidget>

#include <memory>
#include <string>

namespace qvplugins {

class ChannelPlugin {
public:
    ChannelPlugin(QvPluginRegistrarRef registrar, const char* channel)
        : registrar_(registrar),
          channel_(QvPluginRegistrarGetMessenger(registrar), channel) {}
    virtual ~ChannelPlugin() = default;

    // The plugin lives as long as the engine that registered it.
    template <typename Plugin, typename... Args>
    static Plugin* install(QvPluginRegistrarRef registrar, Args... args) {
        auto* plugin = new Plugin(registrar, args...);
        ChannelPlugin* base = plugin;
        base->channel_.setHandler([base](const qvhost::MethodCall& call) { return base->handle(call); });
        QvPluginRegistrarSetDestructionHandler(
            registrar, [](void* user) { delete static_cast<ChannelPlugin*>(user); }, base);
        return plugin;
    }

protected:
    virtual qvhost::MethodReply handle(const qvhost::MethodCall& call) {
        return qvhost::MethodReply::notImplemented();
    }
    // The top-level window that holds the engine's view.
    QWidget* window() const {
        auto* view = static_cast<QWidget*>(QvViewGetNativeWindow(QvPluginRegistrarGetView(registrar_)));
        return view ? view->window() : nullptr;
    }
    static qvhost::MethodReply badArgs(const char* what) { return qvhost::MethodReply::error("bad-args", what); }

    QvPluginRegistrarRef registrar_;
    qvhost::MethodChannel channel_;
};

}  // namespace qvplugins
