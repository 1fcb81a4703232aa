#pragma once

#include <functional>

// Every way out of the program goes through here, so that pending writes reach the disk first.
class AppExit {
public:
    // Runs before the process ends (the store registers its flush).
    static void addFlushHook(std::function<void()> hook);
    static void flushAll();
    // Flushes, then ends the event loop with `code`.
    static void exit(int code);
};
