/*
 * Builds a panel account's player API address from the server base and the percent-encoded user
 * name and password.
 */
#include "repositories/panel_address.h"

#include <QUrl>

QString PanelAddress::apiBaseUrl(const QString& serverBase, const QString& user, const QString& password) {
    return serverBase + QStringLiteral("/player_api.php?username=") + QString::fromLatin1(QUrl::toPercentEncoding(user)) +
           QStringLiteral("&password=") + QString::fromLatin1(QUrl::toPercentEncoding(password));
}
