#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Writes JSON text whose object fields keep the order they are given in (QJsonObject sorts
// its keys). Compact, UTF-8, non-ASCII characters written as they are; only the quote, the
// backslash and control characters are escaped.
class JsonText {
public:
    // A JSON string literal, quotes included.
    static QByteArray quote(const QString& text);
    // An object of text fields in the given order.
    static QByteArray objectOfTexts(const QList<QPair<QString, QString>>& fields);
};
