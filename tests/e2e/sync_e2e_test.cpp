// The real program against the stand-in services: a first start with an empty store, then a
// start after the maker's API moved to another address. Afterwards the store's files are read
// back with the store's own classes.
#include "platform/store/box.h"
#include "platform/store/box_frame_reader.h"
#include "support/standin_process.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

// The stand-in services with the demo data and the codec settings of `env`.
class Standin : public qvtest::StandinProcess {
public:
    explicit Standin(const QString& env) : StandinProcess(Options{{"--env", env, "--demo"}, 300}) {}
};

// The keys a box file holds right now, read frame by frame while the program may still write
// to it (the box itself cannot be opened then: the program holds its lock).
QStringList keysInBoxFile(const QString& path) {
    QStringList keys;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return keys;
    BoxFrameReader reader(fd, QFileInfo(path).size(), Box::kLargeValueBytes);
    reader.readAll([&](BoxFrameReader::Frame&& frame) {
        keys.removeAll(frame.textKey);
        if (frame.hasValue) keys.append(frame.textKey);
    });
    ::close(fd);
    return keys;
}

class ProgramSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = qEnvironmentVariable("QV_DATA_DIR");
        if (dataDir.isEmpty()) GTEST_SKIP() << "run through ctest";
        program = QDir(dataDir).absoluteFilePath("../QuorviaPlayer");
        store = home.filePath("Tarnwick/Quorvia Player/localData");
        // The program's data folder without its .env.
        for (const QFileInfo& entry : QDir(dataDir).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries))
            ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), data.filePath(entry.fileName())));
        // The build's maker settings, which the stand-in reads for its codec.
        for (const QByteArray& line : qvtest::readFile(qvtest::sourceDir() + "/app/assets/env.default").split('\n'))
            if (line.startsWith("QV_") && !line.startsWith("QV_API_BASES=")) makerSettings += line + '\n';
        QFile codec(data.filePath("codec.env"));
        ASSERT_TRUE(codec.open(QIODevice::WriteOnly));
        codec.write(makerSettings + "QV_API_BASES=http://127.0.0.1:1/a/,http://127.0.0.1:1/b/,http://127.0.0.1:1/c/\n");
    }

    // The program's environment file, its maker's API at `base`.
    void writeEnv(const QString& base) {
        QFile env(data.filePath(".env"));
        ASSERT_TRUE(env.open(QIODevice::WriteOnly | QIODevice::Truncate));
        env.write("API_URL=" + base.toUtf8() + "/api/\nAPP_VERSION=1.0.0\nIS_BUILD_FOR_STORE=0\n" + makerSettings +
                  "QV_API_BASES=" + (base + "/one/," + base + "/two/," + base + "/three/").toUtf8() + "\n");
    }

    // Runs the program until every key of `wanted` is in its box file, then ends it.
    void runUntil(const QHash<QString, QStringList>& wanted) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", home.path());
        env.insert("QV_DATA_DIR", data.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {});
        ASSERT_TRUE(p.waitForStarted(10000));
        const auto done = [&] {
            for (auto it = wanted.begin(); it != wanted.end(); ++it) {
                const QStringList keys = keysInBoxFile(store + "/" + it.key() + ".qvbox");
                for (const QString& key : it.value())
                    if (!keys.contains(key)) return false;
            }
            return true;
        };
        QElapsedTimer clock;
        clock.start();
        while (!done() && p.state() == QProcess::Running && clock.elapsed() < 60000) p.waitForFinished(100);
        const bool reached = done();
        p.terminate();
        if (!p.waitForFinished(10000)) p.kill(), p.waitForFinished(5000);
        ASSERT_TRUE(reached) << "program output:\n" << p.readAll().toStdString();
    }

    std::unique_ptr<Box> openBox(const QString& name) {
        QString error;
        auto box = Box::open(store, name, &error);
        EXPECT_TRUE(box) << error.toStdString();
        return box;
    }

    QString dataDir, program, store;
    QByteArray makerSettings;
    QTemporaryDir home, data;
};

TEST_F(ProgramSyncTest, SynchronisesSelectsAndKeepsTheCataloguesAcrossAMovedApi) {
    const QStringList panelCatalogues{"saved-movie-categories", "saved-series-categories", "saved-channel-categories",
                                      "saved-movies", "saved-series", "saved-channels"};
    QString firstKey;
    {
        // A new device with an empty store: the first playlist (an M3U list) is selected.
        Standin api(data.filePath("codec.env"));
        ASSERT_FALSE(api.base().isEmpty());
        writeEnv(api.base());
        runUntil({{"hive-quorvia-box", {"recent-playlist-id"}}, {"yzo-0", {"saved-m3u-data"}}});

        auto core = openBox("hive-quorvia-box");
        ASSERT_TRUE(core);
        firstKey = core->value("device-key").value_or(QString());
        EXPECT_FALSE(firstKey.isEmpty());
        EXPECT_FALSE(core->value("device-id").value_or(QString()).isEmpty());
        EXPECT_FALSE(core->value("mac-address").value_or(QString()).isEmpty());
        EXPECT_EQ(core->value("recent-playlist-id"), "0");
        EXPECT_EQ(core->value("server-api-url"), api.base() + "/one/");
        const QJsonArray stored = QJsonDocument::fromJson(core->value("playlists").value_or(QString()).toUtf8()).array();
        ASSERT_EQ(stored.size(), 3);
        EXPECT_TRUE(stored[2]["url"].toString().startsWith(api.base()));
        core->close();
        auto box = openBox("yzo-0");
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->value("saved-m3u-data").value_or(QString()).startsWith("#EXTM3U"));
        box->close();

        // The next start picks up the panel account.
        core = openBox("hive-quorvia-box");
        ASSERT_TRUE(core->put("recent-playlist-id", "2"));
        core->close();
    }
    {
        // The maker's API answers elsewhere now: the stored base is gone, the built-in ones answer.
        Standin api(data.filePath("codec.env"));
        ASSERT_FALSE(api.base().isEmpty());
        writeEnv(api.base());
        runUntil({{"yzo-2", panelCatalogues}});

        auto core = openBox("hive-quorvia-box");
        ASSERT_TRUE(core);
        EXPECT_EQ(core->value("server-api-url"), api.base() + "/one/");
        EXPECT_EQ(core->value("device-key"), firstKey);  // the same device, known by its stored identity
        EXPECT_EQ(core->value("recent-playlist-id"), "2");
        const QJsonArray stored = QJsonDocument::fromJson(core->value("playlists").value_or(QString()).toUtf8()).array();
        ASSERT_EQ(stored.size(), 3);
        EXPECT_TRUE(stored[2]["url"].toString().startsWith(api.base()));
        core->close();
        auto box = openBox("yzo-2");
        ASSERT_TRUE(box);
        for (const QString& key : panelCatalogues) {
            const QJsonDocument doc = QJsonDocument::fromJson(box->value(key).value_or(QString()).toUtf8());
            EXPECT_TRUE(doc.isArray() && !doc.array().isEmpty()) << key.toStdString();
        }
        box->close();
    }
}

}  // namespace
