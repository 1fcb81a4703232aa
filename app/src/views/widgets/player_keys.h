#pragma once

#include "models/enums.h"

// What a key or the back button does in a player. The same keys work in every kind of player;
// the kind decides only how leaving goes: a live channel leaves at once, a programme, a movie
// and an episode ask first.
class PlayerKeys {
public:
    enum class Action {
        none,
        // Back while the video is in its full-screen page: only that page is left.
        leaveFullScreen,
        leaveAtOnce,
        askToLeave,
        // Escape in picture-in-picture mode: the small window stays as it is.
        stayInPictureMode,
        playOrPause,
        seekForward,
        seekBack,
        volumeUp,
        volumeDown,
    };

    struct Context {
        ContentsType kind = ContentsType::movie;
        bool pictureMode = false;
        bool inFullScreenPage = false;
        double volume = 100;
    };

    static constexpr double kMaxVolume = 200;

    // The action of a key-down; Qt key codes.
    static Action forKey(int key, const Context& context);
    // The back button and Escape outside picture-in-picture mode.
    static Action forBack(const Context& context);
    // Actions a held key repeats (seeking and the volume); a held Space or Escape acts once.
    static bool repeats(Action action) {
        return action == Action::seekForward || action == Action::seekBack || action == Action::volumeUp ||
               action == Action::volumeDown;
    }
    // Actions that answer Escape completely: the key goes no further, so a screen around the
    // player does not take the same Escape as a request to leave the application.
    static bool endsEscape(Action action) {
        return action == Action::leaveFullScreen || action == Action::stayInPictureMode;
    }
};
