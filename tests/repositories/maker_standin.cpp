#include "maker_standin.h"

#include "platform/env_reader.h"
#include "support/test_support.h"

#include <QJsonDocument>
#include <QProcessEnvironment>

QString MakerStandin::envPath() { return qvtest::fixturePath(QStringLiteral("maker/maker.env")); }

MakerApiSettings MakerStandin::settings() {
    QString error;
    auto values = EnvReader::load(envPath());
    auto settings = values ? MakerApiSettings::fromEnv(*values, &error) : std::nullopt;
    if (!settings) {
        ADD_FAILURE() << "test settings do not load: " << error.toStdString();
        return {};
    }
    return *settings;
}

MakerStandin::MakerStandin(const QStringList& extraArgs) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(qvtest::sourceDir());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"),
                   QStringList{QStringLiteral("tools/standin/standin.py"), QStringLiteral("--port"), QStringLiteral("0"),
                               QStringLiteral("--env"), envPath(), QStringLiteral("--quiet"),
                               QStringLiteral("--time-limit"), QStringLiteral("600")} +
                       extraArgs);
    base_ = qvtest::standinBase(process_);
}

MakerStandin::~MakerStandin() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

HttpResponse MakerStandin::get(const QString& path) {
    HttpClient client(std::chrono::seconds(10));
    return qvtest::await(client.get(QUrl(base_ + path)));
}

HttpResponse MakerStandin::post(const QString& path, const QByteArray& body, const HttpHeaders& headers) {
    HttpClient client(std::chrono::seconds(10));
    return qvtest::await(client.post(QUrl(base_ + path), body, headers));
}

void MakerStandin::reset() {
    clearFaults();
    EXPECT_TRUE(post(QStringLiteral("/_control/maker/reset"), "{}").ok);
}

void MakerStandin::setMode(const QString& route, const QString& mode, int count) {
    QJsonObject body{{QStringLiteral("route"), route}, {QStringLiteral("mode"), mode}};
    if (count >= 0) body.insert(QStringLiteral("count"), count);
    EXPECT_TRUE(post(QStringLiteral("/_control/maker/mode"), QJsonDocument(body).toJson()).ok);
}

void MakerStandin::fault(const QString& pathRegex, const QJsonObject& fault) {
    QJsonObject full = fault;
    full.insert(QStringLiteral("path"), pathRegex);
    EXPECT_TRUE(post(QStringLiteral("/_control/fault"), QJsonDocument(full).toJson()).ok);
}

void MakerStandin::clearFaults() { EXPECT_TRUE(post(QStringLiteral("/_control/clear"), "{}").ok); }

QJsonArray MakerStandin::requests() {
    return QJsonDocument::fromJson(get(QStringLiteral("/_control/maker/requests")).body).array();
}

QJsonArray MakerStandin::hits() { return QJsonDocument::fromJson(get(QStringLiteral("/_control/hits")).body).array(); }
