/*
 * Value helpers of the episode state: a copy with a new status, equality over status, lists and
 * search text, the shown season's episodes, and clamping of stale selections.
 */
#include "blocs/episods/episods_state.h"

EpisodsState EpisodsState::copyWith(EpisodsProcessStatus nextStatus) const {
    EpisodsState next = *this;
    next.status = nextStatus;
    return next;
}

bool EpisodsState::operator==(const EpisodsState& other) const {
    return status == other.status && seasons == other.seasons && episods == other.episods &&
           searchTitle == other.searchTitle;
}

QList<EpisodModelPtr> EpisodsState::selectedSeasonEpisods() const {
    QList<EpisodModelPtr> shown;
    if (selectedSeasonIndex < 0 || selectedSeasonIndex >= seasons.size()) return shown;
    const QString& number = seasons[selectedSeasonIndex]->seasonNumber;
    // Episodes join a season by equal season text, so season "2" keeps only episodes whose season
    // is "2".
    for (const EpisodModelPtr& episod : episods)
        if (episod->season == number) shown.push_back(episod);
    return shown;
}

void EpisodsState::dropStaleSelections() {
    if (selectedSeasonIndex < 0 || selectedSeasonIndex >= seasons.size()) {
        selectedSeasonIndex = 0;
        selectedEpisodIndex = -1;
    }
    // This runs after the season reset, so an episode index at or past the shown season's episode
    // count becomes -1, meaning no episode.
    if (selectedEpisodIndex >= selectedSeasonEpisods().size()) selectedEpisodIndex = -1;
}
