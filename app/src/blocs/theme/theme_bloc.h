#pragma once

#include "blocs/theme/theme_state.h"
#include "platform/runtime/bloc.h"

// Provided to the screens beside the other state holders; it handles no events.
class ThemeBloc : public Bloc<ThemeState> {
public:
    ThemeBloc() : Bloc<ThemeState>(ThemeState{}) {}
};
