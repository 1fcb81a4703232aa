/*
 * Tests for the splash page, each built on a fresh ViewsHarness. The page shows its device lines
 * only once both the MAC address and the device key are known. These come either from globals set
 * while it runs or from values saved in storage before the page is made. Its synchronisation hook
 * gets the page once, with the identity the harness stored. Closing the window, or pressing the
 * title bar's close button, goes through the exit question. That question's answers land in the
 * harness's quitCodes instead of ending the program.
 */
#include "platform/ui/navigator.h"
#include "platform/runtime/service_locator.h"
#include "platform/host/window_frame.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/loading_gif_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/yes_no_dialog_view.h"
#include "support/test_support.h"
#include "views/splash_screen.h"
#include "views/widgets/background_widget.h"
#include "views/widgets/title_bar_area.h"
#include "views_harness.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using qvtest::ViewsHarness;

namespace {

TEST(SplashScreenTest, DeviceLinesShowTheStoredValuesAtOnceOrTheSynchronisedOnesWhenTheyArrive) {
    // First run: nothing stored; the synchronisation's answer shows without a new page.
    {
        ViewsHarness ui;
        auto* splash = new SplashScreen;
        ui.navigator()->replaceAll(splash);
        // Two poll intervals give the page at least one look at the globals, so the negative
        // checks below are not just made before the first poll.
        qvtest::spin(2 * SplashScreen::kInfoPollMs);
        EXPECT_FALSE(splash->showsDeviceInfo());
        EXPECT_FALSE(splash->macAddressLine()->isVisible());
        // With nothing known, the loading animation stands where the lines would be.
        EXPECT_TRUE(splash->findChild<LoadingGifWidget*>()->isVisible());

        // Only the MAC is set here; the next spin shows that one value alone does not bring up the
        // lines.
        globals().macAddress = QStringLiteral("0A:1B:2C:3D:4E:5F");
        qvtest::spin(2 * SplashScreen::kInfoPollMs);
        EXPECT_FALSE(splash->showsDeviceInfo());  // both are needed
        globals().deviceKey = QStringLiteral("771204");
        // The lines appear on a later poll rather than at once, so this waits up to 1000 ms
        // instead of checking directly.
        ASSERT_TRUE(qvtest::waitUntil([&] { return splash->macAddressLine()->isVisible(); }, 1000));
        EXPECT_EQ(splash->macAddressLine()->text(), QStringLiteral("Mac Address : 0A:1B:2C:3D:4E:5F"));
        EXPECT_EQ(splash->deviceKeyLine()->text(), QStringLiteral("Device Key : 771204"));
        // The key line must be selectable with the mouse, so the value can be copied.
        EXPECT_TRUE(splash->deviceKeyLine()->textInteractionFlags() & Qt::TextSelectableByMouse);
        // 20 px from the left and top of the page below the title bar.
        const QPoint at = splash->macAddressLine()->mapTo(splash->frame()->body(), QPoint(0, 0));
        EXPECT_EQ(at, QPoint(20, 20));
    }
    // A later run: the stored values are shown on the first frame.
    {
        ViewsHarness ui;
        // Values saved before the page is made are read as it is built, so showsDeviceInfo holds
        // without any spin.
        StorageRepository& storage = getIt().get<StorageRepository>();
        storage.saveCoreData(QStringLiteral("mac-address"), QStringLiteral("02:FC:00:00:00:01"));
        storage.saveCoreData(QStringLiteral("device-key"), QStringLiteral("086607"));
        storage.saveCoreData(QStringLiteral("visible-archive-icon"), QStringLiteral("0"));
        auto* splash = new SplashScreen;
        ui.navigator()->replaceAll(splash);
        EXPECT_TRUE(splash->showsDeviceInfo());
        EXPECT_EQ(splash->macAddressLine()->text(), QStringLiteral("Mac Address : 02:FC:00:00:00:01"));
        // The stored values are also copied into the globals; the stored "0" makes
        // visibleArchiveIcon false.
        EXPECT_EQ(globals().deviceKey, QStringLiteral("086607"));
        EXPECT_FALSE(globals().visibleArchiveIcon);
        // The frame carries the background image, no cover image, and a title bar.
        EXPECT_EQ(splash->frame()->backgroundImage(), QStringLiteral("assets/images/background.png"));
        EXPECT_EQ(splash->frame()->coverImage(), QString());
        EXPECT_NE(splash->frame()->titleBar(), nullptr);
    }
}

TEST(SplashScreenTest, SynchronisesOnceTheDeviceIdentityIsSettled) {
    ViewsHarness ui;
    auto* splash = new SplashScreen;
    ui.navigator()->replaceAll(splash);
    // The hook is the harness's recorder, so no real synchronisation runs; the default waitUntil
    // limit applies.
    ASSERT_TRUE(qvtest::waitUntil([&] { return !ui.synchronisedFrom.isEmpty(); }));
    EXPECT_EQ(ui.synchronisedFrom.size(), 1);
    // synchronisedFrom holds QPointers, so data() is compared with the page pointer.
    EXPECT_EQ(ui.synchronisedFrom.first().data(), splash);
    // The identity the synchronisation sends is the stored one.
    EXPECT_EQ(globals().appDeviceId, QStringLiteral("machine-1"));
    EXPECT_EQ(globals().deviceMac, QStringLiteral("00:1A:2B:3C:4D:5E"));
}

TEST(SplashScreenTest, ClosingTheWindowAsksTheExitQuestion) {
    ViewsHarness ui;
    auto* splash = new SplashScreen;
    ui.navigator()->replaceAll(splash);
    // A close request must not hide the window; it pushes the exit question over the splash page.
    MainWindow::close();
    ASSERT_TRUE(qvtest::waitUntil([&] { return ui.topAs<YesNoDialogView>() != nullptr; }, 1000));
    EXPECT_TRUE(ui.app()->isVisible());
    // Closing again while it is open asks nothing new.
    MainWindow::close();
    qvtest::spin(20);
    // Depth 2 means the splash page plus one dialog; the second close pushed no further question.
    EXPECT_EQ(ui.navigator()->depth(), 2);
    // Answering no pops the dialog and records no quit code.
    ViewsHarness::click(ui.topAs<YesNoDialogView>()->noButton());
    EXPECT_EQ(ui.top(), splash);
    EXPECT_TRUE(ui.app()->isVisible());
    EXPECT_TRUE(ui.quitCodes.isEmpty());

    // The title bar's close button, found by its object name, takes the same path as a window
    // close.
    ViewsHarness::click(splash->frame()->titleBar()->findChild<QWidget*>(QStringLiteral("titleBar.close")));
    ASSERT_TRUE(qvtest::waitUntil([&] { return ui.topAs<YesNoDialogView>() != nullptr; }, 1000));
    ViewsHarness::click(ui.topAs<YesNoDialogView>()->yesButton());
    // Yes hands code 0 to the quit hook, which the harness records instead of quitting.
    EXPECT_EQ(ui.quitCodes, QList<int>{0});
}

}  // namespace
