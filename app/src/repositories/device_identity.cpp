/*
 * Sets the device id and MAC in the app globals and saves them in core storage, so later runs
 * reuse them. When all three stored values are present, they are used and nothing is detected.
 * Otherwise the MAC is detected, falling back to the stored one. The id comes from the machine id,
 * else the stored id, else a new UUID.
 */
#include "repositories/device_identity.h"

#include "platform/runtime/mac_address_source.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"

#include <QSysInfo>
#include <QUuid>

namespace {
const QString kDeviceId = QStringLiteral("device-id");
const QString kDeviceMac = QStringLiteral("device-mac");
const QString kDeviceMacWin11 = QStringLiteral("device-mac-win11");

// An empty machine id counts as absent, so the caller's fallbacks apply.
std::optional<QString> systemMachineId() {
    const QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty()) return std::nullopt;
    return QString::fromLatin1(id);
}
}  // namespace

DeviceIdentity::DeviceIdentity(StorageRepository& storage)
    : storage_(storage), macSource_(&MacAddressSource::detect), machineIdSource_(systemMachineId) {}

QCoro::Task<QString> DeviceIdentity::getDeviceMAC() {
    const auto mac = co_await macSource_();
    co_return mac.value_or(QString());
}

QCoro::Task<bool> DeviceIdentity::getDeviceId() {
    const QString storedId = storage_.getCoreData(kDeviceId);
    const QString storedMac = storage_.getCoreData(kDeviceMac);
    const QString storedMacWin11 = storage_.getCoreData(kDeviceMacWin11);
    // If any one value is missing, the whole identity goes through detection and all three are
    // rewritten.
    if (!storedId.isEmpty() && !storedMac.isEmpty() && !storedMacWin11.isEmpty()) {
        globals().appDeviceId = storedId;
        globals().deviceMac = storedMac;
        globals().deviceMacWin11 = storedMacWin11;
        co_return true;
    }

    const std::optional<QString> detectedMac = co_await macSource_();
    // A failed detection keeps the stored MAC, which may itself be empty.
    const QString mac = detectedMac.value_or(storedMac);

    QString id = machineIdSource_().value_or(QString());
    id.remove(u'{').remove(u'}');
    // Without a machine id the device still needs a stable identity: keep the one it had,
    // or make one up once.
    if (id.isEmpty()) id = storedId;
    if (id.isEmpty()) id = QUuid::createUuid().toString(QUuid::WithoutBraces);

    globals().appDeviceId = id;
    globals().deviceMac = mac;
    // Both MAC globals and both MAC keys get the same detected value.
    globals().deviceMacWin11 = mac;
    storage_.saveCoreData(kDeviceId, id);
    storage_.saveCoreData(kDeviceMac, mac);
    storage_.saveCoreData(kDeviceMacWin11, mac);
    // Every path returns true.
    co_return true;
}
