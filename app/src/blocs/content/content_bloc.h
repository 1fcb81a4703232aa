#pragma once

// State holder.
class ContentBloc {
public:
    ContentBloc() = default;
};
