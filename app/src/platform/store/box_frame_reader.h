#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Walks the frames of a box file from offset 0, checking each one's length and CRC-32, and hands
// every valid frame to a callback. Reading stops at the first frame that is cut short, fails its
// checksum or whose inner lengths overrun it: that frame and everything after it is the damaged
// tail.
//
// The file is read through one reusable window, so a large box costs no copy of itself in
// memory; frames bigger than the window are checked piece by piece.
class BoxFrameReader {
public:
    static constexpr qint64 kWindowBytes = 1 << 20;
    // Frame length, key kind, key length byte, 255 key bytes, value type, value length.
    static constexpr qint64 kMaxHeaderBytes = 4 + 1 + 1 + 255 + 1 + 4;

    struct Frame {
        qint64 offset = 0;
        quint32 length = 0;
        bool intKey = false;
        quint32 intKeyValue = 0;
        QString textKey;
        bool hasValue = false;      // false: the frame deletes its key
        quint8 valueType = 0;
        quint32 valueAt = 0;        // relative to the frame start
        quint32 valueSize = 0;
        QString text;               // decoded value when it is small text
        bool inFile = false;        // text value too large to copy: left in the file
        bool readable = false;      // the value is valid UTF-8 text
    };

    struct Result {
        qint64 validEnd = 0;        // end of the last valid frame
        bool damaged = false;       // reading stopped before the end of the file
        bool failed = false;        // a valid frame that cannot be understood, or a read error
        QString error;
    };

    // `largeValueBytes`: text values above this size are validated but not decoded.
    BoxFrameReader(int fd, qint64 fileSize, qint64 largeValueBytes);

    Result readAll(const std::function<void(Frame&&)>& onFrame);

    // Decodes strict UTF-8 (a byte-order mark is kept as a character); nothing when malformed.
    static std::optional<QString> decodeUtf8(const char* data, qint64 size);

private:
    // Makes the file bytes [pos, pos + n) available in the window (n <= kWindowBytes).
    const char* ensure(qint64 pos, qint64 n);
    bool checksumMatches(qint64 pos, quint32 length, bool* readError);
    bool validLargeText(qint64 pos, qint64 size, bool* readError);

    int fd_;
    qint64 fileSize_;
    qint64 largeValueBytes_;
    QByteArray window_;
    qint64 windowStart_ = 0;
    qint64 windowLength_ = 0;
};
