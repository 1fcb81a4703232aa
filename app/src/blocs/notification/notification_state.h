#pragma once

#include "models/enums.h"

// Nothing sends notifications yet: the state stays at INIT.
struct NotificationState {
    NotiProcessStatus status = NotiProcessStatus::INIT;

    bool operator==(const NotificationState&) const = default;
};
