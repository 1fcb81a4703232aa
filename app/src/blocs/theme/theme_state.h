#pragma once

#include "models/enums.h"

// Nothing selects a theme yet: the state stays at INIT.
struct ThemeState {
    ThemeProcessStatus status = ThemeProcessStatus::INIT;

    bool operator==(const ThemeState&) const = default;
};
