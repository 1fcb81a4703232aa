/*
 * Sets up and tears down the environment for the view tests. The service locator is prepared over
 * a temporary directory, with repositories registered lazily. Storage is initialised and seeded
 * with a known device identity, and an optional callback can adjust the store afterwards. The quit
 * and synchronisation hooks become recorders, and every listed content kind gets a fake factory.
 * Finally a MyApp is shown and made active. The destructor undoes these steps and resets the
 * locator, environment values and globals, so each harness starts clean.
 */
#include "views_harness.h"

#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"
#include "platform/runtime/service_locator.h"
#include "platform/host/window_close_interception.h"
#include "platform/host/window_frame.h"
#include "platform/ui/key_listener.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_env.h"
#include "shared/config/app_globals.h"
#include "support/test_support.h"
#include "support/ui_harness.h"
#include "views/exit_question.h"
#include "views/my_app.h"
#include "views/splash_screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace qvtest {

FakeContentScreen::FakeContentScreen(HomeContentScreens::Kind k, HomeContentScreens::Args a)
    : kind(k), args(std::move(a)) {
    // The object name is "fake." followed by the kind's integer value, for example "fake.2".
    setObjectName(QStringLiteral("fake.%1").arg(static_cast<int>(k)));
    setFocusPolicy(Qt::StrongFocus);
    // The listener appends each key the screen receives to keysSeen.
    new KeyListener(this, [this](const QKeyEvent& event) { keysSeen.append(event.key()); });
}

ViewsHarness::ViewsHarness(QSize size, std::function<void()> prepareStore) {
    // The store lives under dir_, so its files go away with the harness.
    UiHarness::prepareLocator(dir_.path());
    getIt().registerLazySingleton<PlaylistRepository>([] { return new PlaylistRepository; });
    getIt().registerLazySingleton<ContentRepository>([] { return new ContentRepository; });
    getIt().registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });
    StorageRepository& storage = getIt().get<StorageRepository>();
    // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a constructor;
    // the same holds for the window checks below.
    EXPECT_TRUE(await(storage.initDataStroage(QStringLiteral("7"))));
    // A known device: the identity step reads it back instead of detecting it.
    storage.saveCoreData(QStringLiteral("device-id"), QStringLiteral("machine-1"));
    storage.saveCoreData(QStringLiteral("device-mac"), QStringLiteral("00:1A:2B:3C:4D:5E"));
    // Both MAC keys hold the same address.
    storage.saveCoreData(QStringLiteral("device-mac-win11"), QStringLiteral("00:1A:2B:3C:4D:5E"));

    // The callback runs after the seeding, so it can overwrite the seeded values.
    if (prepareStore) prepareStore();

    ExitQuestion::setQuit([this](int code) { quitCodes.append(code); });
    SplashScreen::setSynchronise([this](QWidget* splash) { synchronisedFrom.append(splash); });
    // Factories are cleared, then set for each of the seven kinds; each fake remembers its kind
    // and the args it was made with.
    HomeContentScreens::clear();
    for (auto kind : {HomeContentScreens::Kind::search, HomeContentScreens::Kind::latest,
                      HomeContentScreens::Kind::channels, HomeContentScreens::Kind::catalogue,
                      HomeContentScreens::Kind::catchUp, HomeContentScreens::Kind::playlists,
                      HomeContentScreens::Kind::settings}) {
        HomeContentScreens::setFactory(kind, [kind](const HomeContentScreens::Args& args) {
            return new FakeContentScreen(kind, args);
        });
    }

    app_ = new MyApp;
    app_->resize(size);
    // The new window becomes the WindowFrame fallback until the destructor resets it to null.
    WindowFrame::setFallbackWindow(app_);
    app_->show();
    QApplication::setActiveWindow(app_);
    app_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(app_));
    EXPECT_TRUE(QTest::qWaitForWindowActive(app_));
}

ViewsHarness::~ViewsHarness() {
    // The close handler is cleared first, before the window is deleted.
    WindowCloseInterception::setCloseRequestHandler({});
    // app_ is a QPointer, so if the window was already destroyed this deletes null.
    delete app_.data();
    // Pending deferred deletions run while the locator's services are still registered.
    flushDeletes();
    UiHarness::parkPointer();
    WindowFrame::setFallbackWindow(nullptr);
    ExitQuestion::setQuit({});
    SplashScreen::setSynchronise({});
    HomeContentScreens::clear();
    // The locator, environment values and globals are reset; the splash tests rely on each harness
    // starting with an empty store and empty globals.
    getIt().reset();
    appEnv().setValues({});
    resetGlobals();
}

Navigator* ViewsHarness::navigator() const { return app_->navigator(); }

QWidget* ViewsHarness::top() const { return navigator()->topPage(); }

void ViewsHarness::click(QWidget* widget) { click(widget, widget->rect().center()); }

void ViewsHarness::click(QWidget* widget, QPoint pos) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos); }

void ViewsHarness::key(int key) { UiHarness::key(key); }

void ViewsHarness::flushDeletes() { UiHarness::flushDeletes(); }

}  // namespace qvtest
