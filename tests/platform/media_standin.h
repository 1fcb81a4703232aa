#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>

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

// The project's stand-in services (tools/standin/standin.py), started once per test program
// for tests that need real media over HTTP. It generates its media on first use. Header-only:
// the offscreen and the display test programs both use it.
class MediaStandin {
public:
    // The running stand-in; fails the test (and returns an empty base) when it cannot start.
    static MediaStandin& shared();

    QString base() const { return base_; }
    QString url(const QString& path) const { return base_ + path; }

    // Media faults: mode "stall" (with afterBytes), "404" or "refuse" for paths matching the regex.
    void setFault(const QString& pathRegex, const QString& mode, qint64 afterBytes = 0);
    void clearFaults();

    // Header lines of every media request for `path`, in the order received.
    QList<QList<QPair<QString, QString>>> headersOf(const QString& path);

private:
    MediaStandin();
    QJsonDocument request(const QByteArray& method, const QString& path, const QByteArray& body = {});

    QString base_;
};

namespace media_standin_detail {
inline QProcess*& process() {
    static QProcess* p = nullptr;
    return p;
}
inline void stopStandin() {
    if (QProcess* p = process()) {
        p->kill();
        p->waitForFinished(3000);
        delete p;
        process() = nullptr;
    }
}
}  // namespace media_standin_detail

inline MediaStandin& MediaStandin::shared() {
    static MediaStandin* instance = new MediaStandin;
    if (instance->base_.isEmpty()) ADD_FAILURE() << "the stand-in services did not start";
    return *instance;
}

inline MediaStandin::MediaStandin() {
    auto* p = new QProcess;
    media_standin_detail::process() = p;
    qAddPostRoutine(media_standin_detail::stopStandin);
    // Debian's interpreter directly: a version manager's shim costs most of a second per start.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(python, {qvtest::sourceDir() + QStringLiteral("/tools/standin/standin.py"), QStringLiteral("--port"),
                      QStringLiteral("0"), QStringLiteral("--quiet"), QStringLiteral("--time-limit"),
                      QStringLiteral("900")});
    QByteArray out;
    const bool started = qvtest::waitUntil(
        [&] {
            out += p->readAllStandardOutput();
            return out.contains('\n') || p->state() == QProcess::NotRunning;
        },
        120000);
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (started && line.startsWith("listening ")) base_ = QString::fromUtf8(line.mid(10));
    else qWarning("stand-in failed: %s", p->readAllStandardError().constData());
}

inline QJsonDocument MediaStandin::request(const QByteArray& method, const QString& path, const QByteArray& body) {
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url(path))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = method == "POST" ? manager.post(request, body) : manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->isFinished() ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return QJsonDocument::fromJson(answer);
}

inline void MediaStandin::setFault(const QString& pathRegex, const QString& mode, qint64 afterBytes) {
    QJsonObject spec{{QStringLiteral("path"), pathRegex}, {QStringLiteral("mode"), mode}};
    if (afterBytes) spec.insert(QStringLiteral("after_bytes"), afterBytes);
    const auto answer = request("POST", QStringLiteral("/_control/media-fault"), QJsonDocument(spec).toJson());
    EXPECT_TRUE(answer.object().value(QStringLiteral("ok")).toBool()) << "fault not set";
}

inline void MediaStandin::clearFaults() { request("POST", QStringLiteral("/_control/media-clear"), "{}"); }

inline QList<QList<QPair<QString, QString>>> MediaStandin::headersOf(const QString& path) {
    QList<QList<QPair<QString, QString>>> result;
    const QJsonArray hits = request("GET", QStringLiteral("/_control/media-hits")).array();
    for (const QJsonValue& hit : hits) {
        if (hit[QStringLiteral("path")].toString() != path) continue;
        QList<QPair<QString, QString>> lines;
        for (const QJsonValue& header : hit[QStringLiteral("headers")].toArray())
            lines.append({header[0].toString(), header[1].toString()});
        result.append(lines);
    }
    return result;
}
