// Time from starting the program to its first drawn frame, on the offscreen platform.
// Runs the real QuorviaPlayer several times against a fresh store and prints the median.
#include "bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString program = qvbench::buildDir() + QStringLiteral("/QuorviaPlayer");
    const int runs = 9;
    std::vector<double> firstFrame, cold;
    for (int i = 0; i < runs + 1; ++i) {
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", home.path());
        env.insert("QV_EXIT_AFTER_FIRST_FRAME", "1");
        p.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        p.start(program, {});
        double at = -1;
        while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
            p.waitForReadyRead(50);
            while (p.canReadLine()) {
                if (p.readLine().startsWith("qv: first frame") && at < 0) at = timer.nsecsElapsed() / 1e6;
            }
            if (timer.elapsed() > 30000) break;
        }
        p.waitForFinished(5000);
        if (at < 0) {
            std::fprintf(stderr, "run %d: no first frame (exit %d): %s\n", i, p.exitCode(),
                         p.readAllStandardError().constData());
            return 1;
        }
        // The first run warms the disk cache; it is reported apart.
        if (i == 0) cold.push_back(at);
        else firstFrame.push_back(at);
    }
    qvbench::figure("start_to_first_frame", qvbench::median(firstFrame), "ms");
    qvbench::figure("start_to_first_frame_first_run", cold.front(), "ms");
    return 0;
}
