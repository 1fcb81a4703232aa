#include "support/standin_process.h"

#include "support/test_support.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>

namespace qvtest {

// The other Options fields keep their defaults: 600 s limit and 60 s start timeout.
StandinProcess::StandinProcess(const QStringList& arguments) : StandinProcess(Options{arguments}) {}

StandinProcess::StandinProcess(Options options) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The working folder is the source tree, and this stops Python from writing bytecode caches
    // into it.
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(sourceDir());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's interpreter directly: a version manager's shim costs most of a second per start.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    process_.start(python, QStringList{sourceDir() + QStringLiteral("/tools/standin/standin.py"),
                                       QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet"),
                                       QStringLiteral("--time-limit"), QString::number(options.timeLimitSeconds)} +
                               options.arguments);
    base_ = standinBase(process_, options.startTimeoutMs);
}

StandinProcess::~StandinProcess() { stop(); }

void StandinProcess::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

HttpResponse StandinProcess::get(const QString& pathAndQuery) {
    // Each request has its own 10 s client limit; await adds its 15 s limit on top.
    HttpClient client(std::chrono::seconds(10));
    return await(client.get(QUrl(base_ + pathAndQuery)));
}

HttpResponse StandinProcess::post(const QString& path, const QByteArray& body, const HttpHeaders& headers) {
    HttpClient client(std::chrono::seconds(10));
    return await(client.post(QUrl(base_ + path), body, headers));
}

void StandinProcess::fault(const QString& pathRegex, const QJsonObject& fault) {
    QJsonObject full = fault;
    // The path key overrides any path already in `fault`.
    full.insert(QStringLiteral("path"), pathRegex);
    // A refused fault is recorded as a test failure, and the test carries on.
    EXPECT_TRUE(post(QStringLiteral("/_control/fault"), QJsonDocument(full).toJson()).ok);
}

void StandinProcess::clearFaults() { EXPECT_TRUE(post(QStringLiteral("/_control/clear"), "{}").ok); }

// A body that is not a JSON array gives an empty array.
QJsonArray StandinProcess::hits() { return QJsonDocument::fromJson(get(QStringLiteral("/_control/hits")).body).array(); }

}  // namespace qvtest
