#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The device's MAC address as the operating system reports it: bytes in upper-case
// hexadecimal separated by ":".
class MacAddressSource {
public:
    // Windows: the first connected adapter listed by "getmac". Elsewhere: the first network
    // interface that is up, running, not a loopback and has a hardware address. Empty when
    // there is none; nothing when the detection itself failed.
    static QCoro::Task<std::optional<QString>> detect();
};
