#pragma once

#include <QString>

// Addresses of a panel account's player API.
class PanelAddress {
public:
    // `apiBaseUrl` of a panel account: the server base, "/player_api.php?username=", the user
    // name, "&password=" and the password. User name and password are percent-encoded: a
    // password holding "&", "#" or "+" would otherwise reach the panel cut short or changed.
    static QString apiBaseUrl(const QString& serverBase, const QString& user, const QString& password);
};
