#pragma once

// State holder.
class ThemeBloc {
public:
    ThemeBloc() = default;
};
