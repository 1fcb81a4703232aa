/* Symbol visibility of the engine library's C interface. */
#ifndef QV_EXPORT_H
#define QV_EXPORT_H

#if defined(_WIN32)
#  if defined(QV_ENGINE_IMPLEMENTATION)
#    define QV_ENGINE_EXPORT __declspec(dllexport)
#  else
#    define QV_ENGINE_EXPORT __declspec(dllimport)
#  endif
#else
#  define QV_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

#endif
