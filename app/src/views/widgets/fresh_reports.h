#pragma once

#include "platform/media/media_player.h"

// Which position reports belong to the media a screen opened last. Right after an open a
// player may still report the media before (libmpv keeps an ended media in place and sends its
// position and end once more), so until the new media reports a position of its own, an end or
// a position that comes is not the new media's. Its own reports begin with the first position
// that differs from the last one before the open, or with the first one after the player
// showed a fresh start (position 0): a media reopened where it stopped reports that place.
class FreshReports {
public:
    // A media was opened (the first, another one, or the same one again).
    void opened();
    // A position the player reported; true when it is the new media's own.
    bool accept(MediaTime position);
    // Nothing of the new media has been reported yet.
    bool awaiting() const { return awaiting_; }

private:
    bool awaiting_ = false;
    bool freshStart_ = false;
    MediaTime stale_{0};
    MediaTime last_{0};
};
