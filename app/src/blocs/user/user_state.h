#pragma once

#include "models/enums.h"

#include <QString>

// The selected panel account's expiry, as the panel sent it ("exp_date").
struct UserState {
    UserProcessStatus status = UserProcessStatus::INIT;
    QString expireAt;

    bool operator==(const UserState&) const = default;
};
