#pragma once

// Stream and catch-up addresses, watched, favourite and continue-watching lists, player settings.
class PlayerRepository {
public:
    PlayerRepository() = default;
};
