/*
 * Reads a box file as a chain of frames through one sliding window that ensure() refills with
 * pread. Each frame starts with a little-endian 32-bit length that counts the whole frame, and
 * ends with a CRC-32 of every byte before it. Between those come a key kind byte, then either a
 * one-byte key length with the key bytes or a 4-byte integer key, and then an optional value type
 * with its value. readAll checks the length, then the checksum, then the inner lengths of each
 * frame, and passes it to the callback. It stops with a damaged tail at the first bad frame, or
 * with a failure on a read error or on a frame it cannot understand.
 */
#include "platform/store/box_frame_reader.h"

#include <QStringDecoder>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {
constexpr quint8 kTextKey = 1;
constexpr quint8 kIntKey = 0;
constexpr quint8 kTextValue = 4;

quint32 le32(const char* p) { return qFromLittleEndian<quint32>(p); }
}  // namespace

// largeValueBytes is capped at the window size, so every value decoded in memory fits in a single
// ensure() call. The window is at least one byte long.
BoxFrameReader::BoxFrameReader(int fd, qint64 fileSize, qint64 largeValueBytes)
    : fd_(fd), fileSize_(fileSize), largeValueBytes_(std::min(largeValueBytes, kWindowBytes)) {
    // A small box needs no full-size window.
    window_.resize(std::max<qint64>(std::min(kWindowBytes, fileSize_), 1));
}

std::optional<QString> BoxFrameReader::decodeUtf8(const char* data, qint64 size) {
    // QString::fromUtf8 would drop a leading byte-order mark and substitute malformed bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(QByteArrayView(data, size));
    // Any malformed byte fails the whole decode; no replacement character is produced.
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// Returns a pointer to pos inside the window, or null when n exceeds kWindowBytes or the file ends
// before pos + n.
const char* BoxFrameReader::ensure(qint64 pos, qint64 n) {
    const qint64 windowEnd = windowStart_ + windowLength_;
    if (pos >= windowStart_ && pos + n <= windowEnd) return window_.constData() + (pos - windowStart_);
    // The window grows by at least doubling, but never past kWindowBytes.
    if (n > qint64(window_.size())) window_.resize(std::min<qint64>(std::max<qint64>(n, window_.size() * 2), kWindowBytes));
    if (n > qint64(window_.size())) return nullptr;

    // Keep what is already there from pos on, then fill the rest of the window.
    qint64 keep = 0;
    // When pos falls inside the current window, its tail is slid to the front and not read again.
    // For example, with a window of [0, 1048576) and pos 900000, the last 148576 bytes are kept.
    if (pos >= windowStart_ && pos < windowEnd) {
        keep = windowEnd - pos;
        std::memmove(window_.data(), window_.constData() + (pos - windowStart_), size_t(keep));
    }
    windowStart_ = pos;
    windowLength_ = keep;
    // Near the end of the file the window holds only the bytes left in the file.
    const qint64 want = std::min<qint64>(window_.size(), fileSize_ - pos);
    while (windowLength_ < want) {
        const ssize_t got = ::pread(fd_, window_.data() + windowLength_, size_t(want - windowLength_), pos + windowLength_);
        if (got < 0 && errno == EINTR) continue;
        // Zero bytes (end of file) or an error stops the filling; the check below then turns a
        // short window into null.
        if (got <= 0) break;
        windowLength_ += got;
    }
    return windowLength_ >= n ? window_.constData() : nullptr;
}

// readError separates "could not read" from "read fine but the CRC differs"; only the second makes
// the frame damaged.
bool BoxFrameReader::checksumMatches(qint64 pos, quint32 length, bool* readError) {
    const qint64 body = qint64(length) - 4;
    uLong crc = crc32_z(0, nullptr, 0);
    for (qint64 done = 0; done < body;) {
        const qint64 piece = std::min(body - done, qint64(window_.size()));
        const char* p = ensure(pos + done, piece);
        if (!p) {
            *readError = true;
            return false;
        }
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(p), size_t(piece));
        done += piece;
    }
    // The stored CRC is the last 4 bytes of the frame, little-endian, and covers bytes [pos, pos +
    // length - 4).
    const char* stored = ensure(pos + body, 4);
    if (!stored) {
        *readError = true;
        return false;
    }
    return le32(stored) == quint32(crc);
}

bool BoxFrameReader::validLargeText(qint64 pos, qint64 size, bool* readError) {
    // Each piece is checked on its own, so a piece must not end inside a multi-byte sequence:
    // move its end back onto the start of the sequence it would cut.
    const qint64 end = pos + size;
    for (qint64 at = pos; at < end;) {
        // One byte of the window is held back so the byte just past the piece can be peeked.
        qint64 len = std::min(end - at, qint64(window_.size()) - 1);
        const bool more = at + len < end;
        const char* p = ensure(at, len + (more ? 1 : 0));
        if (!p) {
            *readError = true;
            return false;
        }
        if (more) {
            // Steps back over up to three continuation bytes (10xxxxxx). For example, if a 3-byte
            // sequence starts at len - 1, len drops by one and the next piece starts at its lead
            // byte.
            for (int back = 0; back < 3 && (quint8(p[len]) & 0xC0) == 0x80; ++back) --len;
        }
        // Invalid text only marks the value unreadable; readError stays false.
        if (!QByteArrayView(p, len).isValidUtf8()) return false;
        at += len;
    }
    return true;
}

BoxFrameReader::Result BoxFrameReader::readAll(const std::function<void(Frame&&)>& onFrame) {
    Result result;
    qint64 pos = 0;
    // The damaged frame's start becomes validEnd: everything from there on is the tail.
    auto damagedAt = [&](qint64 at) {
        result.validEnd = at;
        result.damaged = true;
        return result;
    };
    // A failure also keeps validEnd at the start of the frame being read.
    auto failed = [&](const QString& error) {
        result.validEnd = pos;
        result.failed = true;
        result.error = error;
        return result;
    };

    while (pos < fileSize_) {
        const qint64 remaining = fileSize_ - pos;
        // Fewer than 4 bytes cannot even hold the length field.
        if (remaining < 4) return damagedAt(pos);
        const char* p = ensure(pos, 4);
        if (!p) return failed(QStringLiteral("Could not read the box file."));
        const quint32 length = le32(p);
        // A frame needs at least its length field and CRC (8 bytes), and it must not run past the
        // end of the file.
        if (length < 8 || qint64(length) > remaining) return damagedAt(pos);

        // Bring the whole frame in at once when it fits; the checks below then read from memory.
        if (!ensure(pos, std::min<qint64>(length, kWindowBytes)))
            return failed(QStringLiteral("Could not read the box file."));
        bool readError = false;
        if (!checksumMatches(pos, length, &readError)) {
            if (readError) return failed(QStringLiteral("Could not read the box file."));
            return damagedAt(pos);
        }

        // The checksum holds; the inner lengths must still fit inside the frame.
        const qint64 bodyEnd = qint64(length) - 4;
        // Reloaded because checking a frame larger than the window moved the window.
        // kMaxHeaderBytes covers the longest key and the value length field.
        p = ensure(pos, std::min<qint64>(length, kMaxHeaderBytes));
        if (!p) return failed(QStringLiteral("Could not read the box file."));
        Frame frame;
        frame.offset = pos;
        frame.length = length;
        qint64 q = 4;
        // Even the key kind byte must lie before the CRC.
        if (q >= bodyEnd) return damagedAt(pos);
        const quint8 keyKind = quint8(p[q++]);
        if (keyKind == kTextKey) {
            if (q + 1 > bodyEnd) return damagedAt(pos);
            const qint64 keyLength = quint8(p[q++]);
            if (q + keyLength > bodyEnd) return damagedAt(pos);
            std::optional<QString> key = decodeUtf8(p + q, keyLength);
            // Bad key text or an unknown key kind in a frame whose checksum holds is a failure
            // rather than a damaged tail.
            if (!key) return failed(QStringLiteral("Invalid key text. Frame might be corrupted."));
            frame.textKey = std::move(*key);
            q += keyLength;
        } else if (keyKind == kIntKey) {
            if (q + 4 > bodyEnd) return damagedAt(pos);
            frame.intKey = true;
            frame.intKeyValue = le32(p + q);
            q += 4;
        } else {
            return failed(QStringLiteral("Unsupported key type. Frame might be corrupted."));
        }

        // A frame that ends right after its key carries no value: hasValue stays false.
        if (q < bodyEnd) {
            frame.hasValue = true;
            frame.valueType = quint8(p[q++]);
            if (frame.valueType == kTextValue) {
                if (q + 4 > bodyEnd) return damagedAt(pos);
                const qint64 count = le32(p + q);
                q += 4;
                if (q + count > bodyEnd) return damagedAt(pos);
                frame.valueAt = quint32(q);
                frame.valueSize = quint32(count);
            } else {
                // Some other writer's value type: kept as it is, never read as text.
                frame.valueAt = quint32(q);
                frame.valueSize = quint32(bodyEnd - q);
            }
        }

        // Only text values under text keys are decoded; integer-key frames keep only their value
        // position.
        if (frame.hasValue && frame.valueType == kTextValue && !frame.intKey) {
            // With largeValueBytes at 65536, a 70000-byte value is only validated and marked
            // inFile, while a 1000-byte value is decoded here.
            if (qint64(frame.valueSize) <= largeValueBytes_) {
                const char* v = ensure(pos + frame.valueAt, frame.valueSize);
                if (!v) return failed(QStringLiteral("Could not read the box file."));
                std::optional<QString> text = decodeUtf8(v, frame.valueSize);
                // An unreadable value is still delivered, so its key survives.
                frame.readable = text.has_value();
                if (text) frame.text = std::move(*text);
            } else {
                frame.readable = validLargeText(pos + frame.valueAt, frame.valueSize, &readError);
                if (readError) return failed(QStringLiteral("Could not read the box file."));
                frame.inFile = true;
            }
        }

        onFrame(std::move(frame));
        pos += length;
    }
    // A clean run ends with validEnd equal to the file size.
    result.validEnd = pos;
    return result;
}
