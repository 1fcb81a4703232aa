#pragma once

#include "platform/net/http_client.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace qvtest {

// The stand-in services (tools/standin/standin.py) in a child process on 127.0.0.1 and a free
// port. The stand-in stops with the object, and by itself after `timeLimitSeconds` should the
// test program die first.
class StandinProcess {
public:
    struct Options {
        // Service options after the common ones (--port 0 --quiet --time-limit).
        QStringList arguments;
        int timeLimitSeconds = 600;
        // How long the first line may take: generating media on a cold start takes a while.
        int startTimeoutMs = 60000;
    };

    explicit StandinProcess(const QStringList& arguments = {});
    explicit StandinProcess(Options options);
    ~StandinProcess();
    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;

    bool started() const { return !base_.isEmpty(); }
    // Empty when the stand-in did not start.
    QString base() const { return base_; }
    QString url(const QString& pathAndQuery) const { return base_ + pathAndQuery; }

    // Ends the stand-in now; the destructor does it otherwise.
    void stop();

    // Requests to the stand-in itself, ten seconds at most each.
    HttpResponse get(const QString& pathAndQuery);
    HttpResponse post(const QString& path, const QByteArray& body, const HttpHeaders& headers = {});

    // The router's generic faults (status, hang, delay) on paths matching `pathRegex`.
    void fault(const QString& pathRegex, const QJsonObject& fault);
    void clearFaults();
    // Every request so far: [method, path, headers].
    QJsonArray hits();

private:
    QProcess process_;
    QString base_;
};

}  // namespace qvtest
