#pragma once

#include "shared/config/maker_api_settings.h"
#include "support/standin_process.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

// The stand-in services with the maker's API configured from tests/fixtures/maker/maker.env.
class MakerStandin : public qvtest::StandinProcess {
public:
    static QString envPath();
    // The codec settings of envPath(), as the player reads them.
    static MakerApiSettings settings();

    explicit MakerStandin(const QStringList& extraArgs = {});

    // Control of the maker's API: forget devices, modes and logged requests; set a mode.
    void reset();
    void setMode(const QString& route, const QString& mode, int count = -1);
    // The decoded requests so far: {"route", "path", "fields": [[name, value], ...], "headers"}.
    QJsonArray requests();
};
