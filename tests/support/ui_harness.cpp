/*
 * Builds the fixture that UI tests share. prepareLocator clears the service locator and globals,
 * points the data path at a folder, sets a default PIN, registers the store, codec and util
 * repositories, and waits for the store to initialise. The constructor then shows a window with a
 * root navigator. The destructor tears down in reverse: window, posted deletions, pointer,
 * locator, env values. The static input helpers look up the focused widget each time they run.
 */
#include "support/ui_harness.h"

#include "platform/ui/navigator.h"
#include "platform/runtime/service_locator.h"
#include "repositories/data_encode_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_env.h"
#include "shared/config/app_globals.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTest>

namespace qvtest {

void UiHarness::prepareLocator(const QString& dataPath) {
    // Reset first so that no entry, path or value left by an earlier test survives into this one.
    getIt().reset();
    resetGlobals();
    globals().localDataPath = dataPath;
    appEnv().setValues({{QStringLiteral("QV_DEFAULT_PIN"), QStringLiteral("8426")}});
    // Lazy singletons: each repository is built on its first get, so the store below is the first
    // one created.
    getIt().registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
    getIt().registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository; });
    getIt().registerLazySingleton<UtilRepository>([] { return new UtilRepository; });
    // Blocks until core storage is ready, so dialogs opened after setup can read it at once.
    await(getIt().get<StorageRepository>().initCoreStorage());
}

UiHarness::UiHarness(QSize size) {
    // dir_ is a member and is constructed before this body runs, so its path already exists.
    prepareLocator(dir_.path());

    window_ = new QWidget;
    window_->resize(size);
    navigator_ = new Navigator(window_);
    Navigator::setRoot(navigator_);
    window_->show();
    QApplication::setActiveWindow(window_);
    window_->activateWindow();
    // Offscreen windows may never report themselves active; the tests that need the focus
    // check it themselves.
    (void)QTest::qWaitForWindowExposed(window_);
    (void)QTest::qWaitForWindowActive(window_);
}

UiHarness::~UiHarness() {
    delete window_.data();
    // Runs pending deleteLater requests now, while the locator entries still exist.
    flushDeletes();
    parkPointer();
    getIt().reset();
    appEnv().setValues({});
}

void UiHarness::flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void UiHarness::parkPointer() {
    // Beyond the screens' bottom-right corner: the offscreen platform keeps the point as it is,
    // an X server stops the pointer at its last pixel, past the windows these tests open.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint corner = screen ? screen->virtualGeometry().bottomRight() : QPoint(800, 800);
    // For example, a 1920x1080 screen has bottomRight (1919,1079), so the pointer goes to
    // (2919,2079).
    QCursor::setPos(corner + QPoint(1000, 1000));
    QCoreApplication::processEvents();
}

void UiHarness::clickAt(QPoint pos) {
    // childAt returns the deepest child under pos. An empty spot falls back to the window, and
    // mapFrom turns the window point into the target's own coordinates.
    QWidget* target = window_->childAt(pos);
    if (!target) target = window_;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(window_.data(), pos));
}

void UiHarness::key(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    // With neither a focused widget nor an active window, the key is dropped.
    if (!target) return;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void UiHarness::holdKey(int key, int repeats) {
    // keyToAscii returns 0 for keys such as arrows, which then carry empty text.
    const char ascii = QTest::keyToAscii(Qt::Key(key));
    const QString text = ascii ? QString(QLatin1Char(ascii)) : QString();
    auto send = [&](bool press, bool repeat) {
        QWidget* target = QApplication::focusWidget();
        if (!target) target = QApplication::activeWindow();
        if (target) QTest::simulateEvent(target, press, key, Qt::NoModifier, text, repeat);
    };
    send(true, false);
    // With repeats of 0, only the press and the release are sent.
    for (int i = 0; i < repeats; ++i) send(true, true);
    send(false, false);
}

}  // namespace qvtest
