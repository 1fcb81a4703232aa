#pragma once

// Keeps the display on (no screen saver, no blanking, no display sleep) while held. On Linux
// it asks the session's screen saver (org.freedesktop.ScreenSaver, Inhibit and UnInhibit on the
// session bus); on Windows the host's video output plugin holds the system's execution state.
// Without either the calls do nothing.
class DisplayAwake {
public:
    virtual ~DisplayAwake() = default;

    // Holding twice holds once; releasing what is not held does nothing.
    virtual void setHeld(bool held) = 0;
    virtual bool isHeld() const = 0;

    // The one the application uses; tests put a fake in place (null puts the real one back).
    static DisplayAwake& current();
    static void setCurrent(DisplayAwake* awake);
};
