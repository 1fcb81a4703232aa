#pragma once

// The window-frame component's native half: recognises the host window as it is created (by
// its class name, through a window-creation hook), removes the system caption, keeps the window
// hidden until the application allows showing, applies minimum and maximum track sizes, drags
// the window, and insets the content while maximised. The application reaches it through the
// table that "window_frame_api" returns.
#include "window_frame_api.h"

#include <windows.h>

class WindowFrame {
public:
    // Once, before any window exists: the QV_FRAME_* flags.
    static void Configure(int flags);
    // Looks up the per-window DPI functions and installs the creation hook on this thread.
    static void Start();

    static HWND Window();
    static bool ShowAllowed();
    static UINT DpiOf(HWND window);
};
