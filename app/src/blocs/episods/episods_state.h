#pragma once

#include "models/enums.h"
#include "models/episod_model.h"
#include "models/season_model.h"

#include <QList>
#include <QString>

// The seasons and episodes of the series that is open, the selected season and episode, and
// the episode search text. A value, like ContentState: records shared with the screens,
// compared by identity.
struct EpisodsState {
    EpisodsProcessStatus status = EpisodsProcessStatus::INIT;
    QList<SeasonModelPtr> seasons;
    QList<EpisodModelPtr> episods;  // all episodes, season after season
    QString searchTitle;
    int selectedSeasonIndex = 0;
    int selectedEpisodIndex = -1;  // position among the selected season's episodes

    EpisodsState copyWith(EpisodsProcessStatus nextStatus) const;

    // The two indices do not take part: the selection handlers change the status to publish.
    bool operator==(const EpisodsState& other) const;

    // The episodes of the season at `selectedSeasonIndex`, in list order (what the screens show).
    QList<EpisodModelPtr> selectedSeasonEpisods() const;
    // Resets a selection that points past the lists (after a load), so that no screen reads
    // beyond them.
    void dropStaleSelections();
};
