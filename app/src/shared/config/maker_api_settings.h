#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// What a build must agree on with the maker's API: the payload codec's two words, its marker
// alphabet and separators, the token factor, the application type and the built-in base
// addresses. They live in the environment asset (keys QV_*), never in code, and start-up does
// not go on when one of them is missing or malformed.
class MakerApiSettings {
public:
    QString headWord;          // 13 letters or digits
    QString tailWord;          // 13 letters or digits
    QString markerAlphabet;    // the 62 letters and digits, each once, in the build's order
    QString longSeparator;     // 3 printable ASCII characters
    QString shortSeparator;    // 2
    QString versionSeparator;  // 1
    // Multiplies a millisecond time stamp in one token; kept below 5,000,000 so that the
    // product stays inside 64 bits for centuries.
    quint32 tokenFactor = 0;
    QString appType;           // printable ASCII, no blanks
    QStringList apiBases;      // three http(s) addresses, each ending with "/"

    // Reads and checks every key; on failure gives nothing and `error` names the key.
    static std::optional<MakerApiSettings> fromEnv(const QHash<QString, QString>& values, QString* error);

    // The settings of this run, installed at start-up.
    static const MakerApiSettings& current();
    static void setCurrent(MakerApiSettings settings);

    // Start-up: checks the loaded environment asset, installs its settings and sets the
    // process-wide application type. False (with `error` naming the key) stops start-up.
    static bool installFromEnv(const QHash<QString, QString>& values, QString* error);
};
