#pragma once

#include "models/enums.h"
#include "platform/media/media_player.h"

#include <QString>

#include <chrono>
#include <optional>

// The once-a-second check of one control bar: turns what its player reports into the bar's
// status, asks for a reload when the stream stopped on its own, gives up with the error status
// after too many reloads or too long a wait for data, and says when a movie near its end leaves
// the continue-watching list.
//
// Every bar has its own watchdog: a hidden preview that reloads must not use up the retries of
// the player in front of it, and a stalled player must reach its error status whatever another
// bar's stream does.
class PlaybackWatchdog {
public:
    static constexpr int kTickMs = 1000;
    // Reloads in a row before the error status.
    static constexpr int kMaxReloads = 3;
    // Buffering steps taken before the error status: 21 ticks of buffering, the 22nd fails.
    static constexpr int kMaxBufferingCount = 20;
    // A player that says "playing" with no longer a duration than this has not started yet.
    static constexpr MediaTime kStartedDuration = std::chrono::milliseconds(100);
    // A movie leaves continue-watching while more than 5 s and less than 30 s are left.
    static constexpr qint64 kRemoveAfterRemaining = 5;
    static constexpr qint64 kRemoveBeforeRemaining = 30;

    struct Tick {
        PlayerStatus status = PlayerStatus::none;
        // Ask the screen to open the stream again.
        bool reload = false;
        // Take the movie off continue-watching (at most once per item).
        bool removeFromContinue = false;
        // "<width> x <height>", or empty while the video size is not known.
        QString videoSize;
    };

    // One tick. `held` is set while the user paused, the media ended, or the bar's owner holds
    // the player paused: the status then keeps its last value and nothing is reloaded.
    Tick tick(const MediaPlayerState& player, PlayerStatus status, bool held, ContentsType kind);

    // Both counters back to zero (skip, leaving, the next episode, another channel).
    void reset();
    int retryCount() const { return retryCount_; }
    int bufferingCount() const { return bufferingCount_; }

    // The removal from continue-watching is done once per item: the first call after
    // `newItem()` answers true, later ones false. The completion of a movie claims it too.
    bool claimContinueRemoval();
    // Another item plays under the bar: its removal and its breaks are its own.
    void newItem();

    // A media that reports its end while more than 30 s of a known duration are left may have
    // broken off: its server went away mid-way, and the player cannot tell that from an end.
    static constexpr qint64 kEndRemaining = 30;
    static bool endedEarly(MediaTime position, MediaTime duration);
    // What such an end of the current item is, given its ends before. The first one is a
    // break: the stream is reloaded where it stopped (the watchdog finds it stopped). An end
    // back at the same place is the media's real end: its data stops there, whatever length it
    // states. Ends that do not even get back to where it last broke off use up the reloads,
    // as stalls do: after three, the error status. An end further on is a new break.
    enum class EarlyEnd { reload, end, error };
    static constexpr MediaTime kSameEnd = std::chrono::seconds(2);
    EarlyEnd earlyEnd(MediaTime position);

    static QString videoSizeText(const MediaPlayerState& player);
    // Whether a movie at this point is in the window where it leaves continue-watching.
    static bool isInRemovalWindow(MediaTime position, MediaTime duration);

private:
    PlayerStatus bufferingStep();

    int retryCount_ = 0;
    int bufferingCount_ = 0;
    bool removalClaimed_ = false;
    // Where the item last broke off, and the breaks in a row that did not get past it.
    std::optional<MediaTime> breakOff_;
    int breaks_ = 0;
};
