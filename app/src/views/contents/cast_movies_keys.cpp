/*
 * Maps a key, the selected index and the movie count to an action. It reads no screen state and
 * changes none.
 */
#include "views/contents/cast_movies_keys.h"

#include <Qt>

#include <algorithm>

CastMoviesKeys::Result CastMoviesKeys::onKey(int key, int selected, int count) {
    // Escape is checked before the count, so it still works while the row is empty.
    if (key == Qt::Key_Escape) return {Action::goBack, -1};
    if (count <= 0) return {};
    switch (key) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Tab:
        // The selection is clamped into range. For example, -1 becomes 0, and 7 with a count of 5
        // becomes 4.
        case Qt::Key_Backtab: return {Action::select, std::min(std::max(selected, 0), count - 1)};
        case Qt::Key_Left: {
            // With nothing selected, both Left and Right pick movie 0. Left at index 0 returns
            // none.
            const int index = selected < 0 ? 0 : selected - 1;
            return index >= 0 ? Result{Action::select, index} : Result{};
        }
        case Qt::Key_Right: {
            const int index = selected < 0 ? 0 : selected + 1;
            return index < count ? Result{Action::select, index} : Result{};
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter needs a selection inside the list; otherwise it does nothing.
            return selected >= 0 && selected < count ? Result{Action::findMovie, selected} : Result{};
        default: return {};
    }
}
