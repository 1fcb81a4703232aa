/* What a native plugin gets from the engine: a messenger for its named channels, the engine's
 * view, and a first look at the top-level window's messages.
 *
 * Channels carry bytes. The engine copies every message and every reply and delivers them on a
 * later turn of the main thread's event loop, never inside the sender's call, so a handler may
 * change windows freely. Each channel has one handler on the plugin side and one on the
 * application side; a message goes to the handler of the other side. A message with no handler
 * on the other side gets an empty reply ("not implemented").
 *
 * Native handles are HWND / HMONITOR on Windows and QWidget* / QScreen* on Linux (Qt). On Linux
 * a top-level "message" is a QEvent: `message` is its QEvent::Type and `lparam` the QEvent*. */
#ifndef QV_PLUGIN_REGISTRAR_H
#define QV_PLUGIN_REGISTRAR_H

#include "qv_export.h"

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* QvNativeWindow;
typedef void* QvNativeMonitor;

typedef struct QvPluginRegistrar* QvPluginRegistrarRef;
typedef struct QvMessenger* QvMessengerRef;
typedef struct QvView* QvViewRef;
typedef struct QvResponseHandle QvResponseHandle;

typedef struct QvChannelMessage {
    size_t struct_size;
    const char* channel;
    const uint8_t* data;
    size_t size;
    /* Answer it once with QvMessengerRespond; an unanswered message is answered empty when the
     * handler returns without keeping it (see QvMessengerKeepResponse). */
    const QvResponseHandle* response_handle;
} QvChannelMessage;

typedef void (*QvMessageHandler)(QvMessengerRef messenger, const QvChannelMessage* message, void* user);
typedef void (*QvReplyHandler)(const uint8_t* data, size_t size, void* user);

/* Sends `data` on `channel` to the other side. `reply` (may be NULL) is called once, later, with
 * the answer; an empty answer means nobody implemented the call. False when the messenger is gone. */
QV_ENGINE_EXPORT bool QvMessengerSend(QvMessengerRef messenger, const char* channel, const uint8_t* data,
                                      size_t size, QvReplyHandler reply, void* user);
/* Answers a received message; a second answer does nothing. Handles die with their engine. */
QV_ENGINE_EXPORT void QvMessengerRespond(QvMessengerRef messenger, const QvResponseHandle* handle,
                                         const uint8_t* data, size_t size);
/* Keeps a message's response handle valid after the handler returned, for a later answer. */
QV_ENGINE_EXPORT void QvMessengerKeepResponse(QvMessengerRef messenger, const QvResponseHandle* handle);
/* Sets (or, with a NULL handler, removes) this side's handler of `channel`. */
QV_ENGINE_EXPORT void QvMessengerSetHandler(QvMessengerRef messenger, const char* channel,
                                            QvMessageHandler handler, void* user);

/* A plugin's registrar; valid until the engine stops. */
QV_ENGINE_EXPORT QvMessengerRef QvPluginRegistrarGetMessenger(QvPluginRegistrarRef registrar);
QV_ENGINE_EXPORT QvViewRef QvPluginRegistrarGetView(QvPluginRegistrarRef registrar);

/* Sees a top-level window message before the window does; returns true (with *result set)
 * when it handled the message, which then goes no further. */
typedef bool (*QvTopLevelMessageDelegate)(QvNativeWindow window, uint32_t message, uintptr_t wparam,
                                          intptr_t lparam, intptr_t* result, void* user);
QV_ENGINE_EXPORT void QvPluginRegistrarAddTopLevelMessageDelegate(QvPluginRegistrarRef registrar,
                                                                  QvTopLevelMessageDelegate delegate, void* user);

/* Called when the engine stops, so the plugin can release what it made at registration. */
typedef void (*QvRegistrarDestroyed)(void* user);
QV_ENGINE_EXPORT void QvPluginRegistrarSetDestructionHandler(QvPluginRegistrarRef registrar,
                                                             QvRegistrarDestroyed handler, void* user);

/* The native window of the engine's view (a child of the host window once attached). */
QV_ENGINE_EXPORT QvNativeWindow QvViewGetNativeWindow(QvViewRef view);

#ifdef __cplusplus
}
#endif

#endif
