// The Windows program under wine, on the stand-in engine: start-up steps, DPI scaling, theme,
// arguments, plugins, exit codes, and its resources. Needs wine and a display (scripts/test
// runs these under xvfb-run with a prefix made once per run).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// exitCode stays -1 when wine did not end normally.
struct WineRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Both keys are under HKEY_CURRENT_USER and are changed by the launcher. This one holds LogPixels,
// the DPI the program scales by.
const QString kDesktopKey = QStringLiteral("Control Panel\\Desktop");
// Holds AppsUseLightTheme, which decides the frame value the dwmapi recorder prints.
const QString kThemeKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");

// All tests share one folder, filled once per suite, which serves as wine's working directory.
// Registry values set by a run stay in the wine prefix for later runs, which is why the DPI test
// sets 96 again at its end.
class WindowsProgramTest : public ::testing::Test {
protected:
    // The copies are not checked, so a missing build file shows up as a failing run. This runs
    // before SetUp's skip checks, so the folder is filled even when wine is absent.
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        const QDir built(QStringLiteral(QV_WIN32_DIR));
        for (const char* file : {"QuorviaPlayer.exe", "qvengine.dll", "qv-wine-launch.exe", "qv-window-probe.exe"})
            QFile::copy(built.filePath(QLatin1String(file)), folder->filePath(QLatin1String(file)));
        // The recorder stands in for the system's dwmapi.dll beside the program.
        QFile::copy(built.filePath(QStringLiteral("recorder/dwmapi.dll")), folder->filePath(QStringLiteral("dwmapi.dll")));
        QDir(folder->path()).mkdir(QStringLiteral("data"));
    }
    // Deleting the QTemporaryDir removes the folder and everything copied into it.
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        // A skip in SetUp also skips the test body, so the tests pass silently on machines without
        // wine or a display.
        if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) GTEST_SKIP() << "wine is not installed";
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    }

    // Runs the program through the launcher: registry set-up first, then the program with
    // `args` (\uXXXX escapes allowed), the stand-in engine reporting and following `script`.
    static WineRun run(const QStringList& registry, const QStringList& args, const QString& script,
                       const QString& fail = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("dwmapi=n"));
        env.insert(QStringLiteral("QV_STANDIN_REPORT"), QStringLiteral("1"));
        env.insert(QStringLiteral("QV_STANDIN_SCRIPT"), script);
        // With an empty fail argument the variable is not set at all, rather than set to an empty
        // value.
        if (!fail.isEmpty()) env.insert(QStringLiteral("QV_STANDIN_FAIL"), fail);
        QStringList command{folder->filePath(QStringLiteral("qv-wine-launch.exe"))};
        // The program is named relative to the working directory that wine() sets. The "--" ends
        // the launcher's registry options.
        command << registry << QStringLiteral("--") << QStringLiteral("QuorviaPlayer.exe") << args;
        return wine(command, env);
    }

    // Waits at most 60 seconds, which allows for wine's start-up. A killed run reports -1.
    static WineRun wine(const QStringList& command, const QProcessEnvironment& env) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder->path());
        p.start(QStringLiteral("wine"), command);
        WineRun r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "wine did not end";
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Windows programs end their lines with CR LF.
        r.out = QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char('\r'));
        r.err = QString::fromUtf8(p.readAllStandardError()).remove(QLatin1Char('\r'));
        return r;
    }

    // Keeps the matching lines in output order. Prefixes end with a space where needed, as in
    // "window ", so lines such as "window-..." do not match.
    static QStringList lines(const WineRun& r, const QString& prefix) {
        QStringList found;
        for (const QString& line : r.out.split(QLatin1Char('\n')))
            if (line.startsWith(prefix)) found << line;
        return found;
    }

    static QTemporaryDir* folder;
};

QTemporaryDir* WindowsProgramTest::folder = nullptr;

// LogPixels sets the scale: 144 / 96 = 1.5. The place 10,10 becomes 15,15, the size 1280x720
// becomes 1920x1080, and the plugin's 800x600 becomes 1200x900. At 96 everything stays at logical
// size.
TEST_F(WindowsProgramTest, StartsHiddenAtItsPlaceScaledByTheMonitorsDpiAndShowsOnceAllowed) {
    struct Case {
        int dpi;
        QString firstFrame;
        QString managed;  // after the window-management plugin sized it to 800 x 600, on top
    };
    const Case cases[] = {
        {96, QStringLiteral("first-frame visible=0 window=10,10,1280x720 client=1280x720 topmost=0 view=0,0,1280x720 parent-is-window=1"),
         QStringLiteral("window visible=1 window=10,10,800x600 client=800x600 topmost=1")},
        {144, QStringLiteral("first-frame visible=0 window=15,15,1920x1080 client=1920x1080 topmost=0 view=0,0,1920x1080 parent-is-window=1"),
         QStringLiteral("window visible=1 window=15,15,1200x900 client=1200x900 topmost=1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // The script's steps are separated by semicolons. "report" prints the "window ..." line
        // after the two window_manager calls have taken effect.
        const WineRun r = run({QStringLiteral("--set"), kDesktopKey, QStringLiteral("LogPixels"), QString::number(c.dpi)}, {},
                              QStringLiteral("allow-show;"
                                             "call quorvia/window_manager setSize {\"width\":800,\"height\":600};"
                                             "call quorvia/window_manager setAlwaysOnTop {\"enabled\":true};"
                                             "report;close"));
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
        // Exactly one first-frame line is expected: the window is still hidden, and the view fills
        // the client area.
        EXPECT_EQ(lines(r, QStringLiteral("first-frame")), QStringList{c.firstFrame}) << qPrintable(r.out);
        // The host's own show request at the first frame was held back until the application allowed it.
        EXPECT_EQ(lines(r, QStringLiteral("allowed")), QStringList{QStringLiteral("allowed visible=0")});
        // The shown line carries more fields after visible=1, hence the trailing space and a
        // contains check rather than a whole-line match.
        EXPECT_TRUE(r.out.contains(QStringLiteral("\nshown visible=1 "))) << qPrintable(r.out);
        EXPECT_EQ(lines(r, QStringLiteral("window ")), QStringList{c.managed}) << qPrintable(r.out);
    }
    // Sets the DPI back to 96 in the shared prefix, so later tests see unscaled geometry.
    run({QStringLiteral("--set"), kDesktopKey, QStringLiteral("LogPixels"), QStringLiteral("96")}, {}, QStringLiteral("close"));
}

// A value of 0 makes the program set attribute 20 to 1, and a value of 1 sets it to 0. With the
// value deleted, nothing is set at start.
TEST_F(WindowsProgramTest, TheFrameFollowsAppsUseLightTheme) {
    struct Case {
        QStringList registry;
        QStringList atStart;
    };
    const QString set = QStringLiteral("--set");
    const QString value = QStringLiteral("AppsUseLightTheme");
    const Case cases[] = {
        {{set, kThemeKey, value, QStringLiteral("0")}, {QStringLiteral("dwm attribute=20 value=1")}},
        {{set, kThemeKey, value, QStringLiteral("1")}, {QStringLiteral("dwm attribute=20 value=0")}},
        {{QStringLiteral("--delete"), kThemeKey, value}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.registry.join(QLatin1Char(' '))));
        // "close" only: the program starts, chooses its frame and ends.
        const WineRun r = run(c.registry, {}, QStringLiteral("close"));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(lines(r, QStringLiteral("dwm ")), c.atStart) << qPrintable(r.out);
    }
    // A change of the colour setting while the program runs applies the new choice.
    const WineRun r = run({QStringLiteral("--delete"), kThemeKey, value}, {}, QStringLiteral("theme 0;theme 1;theme none;close"));
    EXPECT_EQ(lines(r, QStringLiteral("dwm ")),
              (QStringList{QStringLiteral("dwm attribute=20 value=1"), QStringLiteral("dwm attribute=20 value=0")}))
        << qPrintable(r.out);
}

TEST_F(WindowsProgramTest, TheArgumentsAfterTheProgramPathArriveAsUtf8) {
    const WineRun r = run({}, {QStringLiteral("plain"), QStringLiteral("with two spaces"), QStringLiteral("\\u00fc\\u20ac"),
                               QStringLiteral("lone\\ud800"), QString(), QStringLiteral("say \"hi\"")},
                          QStringLiteral("close"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(lines(r, QStringLiteral("arg ")), (QStringList{
                                                    QStringLiteral("arg 0 [706c61696e]"),
                                                    QStringLiteral("arg 1 [776974682074776f20737061636573]"),
                                                    QStringLiteral("arg 2 [c3bce282ac]"),
                                                    QStringLiteral("arg 3 []"),  // an unpaired surrogate
                                                    QStringLiteral("arg 4 []"),
                                                    QStringLiteral("arg 5 [7361792022686922]"),
                                                }))
        << qPrintable(r.out);
    // argc=6 counts only the arguments after the program path. "entry=" shows that no entry point
    // name is given.
    EXPECT_TRUE(r.out.contains(QStringLiteral("engine assets=data icu=data/icudtl.dat app=data/app.so entry= argc=6")));
}

// The same eight plugins in the same order as in the Linux host test.
TEST_F(WindowsProgramTest, PluginsAreRegisteredInTheirFixedOrder) {
    const WineRun r = run({}, {}, QStringLiteral("close"));
    EXPECT_EQ(lines(r, QStringLiteral("registrar ")),
              (QStringList{QStringLiteral("registrar QvWindowFramePlugin"), QStringLiteral("registrar QvWindowClosePlugin"),
                           QStringLiteral("registrar QvVideoPlayerPlugin"), QStringLiteral("registrar QvVideoOutputPlugin"),
                           QStringLiteral("registrar QvScreenInfoPlugin"), QStringLiteral("registrar QvUrlLauncherPlugin"),
                           QStringLiteral("registrar QvSystemVolumePlugin"), QStringLiteral("registrar QvWindowManagerPlugin")}));
    // Registered before the view joins the window, which happens before the first frame.
    EXPECT_LT(r.out.indexOf(QStringLiteral("registrar QvWindowManagerPlugin")), r.out.indexOf(QStringLiteral("first-frame")));
}

// The first run checks that a plain close ends with 0, without interception.
TEST_F(WindowsProgramTest, ClosingEndsWithZeroAndAnInterceptedCloseAsksTheApplicationFirst) {
    const WineRun plain = run({}, {}, QStringLiteral("allow-show;close"));
    EXPECT_EQ(plain.exitCode, 0) << qPrintable(plain.err);

    // Interception is on. The first close is answered with "-", so the window stays and report
    // prints it as visible. The second answer asks for destroyWindow, so the second close ends the
    // program. Each close produces one app-call line.
    const WineRun held = run({}, {},
                             QStringLiteral("allow-show;"
                                            "call quorvia/window_close setIntercepting {\"enabled\":true};"
                                            "on-call quorvia/window_close onWindowClose -;"
                                            "close;report;"
                                            "on-call quorvia/window_close onWindowClose destroyWindow;"
                                            "close"));
    EXPECT_EQ(held.exitCode, 0) << qPrintable(held.err);
    // The first request only asked; the window stayed until the application destroyed it.
    EXPECT_EQ(lines(held, QStringLiteral("app-call")).size(), 2) << qPrintable(held.out);
    // left(17) takes exactly "window visible=1 " (17 characters) from the first window line, the
    // one printed between the two closes.
    EXPECT_EQ(lines(held, QStringLiteral("window ")).value(0).left(17), QStringLiteral("window visible=1 "));
}

// The fourth call uses a wrong argument name and must be answered with bad-args instead of
// changing the state.
TEST_F(WindowsProgramTest, KeepingAwakeSetsTheThreadsExecutionStateAndReleasingItClearsIt) {
    // Each answer carries the state in force before the call: the second and third show what
    // the first and second set.
    const WineRun r = run({}, {},
                          QStringLiteral("call quorvia/video_output setKeepAwake {\"awake\":true};"
                                         "call quorvia/video_output setKeepAwake {\"awake\":false};"
                                         "call quorvia/video_output setKeepAwake {\"awake\":false};"
                                         "call quorvia/video_output setKeepAwake {\"on\":1};"
                                         "close"));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QStringList replies = lines(r, QStringLiteral("reply quorvia/video_output setKeepAwake "));
    // ASSERT, so the indexing into replies below cannot run past the list.
    ASSERT_EQ(replies.size(), 4) << qPrintable(r.out);
    // Captures the decimal number that follows "previous":.
    const QRegularExpression previous(QStringLiteral("\"previous\":(\\d+)"));
    // The first reply is only checked for a number, since the state before any call is not set by
    // the test.
    EXPECT_TRUE(previous.match(replies[0]).hasMatch()) << qPrintable(replies[0]);
    // ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED, then ES_CONTINUOUS alone.
    EXPECT_EQ(previous.match(replies[1]).captured(1), QStringLiteral("2147483651")) << qPrintable(replies[1]);
    EXPECT_EQ(previous.match(replies[2]).captured(1), QStringLiteral("2147483648")) << qPrintable(replies[2]);
    EXPECT_TRUE(replies[3].contains(QStringLiteral("bad-args"))) << qPrintable(replies[3]);
}

TEST_F(WindowsProgramTest, AViewThatCannotBeCreatedEndsWithOne) {
    const WineRun r = run({}, {}, QStringLiteral("close"), QStringLiteral("view"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Failed to create view controller.\n"))) << qPrintable(r.err);
    EXPECT_FALSE(r.out.contains(QStringLiteral("first-frame")));
}

// Runs the probe directly, without the launcher or any registry changes. The output must be
// exactly these five lines in this order.
TEST_F(WindowsProgramTest, ASecondOpenWindowDestroysTheFirstAndTheClassIsRegisteredOnce) {
    const WineRun r = wine({QStringLiteral("qv-window-probe.exe"), QStringLiteral("window")}, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("first-destroyed=1"), QStringLiteral("second-alive=1"), QStringLiteral("class-kept=1"),
                           QStringLiteral("visible=0"), QStringLiteral("class-released=1")}));
}

// Checks with contains, so the order and any extra lines in the probe's output do not matter.
TEST_F(WindowsProgramTest, TheProgramCarriesItsIconVersionAndManifest) {
    const WineRun r = wine({QStringLiteral("qv-window-probe.exe"), QStringLiteral("resources"), QStringLiteral("QuorviaPlayer.exe")},
                           QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(r.exitCode, 0);
    const QStringList found = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const char* expected :
         {"icon-images=1", "icon-size=256", "icon-bits=32", "manifest level=\"asInvoker\"=1", "manifest >PerMonitorV2<=1",
          "manifest {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}=1", "manifest {1f676c76-80e1-4239-95bb-83d0f6d0da78}=1",
          "manifest {4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}=1", "manifest {35138b9a-5d96-4fbd-8e2d-a2440225f93a}=1",
          "file-version=1.0.0.1", "product-version=1.0.0.1", "CompanyName=Tarnwick", "FileDescription=Quorvia Player",
          "FileVersion=1.0.0+1", "InternalName=Quorvia Player", "ProductName=Quorvia Player", "ProductVersion=1.0.0+1"})
        EXPECT_TRUE(found.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(r.out);
}

}  // namespace
