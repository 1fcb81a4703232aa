#pragma once

#include <optional>

// Which tile of the playlist grid a key selects. The grid has three columns; tiles 0 to n-1
// are the playlists and tile n is the add tile. `selected` is -1 while nothing is selected.
class PlaylistGridKeys {
public:
    static constexpr int kColumns = 3;

    // The tile to select for an arrow key or Tab, or nothing when the key does not move the
    // selection (the move would leave the grid, or the key is not a moving key).
    static std::optional<int> target(int key, int selected, int playlistCount);
    // Enter opens the selected tile when there is one.
    static bool opens(int key, int selected);
};
