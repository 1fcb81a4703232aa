#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Reader of the key=value environment asset.
//
// One entry per line, split at the first "="; the key and the value are trimmed of blanks.
// Blank lines, lines starting with "#" and lines without "=" are ignored. A later line
// replaces an earlier one with the same key.
class EnvReader {
public:
    static QHash<QString, QString> parse(const QByteArray& text);

    // The parsed file, or nothing when it cannot be read.
    static std::optional<QHash<QString, QString>> load(const QString& path);
};
