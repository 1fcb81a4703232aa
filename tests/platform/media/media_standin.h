#pragma once

#include "support/standin_process.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <gtest/gtest.h>

// The project's stand-in services, started once per test program for tests that need real
// media over HTTP. Header-only: the offscreen and the display test programs both use it.
class MediaStandin {
public:
    // The running stand-in; fails the test (and returns an empty base) when it cannot start.
    static MediaStandin& shared();

    QString base() const { return process_->base(); }
    QString url(const QString& path) const { return process_->url(path); }

    // Media faults: mode "stall" (with afterBytes), "404" or "refuse" for paths matching the regex.
    void setFault(const QString& pathRegex, const QString& mode, qint64 afterBytes = 0);
    void clearFaults();

    // Header lines of every media request for `path`, in the order received.
    QList<QList<QPair<QString, QString>>> headersOf(const QString& path);

private:
    MediaStandin();

    qvtest::StandinProcess* process_;
};

namespace media_standin_detail {
inline qvtest::StandinProcess*& process() {
    static qvtest::StandinProcess* p = nullptr;
    return p;
}
// Ended with the application object rather than at static destruction, while Qt can still wait for it.
inline void stopStandin() {
    delete process();
    process() = nullptr;
}
}  // namespace media_standin_detail

inline MediaStandin& MediaStandin::shared() {
    static MediaStandin* instance = new MediaStandin;
    if (instance->base().isEmpty()) ADD_FAILURE() << "the stand-in services did not start";
    return *instance;
}

// The media are generated on first use, which may take a while on a cold start.
inline MediaStandin::MediaStandin()
    : process_(new qvtest::StandinProcess(qvtest::StandinProcess::Options{{}, 900, 120000})) {
    media_standin_detail::process() = process_;
    qAddPostRoutine(media_standin_detail::stopStandin);
}

inline void MediaStandin::setFault(const QString& pathRegex, const QString& mode, qint64 afterBytes) {
    QJsonObject spec{{QStringLiteral("path"), pathRegex}, {QStringLiteral("mode"), mode}};
    if (afterBytes) spec.insert(QStringLiteral("after_bytes"), afterBytes);
    const HttpResponse answer = process_->post(QStringLiteral("/_control/media-fault"), QJsonDocument(spec).toJson());
    EXPECT_TRUE(QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("ok")).toBool()) << "fault not set";
}

inline void MediaStandin::clearFaults() { process_->post(QStringLiteral("/_control/media-clear"), "{}"); }

inline QList<QList<QPair<QString, QString>>> MediaStandin::headersOf(const QString& path) {
    QList<QList<QPair<QString, QString>>> result;
    const QJsonArray hits = QJsonDocument::fromJson(process_->get(QStringLiteral("/_control/media-hits")).body).array();
    for (const QJsonValue& hit : hits) {
        if (hit[QStringLiteral("path")].toString() != path) continue;
        QList<QPair<QString, QString>> lines;
        for (const QJsonValue& header : hit[QStringLiteral("headers")].toArray())
            lines.append({header[0].toString(), header[1].toString()});
        result.append(lines);
    }
    return result;
}
