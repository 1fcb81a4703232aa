#pragma once

#include <QString>
#include <QStringList>

struct AppConstants {
    // The product name; streams are opened with the selected playlist's agent, which falls
    // back to this.
    static inline const QString USER_AGENT_DEFAULT = QStringLiteral("Quorvia Player");
    static inline QString USER_AGENT = USER_AGENT_DEFAULT;
};

struct AppStrings {
    // Installer addresses of the latest version, from the device synchronisation.
    static inline QStringList APP_EXE_FILE_URLS;
};
