#pragma once

#include "models/content_model.h"
#include "models/enums.h"
#include "models/episod_model.h"
#include "platform/media/media_player.h"

#include <QList>
#include <QString>

#include <optional>

// The rules of the movie and episode player that need no window: what leaving saves, where the
// resume question points, and which item a skip moves to.
class PlayerScreenRules {
public:
    // Positions up to 10 s are not worth keeping.
    static constexpr qint64 kMinSavedPosition = 10;
    // With 30 s or less left the item counts as seen to its end.
    static constexpr qint64 kEndRemaining = 30;
    // The resume question comes with the first position past 1 s.
    static constexpr qint64 kResumeAskAfter = 1;

    struct ContinueEntry {
        enum class Kind { none, save, remove };
        Kind kind = Kind::none;
        double share = 0;  // position / duration, for `save`
        bool operator==(const ContinueEntry&) const = default;
    };
    // What leaving an item (or moving on from it) does to its continue-watching entry. A
    // duration that is not known yet (or zero) changes nothing: the share would be meaningless
    // and the "end" would be reached at every position.
    static ContinueEntry continueOnLeave(ContentsType kind, MediaTime position, MediaTime duration);

    // The whole second to resume at: duration times the saved share, truncated.
    static qint64 resumePoint(MediaTime duration, double progress);
    // "01:05:09", or "05:09" under an hour.
    static QString resumeText(qint64 seconds);
    static bool asksResume(double progress, bool alreadyAsked, MediaTime position);

    // The neighbouring movie of the same category, in catalogue order; nothing at the ends or
    // when the current movie is not in the catalogue.
    static ContentModelPtr movieNeighbour(const QList<ContentModelPtr>& movies, const ContentModel& current, bool next);
    // The position (among the season's episodes) to move to: the strip's `index` when it is one
    // of them, else the neighbour of the current episode. Nothing at the ends, for an index
    // outside the list, or when the current episode is not in the season.
    static std::optional<int> episodTarget(const QList<EpisodModelPtr>& seasonEpisods, const QString& currentId,
                                           bool next, std::optional<int> index);

    // "<series id>:<episode id>" in the continue-watching list, "<series id>-<episode id>" in
    // the watched list.
    static QString episodContinueKey(const EpisodModel& episod);
    static QString episodWatchedKey(const EpisodModel& episod);
};
