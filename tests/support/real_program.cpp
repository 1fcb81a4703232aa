#include "support/real_program.h"

#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace qvtest {

namespace {
// The player binary is looked for one folder above this data folder (see start).
QString buildData() { return QStringLiteral(QV_BUILD_DATA_DIR); }
}  // namespace

RealProgram::RealProgram(const QString& standinBase) {
    // The build's data folder again, with an environment file whose maker's API is the stand-in.
    data_ = scratch_.filePath(QStringLiteral("data"));
    QDir().mkpath(data_);
    const QString source = buildData();
    for (const QFileInfo& entry : QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.fileName() == QLatin1String(".env")) continue;
        // Symbolic links share the build's assets without copying them; Hidden brings dotfiles
        // along, and .env is skipped because it is rewritten below.
        QFile::link(entry.absoluteFilePath(), data_ + u'/' + entry.fileName());
    }
    QByteArrayList lines;
    // Every line of the build's .env except the four address keys is kept, so each of those keys
    // appears exactly once in the new file. readFile records a test failure when the file is
    // missing, and then only the four lines are written.
    for (const QByteArray& line : readFile(source + QStringLiteral("/.env")).split('\n'))
        if (!line.startsWith("API_URL=") && !line.startsWith("QV_API_BASES=") && !line.startsWith("QV_TMDB_API_URL=") &&
            !line.startsWith("TMDB_IMAGE_URL="))
            lines.append(line);
    const QByteArray base = standinBase.toUtf8();
    lines.append("API_URL=" + base + "/api/");
    lines.append("QV_API_BASES=" + base + "/one/," + base + "/two/," + base + "/three/");
    // Cast, cast movies and their pictures come from the stand-in's TMDB too.
    lines.append("QV_TMDB_API_URL=" + base);
    lines.append("TMDB_IMAGE_URL=" + base);
    QFile env(data_ + QStringLiteral("/.env"));
    if (env.open(QIODevice::WriteOnly)) env.write(lines.join('\n') + '\n');
}

RealProgram::~RealProgram() {
    // The process member is destroyed before the scratch folder, so the child is killed and given
    // up to 5 s to end while its files still exist.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool RealProgram::withStore(const std::function<void(StorageRepository&)>& use, const QString& dataBox) {
    // Where the program keeps its store: its application data folder under XDG_DATA_HOME.
    const QString saved = globals().localDataPath;
    // This is the same relative path under the scratch xdg-data folder that the child gets as
    // XDG_DATA_HOME in start.
    globals().localDataPath = scratch_.filePath(QStringLiteral("xdg-data/Tarnwick/Quorvia Player/localData"));
    QDir().mkpath(globals().localDataPath);
    bool ok = false;
    {
        // The inner scope destroys the store, after its flush, before localDataPath is restored.
        StorageRepository store;
        await(store.initCoreStorage());
        // initDataStroage runs only when a data box is named and the core box opened. Each await
        // fails the test and throws after its 15 s limit.
        ok = store.hasCoreBox() && (dataBox.isEmpty() || await(store.initDataStroage(dataBox)));
        if (ok) use(store);
        store.flush();
    }
    globals().localDataPath = saved;
    return ok;
}

bool RealProgram::prepareStore(const std::function<void(StorageRepository&)>& write) { return withStore(write, QString()); }

QString RealProgram::readData(const QString& playlistId, const QString& key) {
    QString value;
    // value stays empty when the store or the box could not be opened.
    withStore([&](StorageRepository& store) { value = store.getStringData(key); }, playlistId);
    return value;
}

bool RealProgram::start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_DATA_DIR"), data_);
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch_.filePath(QStringLiteral("xdg-data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch_.filePath(QStringLiteral("xdg-cache")));
    env.insert(QStringLiteral("QV_REPORT_HOME"), QStringLiteral("1"));
    // test_main sets this to offscreen for the test process; removing it lets the child use the
    // real display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process_.setProcessEnvironment(env);
    // Keeping stderr separate means out_ holds standard output only.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QFileInfo(buildData() + QStringLiteral("/../QuorviaPlayer")).absoluteFilePath(), {});
    return process_.waitForStarted(10000);
}

QByteArray RealProgram::output() {
    // Appending keeps earlier text, so each call returns everything read since start.
    out_ += process_.readAllStandardOutput();
    return out_;
}

bool RealProgram::waitForOutput(const char* text, int timeoutMs) {
    // Matching is done on the whole accumulated output, so text split across reads is still found.
    return waitUntil([&] { return output().contains(text); }, timeoutMs);
}

bool RealProgram::waitForExit(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (process_.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        // The short blocking wait plus spin(1) keeps this process's event loop running while the
        // clock runs down.
        process_.waitForFinished(50);
        spin(1);
    }
    return process_.state() == QProcess::NotRunning;
}

}  // namespace qvtest
