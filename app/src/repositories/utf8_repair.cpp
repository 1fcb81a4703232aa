/*
 * Decodes bytes with Qt's UTF-8 decoder and encodes them again, skipping that copy when simdjson
 * validates the input.
 */
#include "repositories/utf8_repair.h"

#include <QString>

QByteArray Utf8Repair::repaired(QByteArrayView bytes) { return QString::fromUtf8(bytes).toUtf8(); }

QByteArray Utf8Repair::valid(QByteArray bytes) {
    if (simdjson::validate_utf8(bytes.constData(), size_t(bytes.size()))) return bytes;
    return repaired(bytes);
}
