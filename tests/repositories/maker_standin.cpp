#include "maker_standin.h"

#include "platform/runtime/env_reader.h"
#include "support/test_support.h"

#include <QJsonDocument>

QString MakerStandin::envPath() { return qvtest::fixturePath(QStringLiteral("maker/maker.env")); }

MakerApiSettings MakerStandin::settings() {
    QString error;
    auto values = EnvReader::load(envPath());
    // values is empty when the env file does not load. fromEnv is then never called, and the
    // failure message below carries an empty error text.
    auto settings = values ? MakerApiSettings::fromEnv(*values, &error) : std::nullopt;
    if (!settings) {
        // Returning default settings after the added failure lets the caller keep running instead
        // of crashing on an empty optional.
        ADD_FAILURE() << "test settings do not load: " << error.toStdString();
        return {};
    }
    return *settings;
}

MakerStandin::MakerStandin(const QStringList& extraArgs)
    : StandinProcess(QStringList{QStringLiteral("--env"), envPath()} + extraArgs) {}

void MakerStandin::reset() {
    clearFaults();
    EXPECT_TRUE(post(QStringLiteral("/_control/maker/reset"), "{}").ok);
}

void MakerStandin::setMode(const QString& route, const QString& mode, int count) {
    QJsonObject body{{QStringLiteral("route"), route}, {QStringLiteral("mode"), mode}};
    // The default count of -1, or any other negative count, leaves the field out of the body
    // entirely.
    if (count >= 0) body.insert(QStringLiteral("count"), count);
    EXPECT_TRUE(post(QStringLiteral("/_control/maker/mode"), QJsonDocument(body).toJson()).ok);
}

QJsonArray MakerStandin::requests() {
    return QJsonDocument::fromJson(get(QStringLiteral("/_control/maker/requests")).body).array();
}
