// The real program under a display (xvfb-run), against the stand-in services, from an empty
// store: splash screen, synchronisation, selection, catalogues, home screen; then the window
// is closed the way a window manager asks it, and only the exit question's Yes ends it.
//
// Screenshots land in <build>/tests/shell-shots/ for a look by eye.
#include "support/player_program.h"
#include "support/screen_reading.h"
#include "support/standin_process.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QImage screenshot(const QString& name) { return qvtest::screenshot(QStringLiteral("shell-shots"), name); }

using qvtest::accentBounds;
using qvtest::litShare;
using qvtest::meanGray;
using qvtest::selectedMenuTile;

TEST(ShellDisplayTest, FromAnEmptyStoreToTheHomeScreenAndOutThroughTheExitQuestion) {
    qvtest::X11Session x;
    ASSERT_TRUE(x.ok()) << "needs a display with XTEST (xvfb-run)";
    const QString dataDir = qEnvironmentVariable("QV_DATA_DIR");

    // The stand-in services on a free port, with the demo device, playlists and catalogues.
    qvtest::StandinProcess standin(qvtest::StandinProcess::Options{
        {QStringLiteral("--env"), dataDir + QStringLiteral("/.env"), QStringLiteral("--demo")}, 120});
    const QString base = standin.base();
    ASSERT_FALSE(base.isEmpty());

    // The program with an environment file whose maker's API is the stand-in.
    qvtest::PlayerProgram program(base);
    ASSERT_TRUE(QFileInfo::exists(program.program())) << program.program().toStdString();
    ASSERT_TRUE(program.start());
    QProcess& player = program.process();
    const auto said = [&](const char* line) { return program.said(line); };

    // The splash screen: from an empty store the device key and MAC address arrive with the
    // synchronisation's answer, while the hand-over to the home screen waits its 2 s.
    qvtest::X11Session::Window window = 0;
    ASSERT_TRUE(qvtest::waitUntil([&] { return (window = x.find("Quorvia Player")) != 0; }, 15000));
    const QRect frame = x.geometry(window);
    qvtest::spin(900);
    ASSERT_FALSE(said("qv: home")) << "the home screen came before its 2-second hand-over";
    const QImage splash = screenshot(QStringLiteral("splash"));
    // The two device lines at the top left of the page, below the title bar.
    EXPECT_GT(litShare(splash, QRect(frame.x() + 20, frame.y() + 70, 300, 40)), 0.05);

    ASSERT_TRUE(qvtest::waitUntil([&] { return said("qv: catalogues"); }, 20000)) << program.output().toStdString();
    EXPECT_TRUE(said("qv: home\n"));
    const auto m = QRegularExpression(QStringLiteral("catalogues loaded movies=(\\d+) series=(\\d+) channels=(\\d+)"))
                       .match(QString::fromUtf8(program.output()));
    ASSERT_TRUE(m.hasMatch()) << program.output().toStdString();
    EXPECT_GT(m.captured(1).toInt(), 0);
    EXPECT_GT(m.captured(2).toInt(), 0);
    EXPECT_GT(m.captured(3).toInt(), 0);
    qvtest::spin(500);
    // The home screen with its Home entry selected: a 45-px tile in the normal layout.
    const QImage home = screenshot(QStringLiteral("home"));
    EXPECT_EQ(selectedMenuTile(home, frame).size(), QSize(45, 45));

    // The large layout once the window is wider than 1400 and taller than 1000: 50-px tiles.
    const QRect largeFrame(100, 20, 1600, 1040);
    x.resize(window, largeFrame);
    qvtest::spin(800);
    ASSERT_EQ(x.geometry(window).size(), largeFrame.size());
    const QImage large = screenshot(QStringLiteral("home-large"));
    EXPECT_EQ(selectedMenuTile(large, x.geometry(window)).size(), QSize(50, 50));

    // A close request asks: the question's buttons in the middle, the page beneath dimmed by
    // the barrier (black at 54 %).
    x.pointerTo(QPoint(900, 500));
    x.askToClose(window);
    qvtest::spin(600);
    const QImage question = screenshot(QStringLiteral("exit-question"));
    const QRect now = x.geometry(window);
    int buttonPixels = 0;
    const QRect buttons = qvtest::buttonBounds(question, QRect(now.center() - QPoint(400, 250), QSize(800, 500)), &buttonPixels);
    EXPECT_GT(buttonPixels, 2 * 100 * 40) << "no Yes and No buttons";
    EXPECT_NEAR(buttons.center().x(), now.center().x(), 20);
    const QRect beneath(now.right() - 300, now.top() + 100, 250, 250);
    EXPECT_NEAR(meanGray(question, beneath) / meanGray(large, beneath), 0.46, 0.08);
    EXPECT_TRUE(selectedMenuTile(question, now).isEmpty());  // the menu is under the barrier too
    EXPECT_EQ(player.state(), QProcess::Running);
    x.key(XK_Escape);
    qvtest::spin(400);
    EXPECT_EQ(player.state(), QProcess::Running);
    EXPECT_NE(x.find("Quorvia Player"), 0u);

    // Asked again, Enter answers Yes: the program ends with code 0.
    x.askToClose(window);
    qvtest::spin(600);
    x.key(XK_Return);
    ASSERT_TRUE(player.waitForFinished(10000)) << "still running after Yes";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();

    standin.stop();
}

}  // namespace
