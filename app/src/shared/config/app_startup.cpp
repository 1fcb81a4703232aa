#include "shared/config/app_startup.h"

#include "platform/runtime/app_exit.h"
#include "platform/net/http_client.h"
#include "platform/runtime/memory_tuning.h"
#include "platform/media/mpv_media_player.h"
#include "platform/runtime/service_locator.h"
#include "platform/runtime/termination_signals.h"
#include "platform/host/window_frame.h"
#include "platform/host/window_management.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_env.h"
#include "shared/config/app_globals.h"
#include "shared/config/get_it_setup.h"
#include "shared/config/maker_api_settings.h"
#include "shared/theme/app_fonts.h"
#include "views/my_app.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <clocale>
#include <cstdio>

namespace {
QString& lastFailure() {
    static QString text;
    return text;
}
}  // namespace

QString AppStartup::failureMessage() { return lastFailure(); }

QSize AppStartup::windowSize(bool largeDisplay) { return largeDisplay ? QSize(1590, 890) : QSize(1300, 800); }

void AppStartup::setUpWindow(bool largeDisplay) {
    const QSize size = windowSize(largeDisplay);
    MainWindow::setMinimumSize(size.width(), size.height());
    MainWindow::setSize(size.width(), size.height());
    MainWindow::setAlignment(MainWindow::Alignment::center);
    MainWindow::maximize();
    MainWindow::show();
}

QCoro::Task<AppStartup::Result> AppStartup::run() {
    lastFailure().clear();
    // The heap's settings must be in place before the catalogues' big allocations.
    MemoryTuning::apply();

    // 1. The toolkit is bound by the host (QApplication exists). Qt's start changes the C locale;
    // 2. libmpv refuses to start unless numbers are formatted the C way.
    TerminationSignals::install();
    MpvMediaPlayer::initializeFacility();
    AppFonts::loadBundledFonts(AppEnv::dataFolder());

    // 3. Qt carries the date symbols of every locale; nothing to load.

    // 4. Service locator.
    co_await getItSetUp();

    // 5-6. Local data folder.
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    globals().localDataPath = support + QStringLiteral("/localData");
    if (!QDir().mkpath(globals().localDataPath)) {
        lastFailure() = QStringLiteral("Cannot create the local data folder %1").arg(globals().localDataPath);
        co_return Result::storeFailed;
    }

    // 7. Key-value store and the core box.
    auto& storage = getIt().get<StorageRepository>();
    co_await storage.initCoreStorage();
    if (!storage.hasCoreBox()) {
        if (storage.coreBoxHeldElsewhere()) {
            lastFailure() = QStringLiteral("Quorvia Player is already running.");
            co_return Result::alreadyRunning;
        }
        lastFailure() = QStringLiteral("Cannot open the local store in %1").arg(globals().localDataPath);
        co_return Result::storeFailed;
    }

    // 8. Environment asset.
    const QString envPath = AppEnv::defaultPath();
    if (!appEnv().load(envPath)) {
        lastFailure() = QStringLiteral("Cannot read the environment file %1").arg(envPath);
        co_return Result::envMissing;
    }
    globals().deviceApiUrl = appEnv().value(QStringLiteral("API_URL"), QString());
    globals().tmdbApiKey = appEnv().value(QStringLiteral("TMDB_KEY"), QStringLiteral("null"));
    globals().appVersion = appEnv().value(QStringLiteral("APP_VERSION"), QStringLiteral("null"));
    if (QString why; !MakerApiSettings::installFromEnv(appEnv().values(), &why)) {
        lastFailure() = why;
        co_return Result::envMissing;
    }

    // 9. Window management plugin.
    co_await WindowManagement::initialize();

    // 10-11. Window set-up after the first drawn frame.
    const bool large = getIt().get<UtilRepository>().isLargeDisplay();
    WindowFrame::runAfterFirstFrame([large] {
        setUpWindow(large);
        // Start-up measurements run the real program up to its first frame and no further.
        if (qEnvironmentVariableIsSet("QV_EXIT_AFTER_FIRST_FRAME")) {
            std::fputs("qv: first frame\n", stdout);
            std::fflush(stdout);
            AppExit::exit(0);
        }
    });

    // 12. Every HTTP request carries the product's user agent.
    MyHttpOverrides::install();

    // 13. Application root.
    MyApp::start();
    co_return Result::started;
}
