/*
 * Picks the first connected adapter's address out of getmac output, splitting each line into
 * columns on double spaces.
 */
#include "repositories/getmac_parser.h"

#include <QStringList>

std::optional<QString> GetmacParser::parse(const QString& output, int exitCode) {
    if (exitCode != 0) return QString();
    const QStringList lines = output.split(u'\n');
    for (const QString& raw : lines) {
        const QStringList pieces = raw.trimmed().split(QStringLiteral("  "));
        // Lines whose first column holds no "-" carry no address and are passed over.
        if (!pieces.first().contains(u'-')) continue;
        if (pieces.size() < 2) return std::nullopt;
        if (pieces.at(1).toLower().contains(QStringLiteral("media disconnected"))) continue;
        return QString(pieces.first()).replace(u'-', u':');
    }
    return QString();
}
