#pragma once

#include <functional>

class QWidget;

// What a second start of the player on the same store shows, instead of nothing: a small
// window saying the player is already running. Nothing of the application starts behind it.
class AlreadyRunningMessage {
public:
    static constexpr const char* kText = "Quorvia Player is already running.";

    // Shows the window; `closed` runs once it is closed (its button, Escape or the window's
    // close button).
    //
    // Start-up checks run the real program to this window and no further: with the
    // environment variable QV_GRAB_MESSAGE_TO set to a file name, the window draws itself
    // into that PNG file and closes as if its button had been pressed.
    static QWidget* show(std::function<void()> closed);
};
