#pragma once

// State holder.
class PlayListBloc {
public:
    PlayListBloc() = default;
};
