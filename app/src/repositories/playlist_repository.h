#pragma once

// Device synchronisation with the maker's API, playlist selection, playlist and PIN requests.
class PlaylistRepository {
public:
    PlaylistRepository() = default;
};
