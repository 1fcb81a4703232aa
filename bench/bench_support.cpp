/*
 * Gives the benchmarks memory figures for the running process, a polling wait that keeps the event
 * loop running, and a Python helper process reached over HTTP. It also starts the mpv player and
 * times it from its own time-stamped log. The mpv timings share one path: mpvArguments builds the
 * command line, readMpvLog splits the merged output into stamped lines, and msToFirstFrame
 * measures the seconds between two log lines and turns them into milliseconds.
 */
#include "bench_support.h"

#include "platform/runtime/memory_tuning.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

namespace qvbench {

// Reads a field from the process status file, which gives kilobytes, and divides by 1024. "VmHWM:
// 204800 kB" gives 200 MB. It returns -1 when the file cannot be opened or the field is absent.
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
    // ru_maxrss is divided by 1024 as a count of kilobytes.
    return usage.ru_maxrss / 1024.0;
}

double currentMemoryMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    // The second statm field is the resident size in pages, counted here as 4096 bytes each, so
    // 25600 pages gives 100 MB. A failed open gives 0, not -1.
    return parts.value(1).toDouble() * 4096.0 / (1024.0 * 1024.0);
}

void applyAppHeapSettings() {
    // Setting QV_BENCH_DEFAULT_HEAP skips the app's heap tuning, so the default allocator can be
    // measured.
    if (!qEnvironmentVariableIsSet("QV_BENCH_DEFAULT_HEAP")) MemoryTuning::apply();
}

QString sourceDir() { return QStringLiteral(QV_SOURCE_DIR); }
QString buildDir() { return QStringLiteral(QV_BUILD_DIR); }

// The condition is tested before the clock. A condition that already holds returns true even with
// a timeout of 0. Between tests, events are processed for at most 5 ms, so signals and timers keep
// firing.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Prefers /usr/bin/python3 and otherwise leaves the search to the PATH. Port 0 is passed, and the
// port actually used is read back from the script's first output line.
Standin::Standin(const QStringList& arguments) {
    const QString python =
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(python, QStringList{sourceDir() + QStringLiteral("/tools/standin/standin.py"), QStringLiteral("--port"),
                                       QStringLiteral("0"), QStringLiteral("--quiet"), QStringLiteral("--time-limit"),
                                       QStringLiteral("1800")} +
                               arguments);
    QByteArray out;
    // The wait ends at the first newline or when the script exits, giving up after 120 s.
    waitUntil(
        [&] {
            process_.waitForReadyRead(20);
            out += process_.readAllStandardOutput();
            return out.contains('\n') || process_.state() == QProcess::NotRunning;
        },
        120000);
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    // The ten characters of "listening " are skipped, and the rest becomes the base URL. Any other
    // first line, or none, leaves base_ empty.
    if (line.startsWith("listening ")) base_ = QString::fromUtf8(line.mid(10));
}

Standin::~Standin() {
    // The script is killed rather than asked to stop, and the destructor waits at most 3 s for it.
    process_.kill();
    process_.waitForFinished(3000);
}

// Posts JSON synchronously on a local event loop, which ends when the reply finishes or after 10
// s. A request still unanswered then has no status code, which reads as 0 and returns false. Only
// a 2xx status gives true.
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

namespace {

// The mpv command-line player as both mpv figures start it: --vo=gpu on X11/EGL, a 640 x 360
// window made before the open, its log with times.
QStringList mpvArguments(const QString& agent, const QStringList& options, const QString& logLevel) {
    QStringList args = {QStringLiteral("--no-config"),      QStringLiteral("--load-scripts=no"),
                        QStringLiteral("--osc=no"),         QStringLiteral("--vo=gpu"),
                        QStringLiteral("--gpu-api=opengl"), QStringLiteral("--gpu-context=x11egl"),
                        QStringLiteral("--force-window=immediate"),
                        QStringLiteral("--geometry=640x360"), QStringLiteral("--msg-time"),
                        QStringLiteral("--msg-level=all=no,cplayer=") + logLevel,
                        QStringLiteral("--http-header-fields=http-user-agent: ") + agent};
    // The caller's options come after the fixed ones on the command line.
    return args + options;
}

// Reads mpv's log lines as they come, with the time each one is stamped with, until
// `onLine` returns true, mpv ends or `timeoutMs` passed. False unless `onLine` said so.
bool readMpvLog(QProcess& mpv, const std::function<bool(double at, const QString& line)>& onLine, int timeoutMs) {
    // Matches the leading "[  12.345]" stamp and captures the seconds. Lines without a stamp are
    // skipped.
    static const QRegularExpression stamp(QStringLiteral("^\\[\\s*([0-9.]+)\\]"));
    QByteArray pending;
    bool done = false;
    waitUntil(
        [&] {
            mpv.waitForReadyRead(10);
            // Partial lines stay in pending until their newline arrives.
            pending += mpv.readAll();
            qsizetype nl;
            // Once onLine has said done, later lines are left unread.
            while (!done && (nl = pending.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(pending.left(nl));
                pending.remove(0, nl + 1);
                const auto match = stamp.match(line);
                if (match.hasMatch()) done = onLine(match.captured(1).toDouble(), line);
            }
            return done || mpv.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return done;
}

const QLatin1String kFirstFrameShown("first video frame after restart shown");

// Milliseconds from the first log line holding `from` to the first frame shown after it.
std::optional<double> msToFirstFrame(QProcess& mpv, QLatin1String from) {
    // The end is counted only after a start has been seen. A start stamped at 0.512 and a first
    // frame at 1.734 give 1222 ms. If either line is missing within 20 s, the result is empty.
    std::optional<double> start, shown;
    readMpvLog(
        mpv,
        [&](double at, const QString& line) {
            if (!start && line.contains(from)) start = at;
            if (start && line.contains(kFirstFrameShown)) shown = at;
            return shown.has_value();
        },
        20000);
    if (!start || !shown) return std::nullopt;
    return (*shown - *start) * 1000.0;
}

}  // namespace

std::optional<double> mpvFirstFrameMs(const QString& url, const QString& agent, const QStringList& options) {
    QProcess mpv;
    // Merged channels put mpv's whole log on one stream for readMpvLog.
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    mpv.start(QStringLiteral("mpv"), mpvArguments(agent, options, QStringLiteral("v")) << url);
    if (!mpv.waitForStarted(5000)) return std::nullopt;
    // Timing runs from the log line for the end of script loading to the first frame shown.
    const std::optional<double> ms = msToFirstFrame(mpv, QLatin1String("Done loading scripts."));
    // mpv is killed once the figure is taken, whether or not one was found.
    mpv.kill();
    mpv.waitForFinished(3000);
    return ms;
}

std::optional<double> mpvSwitchMs(const QString& from, const QString& to, const QString& agent,
                                  const QStringList& options, int settleMs) {
    // The control socket lives in a temporary directory that is removed when the function returns.
    QTemporaryDir dir;
    if (!dir.isValid()) return std::nullopt;
    const QString socket = dir.filePath(QStringLiteral("mpv.socket"));
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    // The command's log line is at the debug level.
    mpv.start(QStringLiteral("mpv"), mpvArguments(agent, options, QStringLiteral("debug"))
                                         << QStringLiteral("--input-ipc-server=") + socket << from);
    if (!mpv.waitForStarted(5000)) return std::nullopt;
    auto stop = [&] {
        mpv.kill();
        mpv.waitForFinished(3000);
    };
    // The switch is measured only once the first stream shows a frame within 20 s; otherwise mpv
    // is stopped and the result is empty.
    const bool playing = readMpvLog(mpv, [](double, const QString& line) { return line.contains(kFirstFrameShown); }, 20000);
    if (!playing) {
        stop();
        return std::nullopt;
    }
    // The log is read on while the picture settles, so that mpv never waits on a full pipe.
    readMpvLog(mpv, [](double, const QString&) { return false; }, settleMs);
    QLocalSocket control;
    control.connectToServer(socket);
    if (!control.waitForConnected(3000)) {
        stop();
        return std::nullopt;
    }
    // The command is one compact JSON line ending in a newline: loadfile with the second URL in
    // replace mode.
    const QByteArray request = QJsonDocument(QJsonObject{{QStringLiteral("command"),
                                                          QJsonArray{QStringLiteral("loadfile"), to, QStringLiteral("replace")}}})
                                   .toJson(QJsonDocument::Compact) +
                               '\n';
    control.write(request);
    control.flush();
    // Timing runs from mpv's log of the loadfile command to the next frame shown, which is the
    // first frame of the new stream.
    const std::optional<double> ms = msToFirstFrame(mpv, QLatin1String("Run command: loadfile"));
    stop();
    return ms;
}

}  // namespace qvbench
