/* The native plugins: their registrar names, the channels they answer on, and their
 * registration functions. Both host programs register them in the order listed here.
 *
 * Every channel speaks JSON method calls: a call is {"method": text, "args": value}; an answer
 * is {"result": value} or {"error": {"code": text, "message": text}}; an empty answer means the
 * method is not implemented. */
#ifndef QV_NATIVE_PLUGINS_H
#define QV_NATIVE_PLUGINS_H

#include "qv_plugin_registrar.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1. Window frame: custom frame, hidden start, drag, track sizes. Methods: startDrag. */
#define QV_PLUGIN_WINDOW_FRAME "QvWindowFramePlugin"
#define QV_CHANNEL_WINDOW_FRAME "quorvia/window_frame"
/* 2. Window-close interception. Methods: setIntercepting {enabled}, destroyWindow. Sends the
 * application onWindowClose when a close request was held back. */
#define QV_PLUGIN_WINDOW_CLOSE "QvWindowClosePlugin"
#define QV_CHANNEL_WINDOW_CLOSE "quorvia/window_close"
/* 3. Video player libraries (libmpv). Methods: ensureInitialized -> {mpvClientApi}. */
#define QV_PLUGIN_VIDEO_PLAYER "QvVideoPlayerPlugin"
#define QV_CHANNEL_VIDEO_PLAYER "quorvia/video_player"
/* 4. Video output. The application draws video itself; no methods. */
#define QV_PLUGIN_VIDEO_OUTPUT "QvVideoOutputPlugin"
#define QV_CHANNEL_VIDEO_OUTPUT "quorvia/video_output"
/* 5. Screen information. Methods: getPrimaryDisplay, getAllDisplays -> display objects
 * {id, name, width, height, visibleX, visibleY, visibleWidth, visibleHeight, scaleFactor}
 * in logical pixels. */
#define QV_PLUGIN_SCREEN_INFO "QvScreenInfoPlugin"
#define QV_CHANNEL_SCREEN_INFO "quorvia/screen_info"
/* 6. URL launching. Methods: canLaunch {url}, launch {url} -> bool. */
#define QV_PLUGIN_URL_LAUNCHER "QvUrlLauncherPlugin"
#define QV_CHANNEL_URL_LAUNCHER "quorvia/url_launcher"
/* 7. System volume. Registered for completeness; nothing calls it; no methods. */
#define QV_PLUGIN_SYSTEM_VOLUME "QvSystemVolumePlugin"
#define QV_CHANNEL_SYSTEM_VOLUME "quorvia/system_volume"
/* 8. Window management. Methods: ensureInitialized, setSize {width, height},
 * setAlignment {alignment: QV_ALIGN_*}, setAlwaysOnTop {enabled}, isAlwaysOnTop. */
#define QV_PLUGIN_WINDOW_MANAGER "QvWindowManagerPlugin"
#define QV_CHANNEL_WINDOW_MANAGER "quorvia/window_manager"

/* Registration functions: the window frame's is part of each host program, the others are the
 * plugin libraries. */
void QvWindowFramePluginRegister(QvPluginRegistrarRef registrar);
void QvWindowClosePluginRegister(QvPluginRegistrarRef registrar);
void QvVideoPlayerPluginRegister(QvPluginRegistrarRef registrar);
void QvVideoOutputPluginRegister(QvPluginRegistrarRef registrar);
void QvScreenInfoPluginRegister(QvPluginRegistrarRef registrar);
void QvUrlLauncherPluginRegister(QvPluginRegistrarRef registrar);
void QvSystemVolumePluginRegister(QvPluginRegistrarRef registrar);
void QvWindowManagerPluginRegister(QvPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
