/*
 * Derives the engine's start paths from one data folder and fills the C `QvEngineProject` whose
 * string pointers point into this object's strings and into the caller's `argv` vector.
 */
#include "engine_project.h"

namespace qvhost {

EngineProject::EngineProject(const std::string& dataFolder)
    // The application's assets (.env, fonts, pictures) sit directly in the data folder.
    : assetsPath(dataFolder),
      icuDataPath(dataFolder + "/icudtl.dat"),
      appLibraryPath(dataFolder + "/app.so") {}

// `argv` is cleared and refilled on each call, so an earlier description built on the same vector
// is left pointing at changed storage.
QvEngineProject EngineProject::describe(std::vector<const char*>& argv) const {
    argv.clear();
    for (const std::string& a : entryPointArguments) argv.push_back(a.c_str());
    QvEngineProject p{};
    p.struct_size = sizeof(QvEngineProject);
    p.assets_path = assetsPath.c_str();
    p.icu_data_path = icuDataPath.c_str();
    p.app_library_path = appLibraryPath.c_str();
    p.entry_point = entryPoint.c_str();
    p.entry_point_argc = static_cast<int>(argv.size());
    p.entry_point_argv = argv.data();
    p.render_preference = renderPreference;
    p.debug_flags = debugFlags;
    return p;
}

}  // namespace qvhost
