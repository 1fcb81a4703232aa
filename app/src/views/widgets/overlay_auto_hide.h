#pragma once

#include <QtGlobal>

// When the player's overlay is shown: a hover or tap shows a hidden overlay for 7 s; movement
// while it is shown changes nothing; leaving the video hides it at once.
//
// Each showing has its own hide delay, and only the delay of the latest showing hides: an
// overlay hidden by leaving and shown again keeps its full 7 s even though the older delay is
// still running. The owner runs the delays (a timer per showing) and reports their ends.
class OverlayAutoHide {
public:
    static constexpr int kHideMs = 7000;

    // A hover or a tap. True when it showed the overlay: the owner then starts a delay of
    // kHideMs for `currentDelay()`.
    bool show();
    // The pointer left the video.
    void hide();
    // A delay ended. True when it hid the overlay.
    bool delayEnded(quint64 delay);

    bool isVisible() const { return visible_; }
    quint64 currentDelay() const { return delay_; }

private:
    bool visible_ = false;
    quint64 delay_ = 0;
};
