/*
 * Maps a key-down or the back button to one player action, given the kind of item,
 * picture-in-picture mode, the full-screen page and the volume. Escape goes through forBack unless
 * picture-in-picture mode is on. Up and Down do nothing once the volume sits at its bound.
 */
#include "views/widgets/player_keys.h"

#include <Qt>

PlayerKeys::Action PlayerKeys::forBack(const Context& context) {
    if (context.inFullScreenPage) return Action::leaveFullScreen;
    return context.kind == ContentsType::channel ? Action::leaveAtOnce : Action::askToLeave;
}

PlayerKeys::Action PlayerKeys::forKey(int key, const Context& context) {
    switch (key) {
    case Qt::Key_Escape: return context.pictureMode ? Action::stayInPictureMode : forBack(context);
    case Qt::Key_Space: return Action::playOrPause;
    case Qt::Key_Right: return Action::seekForward;
    case Qt::Key_Left: return Action::seekBack;
    // At 200 the key maps to none, so it does not fire a volume change that would do nothing.
    case Qt::Key_Up: return context.volume < kMaxVolume ? Action::volumeUp : Action::none;
    case Qt::Key_Down: return context.volume > 0 ? Action::volumeDown : Action::none;
    default: return Action::none;
    }
}
