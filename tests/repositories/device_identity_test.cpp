#include "repositories/device_identity.h"

#include "platform/runtime/mac_address_source.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "support/test_support.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A store in a temporary folder and an identity whose facilities answer as scripted and
// count how often they were asked.
class DeviceIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlobals();
        globals().localDataPath = dir.path();
        storage = std::make_unique<StorageRepository>();
        qvtest::await(storage->initCoreStorage());
        ASSERT_TRUE(storage->hasCoreBox());
    }
    void TearDown() override {
        storage.reset();
        resetGlobals();
    }

    // Fresh identity over the same store, as at the next start of the program.
    std::unique_ptr<DeviceIdentity> identity() {
        auto made = std::make_unique<DeviceIdentity>(*storage);
        made->setMacSource([this]() -> QCoro::Task<std::optional<QString>> {
            ++macCalls;
            co_return mac;
        });
        made->setMachineIdSource([this] {
            ++idCalls;
            return machineId;
        });
        return made;
    }
    void run() { EXPECT_TRUE(qvtest::await(identity()->getDeviceId())); }
    QString stored(const char* key) { return storage->getCoreData(QString::fromLatin1(key)); }

    QTemporaryDir dir;
    std::unique_ptr<StorageRepository> storage;
    std::optional<QString> mac = QStringLiteral("00:1A:2B:3C:4D:5E");
    std::optional<QString> machineId = QStringLiteral("{1234-ABCD}");
    int macCalls = 0;
    int idCalls = 0;
};

TEST_F(DeviceIdentityTest, DetectedOnceStoredAndReadFromTheStoreAfterwards) {
    run();
    EXPECT_EQ(globals().appDeviceId, "1234-ABCD");
    EXPECT_EQ(globals().deviceMac, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(globals().deviceMacWin11, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(stored("device-id"), "1234-ABCD");
    EXPECT_EQ(stored("device-mac"), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(stored("device-mac-win11"), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(macCalls, 1);
    EXPECT_EQ(idCalls, 1);

    // The next start: the adapter and machine id changed, but nothing is asked again.
    resetGlobals();
    globals().localDataPath = dir.path();
    mac = QStringLiteral("AA:AA:AA:AA:AA:AA");
    machineId = QStringLiteral("other");
    run();
    EXPECT_EQ(macCalls, 1);
    EXPECT_EQ(idCalls, 1);
    EXPECT_EQ(globals().appDeviceId, "1234-ABCD");
    EXPECT_EQ(globals().deviceMac, "00:1A:2B:3C:4D:5E");
}

TEST_F(DeviceIdentityTest, AnEmptyStoredPartDetectsAgain) {
    mac = QString();  // no adapter connected at the first start
    run();
    EXPECT_EQ(stored("device-mac"), "");
    mac = QStringLiteral("00:1A:2B:3C:4D:5E");
    run();
    EXPECT_EQ(macCalls, 2);
    EXPECT_EQ(globals().deviceMac, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(stored("device-mac-win11"), "00:1A:2B:3C:4D:5E");
}

// A failing facility never leaves the device without an identity.
TEST_F(DeviceIdentityTest, FailingFacilitiesFallBackToWhatWasKnown) {
    storage->saveCoreData(QStringLiteral("device-id"), QStringLiteral("kept-id"));
    storage->saveCoreData(QStringLiteral("device-mac"), QStringLiteral("11:22:33:44:55:66"));
    mac = std::nullopt;
    machineId = std::nullopt;
    run();
    EXPECT_EQ(globals().appDeviceId, "kept-id");
    EXPECT_EQ(globals().deviceMac, "11:22:33:44:55:66");
    EXPECT_EQ(stored("device-mac-win11"), "11:22:33:44:55:66");
}

TEST_F(DeviceIdentityTest, WithoutAnyMachineIdAMadeUpIdIsKept) {
    machineId = QString();
    run();
    const QString made = globals().appDeviceId;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f-]{36}$")).match(made).hasMatch()) << made.toStdString();
    EXPECT_EQ(stored("device-id"), made);
    // Later starts keep it, even when the facility still has nothing and the MAC must be
    // detected again.
    storage->saveCoreData(QStringLiteral("device-mac"), QString());
    run();
    EXPECT_EQ(globals().appDeviceId, made);
}

TEST(MacAddressSource, GivesAHardwareAddressOrNone) {
    const auto mac = qvtest::await(MacAddressSource::detect());
    ASSERT_TRUE(mac.has_value());
    EXPECT_TRUE(mac->isEmpty() || QRegularExpression(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$")).match(*mac).hasMatch())
        << mac->toStdString();
}

}  // namespace
