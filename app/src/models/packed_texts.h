#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <QVarLengthArray>

// Gives several texts of one record a single heap block instead of one block each.
//
// A big catalogue holds hundreds of thousands of records with four to six texts apiece; one
// block per text costs a header and the allocator's overhead every time, and freeing the
// catalogue costs one free per text. Here the texts are gathered first and `commit()` lays
// them out one after another in one block, each followed by its terminating null, and hands
// every target a QString over its slice. The slices share the block's reference count, so
// the block lives until the last of them is gone. Each is an ordinary QString: changing one
// while others are alive copies it out first (the block is shared); once it is the last one
// left it may grow over its dead neighbours.
//
// An empty piece takes no slice: its target gets exactly what the plain conversion gives
// (QString::fromUtf8(p, 0) is empty but not null, QString::fromUtf8(nullptr, 0) is null).
//
// Views passed in must stay valid until `commit()`. One object is meant to be reused from
// record to record (it keeps its buffers); `commit()` leaves it empty again. Not for use
// from several threads at once; the texts it makes are as thread-safe as any QString.
class PackedTexts {
public:
    PackedTexts();

    // UTF-8 bytes, decoded the way QString::fromUtf8 decodes them. With `drop` set, every
    // occurrence of that character is left out of the result.
    void addUtf8(QString& target, QByteArrayView utf8, char16_t drop = 0);
    // UTF-16 code units, copied as they are.
    void addUtf16(QString& target, QStringView text, char16_t drop = 0);
    // A text made elsewhere (e.g. a number printed by its own rules); kept alive until commit.
    void addText(QString& target, QString text, char16_t drop = 0);
    // The decimal digits of `value`, as QString::number prints them.
    void addNumber(QString& target, qint64 value);

    // Builds the block and assigns every target; the object is empty afterwards.
    void commit();

    // True when the UTF-8 text reads as empty: no bytes, or a lone byte-order mark (which
    // QString::fromUtf8 drops). Rules such as "Unknown for an empty title" test this.
    static bool decodesToEmpty(QByteArrayView utf8) { return utf8.isEmpty() || utf8 == QByteArrayView("\xef\xbb\xbf"); }

    // Pieces gathered since the last commit.
    qsizetype pending() const { return pieces_.size(); }

private:
    enum class Kind : quint8 { utf8, utf16, number };
    struct Piece {
        QString* target = nullptr;
        const void* data = nullptr;
        qsizetype size = 0;  // bytes for UTF-8, code units otherwise
        Kind kind = Kind::utf8;
        char16_t drop = 0;
        char digits[21] = {};
        QString owned;
        // Filled by commit(): where the text landed in the block.
        qsizetype offset = 0;
        qsizetype length = 0;
    };

    qsizetype write(Piece& piece, char16_t* out);

    QVarLengthArray<Piece, 8> pieces_;
    QStringDecoder decoder_;
};
