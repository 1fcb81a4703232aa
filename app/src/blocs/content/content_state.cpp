#include "blocs/content/content_state.h"

ContentState ContentState::copyWith(ContentProcessStatus nextStatus) const {
    ContentState next = *this;
    next.status = nextStatus;
    return next;
}

bool ContentState::operator==(const ContentState& other) const {
    // QList compares element by element; for shared pointers that is identity of the records.
    return status == other.status && movieCategories == other.movieCategories &&
           seriesCategories == other.seriesCategories && channelCategories == other.channelCategories &&
           movies == other.movies && series == other.series && channels == other.channels &&
           searchTitle == other.searchTitle && selectedChannelCategoryIndex == other.selectedChannelCategoryIndex &&
           selectedChannelIndex == other.selectedChannelIndex;
}

void ContentState::dropStaleSelections() {
    // The live screen's category list is a subset of `channelCategories` and its channel list
    // a subset of `channels`: an index past either can point at nothing.
    if (selectedChannelCategoryIndex >= channelCategories.size()) {
        selectedChannelCategoryIndex = -1;
        selectedChannelIndex = -1;
    }
    if (selectedChannelIndex >= channels.size()) selectedChannelIndex = -1;
}
