#include "support/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace qvtest {

QString sourceDir() { return QStringLiteral(QV_SOURCE_DIR); }
QString fixturePath(const QString& relative) { return sourceDir() + QStringLiteral("/tests/fixtures/") + relative; }
QString corpusPath(const QString& relative) {
    // Beside the repository; a worktree one folder deeper finds it one level further up.
    static const QString root = [] {
        for (const char* up : {"/../shared/corpus/", "/../../shared/corpus/"}) {
            const QString folder = sourceDir() + QLatin1String(up);
            if (QFileInfo(folder).isDir()) return folder;
        }
        return sourceDir() + QStringLiteral("/../shared/corpus/");
    }();
    return root + relative;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // The test continues after this failure, with empty content.
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before the clock, so one that already holds returns true even with
    // a zero timeout.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void spin(int ms) {
    QEventLoop loop;
    // A nested loop delivers timers and signals during the wait, unlike a plain sleep.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString standinBase(QProcess& process, int timeoutMs) {
    if (!process.waitForStarted(timeoutMs)) return {};
    QElapsedTimer waited;
    waited.start();
    while (!process.canReadLine() && process.state() == QProcess::Running && waited.elapsed() < timeoutMs)
        process.waitForReadyRead(200);
    // Without a whole line, up to 200 bytes are peeked at without being consumed, for the warning.
    const QByteArray line = process.canReadLine() ? process.readLine().trimmed() : process.peek(200);
    if (line.startsWith("listening ")) return QString::fromLatin1(line.mid(10));
    qWarning("the stand-in did not start: state %d, exit %d, output \"%s\"", int(process.state()), process.exitCode(),
             line.constData());
    return {};
}

}  // namespace qvtest
