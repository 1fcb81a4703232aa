#pragma once

// What the host starts the engine from: everything inside the program's "data" folder.
#include "qv_engine.h"

#include <string>
#include <vector>

namespace qvhost {

class EngineProject {
public:
    // `dataFolder` is relative to the program's folder.
    explicit EngineProject(const std::string& dataFolder);

    std::string assetsPath;
    std::string icuDataPath;
    std::string appLibraryPath;
    std::string entryPoint; // empty: the application's default
    std::vector<std::string> entryPointArguments;
    int renderPreference = 0;
    int debugFlags = 0;

    // A C view of this project; valid while this object and `argv` live unchanged.
    QvEngineProject describe(std::vector<const char*>& argv) const;
};

}  // namespace qvhost
