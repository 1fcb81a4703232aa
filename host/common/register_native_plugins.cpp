/*
 * Registers each native plugin with the engine in one fixed order: for each entry of a static
 * table it asks the engine for the registrar under that plugin's name and passes it to the
 * plugin's own register function.
 */
#include "register_native_plugins.h"

#include "qv_native_plugins.h"

namespace qvhost {

void RegisterNativePlugins(QvEngineRef engine) {
    struct Plugin {
        const char* name;
        // Each entry pairs the name the engine keys its registrar by with the function that
        // registers the plugin through that registrar.
        void (*registerWith)(QvPluginRegistrarRef);
    };
    // The window frame goes first: the others may touch the window it manages.
    static const Plugin plugins[] = {
        {QV_PLUGIN_WINDOW_FRAME, QvWindowFramePluginRegister},
        {QV_PLUGIN_WINDOW_CLOSE, QvWindowClosePluginRegister},
        {QV_PLUGIN_VIDEO_PLAYER, QvVideoPlayerPluginRegister},
        {QV_PLUGIN_VIDEO_OUTPUT, QvVideoOutputPluginRegister},
        {QV_PLUGIN_SCREEN_INFO, QvScreenInfoPluginRegister},
        {QV_PLUGIN_URL_LAUNCHER, QvUrlLauncherPluginRegister},
        {QV_PLUGIN_SYSTEM_VOLUME, QvSystemVolumePluginRegister},
        {QV_PLUGIN_WINDOW_MANAGER, QvWindowManagerPluginRegister},
    };
    for (const Plugin& plugin : plugins) plugin.registerWith(QvEngineGetPluginRegistrar(engine, plugin.name));
}

}  // namespace qvhost
