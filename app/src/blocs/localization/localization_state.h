#pragma once

#include "models/enums.h"

#include <QString>

// The language chosen in this run (lower case, "pt_br" for Brazilian Portuguese); empty until
// one is chosen: the start language then stands.
struct LocalizationState {
    LocalizationProcessStatus status = LocalizationProcessStatus::INIT;
    QString selectedCode;

    bool operator==(const LocalizationState&) const = default;
};
