/* The application's end of the engine's channels. The engine library exports the function
 * QV_APP_MESSENGER_SYMBOL; the application looks it up in the running program, so it also runs
 * (without plugins) where no engine exists, as in its own tests. */
#ifndef QV_APP_MESSENGER_H
#define QV_APP_MESSENGER_H

#include "qv_plugin_registrar.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QV_APP_MESSENGER_SYMBOL "qv_app_messenger"

typedef struct QvAppMessengerApi {
    int version; /* 1 */
    QvMessengerRef messenger; /* the application's end of the running engine's channels */
    bool (*send)(QvMessengerRef, const char* channel, const uint8_t* data, size_t size, QvReplyHandler reply,
                 void* user);
    void (*respond)(QvMessengerRef, const QvResponseHandle* handle, const uint8_t* data, size_t size);
    void (*keep_response)(QvMessengerRef, const QvResponseHandle* handle);
    void (*set_handler)(QvMessengerRef, const char* channel, QvMessageHandler handler, void* user);
} QvAppMessengerApi;

/* The running engine's table, or NULL while no engine runs. */
typedef const QvAppMessengerApi* (*QvAppMessengerFn)(void);

#ifdef __cplusplus
}
#endif

#endif
