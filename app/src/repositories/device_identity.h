#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class StorageRepository;

// The identity the device shows the maker's API: its machine id and MAC address, detected
// once, stored in the core box ("device-id", "device-mac", "device-mac-win11") and read from
// there at later starts, so the device keeps its identity.
class DeviceIdentity {
public:
    // The MAC address; empty when there is none, nothing when the detection failed.
    using MacSource = std::function<QCoro::Task<std::optional<QString>>()>;
    // The machine id; nothing when the facility gives none.
    using MachineIdSource = std::function<std::optional<QString>()>;

    explicit DeviceIdentity(StorageRepository& storage);

    void setMacSource(MacSource source) { macSource_ = std::move(source); }
    void setMachineIdSource(MachineIdSource source) { machineIdSource_ = std::move(source); }

    // Sets appDeviceId, deviceMac and deviceMacWin11 from the store, or detects and stores
    // them when a stored part is empty. Always true: a failing detection falls back to the
    // stored values, or for the id to a generated one that is stored and kept.
    QCoro::Task<bool> getDeviceId();
    // The MAC address of the first connected adapter, or empty.
    QCoro::Task<QString> getDeviceMAC();

private:
    StorageRepository& storage_;
    MacSource macSource_;
    MachineIdSource machineIdSource_;
};
