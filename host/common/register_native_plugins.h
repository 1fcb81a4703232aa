#pragma once

#include "qv_engine.h"

namespace qvhost {

// Hands every native plugin its registrar from `engine`, in the fixed order.
void RegisterNativePlugins(QvEngineRef engine);

}  // namespace qvhost
