/*
 * Escapes "%" and "," inside each id before joining with commas, so split can cut on every comma
 * and then restore "%25" and "%2C".
 */
#include "repositories/id_list.h"

QString IdList::escape(const QString& id) {
    // Ids holding neither character come back untouched.
    if (!id.contains(u'%') && !id.contains(u',')) return id;
    QString out;
    out.reserve(id.size() + 8);
    for (const QChar c : id) {
        if (c == u'%') out += QLatin1String("%25");
        else if (c == u',') out += QLatin1String("%2C");
        else out += c;
    }
    return out;
}

QString IdList::unescape(QStringView element) {
    if (!element.contains(u'%')) return element.toString();
    QString out;
    out.reserve(element.size());
    for (qsizetype i = 0; i < element.size(); ++i) {
        // A "%" needs two more characters after it to start an escape; otherwise it is copied as
        // it stands, and "%2c" reads as a comma too.
        if (element[i] == u'%' && i + 2 < element.size()) {
            const QStringView code = element.mid(i + 1, 2);
            if (code == QLatin1String("25")) {
                out += u'%';
                i += 2;
                continue;
            }
            if (code.compare(QLatin1String("2C"), Qt::CaseInsensitive) == 0) {
                out += u',';
                i += 2;
                continue;
            }
        }
        out += element[i];
    }
    return out;
}

QString IdList::join(const QStringList& ids) {
    QStringList escaped;
    escaped.reserve(ids.size());
    for (const QString& id : ids) escaped.append(escape(id));
    return escaped.join(u',');
}

QStringList IdList::split(const QString& text) {
    QStringList elements = text.split(u',');
    // Without a "%" no element holds an escape; with one, "Movies%2C Action,5" splits into
    // "Movies%2C Action" and "5", and the first reads back as "Movies, Action".
    if (!text.contains(u'%')) return elements;
    for (QString& element : elements) element = unescape(element);
    return elements;
}
