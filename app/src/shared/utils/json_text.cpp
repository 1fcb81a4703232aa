/*
 * Builds compact JSON text by hand: quote escapes one string into a JSON string literal, and
 * objectOfTexts joins key and value pairs with it in the order given.
 */
#include "shared/utils/json_text.h"

QByteArray JsonText::quote(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out.append('"');
    // Works on UTF-8 bytes. Every byte of a multi-byte character is 0x80 or above, so it never
    // matches an escape case and is copied unchanged.
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default:
                if (c < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out.append("\\u00");
                    out.append(hex[c >> 4]);
                    out.append(hex[c & 0xF]);
                } else {
                    out.append(ch);
                }
        }
    }
    out.append('"');
    return out;
}

QByteArray JsonText::objectOfTexts(const QList<QPair<QString, QString>>& fields) {
    QByteArray out("{");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // A comma goes before every pair but the first, and an empty list gives "{}". Duplicate
        // keys are written as given.
        if (i) out.append(',');
        out.append(quote(fields[i].first));
        out.append(':');
        out.append(quote(fields[i].second));
    }
    out.append('}');
    return out;
}
