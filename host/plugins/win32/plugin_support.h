#pragma once

// What every plugin object does at registration: answer its channel until the engine stops.
#include "method_channel.h"
#include "qv_plugin_registrar.h"

#include <windows.h>

namespace qvplugins {

class ChannelPlugin {
public:
    ChannelPlugin(QvPluginRegistrarRef registrar, const char* channel)
        : registrar_(registrar), channel_(QvPluginRegistrarGetMessenger(registrar), channel) {}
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
    virtual qvhost::MethodReply handle(const qvhost::MethodCall&) { return qvhost::MethodReply::notImplemented(); }
    // The top-level window that holds the engine's view.
    HWND window() const {
        HWND view = static_cast<HWND>(QvViewGetNativeWindow(QvPluginRegistrarGetView(registrar_)));
        return view ? ::GetAncestor(view, GA_ROOT) : nullptr;
    }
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

// Logical pixels to the window's physical ones.
inline double scaleOf(HWND window) {
    using Fn = UINT(WINAPI*)(HWND);
    static const Fn dpiForWindow =
        reinterpret_cast<Fn>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow"));
    const UINT dpi = dpiForWindow && window ? dpiForWindow(window) : 96;
    return (dpi ? dpi : 96) / 96.0;
}

}  // namespace qvplugins
