#include "shared/config/app_startup.h"

#include "platform/host/engine_view.h"
#include "platform/runtime/service_locator.h"
#include "platform/host/window_frame.h"
#include "platform/store/box.h"
#include "repositories/util_repository.h"
#include "shared/config/app_config.h"
#include "shared/config/app_globals.h"
#include "shared/config/get_it_setup.h"
#include "shared/extensions/after_layout_mixin.h"
#include "support/scoped_env_var.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Runs start-up against a data folder holding `envText` (no file at all when null).
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        getIt().reset();
        resetGlobals();
    }
    void TearDown() override {
        EngineView::reset();
        getIt().reset();
        resetGlobals();
    }
    // Every start also needs the maker's API settings: the shipped ones are added unless
    // `withMakerSettings` is false.
    void writeEnv(const QByteArray& text, bool withMakerSettings = true) {
        QFile f(dataDir.filePath(".env"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        if (!withMakerSettings) return;
        const QByteArray shipped = qvtest::readFile(qvtest::sourceDir() + "/app/assets/env.default");
        for (const QByteArray& line : shipped.split('\n'))
            if (line.startsWith("QV_")) f.write("\n" + line);
    }
    QTemporaryDir dataDir;
    QTemporaryDir homeDir;
    // The test program's own data folder and home come back afterwards: later tests of the same
    // process start the real program from them.
    qvtest::ScopedEnvVar dataDirVar{"QV_DATA_DIR", dataDir.path().toLocal8Bit()};
    qvtest::ScopedEnvVar homeVar{"XDG_DATA_HOME", homeDir.path().toLocal8Bit()};
};

TEST_F(StartupTest, EnvironmentValuesAndTheirAbsentDefaults) {
    struct Case {
        QByteArray env;
        QString apiUrl, tmdbKey, version;
    };
    const Case cases[] = {
        {"API_URL=https://api.example\nTMDB_KEY=k1\nAPP_VERSION=2.1.0\n", "https://api.example", "k1", "2.1.0"},
        {"TMDB_KEY=k1\n", "", "k1", "null"},
        {"API_URL=https://a\n", "https://a", "null", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.constData());
        writeEnv(c.env);
        resetGlobals();
        getIt().reset();
        EXPECT_EQ(qvtest::await(AppStartup::run()), AppStartup::Result::started);
        EXPECT_EQ(globals().deviceApiUrl, c.apiUrl);
        EXPECT_EQ(globals().tmdbApiKey, c.tmdbKey);
        EXPECT_EQ(globals().appVersion, c.version);
        EXPECT_EQ(globals().localDataPath, homeDir.path() + "/Tarnwick/Quorvia Player Tests/localData");
        EXPECT_TRUE(QDir(globals().localDataPath).exists());
        EngineView::reset();
    }
}

TEST_F(StartupTest, MissingEnvironmentFileStopsBeforeTheRoot) {
    EXPECT_EQ(qvtest::await(AppStartup::run()), AppStartup::Result::envMissing);
    EXPECT_TRUE(AppStartup::failureMessage().contains(dataDir.filePath(".env")));
    EXPECT_EQ(globals().deviceApiUrl, "");
}

TEST_F(StartupTest, MissingOrMalformedMakerSettingStopsBeforeTheRoot) {
    writeEnv("API_URL=https://a\nQV_TOKEN_FACTOR=1\n", false);
    EXPECT_EQ(qvtest::await(AppStartup::run()), AppStartup::Result::envMissing);
    EXPECT_TRUE(AppStartup::failureMessage().contains("QV_HEAD_WORD")) << AppStartup::failureMessage().toStdString();
    EXPECT_FALSE(WindowFrame::fallbackWindow() && WindowFrame::fallbackWindow()->isVisible());
}

TEST_F(StartupTest, WindowSetUpAfterTheFirstFrame) {
    writeEnv("API_URL=x\n");
    EXPECT_EQ(qvtest::await(AppStartup::run()), AppStartup::Result::started);
    QWidget* window = WindowFrame::fallbackWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return window->isVisible(); }));
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    // The offscreen screen is 800 x 800: not large.
    EXPECT_EQ(window->minimumSize(), QSize(1300, 800));
    // Restored, the window cannot be made smaller than its start size.
    window->setWindowState(Qt::WindowNoState);
    window->resize(640, 480);
    EXPECT_GE(window->width(), 1300);
    EXPECT_GE(window->height(), 800);
}

TEST(StartupSizes, LargeDisplayThresholdDecidesTheWindowSize) {
    if (qEnvironmentVariableIsSet("QV_STARTUP_CHILD")) GTEST_SKIP();
    struct Case {
        int width, height;
        QSize expected;
    };
    const Case cases[] = {
        {2200, 1300, {1590, 890}}, {2560, 1440, {1590, 890}}, {2199, 1300, {1300, 800}}, {2200, 1299, {1300, 800}}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString config = dir.filePath(QStringLiteral("screen-%1x%2.json").arg(c.width).arg(c.height));
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"screens":[{"name":"s","x":0,"y":0,"width":%1,"height":%2,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                    .arg(c.width)
                    .arg(c.height)
                    .toUtf8());
        f.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        env.insert("QV_STARTUP_CHILD", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_also_run_disabled_tests", "--gtest_filter=StartupSizes.DISABLED_ChildReport"});
        ASSERT_TRUE(child.waitForFinished(20000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("window=%1x%2").arg(c.expected.width()).arg(c.expected.height())))
            << c.width << "x" << c.height << ": " << out.toStdString();
    }
}

// Only run as the child of the test above.
TEST(StartupSizes, DISABLED_ChildReport) {
    if (!qEnvironmentVariableIsSet("QV_STARTUP_CHILD")) GTEST_SKIP();
    const QSize size = AppStartup::windowSize(UtilRepository::isLargeDisplay());
    std::printf("window=%dx%d\n", size.width(), size.height());
}

class Probe : public QWidget, public AfterLayoutMixin {
public:
    explicit Probe(int* calls) : calls_(calls) { scheduleAfterFirstLayout(this); }
    void afterFirstLayout() override { ++*calls_; }

private:
    int* calls_;
};

TEST(AfterLayout, RunsOnceAndNeverForAScreenGoneBeforeItsFirstFrame) {
    int kept = 0, removed = 0;
    Probe stays(&kept);
    delete new Probe(&removed);
    qvtest::spin(30);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(removed, 0);
}

// The locator's entry is the factory's one instance, and another registration finds that
// same instance again.
TEST_F(StartupTest, AppConfigIsOneInstanceBehindItsFactory) {
    qvtest::await(getItSetUp());
    AppConfig* registered = &getIt().get<AppConfig>();
    EXPECT_EQ(registered, AppConfig::instance());
    getIt().reset();
    qvtest::await(getItSetUp());
    EXPECT_EQ(&getIt().get<AppConfig>(), registered);
    EXPECT_EQ(AppConfig::instance(), registered);
}

// The real program, started without its environment file: one line on standard error naming
// the file, exit code 1, and no window left running.
TEST(ProgramStart, MissingEnvironmentFileExitsWithCodeOne) {
    if (qEnvironmentVariableIsSet("QV_STARTUP_CHILD")) GTEST_SKIP();
    const QString data = qEnvironmentVariable("QV_DATA_DIR");
    if (data.isEmpty()) GTEST_SKIP() << "run through ctest";
    const QString program = QDir(data).absoluteFilePath("../QuorviaPlayer");
    QTemporaryDir empty, home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QV_DATA_DIR", empty.path());
    env.insert("XDG_DATA_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(program, {});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(empty.filePath(".env"))) << err.toStdString();
}

}  // namespace

namespace {

// Logout and shutdown end programs with SIGTERM: the player leaves through its normal exit
// (store flushed, code 0) instead of dying from the signal.
TEST(ProgramStart, TerminationSignalEndsTheProgramNormally) {
    const QString data = qEnvironmentVariable("QV_DATA_DIR");
    if (data.isEmpty() || qEnvironmentVariableIsSet("QV_STARTUP_CHILD")) GTEST_SKIP();
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QDir(data).absoluteFilePath("../QuorviaPlayer"), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    // Wait until start-up has opened the store (its lock file exists).
    ASSERT_TRUE(qvtest::waitUntil(
        [&] { return QFile::exists(home.filePath("Tarnwick/Quorvia Player/localData/hive-quorvia-box.lock")); }, 15000));
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace

namespace {

// Every file of a folder with its bytes.
QMap<QString, QByteArray> folderContents(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

// A second start on a store another process holds: a message window says the player is
// already running, the program ends with code 1, and the store is left exactly as it was.
TEST(ProgramStart, SecondInstanceShowsItsMessageAndWritesNothing) {
    const QString data = qEnvironmentVariable("QV_DATA_DIR");
    if (data.isEmpty() || qEnvironmentVariableIsSet("QV_STARTUP_CHILD")) GTEST_SKIP();
    QTemporaryDir home, out;
    const QString store = home.filePath("Tarnwick/Quorvia Player/localData");
    // The first instance: this process holds the core box, with something in it.
    QString error;
    auto first = Box::open(store, QStringLiteral("hive-quorvia-box"), &error);
    ASSERT_TRUE(first) << error.toStdString();
    ASSERT_TRUE(first->put(QStringLiteral("device-key"), QStringLiteral("086607")));
    const QMap<QString, QByteArray> before = folderContents(store);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QV_GRAB_MESSAGE_TO", out.filePath("message.png"));
    p.setProcessEnvironment(env);
    p.start(QDir(data).absoluteFilePath("../QuorviaPlayer"), {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("Quorvia Player is already running."));

    // The window was there to be seen.
    const QImage shown(out.filePath("message.png"));
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(shown.width(), 100);
    EXPECT_GT(shown.height(), 50);
    if (const QString keep = qEnvironmentVariable("QV_KEEP_SCREENSHOTS"); !keep.isEmpty())
        shown.save(keep + "/second-instance-message.png");

    EXPECT_EQ(folderContents(store), before);
    EXPECT_EQ(first->value(QStringLiteral("device-key")), QStringLiteral("086607"));
}

}  // namespace
