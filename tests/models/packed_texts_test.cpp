/*
 * Checks PackedTexts, which gathers texts for many QString targets and on commit gives each target
 * a slice of one shared allocation. The kPieces rows cover UTF-8, UTF-16, ready QString and
 * integer inputs, optionally dropping one character. pack() feeds rows to the packer and stores
 * the ordinary QString conversion of each as the expected value. The tests require that each slice
 * matches that conversion in content, null state and termination. All non-empty slices of a commit
 * must share one exactly sized block, and each slice must behave like an independent QString under
 * mutation, copying and release from other threads.
 */
#include "models/packed_texts.h"

#include <gtest/gtest.h>

#include <QList>

#include <functional>
#include <thread>
#include <vector>

namespace {

// Which packer call a row exercises: addUtf8, addUtf16, addText or addNumber.
enum class Kind { utf8, utf16, text, number };

struct PieceCase {
    const char* name;
    Kind kind;
    QByteArray bytes;  // UTF-8 input (utf8), or the text's UTF-8 (utf16/text); unused for number
    // nullData passes a null view or null QString instead of the bytes. drop is the character to
    // remove, with 0 meaning none. number is read only for Kind::number.
    bool nullData = false;
    char16_t drop = 0;
    qint64 number = 0;
};

// The explicit length lets a row hold an embedded zero byte, which the const char* constructor
// would stop at.
QByteArray bytes(const char* p, qsizetype n) { return QByteArray(p, n); }

// What the code that packs texts used to produce for the same input.
QString plain(const PieceCase& c, const QString& utf16Source) {
    QString s;
    switch (c.kind) {
    // fromUtf8 turns each invalid sequence into a replacement character, so the malformed rows
    // expect that text rather than an error.
    case Kind::utf8: s = c.nullData ? QString::fromUtf8(nullptr, 0) : QString::fromUtf8(c.bytes.constData(), c.bytes.size()); break;
    // The null rows build from a null pointer with zero length, so expectSame also checks the
    // slice's null state against this form.
    case Kind::utf16: s = c.nullData ? QString(static_cast<const QChar*>(nullptr), 0) : QString(utf16Source.constData(), utf16Source.size()); break;
    case Kind::text: s = c.nullData ? QString() : QString::fromUtf8(c.bytes); break;
    case Kind::number: s = QString::number(c.number); break;
    }
    // The isEmpty check leaves empty and null results as they are, so their null state reaches the
    // expectation unchanged.
    if (c.drop && !s.isEmpty()) s.remove(QChar(c.drop));
    return s;
}

// Rows mix well-formed text, several kinds of invalid UTF-8, byte-order marks, an embedded zero,
// empty and null inputs, dropped '=' characters and both qint64 limits.
const PieceCase kPieces[] = {
    {"ascii", Kind::utf8, "Channel One HD"},
    {"two-byte", Kind::utf8, "Caf\xc3\xa9 \xd0\x9c\xd0\xb8\xd1\x80"},
    {"three-byte", Kind::utf8, "\xe6\x96\xb0\xe9\x97\xbb"},
    {"four-byte (surrogate pair)", Kind::utf8, "go \xf0\x9f\x8e\xac!"},
    {"ascii then multibyte late", Kind::utf8, "a long ascii prefix before the \xc3\xa9"},
    {"byte-order mark at the start", Kind::utf8, "\xef\xbb\xbftitle"},
    {"byte-order mark alone", Kind::utf8, "\xef\xbb\xbf"},
    {"two byte-order marks", Kind::utf8, "\xef\xbb\xbf\xef\xbb\xbf"},
    {"byte-order mark inside", Kind::utf8, "ti\xef\xbb\xbftle"},
    {"lone continuation byte", Kind::utf8, "a\x80z"},
    {"truncated sequence at the end", Kind::utf8, "abc\xe6\x96"},
    {"truncated sequence inside", Kind::utf8, "ab\xe6\x96z"},
    {"overlong encoding", Kind::utf8, "<\xc0\xaf>"},
    {"encoded surrogate", Kind::utf8, "<\xed\xa0\x80>"},
    {"beyond U+10FFFF", Kind::utf8, "<\xf4\x90\x80\x80>"},
    {"bytes that never start a sequence", Kind::utf8, "\xf8\xff\xfe"},
    {"embedded null", Kind::utf8, bytes("a\0b", 3)},
    {"empty with data", Kind::utf8, ""},
    {"empty without data", Kind::utf8, QByteArray(), true},
    {"equals dropped", Kind::utf8, "A=B==C", false, u'='},
    {"only dropped characters", Kind::utf8, "===", false, u'='},
    {"dropped around multibyte", Kind::utf8, "=\xc3\xa9=\xf0\x9f\x8e\xac=", false, u'='},
    {"utf16 text", Kind::utf16, "Caf\xc3\xa9 \xf0\x9f\x8e\xac"},
    {"utf16 dropped", Kind::utf16, "x=y", false, u'='},
    {"utf16 empty with data", Kind::utf16, ""},
    {"utf16 without data", Kind::utf16, QByteArray(), true},
    {"made text", Kind::text, "7.5"},
    {"made text empty", Kind::text, ""},
    {"made text null", Kind::text, QByteArray(), true},
    {"number zero", Kind::number, {}, false, 0, 0},
    {"number", Kind::number, {}, false, 0, 199999},
    {"negative number", Kind::number, {}, false, 0, -42},
    {"largest number", Kind::number, {}, false, 0, std::numeric_limits<qint64>::max()},
    {"smallest number", Kind::number, {}, false, 0, std::numeric_limits<qint64>::min()},
};

struct Packed {
    QList<QString> sources;  // keeps the UTF-16 inputs alive until commit
    // texts are the targets, each first set to "default". expected holds the plain conversion for
    // the same row.
    QList<QString> texts;
    QList<QString> expected;
};

// Packs `cases` into one block (each target first set to something else, as records start
// with their defaults).
Packed pack(PackedTexts& packer, const std::vector<const PieceCase*>& cases) {
    Packed p;
    for (const PieceCase* c : cases) p.sources.append(QString::fromUtf8(c->bytes));
    // Filling texts to full size before the loop keeps every target reference stable. Appending
    // later could reallocate the list under references the packer may still hold.
    p.texts.fill(QStringLiteral("default"), p.sources.size());
    int i = 0;
    for (const PieceCase* c : cases) {
        QString& target = p.texts[i];
        const QString& source = p.sources[i];
        switch (c->kind) {
        case Kind::utf8: packer.addUtf8(target, c->nullData ? QByteArrayView() : QByteArrayView(c->bytes), c->drop); break;
        case Kind::utf16:
            packer.addUtf16(target, c->nullData ? QStringView() : QStringView(source.constData(), source.size()), c->drop);
            break;
        case Kind::text: packer.addText(target, c->nullData ? QString() : source, c->drop); break;
        case Kind::number: packer.addNumber(target, c->number); break;
        }
        p.expected.append(plain(*c, source));
        ++i;
    }
    // One commit for the whole batch, so every non-empty row of a call lands in the same block.
    packer.commit();
    return p;
}

void expectSame(const QString& got, const QString& want, const char* name) {
    EXPECT_EQ(got, want) << name;
    EXPECT_EQ(got.isNull(), want.isNull()) << name;
    EXPECT_EQ(got.isEmpty(), want.isEmpty()) << name;
    if (!got.isNull()) {
        // utf16() promises a terminated string, so the unit at index size() must be zero even
        // inside a shared block.
        EXPECT_EQ(got.utf16()[got.size()], u'\0') << name << ": not terminated";
    }
}

// d_ptr() is the header of the allocation a string points into, so equal headers mean shared
// storage. The const_cast only reaches the non-const accessor.
const QArrayData* blockOf(const QString& s) { return const_cast<QString&>(s).data_ptr().d_ptr(); }

TEST(PackedTexts, EachPieceAloneEqualsThePlainConversion) {
    PackedTexts packer;
    for (const PieceCase& c : kPieces) {
        Packed p = pack(packer, {&c});
        expectSame(p.texts[0], p.expected[0], c.name);
        // The packer is reused across rows, so pending(), the count of pieces gathered since the
        // last commit, must be back to 0.
        EXPECT_EQ(packer.pending(), 0);
    }
}

TEST(PackedTexts, AllPiecesTogetherShareOneBlockAndStayApart) {
    std::vector<const PieceCase*> all;
    for (const PieceCase& c : kPieces) all.push_back(&c);
    PackedTexts packer;
    Packed p = pack(packer, all);
    const QArrayData* block = nullptr;
    qsizetype slices = 0, units = 0;
    for (qsizetype i = 0; i < p.texts.size(); ++i) {
        expectSame(p.texts[i], p.expected[i], all[size_t(i)]->name);
        if (p.texts[i].isEmpty()) {
            // An empty text holds no part of the block.
            EXPECT_TRUE(!blockOf(p.texts[i]) || blockOf(p.texts[i]) != block) << all[size_t(i)]->name;
            continue;
        }
        if (!block) block = blockOf(p.texts[i]);
        EXPECT_EQ(blockOf(p.texts[i]), block) << all[size_t(i)]->name;
        ++slices;
        // Each slice takes its length plus one terminating unit, so units is the whole block size
        // when nothing is wasted.
        units += p.texts[i].size() + 1;
    }
    ASSERT_NE(block, nullptr);
    // One reference per slice, and no room left over from decoding or dropping.
    EXPECT_EQ(block->ref_.loadRelaxed(), slices);
    EXPECT_EQ(block->alloc, units);
}

TEST(PackedTexts, DecodesToEmptyAgreesWithFromUtf8) {
    for (const PieceCase& c : kPieces) {
        if (c.kind != Kind::utf8) continue;
        // decodesToEmpty predicts from the bytes alone whether decoding gives empty text. It must
        // agree with fromUtf8 on every UTF-8 row, including the byte-order mark, invalid and null
        // rows.
        EXPECT_EQ(PackedTexts::decodesToEmpty(c.bytes), QString::fromUtf8(c.bytes).isEmpty()) << c.name;
    }
}

TEST(PackedTexts, ReusedPackerStartsEmptyEveryTime) {
    PackedTexts packer;
    packer.commit();  // nothing gathered: nothing happens
    QString a = QStringLiteral("keep"), b, c;
    packer.addUtf8(b, "first");
    packer.commit();
    packer.addUtf8(c, "second");
    // Only c is pending here, since b was committed in the earlier round.
    EXPECT_EQ(packer.pending(), 1);
    packer.commit();
    // a was never handed to the packer and must keep its text.
    EXPECT_EQ(a, u"keep");
    EXPECT_EQ(b, u"first");
    EXPECT_EQ(c, u"second");
    // Each commit makes its own block, so b and c share no storage.
    EXPECT_NE(blockOf(b), blockOf(c));
}

// Mutations every slice must survive exactly like a plain QString.
struct Mutation {
    const char* name;
    std::function<void(QString&)> apply;
};

// Longer than every kTrio text, so growing a slice by it needs more room than the slice has in
// place.
const QString kLong = QStringLiteral("a text longer than every neighbour in the block, to force a new block");

// The cases grow, shrink, write in place, detach and append a string to itself. Each one must
// leave the block's other slices, and any copy, with their old text.
const Mutation kMutations[] = {
    {"append short", [](QString& s) { s.append(u"!"); }},
    {"append long", [](QString& s) { s.append(kLong); }},
    {"prepend short", [](QString& s) { s.prepend(u">"); }},
    {"prepend long", [](QString& s) { s.prepend(kLong); }},
    {"insert middle", [](QString& s) { s.insert(2, QStringLiteral("--")); }},
    {"replace grows", [](QString& s) { s.replace(QStringLiteral("a"), QStringLiteral("AAAA")); }},
    {"replace shrinks", [](QString& s) { s.replace(0, 3, QStringLiteral("x")); }},
    {"remove", [](QString& s) { s.remove(1, 2); }},
    {"chop", [](QString& s) { s.chop(2); }},
    {"truncate", [](QString& s) { s.truncate(1); }},
    {"resize larger", [](QString& s) { s.resize(s.size() + 40, u'#'); }},
    {"resize smaller", [](QString& s) { s.resize(2); }},
    {"squeeze", [](QString& s) { s.squeeze(); }},
    {"reserve", [](QString& s) { s.reserve(200); s.append(u"?"); }},
    {"index write", [](QString& s) { s[0] = u'Z'; s[s.size() - 1] = u'Y'; }},
    {"data write", [](QString& s) { s.data()[1] = u'*'; }},
    {"fill", [](QString& s) { s.fill(u'f'); }},
    {"clear then append", [](QString& s) { s.clear(); s.append(u"new"); }},
    {"detach", [](QString& s) { s.detach(); }},
    {"assign", [](QString& s) { s = QStringLiteral("other"); }},
    {"append self", [](QString& s) { s.append(s); }},
};

// Three texts in one block, so each mutation is tried on the first, middle and last slice.
const char* const kTrio[] = {"alpha", "\xce\xb2\xce\xb7\xcf\x84\xce\xb1", "gamma delta"};

struct Trio {
    QString texts[3];
};

Trio packTrio(PackedTexts& packer) {
    Trio t;
    for (int i = 0; i < 3; ++i) packer.addUtf8(t.texts[i], kTrio[i]);
    packer.commit();
    return t;
}

TEST(PackedTexts, MutatingASliceLeavesLiveNeighboursAlone) {
    PackedTexts packer;
    for (const Mutation& m : kMutations) {
        for (int which = 0; which < 3; ++which) {
            Trio t = packTrio(packer);
            QString want = QString::fromUtf8(kTrio[which]);
            // want gets the same change on a plain QString, which is the reference behaviour.
            m.apply(want);
            m.apply(t.texts[which]);
            SCOPED_TRACE(testing::Message() << m.name << ", slice " << which);
            expectSame(t.texts[which], want, m.name);
            for (int other = 0; other < 3; ++other) {
                if (other == which) continue;
                expectSame(t.texts[other], QString::fromUtf8(kTrio[other]), "neighbour");
            }
            // A copy taken before the change keeps the old text.
            Trio u = packTrio(packer);
            const QString before = u.texts[which];
            m.apply(u.texts[which]);
            // before shares the slice's storage, so a write that did not detach first would change
            // it too.
            expectSame(before, QString::fromUtf8(kTrio[which]), "earlier copy");
        }
    }
}

TEST(PackedTexts, MutatingTheLastSliceLeftEqualsAPlainText) {
    PackedTexts packer;
    for (const Mutation& m : kMutations) {
        for (int which = 0; which < 3; ++which) {
            SCOPED_TRACE(testing::Message() << m.name << ", slice " << which);
            QString survivor;
            {
                Trio t = packTrio(packer);
                // Only this copy outlives the scope. The other two slices are released with t,
                // leaving one reference on the block.
                survivor = t.texts[which];
            }
            // The survivor is now the block's only owner and may grow over dead neighbours.
            QString want = QString::fromUtf8(kTrio[which]);
            m.apply(want);
            m.apply(survivor);
            expectSame(survivor, want, m.name);
            // Applying it again works from whatever state the first change left.
            m.apply(want);
            m.apply(survivor);
            expectSame(survivor, want, m.name);
        }
    }
}

TEST(PackedTexts, SlicesCopiedAcrossThreadsLiveAndDieIndependently) {
    // Each record has its own block, so many records give the threads a long overlap with the main
    // thread's releases.
    constexpr int kRecords = 2000;
    std::vector<Trio> records;
    records.reserve(kRecords);
    PackedTexts packer;
    for (int i = 0; i < kRecords; ++i) records.push_back(packTrio(packer));

    // Each worker takes copies of one slice per record and changes or drops them while the
    // main thread drops the originals.
    std::vector<std::vector<QString>> copies(3);
    for (int w = 0; w < 3; ++w)
        for (const Trio& t : records) copies[size_t(w)].push_back(t.texts[w]);
    std::vector<int> mismatches(3, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([w, &copies, &mismatches] {
            const QString want = QString::fromUtf8(kTrio[w]);
            for (QString& s : copies[size_t(w)]) {
                if (s != want) ++mismatches[size_t(w)];
                // The append detaches s from its block while other threads release slices of that
                // same block, so the reference count changes from several threads at once.
                s.append(u'+');
                if (s != want + u'+') ++mismatches[size_t(w)];
            }
            // Clearing here releases the remaining copies on the worker's own thread.
            copies[size_t(w)].clear();
        });
    }
    // The originals are dropped while the workers run, so the last release of a block can happen
    // on either side.
    records.clear();
    for (std::thread& t : workers) t.join();
    // Mismatches are counted per worker and compared only after join, so no gtest assertion runs
    // off the main thread.
    EXPECT_EQ(mismatches, std::vector<int>(3, 0));
}

}  // namespace
