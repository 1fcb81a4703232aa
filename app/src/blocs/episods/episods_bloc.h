#pragma once

// State holder.
class EpisodsBloc {
public:
    EpisodsBloc() = default;
};
