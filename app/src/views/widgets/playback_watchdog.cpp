/*
 * Keeps per-bar counters across ticks. tick maps the player's state to a status, counting
 * buffering ticks and stalls that need a reload, and clears both counters once playback really
 * runs. newItem clears the per-item state that earlyEnd and claimContinueRemoval rely on. The
 * static helpers compare times in whole seconds.
 */
#include "views/widgets/playback_watchdog.h"

namespace {
qint64 wholeSeconds(MediaTime t) { return std::chrono::duration_cast<std::chrono::seconds>(t).count(); }
}  // namespace

PlaybackWatchdog::Tick PlaybackWatchdog::tick(const MediaPlayerState& player, PlayerStatus status, bool held,
                                              ContentsType kind) {
    Tick result;
    result.status = status;
    // While held, the incoming status passes through unchanged, but the video size and the
    // continue-watching removal are still worked out.
    if (!held) {
        if (player.playing) {
            // A player that reports "playing" with a duration of 100 ms or less counts as
            // buffering, not as started.
            if (player.duration <= kStartedDuration) {
                result.status = bufferingStep();
            } else {
                reset();
                result.status = PlayerStatus::playing;
            }
        } else if (player.buffering) {
            result.status = bufferingStep();
        } else if (status != PlayerStatus::error) {
            if (retryCount_ >= kMaxReloads) {
                result.status = PlayerStatus::error;
            } else {
                bufferingCount_ = 0;
                ++retryCount_;
                result.reload = true;
            }
        }
    }
    result.videoSize = videoSizeText(player);
    if (kind == ContentsType::movie && isInRemovalWindow(player.position, player.duration))
        result.removeFromContinue = claimContinueRemoval();
    return result;
}

PlayerStatus PlaybackWatchdog::bufferingStep() {
    // The count climbs from 0 to 21, giving 21 buffering ticks; at 21 it stops rising and every
    // later step reports error.
    if (bufferingCount_ <= kMaxBufferingCount) {
        ++bufferingCount_;
        return PlayerStatus::buffering;
    }
    return PlayerStatus::error;
}

void PlaybackWatchdog::reset() {
    retryCount_ = 0;
    bufferingCount_ = 0;
}

void PlaybackWatchdog::newItem() {
    removalClaimed_ = false;
    breakOff_.reset();
    breaks_ = 0;
}

PlaybackWatchdog::EarlyEnd PlaybackWatchdog::earlyEnd(MediaTime position) {
    // An end within ±2 s of the last break is the media's real end. For example, a break at 600 s
    // followed by an end at 601 s ends it.
    if (breakOff_ && position >= *breakOff_ - kSameEnd && position <= *breakOff_ + kSameEnd) return EarlyEnd::end;
    // This is either the first end of the item or an end past the last break: it is a new break,
    // and the count starts again at 1.
    if (!breakOff_ || position > *breakOff_) {
        breakOff_ = position;
        breaks_ = 1;
        return EarlyEnd::reload;
    }
    // An end short of the break raises the count through 2 and 3 (reloads); at 4 it exceeds
    // kMaxReloads and gives error.
    return ++breaks_ > kMaxReloads ? EarlyEnd::error : EarlyEnd::reload;
}

bool PlaybackWatchdog::claimContinueRemoval() {
    if (removalClaimed_) return false;
    removalClaimed_ = true;
    return true;
}

QString PlaybackWatchdog::videoSizeText(const MediaPlayerState& player) {
    if (!player.width || !player.height) return QString();
    return QStringLiteral("%1 x %2").arg(*player.width).arg(*player.height);
}

bool PlaybackWatchdog::isInRemovalWindow(MediaTime position, MediaTime duration) {
    const qint64 d = wholeSeconds(duration);
    const qint64 p = wholeSeconds(position);
    // An unknown duration or position, or one under a second, never falls in the window.
    if (d <= 0 || p <= 0) return false;
    const qint64 remaining = d - p;
    // Both limits are exclusive. For duration 3600 s, position 3580 s leaves 20 s and is inside
    // the window; position 3595 s leaves 5 s and is not.
    return remaining > kRemoveAfterRemaining && remaining < kRemoveBeforeRemaining;
}

bool PlaybackWatchdog::endedEarly(MediaTime position, MediaTime duration) {
    const qint64 d = wholeSeconds(duration);
    return d > 0 && d - wholeSeconds(position) > kEndRemaining;
}
