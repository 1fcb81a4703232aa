#include "support/player_process.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace qvtest {

QString playerProgram() {
    return QFileInfo(qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/../QuorviaPlayer")).absoluteFilePath();
}

QString playerDataFolder(const QString& scratch, const QString& base) {
    const QString dataDir = qEnvironmentVariable("QV_DATA_DIR");
    const QString data = scratch + QStringLiteral("/data");
    QDir().mkpath(data);
    // Every entry except .env, hidden ones included, is linked rather than copied, so the copy
    // follows the build's own files.
    for (const QFileInfo& entry : QDir(dataDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.fileName() == QLatin1String(".env")) continue;
        QFile::link(entry.absoluteFilePath(), data + u'/' + entry.fileName());
    }
    QByteArrayList lines;
    for (const QByteArray& line : readFile(dataDir + QStringLiteral("/.env")).split('\n'))
        if (!line.startsWith("API_URL=") && !line.startsWith("QV_API_BASES=")) lines.append(line);
    // The two API settings are dropped from the build's .env and written again. A base B gives
    // API_URL=B/api/ and three bases ending in /one/, /two/ and /three/.
    lines.append("API_URL=" + base.toUtf8() + "/api/");
    lines.append("QV_API_BASES=" + base.toUtf8() + "/one/," + base.toUtf8() + "/two/," + base.toUtf8() + "/three/");
    QFile env(data + QStringLiteral("/.env"));
    if (!env.open(QIODevice::WriteOnly)) return {};
    env.write(lines.join('\n') + '\n');
    return data;
}

bool startPlayer(QProcess& player, const QString& data, const QString& scratch) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_DATA_DIR"), data);
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch + QStringLiteral("/xdg-data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch + QStringLiteral("/xdg-cache"));
    env.insert(QStringLiteral("QV_REPORT_HOME"), QStringLiteral("1"));
    // Removing QT_QPA_PLATFORM keeps the test's own platform choice from passing to the program.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::SeparateChannels);
    player.start(playerProgram(), {});
    return player.waitForStarted(10000);
}

}  // namespace qvtest
