#include "bench_support.h"

#include "platform/runtime/memory_tuning.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

#include <sys/resource.h>

namespace qvbench {

double statusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

double peakMemoryMb() {
    // The memory map's own high-water mark: getrusage's survives exec, so a program started
    // by a big parent would report the parent's peak.
    if (const double hwm = statusMb("VmHWM"); hwm >= 0) return hwm;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double currentMemoryMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toDouble() * 4096.0 / (1024.0 * 1024.0);
}

void applyAppHeapSettings() {
    if (!qEnvironmentVariableIsSet("QV_BENCH_DEFAULT_HEAP")) MemoryTuning::apply();
}

QString sourceDir() { return QStringLiteral(QV_SOURCE_DIR); }
QString buildDir() { return QStringLiteral(QV_BUILD_DIR); }

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

Standin::Standin(const QStringList& arguments) {
    const QString python =
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(python, QStringList{sourceDir() + QStringLiteral("/tools/standin/standin.py"), QStringLiteral("--port"),
                                       QStringLiteral("0"), QStringLiteral("--quiet"), QStringLiteral("--time-limit"),
                                       QStringLiteral("1800")} +
                               arguments);
    QByteArray out;
    waitUntil(
        [&] {
            process_.waitForReadyRead(20);
            out += process_.readAllStandardOutput();
            return out.contains('\n') || process_.state() == QProcess::NotRunning;
        },
        120000);
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (line.startsWith("listening ")) base_ = QString::fromUtf8(line.mid(10));
}

Standin::~Standin() {
    process_.kill();
    process_.waitForFinished(3000);
}

bool Standin::post(const QString& path, const QByteArray& json) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(base_ + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = manager.post(request, json);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status >= 200 && status < 300;
}

std::optional<double> mpvFirstFrameMs(const QString& url, const QString& agent, const QStringList& options) {
    QProcess mpv;
    QStringList args = {QStringLiteral("--no-config"),      QStringLiteral("--load-scripts=no"),
                        QStringLiteral("--osc=no"),         QStringLiteral("--vo=gpu"),
                        QStringLiteral("--gpu-api=opengl"), QStringLiteral("--gpu-context=x11egl"),
                        QStringLiteral("--force-window=immediate"),
                        QStringLiteral("--geometry=640x360"), QStringLiteral("--msg-time"),
                        QStringLiteral("--msg-level=all=no,cplayer=v"),
                        QStringLiteral("--http-header-fields=http-user-agent: ") + agent};
    args += options;
    args.append(url);
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    mpv.start(QStringLiteral("mpv"), args);
    if (!mpv.waitForStarted(5000)) return std::nullopt;
    static const QRegularExpression stamp(QStringLiteral("^\\[\\s*([0-9.]+)\\]"));
    std::optional<double> start, shown;
    QByteArray pending;
    waitUntil(
        [&] {
            mpv.waitForReadyRead(10);
            pending += mpv.readAll();
            qsizetype nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(pending.left(nl));
                pending.remove(0, nl + 1);
                const auto match = stamp.match(line);
                if (!match.hasMatch()) continue;
                const double at = match.captured(1).toDouble();
                if (!start && line.contains(QLatin1String("Done loading scripts."))) start = at;
                if (start && line.contains(QLatin1String("first video frame after restart shown"))) shown = at;
            }
            return shown.has_value() || mpv.state() == QProcess::NotRunning;
        },
        20000);
    mpv.kill();
    mpv.waitForFinished(3000);
    if (!start || !shown) return std::nullopt;
    return (*shown - *start) * 1000.0;
}

}  // namespace qvbench
