#pragma once

#include "platform/host/window_frame.h"

#include <QCoroTask>

// The main window's size, place on its display and always-on-top state, through the
// window-management plugin (directly on the application's own window without a host).
class WindowManagement {
public:
    // Start-up waits for the plugin to be ready before the window is set up.
    static QCoro::Task<> initialize();
    // Logical pixels.
    static void setSize(double width, double height);
    // In the work area of the window's display.
    static void setAlignment(MainWindow::Alignment alignment);
    static void setTopmost(bool topmost);
    static QCoro::Task<bool> isTopmost();
};
