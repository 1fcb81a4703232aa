#pragma once

#include <functional>

class QWidget;

// Restarts the application at the splash screen after a playlist change (the splash screen
// synchronises the device and selects a playlist again).
//
// The pages are replaced on a later turn of the event loop, never from inside the handler or
// coroutine that asked for it: replacing every page deletes the screen that is still running
// that code.
class SplashRestart {
public:
    // After `delayMs`, when `condition` (if given) still holds then, all pages of the navigator
    // that encloses `context` are replaced by the splash screen. Dropped when the navigator is
    // gone by then.
    static void queue(QWidget* context, int delayMs = 0, std::function<bool()> condition = {});
};
