#pragma once

#include <QString>

// The panel login reported the account's expiry text.
struct UserExpiredUpdate {
    QString expireAt;

    bool operator==(const UserExpiredUpdate&) const = default;
};
