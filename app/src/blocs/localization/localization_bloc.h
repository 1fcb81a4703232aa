#pragma once

// State holder.
class LocalizationBloc {
public:
    LocalizationBloc() = default;
};
