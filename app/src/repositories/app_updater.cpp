/*
 * Brings the application to the latest version when the version strings differ. A store build
 * opens its store page. Any other build downloads the installer from each configured address in
 * turn to a single temporary path, checks that the file is authentic and runs it, then exits once
 * an installer returns 0. The path of a download in flight lives in a process-wide static. Exit
 * hooks, registered once, delete that file if the process ends mid-download. The check, the
 * runner, the URL opener and the exit call have defaults that the setters can replace, and every
 * feedback callback is optional.
 */
#include "repositories/app_updater.h"

#include "platform/runtime/app_exit.h"
#include "platform/net/http_client.h"
#include "platform/runtime/installer_check.h"
#include "platform/runtime/installer_runner.h"
#include "shared/config/app_constants.h"
#include "shared/config/app_env.h"
#include "shared/config/app_globals.h"

#include <QDesktopServices>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>

#include <chrono>

namespace {

// The installer file being downloaded, if any: what an exit in the middle leaves behind.
QString& partialDownload() {
    static QString path;
    return path;
}

void removePartialDownload() {
    // The value is cleared after removal, so a second hook in the same exit finds it empty and
    // does nothing.
    if (!partialDownload().isEmpty()) QFile::remove(partialDownload());
    partialDownload().clear();
}

// Once per process: every way out of it, AppExit's and the last window closing alike.
void hookExitCleanUp() {
    // This guard keeps repeated updates from registering the same cleanup twice.
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    AppExit::addFlushHook(removePartialDownload);
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, removePartialDownload);
}

}  // namespace

AppUpdater::AppUpdater()
    : check_(InstallerCheck::createDefault()),
      runner_(InstallerRunner::createDefault()),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      exit_([](int code) { AppExit::exit(code); }) {}

AppUpdater::~AppUpdater() = default;

void AppUpdater::setInstallerCheck(std::unique_ptr<InstallerCheck> check) { check_ = std::move(check); }
void AppUpdater::setInstallerRunner(std::unique_ptr<InstallerRunner> runner) { runner_ = std::move(runner); }

void AppUpdater::toast(QObject* context, const QString& text, int bottomPadding) {
    if (feedback_.toast) feedback_.toast(context, text, bottomPadding);
}

QString AppUpdater::installerPath(const QString& latestVersion) {
    // Anchored as a whole: "$" alone would let a trailing newline through.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9.-]+")));
    // "2.4.1" matches and lands in a versioned file name. "../x" contains "/", so the fixed update
    // name is used instead.
    const QString name = plain.match(latestVersion).hasMatch()
                             ? QStringLiteral("Quorvia Player v") + latestVersion + QStringLiteral(".exe")
                             : QStringLiteral("Quorvia Player update.exe");
    return QDir::tempPath() + u'/' + name;
}

HttpLimits AppUpdater::downloadLimits() {
    return HttpLimits{appEnv().megabytes(QStringLiteral("QV_UPDATE_MAX_MB"), kDefaultLimitMb),
                      std::chrono::seconds(appEnv().positiveNumber(QStringLiteral("QV_UPDATE_DEADLINE_S"), kDefaultDeadlineSeconds))};
}

QCoro::Task<> AppUpdater::updateApp(QObject* context) {
    // The QPointer becomes null if the context is destroyed during a co_await, and the toasts are
    // then given null.
    QPointer<QObject> screen(context);
    // Only exact string equality counts as up to date; versions are not compared for order.
    if (globals().appVersion == globals().latestVersion) {
        toast(screen, feedback_.latestVersionText ? feedback_.latestVersionText() : QString(), 50);
        co_return;
    }
    if (globals().isStoreBuild) {
        const QString product = appEnv().value(QStringLiteral("QV_STORE_PRODUCT_ID"), QString());
        if (product.isEmpty()) {
            qWarning("No store product id is configured");
            co_return;
        }
        openUrl_(QUrl(QStringLiteral("ms-windows-store://pdp/?productid=") + product));
        co_return;
    }
    const QStringList urls = AppStrings::APP_EXE_FILE_URLS;
    // With no address, the function returns without progress or a toast.
    if (urls.isEmpty() || urls.first().isEmpty()) co_return;

    std::function<void()> closeProgress =
        feedback_.showProgressing ? feedback_.showProgressing(screen) : std::function<void()>();
    const QString path = installerPath(globals().latestVersion);
    // The client's own inactivity time-out, besides the byte limit and the deadline.
    HttpClient client;
    client.setLimits(downloadLimits());
    hookExitCleanUp();
    bool installed = false;
    for (const QString& url : urls) {
        // Set before each attempt so that an exit during the download removes the file. It is
        // cleared once the download returns.
        partialDownload() = path;
        const HttpResponse response = co_await client.download(QUrl(url), path);
        partialDownload().clear();
        // A failed response stops the loop; the remaining addresses are not tried.
        if (!response.ok) {
            // No answer, an error status, a bound passed, an unwritable file: nothing of it
            // is worth keeping.
            QFile::remove(path);
            break;
        }
        // A success status other than 200, or a file that fails the authenticity check, moves on
        // to the next address with the same path.
        if (response.status != 200) continue;    // another success status: try the next address
        if (!check_->isAuthentic(path)) continue;
        const std::optional<int> exitCode = co_await runner_->run(path);
        // A nonzero exit code also moves on to the next address.
        if (!exitCode) break;                    // could not be started
        if (*exitCode == 0) {
            installed = true;
            break;
        }
    }
    // The progress overlay is closed before either toast.
    if (closeProgress) closeProgress();

    if (installed) {
        toast(screen, QStringLiteral("Please restart the application to update"));
        // The toast is queued before exit_, which by default calls AppExit::exit(0).
        exit_(0);
    } else {
        // This is reached by every path that did not install, including when every address has
        // been tried.
        toast(screen, QStringLiteral("Faild to update the version"));
    }
}
