#pragma once

#include <QString>

#include <memory>

// Decides whether a downloaded file is an authentic installer of this application before it
// is started.
class InstallerCheck {
public:
    virtual ~InstallerCheck() = default;
    virtual bool isAuthentic(const QString& path) = 0;

    // Windows: a valid Authenticode signature, trusted by the system, whose signer is the
    // publisher named by the setting QV_INSTALLER_PUBLISHER (no publisher set: nothing is
    // authentic). Elsewhere nothing is authentic: there is no installer to start.
    static std::unique_ptr<InstallerCheck> createDefault();
};
