/*
 * On Windows, starts a downloaded installer and waits for it inside a coroutine; on other systems
 * it logs a warning and reports that nothing ran.
 */
#include "platform/runtime/installer_runner.h"

#ifdef _WIN32
#include <QCoroProcess>
#include <QProcess>
#endif
#include <QtGlobal>

namespace {

#ifdef _WIN32
class ProcessInstallerRunner : public InstallerRunner {
public:
    QCoro::Task<std::optional<int>> run(QString path) override {
        QProcess process;
        process.setProgram(path);
        co_await qCoro(process).start();
        // Still not running after the start means the program could not be started.
        if (process.state() == QProcess::NotRunning) co_return std::nullopt;
        // No timeout: the wait lasts until the installer exits.
        co_await qCoro(process).waitForFinished(-1);
        // A crash gives nothing rather than an exit code.
        if (process.exitStatus() != QProcess::NormalExit) co_return std::nullopt;
        co_return process.exitCode();
    }
};
#else
class UnavailableInstallerRunner : public InstallerRunner {
public:
    QCoro::Task<std::optional<int>> run(QString) override {
        qWarning("Installing an update is not available here");
        co_return std::nullopt;
    }
};
#endif

}  // namespace

std::unique_ptr<InstallerRunner> InstallerRunner::createDefault() {
#ifdef _WIN32
    return std::make_unique<ProcessInstallerRunner>();
#else
    return std::make_unique<UnavailableInstallerRunner>();
#endif
}
