// The real program under a display (xvfb-run), against the stand-in services, from an empty
// store: splash screen, synchronisation, selection, catalogues, home screen; then the window
// is closed the way a window manager asks it, and only the exit question's Yes ends it.
//
// Screenshots land in <build>/tests/shell-shots/ for a look by eye.
#include "support/standin_process.h"
#include "support/test_support.h"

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

// Last: Xlib's macros (None, KeyPress, ...) would clash with Qt's names.
#include "support/x11_input.h"

#include <cstdlib>

namespace {

QString shotsFolder() {
    const QString folder = qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/../tests/shell-shots");
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

// The whole screen as a PNG; returns the picture for a few checks.
QImage screenshot(const QString& name) {
    const QString path = shotsFolder() + u'/' + name + QStringLiteral(".png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    import.waitForFinished(15000);
    return QImage(path);
}

// Share of pixels in `area` that are not (nearly) black.
double litShare(const QImage& shot, const QRect& area) {
    int lit = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            ++all;
            if (qGray(shot.pixel(x, y)) > 24) ++lit;
        }
    }
    return all ? double(lit) / all : 0;
}

// Pixels in the colour of the selected menu tile's border (0xDF095C), which the exit
// question's buttons are filled with too.
bool isAccent(QRgb p) { return std::abs(qRed(p) - 223) <= 12 && qGreen(p) <= 30 && std::abs(qBlue(p) - 92) <= 15; }

QRect accentBounds(const QImage& shot, const QRect& area, int* count = nullptr) {
    QRect bounds;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isAccent(shot.pixel(x, y))) continue;
            bounds |= QRect(x, y, 1, 1);
            ++n;
        }
    }
    if (count) *count = n;
    return bounds;
}

// The selected entry's tile in the menu column, below the logo.
QRect selectedMenuTile(const QImage& shot, const QRect& frame) {
    return accentBounds(shot, QRect(frame.x(), frame.y() + 150, 200, frame.height() - 150));
}

double meanGray(const QImage& shot, const QRect& area) {
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2, ++n) sum += qGray(shot.pixel(x, y));
    return n ? sum / n : 0;
}

TEST(ShellDisplayTest, FromAnEmptyStoreToTheHomeScreenAndOutThroughTheExitQuestion) {
    qvtest::X11 x;
    ASSERT_TRUE(x.ok()) << "needs a display with XTEST (xvfb-run)";
    QTemporaryDir scratch;
    const QString dataDir = qEnvironmentVariable("QV_DATA_DIR");
    const QString program = QFileInfo(dataDir + QStringLiteral("/../QuorviaPlayer")).absoluteFilePath();
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();

    // The stand-in services on a free port, with the demo device, playlists and catalogues.
    qvtest::StandinProcess standin(qvtest::StandinProcess::Options{
        {QStringLiteral("--env"), dataDir + QStringLiteral("/.env"), QStringLiteral("--demo")}, 120});
    const QString base = standin.base();
    ASSERT_FALSE(base.isEmpty());

    // The program's data folder again, with an environment file whose maker's API is the stand-in.
    const QString data = scratch.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    for (const QFileInfo& entry : QDir(dataDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.fileName() == QLatin1String(".env")) continue;
        QFile::link(entry.absoluteFilePath(), data + u'/' + entry.fileName());
    }
    QByteArray env = qvtest::readFile(dataDir + QStringLiteral("/.env"));
    QByteArrayList lines;
    for (const QByteArray& line : env.split('\n'))
        if (!line.startsWith("API_URL=") && !line.startsWith("QV_API_BASES=")) lines.append(line);
    lines.append("API_URL=" + base.toUtf8() + "/api/");
    lines.append("QV_API_BASES=" + base.toUtf8() + "/one/," + base.toUtf8() + "/two/," + base.toUtf8() + "/three/");
    QFile envFile(data + QStringLiteral("/.env"));
    ASSERT_TRUE(envFile.open(QIODevice::WriteOnly));
    envFile.write(lines.join('\n') + '\n');
    envFile.close();

    QProcess player;
    QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
    penv.insert(QStringLiteral("QV_DATA_DIR"), data);
    penv.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("xdg-data")));
    penv.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.filePath(QStringLiteral("xdg-cache")));
    penv.insert(QStringLiteral("QV_REPORT_HOME"), QStringLiteral("1"));
    penv.remove(QStringLiteral("QT_QPA_PLATFORM"));
    player.setProcessEnvironment(penv);
    player.setProcessChannelMode(QProcess::SeparateChannels);
    player.start(program, {});
    ASSERT_TRUE(player.waitForStarted(10000));
    QByteArray out;
    const auto said = [&](const char* line) {
        out += player.readAllStandardOutput();
        return out.contains(line);
    };

    // The splash screen: from an empty store the device key and MAC address arrive with the
    // synchronisation's answer, while the hand-over to the home screen waits its 2 s.
    Window window = 0;
    ASSERT_TRUE(qvtest::waitUntil([&] { return (window = x.find("Quorvia Player")) != 0; }, 15000));
    const QRect frame = x.geometry(window);
    qvtest::spin(900);
    ASSERT_FALSE(said("qv: home")) << "the home screen came before its 2-second hand-over";
    const QImage splash = screenshot(QStringLiteral("splash"));
    // The two device lines at the top left of the page, below the title bar.
    EXPECT_GT(litShare(splash, QRect(frame.x() + 20, frame.y() + 70, 300, 40)), 0.05);

    ASSERT_TRUE(qvtest::waitUntil([&] { return said("qv: catalogues"); }, 20000)) << out.toStdString();
    EXPECT_TRUE(said("qv: home\n"));
    const auto m = QRegularExpression(QStringLiteral("catalogues loaded movies=(\\d+) series=(\\d+) channels=(\\d+)"))
                       .match(QString::fromUtf8(out));
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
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
    const QRect buttons = accentBounds(question, QRect(now.center() - QPoint(400, 250), QSize(800, 500)), &buttonPixels);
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
