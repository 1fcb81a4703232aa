/*
 * Each real showing bumps the delay counter, so delayEnded ignores every delay started before it.
 */
#include "views/widgets/overlay_auto_hide.h"

bool OverlayAutoHide::show() {
    if (visible_) return false;
    visible_ = true;
    ++delay_;
    return true;
}

void OverlayAutoHide::hide() { visible_ = false; }

bool OverlayAutoHide::delayEnded(quint64 delay) {
    if (!visible_ || delay != delay_) return false;
    visible_ = false;
    return true;
}
