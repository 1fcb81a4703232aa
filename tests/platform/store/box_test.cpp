/*
 * Tests Box, a key-value store kept as a file of appended frames, through its public calls and
 * through raw files built with the box_test_frames helpers. They cover the exact frame bytes,
 * reads before and after reopening, refused keys, recovery from damaged tails, deletes and foreign
 * frames, when compaction runs and what it keeps, leftover compaction files, symbolic links,
 * locking, clear and close, names, and failed writes. Failures are forced by capping the file size
 * with setrlimit and by swapping in a rename function that always fails. Each test gets a fresh
 * temporary folder from the fixture.
 */
#include "platform/store/box.h"

#include "box_test_frames.h"
#include "support/message_capture.h"
#include "support/stdout_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

#include <sys/resource.h>

using namespace boxtest;

namespace {

// Each test gets its own temporary folder; the store subfolder is not made up front, so tests that
// write raw files first call mkpath, while opening a box makes it.
class BoxTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Boxes live one level below the temporary folder, so a test can check that opening creates
    // exactly that subfolder and nothing beside it.
    QString folder() const { return dir_.path() + QStringLiteral("/store"); }
    QString boxFile(const QString& name) const { return folder() + "/" + name + ".qvbox"; }

    // A failed open is recorded with its error text and returns a null pointer.
    std::unique_ptr<Box> openBox(const QString& name = QStringLiteral("box")) {
        QString error;
        auto box = Box::open(folder(), name, &error);
        EXPECT_TRUE(box) << error.toStdString();
        return box;
    }

    // The box's contents as seen through its public reads.
    static std::map<QString, QString> contents(const Box& box) {
        std::map<QString, QString> out;
        // A key whose value cannot be read as text still shows up, as "<unreadable>", instead of
        // dropping out of the comparison.
        for (const QString& key : box.keys()) out[key] = box.value(key).value_or(QStringLiteral("<unreadable>"));
        return out;
    }

    QTemporaryDir dir_;
};

TEST_F(BoxTest, FirstFrameIsTheDocumentedThirtyFourBytes) {
    auto box = openBox(QStringLiteral("hive-quorvia-box"));
    ASSERT_TRUE(box->put(QStringLiteral("recent-playlist-id"), QStringLiteral("1")));
    // Length 34, text key of 18 bytes, text value "1", CRC-32 0x0008E63A (computed elsewhere).
    const QByteArray expected = QByteArray::fromHex(
        "22000000" "01" "12" "726563656e742d706c61796c6973742d6964" "04" "01000000" "31" "3ae60800");
    // Comparing hex makes a mismatch readable in the failure output.
    EXPECT_EQ(readAll(boxFile("hive-quorvia-box")).toHex(), expected.toHex());
    // After one put, fileSize equals the bytes on disk.
    EXPECT_EQ(box->fileSize(), 34);
}

TEST_F(BoxTest, ValuesReadBackBeforeAndAfterReopen) {
    // 255 characters is the longest key accepted; one more is refused below.
    const QString key255 = QString(255, QLatin1Char('k'));
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("list"), QStringLiteral(",7,12,")},
        {QStringLiteral("lines"), QStringLiteral("a\nb\r\n\tc")},
        {QStringLiteral("nul"), QString::fromUtf16(u"a\0b", 3)},
        {QStringLiteral("unicode"), QString::fromUtf8("Fran\xc3\xa7" "ais \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80")},
        {QStringLiteral("bom"), QString::fromUtf16(u"\uFEFFstarts with a mark")},
        {QString::fromUtf8("cl\xc3\xa9"), QStringLiteral("non-ASCII key")},
        {key255, QStringLiteral("longest key")},
        // Above the size kept in the heap: read back from the file.
        {QStringLiteral("big"), QString(200 * 1024, QChar(0x00e9))},
    };
    {
        auto box = openBox();
        for (const auto& [key, value] : cases) {
            ASSERT_TRUE(box->put(key, value)) << key.toStdString();
            // Every value reads back straight after its put, before any reopen.
            EXPECT_EQ(box->value(key), value) << key.toStdString();
        }
        EXPECT_EQ(box->liveKeyCount(), int(cases.size()));
    }
    // Collects log messages during the reopen; a clean reopen must log nothing.
    qvtest::MessageCapture messages;
    auto box = openBox();
    for (const auto& [key, value] : cases) {
        ASSERT_TRUE(box->value(key).has_value()) << key.toStdString();
        EXPECT_EQ(*box->value(key), value) << key.toStdString();
        // valueUtf8 gives the same entry as raw UTF-8 bytes.
        EXPECT_EQ(box->valueUtf8(key), value.toUtf8()) << key.toStdString();
    }
    // An absent key has no value at all, unlike "empty", which holds an empty string.
    EXPECT_FALSE(box->value(QStringLiteral("absent")).has_value());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.joined().toStdString();
}

TEST_F(BoxTest, RefusesKeysOverTheLengthByteAndBadUtf8) {
    auto box = openBox();
    QString error;
    // 256 characters do not fit the one length byte.
    EXPECT_FALSE(box->put(QString(256, QLatin1Char('k')), QStringLiteral("v"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A lead byte followed by a byte that cannot continue it is not valid UTF-8.
    EXPECT_FALSE(box->putUtf8(QStringLiteral("k"), QByteArray("\xc3\x28"), &error));
    // Refused puts write nothing and add no key.
    EXPECT_EQ(box->fileSize(), 0);
    EXPECT_EQ(box->liveKeyCount(), 0);
}

TEST_F(BoxTest, LastFrameMissingItsFinalByteIsCutAtOpen) {
    {
        auto box = openBox();
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(box->put(QStringLiteral("k%1").arg(i), QStringLiteral("value %1").arg(i)));
        // Six frames, the last of them a newer k1.
        ASSERT_TRUE(box->put(QStringLiteral("k1"), QStringLiteral("newer")));
    }
    const QByteArray whole = readAll(boxFile("box"));
    const auto frames = walk(whole);
    ASSERT_TRUE(frames && frames->size() == 6);
    // Drops only the final byte, so the last frame is incomplete.
    ASSERT_TRUE(writeAll(boxFile("box"), whole.left(whole.size() - 1)));

    qvtest::StdoutCapture output;
    auto box = openBox();
    EXPECT_EQ(output.take(), "Recovering corrupted box.\n");
    // The damaged frame was the newer k1: the older one is back.
    const std::map<QString, QString> expected = {{"k0", "value 0"}, {"k1", "value 1"}, {"k2", "value 2"},
                                                 {"k3", "value 3"}, {"k4", "value 4"}};
    EXPECT_EQ(contents(*box), expected);
    // The file is cut by exactly the length of the damaged last frame.
    EXPECT_EQ(QFileInfo(boxFile("box")).size(), whole.size() - frames->back().length);
    // With the newer k1 frame gone, the older one is live again and nothing counts as superseded.
    EXPECT_EQ(box->supersededCount(), 0);

    // Later writes land right after the last good frame and survive the next open untouched.
    ASSERT_TRUE(box->put(QStringLiteral("k5"), QStringLiteral("after")));
    // Closing and reopening must find nothing left to recover.
    box.reset();
    qvtest::StdoutCapture quiet;
    box = openBox();
    EXPECT_EQ(quiet.take(), "");
    EXPECT_EQ(box->value(QStringLiteral("k5")), QStringLiteral("after"));
    EXPECT_TRUE(walk(readAll(boxFile("box"))).has_value());
}

TEST_F(BoxTest, DamagedTailKeepsExactlyTheFramesBeforeIt) {
    // Each bad tail sits between a good frame and the valid frame later, so recovery must stop at
    // the first bad frame and lose later too.
    const QByteArray good = textFrame("good", QByteArray("kept"));
    const QByteArray later = textFrame("later", QByteArray("lost with the tail"));
    QByteArray badCrc = textFrame("k", QByteArray("v"));
    // Flips the lowest bit of the frame's last byte.
    badCrc[badCrc.size() - 1] = char(badCrc[badCrc.size() - 1] ^ 0x01);
    QByteArray flippedValue = textFrame("k", QByteArray("value"));
    // The flipped byte lies past the length field, so the frame still spans the same bytes and
    // only its contents disagree.
    flippedValue[12] = char(flippedValue[12] ^ 0x20);

    struct Case {
        const char* what;
        QByteArray tail;
    };
    const std::vector<Case> cases = {
        {"three stray bytes", QByteArray("\x01\x02\x03", 3)},
        {"checksum wrong", badCrc},
        {"a value byte flipped", flippedValue},
        {"length below 8", le32(7) + QByteArray(8, 'x')},
        {"length beyond the file", le32(5000) + QByteArray(40, 'x')},
        // Checksums right, insides inconsistent: never read past the frame.
        {"no room for the key kind", frameWithLength(8, QByteArray())},
        {"key length overruns", frame(QByteArray("\x01\x40" "abc", 5))},
        {"value length overruns", frame(QByteArray("\x01\x01" "k" "\x04", 4) + le32(1000) + QByteArray("short"))},
        {"value type without length", frame(QByteArray("\x01\x01" "k" "\x04" "\x01\x00", 6))},
        {"integer key cut short", frame(QByteArray("\x00\x01\x02", 3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("tail");
        // Each case starts from a fresh file; the folder may not exist before the first open.
        QFile::remove(boxFile(name));
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(writeAll(boxFile(name), good + c.tail + later));

        qvtest::StdoutCapture output;
        auto box = openBox(name);
        EXPECT_EQ(output.take(), "Recovering corrupted box.\n");
        ASSERT_TRUE(box);
        EXPECT_EQ(contents(*box), (std::map<QString, QString>{{"good", "kept"}}));
        // The kept box ends where good ends, both in the box and on disk.
        EXPECT_EQ(box->fileSize(), good.size());
        EXPECT_EQ(QFileInfo(boxFile(name)).size(), good.size());
    }
}

// An unknown key kind is not treated as damage: the open fails outright instead of cutting the
// file.
TEST_F(BoxTest, FrameWithUnknownKeyKindFailsTheOpen) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    // The second frame has key kind 7.
    const QByteArray file = textFrame("a", QByteArray("1")) + frame(QByteArray("\x07\x01" "k", 3));
    ASSERT_TRUE(writeAll(boxFile("odd"), file));
    QString error;
    EXPECT_FALSE(Box::open(folder(), QStringLiteral("odd"), &error));
    EXPECT_EQ(error, QStringLiteral("Unsupported key type. Frame might be corrupted."));
    // Nothing was cut, and the failed open did not leave the box locked.
    EXPECT_EQ(readAll(boxFile("odd")), file);
    // The failed open leaves no lock file behind.
    EXPECT_FALSE(QFileInfo::exists(folder() + "/odd.lock"));
}

TEST_F(BoxTest, DeleteFramesAndForeignFramesAreHonoured) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Besides text keys, the file holds an integer key, a value of a foreign type, deletes of a
    // present and an absent key, and a value that is not UTF-8.
    const QByteArray integerKey = intKeyFrame(42, QByteArray("kept by compaction"));
    const QByteArray foreignType = frame(QByteArray("\x01\x03" "num" "\x03" "\x01\x02\x03\x04\x05\x06\x07\x08", 14));
    ASSERT_TRUE(writeAll(boxFile("mixed"), textFrame("gone", QByteArray("x")) + integerKey + foreignType +
                                               textFrame("gone", std::nullopt) + textFrame("never", std::nullopt) +
                                               textFrame("bad", QByteArray("\xff\xfe"))));
    auto box = openBox(QStringLiteral("mixed"));
    EXPECT_FALSE(box->contains(QStringLiteral("gone")));
    EXPECT_FALSE(box->value(QStringLiteral("gone")).has_value());
    EXPECT_TRUE(box->contains(QStringLiteral("num")));
    EXPECT_FALSE(box->value(QStringLiteral("num")).has_value());  // not text
    EXPECT_FALSE(box->value(QStringLiteral("bad")).has_value());  // not UTF-8
    EXPECT_EQ(box->liveKeyCount(), 3);                            // 42, num, bad
    EXPECT_EQ(box->supersededCount(), 1);                         // only the delete of a present key

    // Compaction keeps the three live keys in file order, and the integer-key frame is copied byte
    // for byte, as the comparison with its start shows.
    ASSERT_TRUE(box->compact());
    const auto frames = walk(readAll(boxFile("mixed")));
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 3u);
    EXPECT_EQ(readAll(boxFile("mixed")).left(integerKey.size()), integerKey);
    EXPECT_EQ((*frames)[1].key, QByteArray("num"));
    EXPECT_EQ((*frames)[2].key, QByteArray("bad"));
}

// Compaction runs on the put that pushes the superseded count over the rule, and not before.
TEST_F(BoxTest, CompactsRightAfterTheSupersedingPutThatCrossesTheRule) {
    struct Case {
        int keys;
        int overwrites;
        int compactingPut;  // 1-based index of the overwrite that compacts
    };
    // Above 60 superseded frames and above 0.15 of the live keys.
    const std::vector<Case> cases = {{100, 80, 61}, {1000, 200, 151}, {1, 70, 61}, {400, 59, 0}};
    // Worked through the rule: 100 keys need more than 60 and more than 15, so the 61st overwrite
    // compacts; 1000 keys need more than 150, so the 151st; 1 key needs only more than 60, so the
    // 61st; 59 overwrites never cross 60.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " keys, " << c.overwrites << " overwrites");
        const QString name = QStringLiteral("rule%1").arg(c.keys);
        auto box = openBox(name);
        qint64 oneFramePerKey = 0;
        for (int i = 0; i < c.keys; ++i) {
            const QString key = QStringLiteral("key-%1").arg(i, 4, 10, QLatin1Char('0'));
            ASSERT_TRUE(box->put(key, QStringLiteral("v0")));
            // Bytes per frame for an 8-character key and a 2-character value: 4 + 1 + 1 + 8 + 1 +
            // 4 + 2 + 4 = 25; the same sum with an 18-byte key and a 1-byte value gives the 34 of
            // the first test.
            oneFramePerKey += 4 + 1 + 1 + key.size() + 1 + 4 + 2 + 4;
        }
        ASSERT_EQ(box->fileSize(), oneFramePerKey);
        for (int n = 1; n <= c.overwrites; ++n) {
            // The value cycles through v0 to v9 and always stays two characters, so after
            // compaction the file is back to exactly one frame per key.
            ASSERT_TRUE(box->put(QStringLiteral("key-0000"), QStringLiteral("v%1").arg(n % 10)));
            if (c.compactingPut == 0 || n < c.compactingPut) {
                ASSERT_EQ(box->supersededCount(), n);
            } else if (n == c.compactingPut) {
                // Right at the compacting put, the superseded count drops to 0 and the file
                // shrinks back.
                EXPECT_EQ(box->supersededCount(), 0);
                EXPECT_EQ(box->fileSize(), oneFramePerKey);
                EXPECT_EQ(QFileInfo(boxFile(name)).size(), oneFramePerKey);
                // A finished compaction leaves no compaction file.
                EXPECT_FALSE(QFileInfo::exists(box->compactionPath()));
            }
        }
        const int last = c.overwrites % 10;
        EXPECT_EQ(box->value(QStringLiteral("key-0000")), QStringLiteral("v%1").arg(last));
        box.reset();
        box = openBox(name);
        // After reopening, every key is still present, the overwritten one with its last value.
        EXPECT_EQ(box->liveKeyCount(), c.keys);
        EXPECT_EQ(box->value(QStringLiteral("key-0000")), QStringLiteral("v%1").arg(last));
        EXPECT_EQ(box->value(QStringLiteral("key-%1").arg(c.keys - 1, 4, 10, QLatin1Char('0'))), QStringLiteral("v0"));
    }
}

// Compaction keeps each key's last frame, ordered by where that last frame stood: a was rewritten
// after b, so the order is big, b, a.
TEST_F(BoxTest, CompactionKeepsLastFramesInFileOrderAndLargeValues) {
    auto box = openBox();
    const QString large(100 * 1024, QLatin1Char('L'));
    ASSERT_TRUE(box->put(QStringLiteral("a"), QStringLiteral("1")));
    ASSERT_TRUE(box->put(QStringLiteral("big"), large));
    ASSERT_TRUE(box->put(QStringLiteral("b"), QStringLiteral("2")));
    ASSERT_TRUE(box->put(QStringLiteral("a"), QStringLiteral("3")));
    ASSERT_TRUE(box->compact());
    EXPECT_EQ(box->supersededCount(), 0);
    const auto frames = walk(readAll(boxFile("box")));
    ASSERT_TRUE(frames);
    std::vector<QByteArray> order;
    for (const auto& f : *frames) order.push_back(f.key);
    EXPECT_EQ(order, (std::vector<QByteArray>{"big", "b", "a"}));
    EXPECT_EQ(box->value(QStringLiteral("big")), large);  // read through the new file's offsets
    // A put after compaction appends to the new file and survives a reopen with the rest.
    ASSERT_TRUE(box->put(QStringLiteral("c"), QStringLiteral("4")));
    box.reset();
    box = openBox();
    EXPECT_EQ(contents(*box), (std::map<QString, QString>{{"a", "3"}, {"b", "2"}, {"big", large}, {"c", "4"}}));
}

TEST_F(BoxTest, LeftoverCompactionFileIsDiscardedOrRestored) {
    const QByteArray compacted = textFrame("from", QByteArray("compaction file"));
    const QByteArray original = textFrame("from", QByteArray("box file"));
    ASSERT_TRUE(QDir().mkpath(folder()));

    // Box file still there: the compaction never finished, the compaction file goes.
    ASSERT_TRUE(writeAll(boxFile("both"), original));
    // The compaction file ends in half a frame; it is ignored because the box file still exists.
    ASSERT_TRUE(writeAll(boxFile("both") + "c", compacted + QByteArray("half a fra")));
    {
        qvtest::StdoutCapture output;
        auto box = openBox(QStringLiteral("both"));
        // Dropping an unfinished compaction prints nothing.
        EXPECT_EQ(output.take(), "");
        EXPECT_EQ(box->value(QStringLiteral("from")), QStringLiteral("box file"));
        EXPECT_FALSE(QFileInfo::exists(boxFile("both") + "c"));
    }
    // Only the compaction file: it had been completed, the box file was being replaced.
    ASSERT_TRUE(writeAll(boxFile("only") + "c", compacted));
    {
        qvtest::StdoutCapture output;
        auto box = openBox(QStringLiteral("only"));
        EXPECT_EQ(output.take(), "Restoring compacted file.\n");
        EXPECT_EQ(box->value(QStringLiteral("from")), QStringLiteral("compaction file"));
        EXPECT_FALSE(QFileInfo::exists(boxFile("only") + "c"));
        // The restored box file holds exactly the compaction file's bytes.
        EXPECT_EQ(readAll(boxFile("only")), compacted);
    }
}

TEST_F(BoxTest, ALinkInPlaceOfABoxFileFailsTheOpenAndLeavesItsTargetAlone) {
    // The target looks like a box with a damaged tail: recovery through the link would cut it.
    const QByteArray victimBytes = textFrame("mine", QByteArray("keep")) + QByteArray("not a frame");
    // The victim file sits outside the store folder; every case checks it is byte for byte
    // unchanged.
    const QString victim = dir_.filePath("victim.dat");
    ASSERT_TRUE(QDir().mkpath(folder()));
    struct Case {
        const char* name;
        const char* linked;  // which file of box "b" is the link
        const char* message;
    };
    const Case cases[] = {
        {"box file", ".qvbox", "The box file is a symbolic link"},
        {"lock file", ".lock", "The lock file is a symbolic link"},
        {"compaction file left alone", ".qvboxc", "The compaction file is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(victim, victimBytes));
        const QString link = folder() + "/b" + c.linked;
        // QFile::link makes a symbolic link on this platform.
        ASSERT_TRUE(QFile::link(victim, link));
        QString error;
        qvtest::MessageCapture messages;
        EXPECT_FALSE(Box::open(folder(), QStringLiteral("b"), &error));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.message))) << error.toStdString();
        // The open stops before any recovery starts.
        EXPECT_FALSE(messages.contains(QStringLiteral("Recovering")));
        EXPECT_EQ(readAll(victim), victimBytes);
        ASSERT_TRUE(QFile::remove(link));
        // Removes whatever the failed open may have left, so the next case's link is the only file
        // named b.
        QFile::remove(folder() + "/b.lock");
        QFile::remove(boxFile("b"));
    }

    // A link put where an open box compacts: the compaction fails, the target stays as it was.
    auto box = openBox(QStringLiteral("c"));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(box->put(QStringLiteral("k"), QStringLiteral("v%1").arg(i)));
    // A link at the compaction path of an open box: compaction refuses it.
    ASSERT_TRUE(QFile::link(victim, box->compactionPath()));
    QString error;
    EXPECT_FALSE(box->compact(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("symbolic link"))) << error.toStdString();
    EXPECT_EQ(readAll(victim), victimBytes);
    // The box still reads its latest value.
    EXPECT_EQ(box->value(QStringLiteral("k")), QStringLiteral("v4"));
}

TEST_F(BoxTest, SecondOpenFailsWithoutTouchingTheOwnersFiles) {
    auto owner = openBox(QStringLiteral("shared"));
    ASSERT_TRUE(owner->put(QStringLiteral("k"), QStringLiteral("v")));
    // As if the owner were in the middle of a compaction.
    const QByteArray inProgress = textFrame("k", QByteArray("v"));
    ASSERT_TRUE(writeAll(owner->compactionPath(), inProgress));
    const QByteArray boxBefore = readAll(owner->filePath());

    QString error;
    // The upper-case name lowers to the owner's name, so this open hits the lock the owner holds.
    EXPECT_FALSE(Box::open(folder(), QStringLiteral("SHARED"), &error));
    EXPECT_EQ(error, QStringLiteral("The box is already open."));
    EXPECT_EQ(readAll(owner->compactionPath()), inProgress);
    EXPECT_EQ(readAll(owner->filePath()), boxBefore);
    // The owner's lock file is still in place.
    EXPECT_TRUE(QFileInfo::exists(owner->lockPath()));
    // The owner is unaffected.
    EXPECT_TRUE(owner->put(QStringLiteral("k2"), QStringLiteral("v2")));
}

TEST_F(BoxTest, StaleLockFileIsTakenOverAndRemovedOnClose) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    // A lock file with content but held by no process.
    ASSERT_TRUE(writeAll(folder() + "/box.lock", QByteArray("left by a process that died")));
    auto box = openBox();
    // Opening takes the file over and empties it.
    EXPECT_EQ(QFileInfo(folder() + "/box.lock").size(), 0);
    box->close();
    // Closing removes the lock file but keeps the box file.
    EXPECT_FALSE(QFileInfo::exists(folder() + "/box.lock"));
    EXPECT_TRUE(QFileInfo::exists(boxFile("box")));
}

TEST_F(BoxTest, ClearLeavesAnEmptyFileAndAnEmptyBox) {
    auto box = openBox();
    for (int i = 0; i < 70; ++i) ASSERT_TRUE(box->put(QStringLiteral("k%1").arg(i % 3), QStringLiteral("v%1").arg(i)));
    // clear both empties the file and resets every count.
    ASSERT_TRUE(box->clear());
    EXPECT_EQ(QFileInfo(boxFile("box")).size(), 0);
    EXPECT_EQ(box->liveKeyCount(), 0);
    EXPECT_EQ(box->supersededCount(), 0);
    EXPECT_FALSE(box->value(QStringLiteral("k1")).has_value());
    box.reset();
    box = openBox();
    EXPECT_EQ(box->liveKeyCount(), 0);
    // And it works as a fresh box.
    ASSERT_TRUE(box->put(QStringLiteral("recent-playlist-id"), QStringLiteral("1")));
    // 34 bytes: the same first frame as in the first test, written at offset 0.
    EXPECT_EQ(QFileInfo(boxFile("box")).size(), 34);
}

TEST_F(BoxTest, ClosedBoxReadsNothingAndRefusesWrites) {
    auto box = openBox();
    ASSERT_TRUE(box->put(QStringLiteral("k"), QStringLiteral("v")));
    box->close();
    QString error;
    EXPECT_FALSE(box->value(QStringLiteral("k")).has_value());
    EXPECT_FALSE(box->put(QStringLiteral("k"), QStringLiteral("w"), &error));
    EXPECT_EQ(error, QStringLiteral("The box is closed."));
    // Every write and maintenance call fails once the box is closed.
    EXPECT_FALSE(box->clear());
    EXPECT_FALSE(box->compact());
    EXPECT_FALSE(box->flush());
    box.reset();
    // Closing did not lose what was written before it.
    EXPECT_EQ(openBox()->value(QStringLiteral("k")), QStringLiteral("v"));
}

TEST_F(BoxTest, NamesAreLowerCasedAndMustBeOneFileName) {
    {
        auto box = openBox(QStringLiteral("Hive-Quorvia-BOX"));
        // The name is stored in lower case, and so is the file.
        EXPECT_EQ(box->name(), QStringLiteral("hive-quorvia-box"));
        EXPECT_TRUE(QFileInfo::exists(boxFile("hive-quorvia-box")));
    }
    // Empty names, dot names and anything with a separator are refused.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/abs"}) {
        QString error;
        EXPECT_FALSE(Box::open(folder(), QString::fromLatin1(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty());
    }
    // The refused names created nothing: the temporary folder holds only store, and store holds
    // only the one box file.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"store"});
    EXPECT_EQ(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"hive-quorvia-box.qvbox"});

    // A trailing separator on the folder and missing parents are fine.
    QString error;
    auto nested = Box::open(dir_.path() + "/a/b/c/", QStringLiteral("x"), &error);
    ASSERT_TRUE(nested) << error.toStdString();
    // The trailing separator does not double up in the file path.
    EXPECT_EQ(nested->filePath(), dir_.path() + "/a/b/c/x.qvbox");
}

// Makes appends fail part-way by capping the size a file may grow to.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit capped = previous_;
        capped.rlim_cur = bytes;
        // Only the soft limit is lowered, so the destructor can raise it again.
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() {
        // The limit is restored before the handler, so no write can hit the lowered limit with the
        // signal's default action back in place.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// A put whose write tears must leave file, contents and counts exactly as before it, with no
// damage for the next open to find.
TEST_F(BoxTest, FailedAppendCostsNothingButItself) {
    auto box = openBox();
    ASSERT_TRUE(box->put(QStringLiteral("before"), QStringLiteral("1")));
    ASSERT_TRUE(box->put(QStringLiteral("replaced"), QStringLiteral("old")));
    // end is where the file stood before the failing puts.
    const qint64 end = box->fileSize();
    for (const int valueSize : {100, 300 * 1024}) {  // an assembled frame and a large gathered one
        SCOPED_TRACE(valueSize);
        QString error;
        {
            // Room for part of the frame only: the write tears.
            FileSizeCap cap(rlim_t(end + 20));
            // Only 20 bytes of room past the end, less than either frame needs.
            EXPECT_FALSE(box->put(QStringLiteral("replaced"), QString(valueSize, QLatin1Char('x')), &error));
        }
        EXPECT_FALSE(error.isEmpty());
        // The old value stands, and the file is back at end both in the box and on disk.
        EXPECT_EQ(box->value(QStringLiteral("replaced")), QStringLiteral("old"));
        EXPECT_EQ(box->fileSize(), end);
        EXPECT_EQ(QFileInfo(boxFile("box")).size(), end);
        // The failed overwrite did not count as superseding anything.
        EXPECT_EQ(box->supersededCount(), 0);
    }
    ASSERT_TRUE(box->put(QStringLiteral("after"), QStringLiteral("2")));
    box.reset();

    qvtest::StdoutCapture output;
    box = openBox();
    // No recovery on reopen: the torn bytes were removed when the put failed.
    EXPECT_EQ(output.take(), "");
    EXPECT_EQ(contents(*box), (std::map<QString, QString>{{"before", "1"}, {"replaced", "old"}, {"after", "2"}}));
}

class RenameFailure {
public:
    RenameFailure() {
        // Every rename fails with permission denied while this guard lives; the destructor passes
        // nullptr to end the override.
        Box::setRenameFunctionForTesting([](const std::filesystem::path&, const std::filesystem::path&) {
            return std::make_error_code(std::errc::permission_denied);
        });
    }
    ~RenameFailure() { Box::setRenameFunctionForTesting(nullptr); }
};

TEST_F(BoxTest, FailedCompactionLeavesTheBoxAsItWas) {
    auto box = openBox();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(box->put(QStringLiteral("k%1").arg(i), QStringLiteral("first")));
    // Ten keys, then fifty overwrites: 50 superseded, below the 61 that starts a compaction.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(box->put(QStringLiteral("k%1").arg(i % 10), QStringLiteral("v%1").arg(i)));
    const QByteArray before = readAll(boxFile("box"));
    {
        RenameFailure failing;
        QString error;
        EXPECT_FALSE(box->compact(&error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Could not compact box"))) << error.toStdString();
        // The box file is unchanged and the compaction file is removed.
        EXPECT_EQ(readAll(boxFile("box")), before);
        EXPECT_FALSE(QFileInfo::exists(box->compactionPath()));
        EXPECT_EQ(box->supersededCount(), 50);

        // A compaction started by a put fails the same way; the put itself stands.
        qvtest::MessageCapture messages;
        // The eleventh put brings the count to 61 and starts a compaction, which fails and is only
        // logged.
        for (int i = 0; i < 11; ++i) ASSERT_TRUE(box->put(QStringLiteral("k0"), QStringLiteral("w%1").arg(i)));
        EXPECT_TRUE(messages.contains(QStringLiteral("Could not compact box"))) << messages.joined().toStdString();
        EXPECT_EQ(box->supersededCount(), 61);
        // The next puts do not copy the whole box again each time; a round later it is retried.
        messages.messages.clear();
        for (int i = 0; i < 59; ++i) ASSERT_TRUE(box->put(QStringLiteral("k1"), QStringLiteral("x%1").arg(i)));
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.joined().toStdString();
        // The sixtieth put after the failure tries the compaction again.
        ASSERT_TRUE(box->put(QStringLiteral("k1"), QStringLiteral("x59")));
        EXPECT_TRUE(messages.contains(QStringLiteral("Could not compact box")));
    }
    // The compaction file cannot be created either: same outcome.
    ASSERT_TRUE(QDir().mkpath(box->compactionPath()));
    EXPECT_FALSE(box->compact());
    ASSERT_TRUE(QDir().rmdir(box->compactionPath()));

    EXPECT_EQ(box->value(QStringLiteral("k0")), QStringLiteral("w10"));
    EXPECT_EQ(box->value(QStringLiteral("k1")), QStringLiteral("x59"));
    EXPECT_EQ(box->value(QStringLiteral("k9")), QStringLiteral("v49"));
    ASSERT_TRUE(box->compact());
    // With renames working again, compaction leaves one frame for each of the ten keys.
    EXPECT_EQ(walk(readAll(boxFile("box")))->size(), 10u);
    box.reset();
    box = openBox();
    // The values written during the failed compactions survive the reopen.
    EXPECT_EQ(box->value(QStringLiteral("k0")), QStringLiteral("w10"));
    EXPECT_EQ(box->value(QStringLiteral("k1")), QStringLiteral("x59"));
    EXPECT_EQ(box->value(QStringLiteral("k9")), QStringLiteral("v49"));
}

}  // namespace
