#include "support/player_program.h"

#include "platform/runtime/service_locator.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace qvtest {

PlayerProgram::PlayerProgram(const QString& standinBase) {
    const QString dataDir = qEnvironmentVariable("QV_DATA_DIR");
    program_ = QFileInfo(dataDir + QStringLiteral("/../QuorviaPlayer")).absoluteFilePath();
    data_ = scratch_.filePath(QStringLiteral("data"));
    QDir().mkpath(data_);
    for (const QFileInfo& entry : QDir(dataDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.fileName() == QLatin1String(".env")) continue;
        QFile::link(entry.absoluteFilePath(), data_ + u'/' + entry.fileName());
    }
    QByteArrayList lines;
    for (const QByteArray& line : readFile(dataDir + QStringLiteral("/.env")).split('\n'))
        if (!line.startsWith("API_URL=") && !line.startsWith("QV_API_BASES=") && !line.startsWith("QV_TMDB_API_URL=") &&
            !line.startsWith("TMDB_IMAGE_URL="))
            lines.append(line);
    const QByteArray base = standinBase.toUtf8();
    lines.append("API_URL=" + base + "/api/");
    lines.append("QV_API_BASES=" + base + "/one/," + base + "/two/," + base + "/three/");
    // TMDB's API and pictures from the stand-in as well: a run never reaches the internet.
    lines.append("QV_TMDB_API_URL=" + base);
    lines.append("TMDB_IMAGE_URL=" + base);
    QFile env(data_ + QStringLiteral("/.env"));
    if (env.open(QIODevice::WriteOnly)) env.write(lines.join('\n') + '\n');
}

PlayerProgram::~PlayerProgram() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void PlayerProgram::withStore(const std::function<void(StorageRepository&)>& use, const QString& dataBox) {
    // Where the program keeps its store: its application data folder under XDG_DATA_HOME.
    const QString saved = globals().localDataPath;
    // Swapped for the duration, so the storage below opens the store under the folder that start()
    // gives as XDG_DATA_HOME; the old path is put back afterwards.
    globals().localDataPath = scratch_.filePath(QStringLiteral("xdg-data/Tarnwick/Quorvia Player/localData"));
    QDir().mkpath(globals().localDataPath);
    {
        StorageRepository storage;
        await(storage.initCoreStorage());
        // `use` runs only when the core store opened and, if a box is named, that box opened too;
        // otherwise nothing is read or written.
        if (storage.hasCoreBox() && (dataBox.isEmpty() || await(storage.initDataStroage(dataBox)))) {
            use(storage);
            storage.flush();
        }
    }
    globals().localDataPath = saved;
}

// True only if the store opened and the id was saved under recent-playlist-id.
bool PlayerProgram::selectPlaylistAtStart(const QString& playlistId) {
    bool ok = false;
    withStore([&](StorageRepository& storage) {
        storage.saveCoreData(QStringLiteral("recent-playlist-id"), playlistId);
        ok = true;
    });
    return ok;
}

// Empty when the playlist's box cannot be opened, as well as when the key holds nothing.
QString PlayerProgram::dataText(const QString& playlistId, const QString& key) {
    QString text;
    withStore([&](StorageRepository& storage) { text = storage.getStringData(key); }, playlistId);
    return text;
}

bool PlayerProgram::start(const QStringList& extraEnvironment) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_DATA_DIR"), data_);
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch_.filePath(QStringLiteral("xdg-data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch_.filePath(QStringLiteral("xdg-cache")));
    env.insert(QStringLiteral("QV_REPORT_HOME"), QStringLiteral("1"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Entries are NAME=value, split at the first '='. So "A=b=c" sets A to "b=c", and an entry
    // with no '=' sets its name to an empty value.
    for (const QString& entry : extraEnvironment) env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program_, {});
    return process_.waitForStarted(10000);
}

bool PlayerProgram::said(const char* line) {
    // Output is kept across calls, so a line split over two reads still matches, and once a line
    // is seen it stays seen.
    out_ += process_.readAllStandardOutput();
    return out_.contains(line);
}

QString shotsFolder(const QString& folder) {
    // Relative folders go under tests/ next to the build's data folder, and the folder is created
    // first.
    const QString path = QDir::isAbsolutePath(folder) ? folder : qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/../tests/") + folder;
    QDir().mkpath(path);
    return QDir(path).absolutePath();
}

QImage screenshot(const QString& folder, const QString& name) {
    const QString path = shotsFolder(folder) + u'/' + name + QStringLiteral(".png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    import.waitForFinished(15000);
    // Waits up to 15 s for the import command; if no file was written, the image is null.
    return QImage(path);
}

}  // namespace qvtest
