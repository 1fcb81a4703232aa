// The Linux program as a user starts it: a copy of QuorviaPlayer with the fixture application
// in its "data" folder.
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// exitCode stays -1 when the process did not end normally (a crash or a kill).
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Each test gets a fresh temporary folder laid out as a user installs the player: the program and
// libqvengine.so side by side, plus an empty data folder. The application library is copied in as
// data/app.so.
class HostProgramTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // QFile::copy does not overwrite, and these copies succeed only because the folder is new
        // for every test.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_PLAYER_PROGRAM), dir.filePath(QStringLiteral("QuorviaPlayer"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_ENGINE_LIBRARY), dir.filePath(QStringLiteral("libqvengine.so"))));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data")));
    }
    // An ASSERT in this helper returns only from the helper, not from the test. If the copy fails,
    // the failure shows up again in the later run.
    void installApp(const QString& from) {
        ASSERT_TRUE(QFile::copy(from, dir.filePath(QStringLiteral("data/app.so"))));
    }
    // The offscreen platform lets the program run without a display. QV_TEST_APP carries the comma
    // list of fixture actions.
    ProgramRun run(const QStringList& args, const QString& actions) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QV_TEST_APP"), actions);
        p.setProcessEnvironment(env);
        p.start(dir.filePath(QStringLiteral("QuorviaPlayer")), args);
        ProgramRun r;
        // Waits at most 20 seconds. A program that is killed then reports -1 through the
        // NormalExit check below.
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the program did not end";
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QTemporaryDir dir;
};

// Path of the fixture library built alongside the tests. Each test copies it into its own data
// folder.
const QString kFixtureApp = QStringLiteral(QV_TEST_APP_DIR "/app.so");

// The two lines must follow each other exactly. Allowing showing leaves the window hidden
// (visible=0) until the fixture calls ops->show (visible=1). The zero exit comes from the close
// that close-after-show queues.
TEST_F(HostProgramTest, ShowsOnceAllowedAndEndsWithZeroWhenClosed) {
    installApp(kFixtureApp);
    const ProgramRun r = run({}, QStringLiteral("allow-show,close-after-show"));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("allowed visible=0\nshown visible=1\n"))) << qPrintable(r.out);
}

// The argument list given to QProcess excludes the program path, and the fixture's arg 0 must be
// "plain". So only the arguments after the path reach the application. The empty QString arrives
// as an empty argument, "arg 3 []". The startsWith check also requires all arg lines to come
// before the "allowed" line.
TEST_F(HostProgramTest, TheArgumentsAfterTheProgramPathReachTheApplication) {
    installApp(kFixtureApp);
    const ProgramRun r = run({QStringLiteral("plain"), QStringLiteral("with two spaces"), QString::fromUtf8("ü€"), QString()},
                      QStringLiteral("print-args,allow-show,close-after-show"));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("arg 0 [706c61696e]\n"
                                                "arg 1 [776974682074776f20737061636573]\n"
                                                "arg 2 [c3bce282ac]\n"
                                                "arg 3 []\n"
                                                "allowed")))
        << qPrintable(r.out);
}

// With interception on, the close queued after showing becomes an onWindowClose call. The fixture
// prints close-requested and asks for destroyWindow. The output must end there, and the program
// must still exit with 0.
TEST_F(HostProgramTest, AnInterceptedCloseAsksTheApplicationWhichDestroysTheWindow) {
    installApp(kFixtureApp);
    const ProgramRun r = run({}, QStringLiteral("intercept-close,allow-show,close-after-show"));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("shown visible=1\nclose-requested\n"))) << qPrintable(r.out);
}

// Three set-ups in which no engine view can be made. Each must exit with 1, and stderr must end
// with the controller message. The "no entry point" case installs the engine library, a loadable
// library without quorvia_app_main.
TEST_F(HostProgramTest, AnEngineViewThatCannotBeMadeEndsWithOne) {
    struct Case {
        const char* name;
        std::function<void(HostProgramTest&)> prepare;
    };
    const Case cases[] = {
        {"no application library", [](HostProgramTest&) {}},
        {"not a library",
         [](HostProgramTest& t) {
             QFile f(t.dir.filePath(QStringLiteral("data/app.so")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("not a library");
         }},
        {"no entry point", [](HostProgramTest& t) { t.installApp(QStringLiteral(QV_ENGINE_LIBRARY)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's app.so, so the first case runs with no application library at
        // all.
        QFile::remove(dir.filePath(QStringLiteral("data/app.so")));
        c.prepare(*this);
        // No fixture actions, since the application is never entered in these cases.
        const ProgramRun r = run({}, QString());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.endsWith(QStringLiteral("Failed to create view controller.\n"))) << qPrintable(r.err);
    }
}

}  // namespace
