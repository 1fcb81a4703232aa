#pragma once

#include "channel_plugin_core.h"

#include <QWidget>

#include <memory>
#include <string>

namespace qvplugins {

class ChannelPlugin : public ChannelPluginCore {
public:
    using ChannelPluginCore::ChannelPluginCore;

protected:
    // The top-level window that holds the engine's view.
    QWidget* window() const {
        auto* view = static_cast<QWidget*>(QvViewGetNativeWindow(QvPluginRegistrarGetView(registrar_)));
        return view ? view->window() : nullptr;
    }
};

}  // namespace qvplugins
