#pragma once

#include "channel_plugin_core.h"

#include <windows.h>

namespace qvplugins {

class ChannelPlugin : public ChannelPluginCore {
public:
    using ChannelPluginCore::ChannelPluginCore;

protected:
    // The top-level window that holds the engine's view.
    HWND window() const {
        HWND view = static_cast<HWND>(QvViewGetNativeWindow(QvPluginRegistrarGetView(registrar_)));
        return view ? ::GetAncestor(view, GA_ROOT) : nullptr;
    }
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
