#include "models/packed_texts.h"

#include <QArrayData>

#include <charconv>
#include <cstring>

namespace {

// Leaves every `drop` out of `text[0, n)` in place; gives the new length.
qsizetype without(char16_t* text, qsizetype n, char16_t drop) {
    if (!drop) return n;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (text[i] != drop) text[kept++] = text[i];
    return kept;
}

}  // namespace

// Stateless: one piece's broken tail must not run into the next piece, and every piece drops
// a leading byte-order mark, as QString::fromUtf8 does.
PackedTexts::PackedTexts() : decoder_(QStringConverter::Utf8, QStringConverter::Flag::Stateless) {}

void PackedTexts::addUtf8(QString& target, QByteArrayView utf8, char16_t drop) {
    Piece& p = pieces_.emplace_back();
    p.target = &target;
    p.data = utf8.data();
    p.size = utf8.size();
    p.kind = Kind::utf8;
    p.drop = drop;
}

void PackedTexts::addUtf16(QString& target, QStringView text, char16_t drop) {
    Piece& p = pieces_.emplace_back();
    p.target = &target;
    p.data = text.utf16();
    p.size = text.size();
    p.kind = Kind::utf16;
    p.drop = drop;
}

void PackedTexts::addText(QString& target, QString text, char16_t drop) {
    Piece& p = pieces_.emplace_back();
    p.target = &target;
    p.owned = std::move(text);
    p.data = nullptr;  // read from `owned` at commit: the array may move its pieces until then
    p.size = p.owned.size();
    p.kind = Kind::utf16;
    p.drop = drop;
}

void PackedTexts::addNumber(QString& target, qint64 value) {
    Piece& p = pieces_.emplace_back();
    p.target = &target;
    const auto res = std::to_chars(p.digits, p.digits + sizeof p.digits, value);
    p.size = res.ptr - p.digits;
    p.kind = Kind::number;
}

// Writes the piece at `out` (room for `size` code units, always enough: UTF-8 never decodes
// to more code units than it has bytes); gives the code units written.
qsizetype PackedTexts::write(Piece& piece, char16_t* out) {
    qsizetype n = 0;
    switch (piece.kind) {
    case Kind::number:
        for (qsizetype i = 0; i < piece.size; ++i) out[i] = char16_t(piece.digits[i]);
        return piece.size;
    case Kind::utf16: {
        const void* from = piece.data ? piece.data : static_cast<const void*>(piece.owned.constData());
        std::memcpy(out, from, size_t(piece.size) * sizeof(char16_t));
        n = piece.size;
        break;
    }
    case Kind::utf8: {
        // Catalogue texts are mostly ASCII: widen those directly, hand anything else to Qt's
        // decoder from the start so its rules (replacements, the byte-order mark) stay whole.
        const auto* bytes = static_cast<const uchar*>(piece.data);
        qsizetype i = 0;
        while (i < piece.size && bytes[i] < 0x80) {
            out[i] = bytes[i];
            ++i;
        }
        if (i == piece.size) {
            n = i;
        } else {
            QChar* end = decoder_.appendToBuffer(reinterpret_cast<QChar*>(out),
                                                 QByteArrayView(static_cast<const char*>(piece.data), piece.size));
            n = reinterpret_cast<char16_t*>(end) - out;
        }
        break;
    }
    }
    return without(out, n, piece.drop);
}

void PackedTexts::commit() {
    qsizetype capacity = 0;
    for (const Piece& p : pieces_)
        if (p.size > 0) capacity += p.size + 1;

    QTypedArrayData<char16_t>* header = nullptr;
    char16_t* begin = nullptr;
    int slices = 0;
    if (capacity > 0) {
        auto block = QTypedArrayData<char16_t>::allocate(capacity);
        header = block.first;
        begin = block.second;
        Q_CHECK_PTR(header);
        char16_t* out = begin;
        for (Piece& p : pieces_) {
            if (p.size == 0) continue;
            p.length = write(p, out);
            if (p.length == 0) continue;  // everything was dropped
            p.offset = out - begin;
            out[p.length] = u'\0';
            out += p.length + 1;
            ++slices;
        }
        const qsizetype used = out - begin;
        if (slices == 0) {
            QTypedArrayData<char16_t>::deallocate(header);
            header = nullptr;
        } else if (used < capacity) {
            // Decoding or dropping made the texts shorter than their bytes: give back the rest.
            auto smaller = QTypedArrayData<char16_t>::reallocateUnaligned(header, begin, used, QArrayData::KeepSize);
            Q_CHECK_PTR(smaller.first);
            header = smaller.first;
            begin = smaller.second;
        }
        // One reference per slice, set before any slice exists: nothing else can see the
        // block yet, so no atomic increment per slice is needed.
        if (header) header->ref_.storeRelaxed(slices);
    }

    for (Piece& p : pieces_) {
        if (p.size == 0) {
            // Exactly what the plain conversion of an empty piece gives.
            if (p.kind == Kind::utf8) *p.target = QString::fromUtf8(static_cast<const char*>(p.data), 0);
            else if (p.data) *p.target = QString(static_cast<const QChar*>(p.data), 0);
            else *p.target = std::move(p.owned);
        } else if (p.length == 0) {
            // Only dropped characters: empty, as removing them from a plain text leaves it.
            *p.target = QString(QStringView(u"", 0).data(), 0);
        } else {
            *p.target = QString(QString::DataPointer(header, begin + p.offset, p.length));
        }
    }
    pieces_.clear();
}
