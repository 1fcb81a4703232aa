/*
 * Parses key=value text into a hash, either from bytes or from a file.
 */
#include "platform/runtime/env_reader.h"

#include <QFile>

QHash<QString, QString> EnvReader::parse(const QByteArray& text) {
    QHash<QString, QString> values;
    const QString all = QString::fromUtf8(text);
    for (QStringView line : QStringView(all).split(u'\n')) {
        // Accepts CRLF line ends.
        if (line.endsWith(u'\r')) line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#')) continue;
        const qsizetype eq = trimmed.indexOf(u'=');
        // A line starting with "=" (eq 0) or lacking one (-1) is skipped; the value keeps any
        // later "=", so "A = b=c" gives A -> "b=c".
        if (eq <= 0) continue;
        const QString key = trimmed.left(eq).trimmed().toString();
        if (key.isEmpty()) continue;
        values.insert(key, trimmed.mid(eq + 1).trimmed().toString());
    }
    return values;
}

std::optional<QHash<QString, QString>> EnvReader::load(const QString& path) {
    QFile file(path);
    // An unreadable file gives nothing, while an empty one gives an empty hash.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return parse(file.readAll());
}
