#pragma once

// A second, test-only writer and walker of box frames, so the tests do not check the box's file
// layout against the box's own code.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <zlib.h>

#include <optional>
#include <vector>

namespace boxtest {

inline QByteArray le32(quint32 v) {
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(v, out.data());
    return out;
}

inline quint32 crcOf(const QByteArray& bytes) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// A frame whose length field is `length` and whose checksum is right for its bytes.
inline QByteArray frameWithLength(quint32 length, const QByteArray& inner) {
    QByteArray body = le32(length) + inner;
    return body + le32(crcOf(body));
}

// A frame with a correct length and checksum around `inner` (key kind onwards).
inline QByteArray frame(const QByteArray& inner) { return frameWithLength(quint32(4 + inner.size() + 4), inner); }

inline QByteArray textFrame(const QByteArray& key, const std::optional<QByteArray>& value) {
    QByteArray inner;
    inner.append(char(1));
    inner.append(char(quint8(key.size())));
    inner.append(key);
    if (value) {
        inner.append(char(4));
        inner.append(le32(quint32(value->size())));
        inner.append(*value);
    }
    return frame(inner);
}

inline QByteArray intKeyFrame(quint32 key, const QByteArray& value) {
    QByteArray inner;
    inner.append(char(0));
    inner.append(le32(key));
    inner.append(char(4));
    inner.append(le32(quint32(value.size())));
    inner.append(value);
    return frame(inner);
}

struct WalkedFrame {
    qint64 offset;
    quint32 length;
    QByteArray key;
};

// The frames of `file` when it is nothing but valid frames back to back; nothing otherwise.
inline std::optional<std::vector<WalkedFrame>> walk(const QByteArray& file) {
    std::vector<WalkedFrame> frames;
    qint64 pos = 0;
    while (pos < file.size()) {
        if (file.size() - pos < 8) return std::nullopt;
        const quint32 length = qFromLittleEndian<quint32>(file.constData() + pos);
        if (length < 8 || length > file.size() - pos) return std::nullopt;
        const QByteArray body = file.mid(pos, length - 4);
        if (crcOf(body) != qFromLittleEndian<quint32>(file.constData() + pos + length - 4)) return std::nullopt;
        QByteArray key;
        if (body.size() > 6 && body[4] == 1) key = body.mid(6, quint8(body[5]));
        frames.push_back({pos, length, key});
        pos += length;
    }
    return frames;
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

inline bool appendBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    return f.write(bytes) == bytes.size();
}

}  // namespace boxtest
