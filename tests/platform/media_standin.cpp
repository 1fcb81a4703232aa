/*
 * Starts the project's standin.py once per test program as a child process, reads the base URL it
 * prints, and talks to its control paths over HTTP. shared() builds the instance on first call and
 * reports a test failure on every call while no base URL was read. The process pointer is kept in
 * a function-local static, so a Qt post routine can kill and delete it at application shutdown.
 * request() blocks in a local event loop for up to 10 s; setFault, clearFaults and headersOf are
 * JSON calls made through it.
 */
#include "media_standin.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
QProcess*& process() {
    static QProcess* p = nullptr;
    return p;
}
void stopStandin() {
    if (QProcess* p = process()) {
        p->kill();
        p->waitForFinished(3000);
        delete p;
        process() = nullptr;
    }
}
}  // namespace

MediaStandin& MediaStandin::shared() {
    // The instance is never deleted; the child process is stopped by stopStandin at shutdown
    // instead.
    static MediaStandin* instance = new MediaStandin;
    if (instance->base_.isEmpty()) ADD_FAILURE() << "the stand-in services did not start";
    return *instance;
}

MediaStandin::MediaStandin() {
    auto* p = new QProcess;
    process() = p;
    qAddPostRoutine(stopStandin);
    // Debian's interpreter directly: a version manager's shim costs most of a second per start.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    p->setProcessChannelMode(QProcess::SeparateChannels);
    // Port 0 lets the system choose a free port; the chosen address comes back in the first
    // printed line.
    p->start(python, {qvtest::sourceDir() + QStringLiteral("/tools/standin/standin.py"), QStringLiteral("--port"),
                      QStringLiteral("0"), QStringLiteral("--quiet"), QStringLiteral("--time-limit"),
                      QStringLiteral("900")});
    QByteArray out;
    // Reading inside the predicate gathers partial output until a full line arrives or the process
    // ends, for at most 120 s.
    const bool started = qvtest::waitUntil(
        [&] {
            out += p->readAllStandardOutput();
            return out.contains('\n') || p->state() == QProcess::NotRunning;
        },
        120000);
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    // Expects "listening <base>"; mid(10) skips the ten characters of "listening ". Any other
    // result leaves base_ empty and logs the process's error output.
    if (started && line.startsWith("listening ")) base_ = QString::fromUtf8(line.mid(10));
    else qWarning("stand-in failed: %s", p->readAllStandardError().constData());
}

QJsonDocument MediaStandin::request(const QByteArray& method, const QString& path, const QByteArray& body) {
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url(path))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = method == "POST" ? manager.post(request, body) : manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // If the 10 s timer ended the loop first, the reply is unfinished and the empty answer parses
    // to a null document.
    const QByteArray answer = reply->isFinished() ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return QJsonDocument::fromJson(answer);
}

void MediaStandin::setFault(const QString& pathRegex, const QString& mode, qint64 afterBytes) {
    QJsonObject spec{{QStringLiteral("path"), pathRegex}, {QStringLiteral("mode"), mode}};
    // after_bytes is sent only when non-zero.
    if (afterBytes) spec.insert(QStringLiteral("after_bytes"), afterBytes);
    const auto answer = request("POST", QStringLiteral("/_control/media-fault"), QJsonDocument(spec).toJson());
    EXPECT_TRUE(answer.object().value(QStringLiteral("ok")).toBool()) << "fault not set";
}

void MediaStandin::clearFaults() { request("POST", QStringLiteral("/_control/media-clear"), "{}"); }

QList<QList<QPair<QString, QString>>> MediaStandin::headersOf(const QString& path) {
    QList<QList<QPair<QString, QString>>> result;
    const QJsonArray hits = request("GET", QStringLiteral("/_control/media-hits")).array();
    // Hits for other paths are skipped; each header is read as a two-element array of name and
    // value.
    for (const QJsonValue& hit : hits) {
        if (hit[QStringLiteral("path")].toString() != path) continue;
        QList<QPair<QString, QString>> lines;
        for (const QJsonValue& header : hit[QStringLiteral("headers")].toArray())
            lines.append({header[0].toString(), header[1].toString()});
        result.append(lines);
    }
    return result;
}
