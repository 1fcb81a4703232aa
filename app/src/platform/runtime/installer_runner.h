#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// Starts a downloaded installer without arguments and waits until it ends.
class InstallerRunner {
public:
    virtual ~InstallerRunner() = default;
    // The installer's exit code; nothing when it could not be started (on systems without
    // installers nothing is started at all).
    virtual QCoro::Task<std::optional<int>> run(QString path) = 0;

    static std::unique_ptr<InstallerRunner> createDefault();
};
