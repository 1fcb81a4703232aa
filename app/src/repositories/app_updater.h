#pragma once

#include "platform/net/http_client.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class InstallerCheck;
class InstallerRunner;

// Brings the application up to the latest version the synchronisation reported: a store
// build opens its store page; any other build downloads the installer to the temporary
// folder, checks that it is authentic, runs it and ends once it succeeded.
class AppUpdater {
public:
    // How the update talks to the user; the screens' toast and progress overlay plug in here.
    struct Feedback {
        // A toast; bottomPadding 0 leaves the toast's own default.
        std::function<void(QObject* context, const QString& text, int bottomPadding)> toast;
        // The localized "this is the latest version" text.
        std::function<QString()> latestVersionText;
        // Shows the progress overlay and gives the call that closes it.
        std::function<std::function<void()>(QObject* context)> showProgressing;
    };

    AppUpdater();
    ~AppUpdater();

    void setFeedback(Feedback feedback) { feedback_ = std::move(feedback); }
    void setInstallerCheck(std::unique_ptr<InstallerCheck> check);
    void setInstallerRunner(std::unique_ptr<InstallerRunner> runner);
    void setUrlOpener(std::function<void(const QUrl&)> open) { openUrl_ = std::move(open); }
    void setExit(std::function<void(int code)> exit) { exit_ = std::move(exit); }

    QCoro::Task<> updateApp(QObject* context);

    // Where the installer is downloaded: the temporary folder, "Quorvia Player v", the
    // version and ".exe". A version that is not only letters, digits, "." and "-" is not put
    // into a file name: the server must not choose where the file lands.
    static QString installerPath(const QString& latestVersion);

    // What one installer download may cost: the settings QV_UPDATE_MAX_MB and
    // QV_UPDATE_DEADLINE_S. A server that sends without end, or drips, must not fill the
    // disk under a progress overlay nobody can dismiss; passing a bound fails the update.
    static constexpr qint64 kDefaultLimitMb = 1024;
    static constexpr qint64 kDefaultDeadlineSeconds = 30 * 60;
    static HttpLimits downloadLimits();

private:
    void toast(QObject* context, const QString& text, int bottomPadding = 0);

    Feedback feedback_;
    std::unique_ptr<InstallerCheck> check_;
    std::unique_ptr<InstallerRunner> runner_;
    std::function<void(const QUrl&)> openUrl_;
    std::function<void(int)> exit_;
};
