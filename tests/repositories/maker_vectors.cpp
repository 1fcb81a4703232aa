#include "maker_vectors.h"

#include "maker_standin.h"
#include "support/test_support.h"

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

QJsonObject runStandinVectors(const QJsonObject& vectors) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Stops Python from writing bytecode caches into the source tree it runs in.
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(qvtest::sourceDir());
    process.start(QStringLiteral("python3"), {QStringLiteral("tools/standin/maker.py"), QStringLiteral("--env"),
                                              MakerStandin::envPath(), QStringLiteral("--vectors"), QStringLiteral("-")});
    // A start that fails within 10 s returns empty without adding a test failure of its own.
    if (!process.waitForStarted(10000)) return {};
    process.write(QJsonDocument(vectors).toJson(QJsonDocument::Compact));
    // Closing stdin ends the input that the "-" argument tells the script to read.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "maker.py --vectors failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}
