#pragma once

#include <QString>

// Process-wide values of one run. Plain mutable fields: start-up, the device identity step,
// the synchronisation and playlist selection write them; repositories and screens read them.
struct AppGlobals {
    // Start-up (from the environment asset and the application-support folder).
    QString localDataPath;
    QString deviceApiUrl;            // API_URL, later the base address that answered
    QString tmdbApiKey = QStringLiteral("null");
    QString appVersion = QStringLiteral("null");
    QString appType;

    // Device identity and the synchronisation's answer.
    QString appDeviceId;
    QString deviceMac;               // detected MAC address, ":"-separated
    QString deviceMacWin11;          // the same address, sent in a second field
    QString macAddress;
    QString deviceKey;
    QString latestVersion;
    bool hasUpdate = false;
    bool isStoreBuild = false;

    // Connection values of the selected playlist.
    QString serverBaseUrl;
    QString serverUsername;
    QString serverPassword;
    QString apiBaseUrl;
    int serverTimeOffset = 0;
    bool isM3uPlaylist = false;

    // Flags and counters shared by the live screen, the settings and the player control bar.
    bool channelAutoPlay = true;
    bool visibleArchiveIcon = true;
    int playerRetryCount = 0;
    int playerBufferingCount = 0;
};

AppGlobals& globals();
// Back to a fresh run's values (tests).
void resetGlobals();
