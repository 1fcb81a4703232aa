#pragma once

#include <functional>

// A request to close the main window (title-bar button, Alt+F4, the task bar) goes to the
// application first. With a handler set, the window stays open and the handler runs; when it
// answers true the window is closed after all.
class WindowCloseInterception {
public:
    // An empty handler lets every close request through again.
    static void setCloseRequestHandler(std::function<bool()> handler);
    static bool hasCloseRequestHandler();
    // Closes the main window for good, past the handler; the program then ends with code 0.
    static void destroyWindow();
};
