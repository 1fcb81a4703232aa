/*
 * Keeps one process-wide value set, built on first use; a reset reassigns it.
 */
#include "shared/config/app_globals.h"

AppGlobals& globals() {
    static AppGlobals values;
    return values;
}

void resetGlobals() { globals() = AppGlobals{}; }
