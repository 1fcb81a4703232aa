#include "platform/store/box.h"

#include "box_test_frames.h"
#include "support/message_capture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include <unistd.h>

using namespace boxtest;

// These tests start this same program again as a writer process. The writer's work is chosen by
// QV_BOX_CHILD and runs before main(), so the child never starts the test framework.

namespace {

constexpr int kKeys = 40;

QString childKey(int i) { return QStringLiteral("k%1").arg(i % kKeys); }

QString childValue(int round, int i) {
    const QString head = QStringLiteral("r%1-i%2-").arg(round).arg(i);
    // Mostly small values, now and then one large enough to be read back from the file.
    if (i % 97 == 96) return head + QString(70000, QLatin1Char('L'));
    return head + QString((i * 7919) % 1500, QLatin1Char('p'));
}

void say(const QByteArray& line) {
    // Unbuffered: what the parent reads is exactly what had happened when the kill came.
    const QByteArray out = line + '\n';
    qint64 done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(1, out.constData() + done, size_t(out.size() - done));
        if (n <= 0) return;
        done += n;
    }
}

[[noreturn]] void runChild(const QByteArray& mode) {
    const QString folder = QString::fromLocal8Bit(qgetenv("QV_BOX_CHILD_DIR"));
    QString error;
    if (mode == "put-loop") {
        const int round = qEnvironmentVariableIntValue("QV_BOX_CHILD_ROUND");
        auto box = Box::open(folder, QStringLiteral("crash"), &error);
        if (!box) {
            say("open failed: " + error.toUtf8());
            ::_exit(2);
        }
        say("ready");
        for (int i = 0; i < 10000000; ++i) {
            if (!box->put(childKey(i), childValue(round, i), &error)) {
                say("put failed: " + error.toUtf8());
                ::_exit(2);
            }
            say(QByteArray::number(i));
        }
        ::_exit(0);
    }
    if (mode == "hold") {
        auto box = Box::open(folder, QStringLiteral("held"), &error);
        if (!box || !box->put(QStringLiteral("k"), QStringLiteral("held value"))) {
            say("open failed: " + error.toUtf8());
            ::_exit(2);
        }
        say("held");
        for (int i = 0; i < 30; ++i) ::sleep(1);  // the parent kills it long before
        ::_exit(0);
    }
    ::_exit(3);
}

[[maybe_unused]] const bool kChildRan = [] {
    const QByteArray mode = qgetenv("QV_BOX_CHILD");
    if (!mode.isEmpty()) runChild(mode);
    return false;
}();

struct Child {
    QProcess process;
    QByteArray output;

    void start(const QString& mode, const QString& folder, int round = 0) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_BOX_CHILD"), mode);
        env.insert(QStringLiteral("QV_BOX_CHILD_DIR"), folder);
        env.insert(QStringLiteral("QV_BOX_CHILD_ROUND"), QString::number(round));
        process.setProcessEnvironment(env);
        process.setProgram(QCoreApplication::applicationFilePath());
        process.start();
    }
    // Waits until the child has reported `count` returned puts.
    bool waitForPuts(int count, int timeoutMs = 10000) {
        while (lastReported() + 1 < count) {
            if (!process.waitForReadyRead(timeoutMs)) return false;
            output += process.readAllStandardOutput();
        }
        return true;
    }
    bool waitForLine(const QByteArray& line, int timeoutMs = 10000) {
        while (!output.startsWith(line + '\n')) {
            if (!process.waitForReadyRead(timeoutMs)) return false;
            output += process.readAllStandardOutput();
        }
        return true;
    }
    void kill() {
        process.kill();  // SIGKILL
        process.waitForFinished(10000);
        output += process.readAllStandardOutput();
    }
    // Indices of the puts that had returned: complete lines after "ready".
    int lastReported() const {
        const QList<QByteArray> lines = output.split('\n');
        int last = -1;
        // The final element is what followed the last newline: an unfinished line, or nothing.
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) last = lines[i].toInt();
        return last;
    }
};

TEST(BoxCrash, KilledWriterLosesNoReturnedPutAndLeavesNoTornFrame) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const QString file = folder + QStringLiteral("/crash.qvbox");

    std::mt19937 random(977);
    std::map<QString, QString> model;  // what the box held after the previous round
    int totalPuts = 0;
    int killedMidCompaction = 0;
    int tornTails = 0;
    int atLeast = 0;
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE(round);
        Child child;
        child.start(QStringLiteral("put-loop"), folder, round);
        ASSERT_TRUE(child.waitForLine("ready")) << child.output.toStdString();
        // Let some puts (and, every 61 or so, a compaction) happen, then strike at a random moment.
        const int puts = int(random() % 200);
        atLeast += puts;
        ASSERT_TRUE(child.waitForPuts(puts)) << child.output.right(200).toStdString();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        child.kill();
        ASSERT_EQ(child.process.exitStatus(), QProcess::CrashExit) << child.output.toStdString();

        const int last = child.lastReported();
        totalPuts += last + 1;
        for (int i = 0; i <= last; ++i) model[childKey(i)] = childValue(round, i);
        // The put in flight at the kill may or may not have made it.
        std::map<QString, QString> withInFlight = model;
        withInFlight[childKey(last + 1)] = childValue(round, last + 1);

        if (QFileInfo::exists(file + "c")) ++killedMidCompaction;
        if (!walk(readAll(file))) ++tornTails;

        qvtest::MessageCapture quiet;
        QString error;
        auto box = Box::open(folder, QStringLiteral("crash"), &error);
        ASSERT_TRUE(box) << error.toStdString();
        std::map<QString, QString> actual;
        for (const QString& key : box->keys()) actual[key] = box->value(key).value_or(QStringLiteral("<unreadable>"));
        ASSERT_TRUE(actual == model || actual == withInFlight) << "last reported put " << last;
        EXPECT_FALSE(QFileInfo::exists(file + "c"));
        const auto frames = walk(readAll(file));
        ASSERT_TRUE(frames) << "torn frame left after open";
        model = actual;
    }
    EXPECT_GE(totalPuts, atLeast);
    std::printf("puts returned %d, kills during compaction %d, torn tails recovered %d\n", totalPuts,
                killedMidCompaction, tornTails);
}

TEST(BoxCrash, BoxHeldByAnotherProcessDoesNotOpenUntilItDies) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    Child child;
    child.start(QStringLiteral("hold"), folder);
    ASSERT_TRUE(child.waitForLine("held")) << child.output.toStdString();

    // As if the holder were compacting right now.
    const QString compaction = folder + QStringLiteral("/held.qvboxc");
    ASSERT_TRUE(writeAll(compaction, textFrame("k", QByteArray("being compacted"))));
    const QByteArray boxBefore = readAll(folder + QStringLiteral("/held.qvbox"));

    QString error;
    EXPECT_FALSE(Box::open(folder, QStringLiteral("held"), &error));
    EXPECT_EQ(error, QStringLiteral("The box is already open."));
    EXPECT_TRUE(QFileInfo::exists(compaction));
    EXPECT_EQ(readAll(folder + QStringLiteral("/held.qvbox")), boxBefore);

    child.kill();
    // Its lock file is left behind, but a dead process holds no lock.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/held.lock")));
    auto box = Box::open(folder, QStringLiteral("held"), &error);
    ASSERT_TRUE(box) << error.toStdString();
    EXPECT_EQ(box->value(QStringLiteral("k")), QStringLiteral("held value"));
    EXPECT_FALSE(QFileInfo::exists(compaction));
}

}  // namespace
