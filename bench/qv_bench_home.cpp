// Time from starting the program to the home screen with its catalogues, for a panel account
// of 50,000 movies, 10,000 series and 20,000 channels whose catalogues are already stored
// (the usual start). The real QuorviaPlayer runs on the offscreen platform against the
// stand-in services; a first run fetches and stores the catalogues.
//
// Figures (medians): with the 2-second hand-over wait of the splash screen, and with the wait
// set to zero, which is the cost of the road itself (synchronisation, selection, panel login,
// stored catalogues, home screen).
#include "bench_support.h"

#include "platform/runtime/service_locator.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Run {
    double home = -1;    // the home screen's first frame
    double loaded = -1;  // its catalogues published
    QByteArray out;
};

// Writes the recent playlist id into the program's store (as the program will find it).
bool selectPanelPlaylist(const QString& xdgData) {
    qputenv("XDG_DATA_HOME", xdgData.toUtf8());
    globals().localDataPath =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/localData");
    if (!QDir().mkpath(globals().localDataPath)) return false;
    getIt().registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
    StorageRepository& storage = getIt().get<StorageRepository>();
    bool done = false;
    auto open = [](StorageRepository& s, bool& finished) -> QCoro::Task<> {
        co_await s.initCoreStorage();
        finished = true;
    };
    auto task = open(storage, done);
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!storage.hasCoreBox()) return false;
    storage.saveCoreData(QStringLiteral("recent-playlist-id"), QStringLiteral("2"));
    storage.flush();
    getIt().reset();
    return true;
}

Run runPlayer(const QString& program, const QProcessEnvironment& env, int timeoutMs) {
    Run run;
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    p.start(program, {});
    while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
        p.waitForReadyRead(20);
        while (p.canReadLine()) {
            const QByteArray line = p.readLine();
            run.out += line;
            const double at = timer.nsecsElapsed() / 1e6;
            if (line.startsWith("qv: home") && run.home < 0) run.home = at;
            if (line.startsWith("qv: catalogues loaded") && run.loaded < 0) run.loaded = at;
        }
        if (timer.elapsed() > timeoutMs) {
            p.kill();
            break;
        }
    }
    p.waitForFinished(5000);
    if (run.loaded < 0) run.out += p.readAllStandardError();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The program's names, so the store is found where the program keeps it.
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia Player"));
    const QString build = qvbench::buildDir();
    const QString program = build + QStringLiteral("/QuorviaPlayer");
    const QString dataDir = build + QStringLiteral("/data");

    QProcess standin;
    standin.start(QStringLiteral("python3"),
                  {qvbench::sourceDir() + QStringLiteral("/tools/standin/standin.py"), QStringLiteral("--port"),
                   QStringLiteral("0"), QStringLiteral("--env"), dataDir + QStringLiteral("/.env"), QStringLiteral("--demo"),
                   QStringLiteral("--quiet"), QStringLiteral("--time-limit"), QStringLiteral("1800"),
                   QStringLiteral("--panel-account"), QStringLiteral("demo:demo:movies=50000,series=10000,channels=20000,seed=7")});
    QString base;
    QElapsedTimer wait;
    wait.start();
    while (base.isEmpty() && wait.elapsed() < 30000) {
        standin.waitForReadyRead(100);
        const auto m = QRegularExpression(QStringLiteral("listening (\\S+)")).match(QString::fromUtf8(standin.peek(4096)));
        if (m.hasMatch()) base = m.captured(1);
    }
    if (base.isEmpty()) {
        std::fprintf(stderr, "the stand-in did not start: %s\n", standin.readAllStandardError().constData());
        return 1;
    }
    // A data folder whose environment file points at the stand-in; one store for every run.
    QTemporaryDir scratch;
    const QString data = scratch.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    for (const QFileInfo& entry : QDir(dataDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.fileName() != QLatin1String(".env")) QFile::link(entry.absoluteFilePath(), data + u'/' + entry.fileName());
    }
    QFile source(dataDir + QStringLiteral("/.env"));
    source.open(QIODevice::ReadOnly);
    QByteArrayList lines;
    for (const QByteArray& line : source.readAll().split('\n'))
        if (!line.startsWith("API_URL=") && !line.startsWith("QV_API_BASES=")) lines.append(line);
    lines.append("API_URL=" + base.toUtf8() + "/api/");
    lines.append("QV_API_BASES=" + base.toUtf8() + "/one/," + base.toUtf8() + "/two/," + base.toUtf8() + "/three/");
    QFile envFile(data + QStringLiteral("/.env"));
    envFile.open(QIODevice::WriteOnly);
    envFile.write(lines.join('\n') + '\n');
    envFile.close();

    // The demo device's panel account (playlist 2) is the one selected at start.
    const QString xdgData = scratch.filePath(QStringLiteral("xdg-data"));
    if (!selectPanelPlaylist(xdgData)) {
        std::fprintf(stderr, "cannot prepare the store\n");
        return 1;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QV_DATA_DIR"), data);
    env.insert(QStringLiteral("XDG_DATA_HOME"), xdgData);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.filePath(QStringLiteral("xdg-cache")));
    env.insert(QStringLiteral("QV_REPORT_HOME"), QStringLiteral("exit"));

    // The first run fetches the catalogues from the panel and stores them.
    const Run first = runPlayer(program, env, 600000);
    if (first.loaded < 0 || !first.out.contains("movies=50000 series=10000 channels=20000")) {
        std::fprintf(stderr, "the first run did not load the account: %s\n", first.out.constData());
        return 1;
    }

    const int runs = 5;
    std::vector<double> withWait, withWaitShown, withoutWait, withoutWaitShown;
    QProcessEnvironment quick = env;
    quick.insert(QStringLiteral("QV_HOME_DELAY_MS"), QStringLiteral("0"));
    for (int i = 0; i < runs; ++i) {
        for (bool handOver : {true, false}) {
            const Run r = runPlayer(program, handOver ? env : quick, 120000);
            if (r.loaded < 0 || r.home < 0 || !r.out.contains("movies=50000")) {
                std::fprintf(stderr, "run %d did not reach the home screen: %s\n", i, r.out.constData());
                return 1;
            }
            // The home screen counts once it shows and its catalogues are in.
            (handOver ? withWait : withoutWait).push_back(std::max(r.home, r.loaded));
            (handOver ? withWaitShown : withoutWaitShown).push_back(r.home);
        }
    }
    qvbench::figure("start_to_home", qvbench::median(withWait), "ms");
    qvbench::figure("start_to_home_without_handover", qvbench::median(withoutWait), "ms");
    qvbench::figure("start_to_home_screen_shown_without_handover", qvbench::median(withoutWaitShown), "ms");
    qvbench::figure("first_run_with_panel_fetch", std::max(first.home, first.loaded), "ms");
    standin.kill();
    standin.waitForFinished(5000);
    return 0;
}
