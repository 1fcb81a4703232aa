/*
 * Writes 48 puts through Box, then damages copies of the resulting file 300 times by truncating,
 * flipping bytes or both, and reopens the box on each. The untouched file is walked once into
 * frames; their offsets and lengths, matched with the list of puts, give for any first damaged
 * offset the exact contents, file size, file bytes and recovery message the reopened box must
 * show.
 */
#include "platform/store/box.h"

#include "box_test_frames.h"
#include "support/message_capture.h"
#include "support/stdout_capture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace boxtest;

namespace {

// Puts are kept in the order made, so the i-th put matches the i-th frame walked from the file.
struct Put {
    QString key;
    QString value;
};

// Random truncations and byte flips of a box file written by the box itself: every open must
// succeed and keep exactly the frames that lie wholly before the first damaged byte.
TEST(BoxDamageFuzz, OpenKeepsTheLongestValidPrefix) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const QString path = folder + QStringLiteral("/fuzz.qvbox");

    // A fixed seed gives the same damage on every run, so a failing round can be replayed.
    std::mt19937 random(20240611);
    std::vector<Put> puts;
    {
        auto box = Box::open(folder, QStringLiteral("fuzz"));
        ASSERT_TRUE(box);
        for (int i = 0; i < 48; ++i) {
            // Few enough overwrites that no compaction reorders the frames.
            const QString key = QStringLiteral("key-%1").arg(i % 20);
            QString value;
            if (i == 30)
                value = QString(70 * 1024, QChar(0x4e2d));  // one frame above the in-heap size
            else
                value = QStringLiteral("value %1 ").arg(i).repeated(int(random() % 12)) + QString::fromUtf8("\xc3\xa9");
            ASSERT_TRUE(box->put(key, value));
            puts.push_back({key, value});
        }
    }
    const QByteArray original = readAll(path);
    const auto frames = walk(original);
    ASSERT_TRUE(frames);
    // One frame per put: nothing rewrote or dropped a frame.
    ASSERT_EQ(frames->size(), puts.size());

    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        QByteArray damaged = original;
        // firstBad starts at the end; with flips only, it becomes the smallest flipped offset.
        qint64 firstBad = damaged.size();
        const int mode = int(random() % 3);  // 0 truncate, 1 flip, 2 both
        if (mode != 1) {
            // The cut falls in 0 to size - 1, so at least one byte is always removed.
            const qint64 cut = qint64(random() % quint64(damaged.size()));
            damaged.truncate(cut);
            firstBad = cut;
        }
        // A cut to zero leaves nothing to flip.
        if (mode != 0 && !damaged.isEmpty()) {
            const int flips = 1 + int(random() % 3);
            for (int f = 0; f < flips; ++f) {
                const qint64 at = qint64(random() % quint64(damaged.size()));
                // XOR with a value from 1 to 255 always changes the byte.
                damaged[at] = char(damaged[at] ^ char(1 + random() % 255));
                firstBad = std::min(firstBad, at);
            }
        }

        std::map<QString, QString> expected;
        qint64 expectedEnd = 0;
        for (size_t i = 0; i < frames->size(); ++i) {
            const auto& f = (*frames)[i];
            // A frame survives only if it ends at or before the first bad byte: a frame at offset
            // 100 of length 25 survives a cut at 125 but not a flip at 124.
            if (f.offset + f.length > firstBad) break;
            expected[puts[i].key] = puts[i].value;
            expectedEnd = f.offset + f.length;
        }

        ASSERT_TRUE(writeAll(path, damaged));
        qvtest::MessageCapture quiet;
        QString error;
        qvtest::StdoutCapture output;
        auto box = Box::open(folder, QStringLiteral("fuzz"), &error);
        const QByteArray reported = output.take();
        ASSERT_TRUE(box) << error.toStdString();
        std::map<QString, QString> actual;
        for (const QString& key : box->keys()) actual[key] = box->value(key).value_or(QStringLiteral("<unreadable>"));
        ASSERT_EQ(actual, expected);
        // The box and the file on disk are both cut back to the end of the last whole frame.
        ASSERT_EQ(box->fileSize(), expectedEnd);
        ASSERT_EQ(readAll(path), original.left(expectedEnd));
        // The recovery line appears only when bytes beyond the good prefix had to be removed; a
        // cut that lands on a frame boundary leaves nothing to recover and prints nothing.
        ASSERT_EQ(reported, expectedEnd < damaged.size() ? QByteArray("Recovering corrupted box.\n") : QByteArray());
    }
}

}  // namespace
