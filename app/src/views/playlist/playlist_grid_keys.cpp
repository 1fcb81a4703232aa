/*
 * Maps navigation keys to tile indices of the playlist grid by index arithmetic. It rejects any
 * result outside 0 to playlistCount, where the add tile sits.
 */
#include "views/playlist/playlist_grid_keys.h"

#include <Qt>

std::optional<int> PlaylistGridKeys::target(int key, int selected, int playlistCount) {
    const int last = playlistCount;  // the add tile
    int next = 0;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Tab: next = selected + 1; break;
    case Qt::Key_Left: next = selected - 1; break;
    case Qt::Key_Down: next = selected + kColumns; break;
    case Qt::Key_Up: next = selected - kColumns; break;
    default: return std::nullopt;
    }
    // For example, with 4 playlists and tile 2 selected, Down gives 5, past the add tile at 4, so
    // nothing happens. Right on the last tile of a row moves to the first tile of the next row.
    // With nothing selected (-1), Right and Tab give 0 and Down gives 2.
    if (next < 0 || next > last) return std::nullopt;
    return next;
}

bool PlaylistGridKeys::opens(int key, int selected) {
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && selected >= 0;
}
