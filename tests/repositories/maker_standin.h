#pragma once

#include "platform/http_client.h"
#include "shared/config/maker_api_settings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// The stand-in services (tools/standin/standin.py) in a child process on 127.0.0.1 and a free
// port, with the maker's API configured from tests/fixtures/maker/maker.env. Stops with the
// object (and by itself after a few minutes).
class MakerStandin {
public:
    static QString envPath();
    // The codec settings of envPath(), as the player reads them.
    static MakerApiSettings settings();

    explicit MakerStandin(const QStringList& extraArgs = {});
    ~MakerStandin();

    bool started() const { return !base_.isEmpty(); }
    QString base() const { return base_; }

    // Control of the maker's API: forget devices, modes and logged requests; set a mode.
    void reset();
    void setMode(const QString& route, const QString& mode, int count = -1);
    // Generic faults of the router (status, hang, delay) on paths matching `pathRegex`.
    void fault(const QString& pathRegex, const QJsonObject& fault);
    void clearFaults();
    // The decoded requests so far: {"route", "path", "fields": [[name, value], ...], "headers"}.
    QJsonArray requests();
    // Every request so far: [method, path, headers].
    QJsonArray hits();

    HttpResponse get(const QString& path);
    HttpResponse post(const QString& path, const QByteArray& body, const HttpHeaders& headers = {});

private:
    QProcess process_;
    QString base_;
};

