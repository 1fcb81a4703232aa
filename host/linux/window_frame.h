#pragma once

// The window-frame component's native half on Qt: recognises the host window when it is made,
// draws no system frame around it, keeps it hidden until the application allows showing, and
// serves the application the frame table it finds by the name "window_frame_api".
#include "window_frame_api.h"

class QWidget;

namespace qvlinux {

class WindowFrame {
public:
    // Once, before any window exists: the QV_FRAME_* flags.
    static void configure(int flags);
    // Installs the creation hook through which the host window is recognised.
    static void start();

    static int flags();
    static QWidget* window();
    static bool showAllowed();
    // Forgets the window and the permission to show (tests make several host windows).
    static void reset();
};

}  // namespace qvlinux
