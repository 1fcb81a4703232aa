/* The UI engine as the host programs drive it: an engine started from a project description,
 * a view controller of a given size that runs it, and a few desktop helpers. */
#ifndef QV_ENGINE_H
#define QV_ENGINE_H

#include "qv_plugin_registrar.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QvEngine* QvEngineRef;
typedef struct QvViewController* QvViewControllerRef;

/* What the engine starts from. Paths are UTF-8; relative ones are taken from the program's
 * folder. */
typedef struct QvEngineProject {
    size_t struct_size;
    const char* assets_path;      /* the toolkit's asset folder */
    const char* icu_data_path;    /* the ICU data file */
    const char* app_library_path; /* the compiled application library */
    const char* entry_point;      /* NULL or "": the application's default entry point */
    int entry_point_argc;
    const char* const* entry_point_argv; /* UTF-8 texts, copied by QvEngineCreate */
    int render_preference;        /* 0: the engine's choice */
    int debug_flags;              /* 0: none */
} QvEngineProject;

/* Prepares an engine; it runs once a view controller is made on it. NULL on bad input. */
QV_ENGINE_EXPORT QvEngineRef QvEngineCreate(const QvEngineProject* project);
/* Releases an engine that no view controller took over. */
QV_ENGINE_EXPORT bool QvEngineDestroy(QvEngineRef engine);
/* The registrar for a plugin, by the plugin's registrar name. */
QV_ENGINE_EXPORT QvPluginRegistrarRef QvEngineGetPluginRegistrar(QvEngineRef engine, const char* plugin_name);
/* Offers a top-level window message to the engine and its plugins first. True when handled. */
QV_ENGINE_EXPORT bool QvEngineProcessTopLevelMessage(QvEngineRef engine, QvNativeWindow window, uint32_t message,
                                                     uintptr_t wparam, intptr_t lparam, intptr_t* result);
/* The system's fonts changed: the engine reads them again. */
QV_ENGINE_EXPORT void QvEngineReloadSystemFonts(QvEngineRef engine);
/* Calls `callback` once, after the next frame the engine has drawn. */
typedef void (*QvFrameCallback)(void* user);
QV_ENGINE_EXPORT bool QvEngineSetNextFrameCallback(QvEngineRef engine, QvFrameCallback callback, void* user);

/* Makes the view (width x height physical pixels) and starts the engine on it, which loads the
 * application library and runs its entry point on the event loop. Takes over the engine, also
 * when it fails (then NULL). */
QV_ENGINE_EXPORT QvViewControllerRef QvViewControllerCreate(int width, int height, QvEngineRef engine);
/* Stops the engine and releases the view. */
QV_ENGINE_EXPORT void QvViewControllerDestroy(QvViewControllerRef controller);
QV_ENGINE_EXPORT QvEngineRef QvViewControllerGetEngine(QvViewControllerRef controller);
QV_ENGINE_EXPORT QvViewRef QvViewControllerGetView(QvViewControllerRef controller);
/* Schedules a frame even when nothing changed. */
QV_ENGINE_EXPORT void QvViewControllerForceRedraw(QvViewControllerRef controller);

/* The DPI of a monitor (96 = 100 %). */
QV_ENGINE_EXPORT unsigned QvDesktopGetDpiForMonitor(QvNativeMonitor monitor);
/* The C streams were reopened (a console was attached): the engine's own streams follow. */
QV_ENGINE_EXPORT void QvDesktopResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif

#endif
