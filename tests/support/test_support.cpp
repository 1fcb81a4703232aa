#include "support/test_support.h"

#include <QFile>

namespace qvtest {

QString sourceDir() { return QStringLiteral(QV_SOURCE_DIR); }
QString fixturePath(const QString& relative) { return sourceDir() + QStringLiteral("/tests/fixtures/") + relative; }
QString corpusPath(const QString& relative) { return sourceDir() + QStringLiteral("/../shared/corpus/") + relative; }

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace qvtest
