/* The application library's entry point, as the engine calls it. */
#ifndef QUORVIA_APP_H
#define QUORVIA_APP_H

#ifdef __cplusplus
extern "C" {
#endif

/* Name of the entry point in the application library. */
#define QV_APP_ENTRY_POINT "quorvia_app_main"

/* Runs inside the engine's event loop, after the engine's view exists (published as the
 * application object's property "qv.engineView"). Starts the application and returns;
 * the arguments are the command line after the program path, in UTF-8. */
typedef int (*QvAppEntryPoint)(int argc, const char* const* argv);

#ifdef __cplusplus
}
#endif

#endif
