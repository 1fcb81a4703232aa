// The live TV screen in the real program under a display (xvfb-run), with real libmpv, against
// the stand-in services: from an empty store to Live TV with the stand-in's categories and
// channels, a click that plays the preview (the stand-in sees the stream request of that
// channel), full screen without the menu, Next to the next channel and back; then the same
// screen over the stand-in's 20,000-channel panel account.
//
// Screenshots land in <build>/tests/live-shots/ for a look by eye.
#include "platform/runtime/service_locator.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "support/standin_process.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString shotsFolder() {
    const QString folder = qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/../tests/live-shots");
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

QImage screenshot(const QString& name) {
    const QString path = shotsFolder() + u'/' + name + QStringLiteral(".png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    import.waitForFinished(15000);
    return QImage(path);
}

double litShare(const QImage& shot, const QRect& area) {
    int lit = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4, ++all)
            if (qGray(shot.pixel(x, y)) > 24) ++lit;
    return all ? double(lit) / all : 0;
}

// The selected menu tile's border colour (0xDF095C).
bool isAccent(QRgb p) { return std::abs(qRed(p) - 223) <= 12 && qGreen(p) <= 30 && std::abs(qBlue(p) - 92) <= 15; }

QRect accentBounds(const QImage& shot, const QRect& area) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isAccent(shot.pixel(x, y))) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// One "qv: live ..." line of the program.
struct LiveReport {
    int categories = -1;
    int channels = -1;
    QString category;
    int selected = -1;
    QString current;
    bool fullScreen = false;
    QRect categoryList, channelList, preview, next;
    int row = 0;

    static QRect rect(const QString& text) {
        const QStringList p = text.split(u',');
        return p.size() == 4 ? QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()) : QRect();
    }
    static std::optional<LiveReport> parse(const QString& line) {
        static const QRegularExpression pattern(QStringLiteral(
            "qv: live categories=(\\d+) channels=(\\d+) category=(\\S+) selected=(-?\\d+) current=(\\S+) fullscreen=(\\d) "
            "category-list=(\\S+) channel-list=(\\S+) row=(\\d+) preview=(\\S+) next=(\\S+)"));
        const auto m = pattern.match(line);
        if (!m.hasMatch()) return std::nullopt;
        LiveReport r;
        r.categories = m.captured(1).toInt();
        r.channels = m.captured(2).toInt();
        r.category = m.captured(3);
        r.selected = m.captured(4).toInt();
        r.current = m.captured(5);
        r.fullScreen = m.captured(6) == QLatin1String("1");
        r.categoryList = rect(m.captured(7));
        r.channelList = rect(m.captured(8));
        r.row = m.captured(9).toInt();
        r.preview = rect(m.captured(10));
        r.next = rect(m.captured(11));
        return r;
    }
    QPoint channelRow(int i) const { return QPoint(channelList.x() + channelList.width() / 3, channelList.y() + i * row + row / 2); }
    QPoint categoryRow(int i) const { return QPoint(categoryList.x() + categoryList.width() / 3, categoryList.y() + i * row + row / 2); }
};

// The real program over a data folder whose maker's API is the stand-in.
class Program {
public:
    Program(const QString& base, QTemporaryDir& scratch) {
        const QString dataDir = qEnvironmentVariable("QV_DATA_DIR");
        program_ = QFileInfo(dataDir + QStringLiteral("/../QuorviaPlayer")).absoluteFilePath();
        data_ = scratch.filePath(QStringLiteral("data"));
        QDir().mkpath(data_);
        for (const QFileInfo& entry : QDir(dataDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (entry.fileName() != QLatin1String(".env")) QFile::link(entry.absoluteFilePath(), data_ + u'/' + entry.fileName());
        QByteArrayList lines;
        for (const QByteArray& line : qvtest::readFile(dataDir + QStringLiteral("/.env")).split('\n'))
            if (!line.startsWith("API_URL=") && !line.startsWith("QV_API_BASES=")) lines.append(line);
        lines.append("API_URL=" + base.toUtf8() + "/api/");
        lines.append("QV_API_BASES=" + base.toUtf8() + "/one/," + base.toUtf8() + "/two/," + base.toUtf8() + "/three/");
        QFile env(data_ + QStringLiteral("/.env"));
        env.open(QIODevice::WriteOnly);
        env.write(lines.join('\n') + '\n');
        env.close();
        xdgData_ = scratch.filePath(QStringLiteral("xdg-data"));
        xdgCache_ = scratch.filePath(QStringLiteral("xdg-cache"));
    }
    ~Program() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // The store the program will open, with the stand-in device's panel account selected.
    bool selectPanelAccount() {
        qputenv("XDG_DATA_HOME", xdgData_.toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
        QCoreApplication::setApplicationName(QStringLiteral("Quorvia Player"));
        globals().localDataPath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/localData");
        if (!QDir().mkpath(globals().localDataPath)) return false;
        getIt().registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
        StorageRepository& storage = getIt().get<StorageRepository>();
        qvtest::await(storage.initCoreStorage());
        const bool ok = storage.hasCoreBox();
        if (ok) {
            storage.saveCoreData(QStringLiteral("recent-playlist-id"), QStringLiteral("2"));
            storage.flush();
        }
        getIt().reset();
        return ok;
    }

    bool start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_DATA_DIR"), data_);
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdgData_);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), xdgCache_);
        env.insert(QStringLiteral("QV_REPORT_HOME"), QStringLiteral("1"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process_.setProcessEnvironment(env);
        // Its warnings come with its reports, for the failure messages.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program_, {});
        return process_.waitForStarted(10000);
    }
    bool said(const char* text) {
        out_ += process_.readAllStandardOutput();
        return out_.contains(text);
    }
    // The newest live report once `wanted` holds for it.
    std::optional<LiveReport> waitForLive(const std::function<bool(const LiveReport&)>& wanted, int ms = 20000) {
        std::optional<LiveReport> found;
        qvtest::waitUntil(
            [&] {
                said("");
                for (const QByteArray& line : out_.split('\n')) {
                    const auto r = LiveReport::parse(QString::fromUtf8(line));
                    if (r) found = r;
                }
                return found && wanted(*found);
            },
            ms);
        if (found && wanted(*found)) return found;
        return std::nullopt;
    }
    void forgetOutput() {
        said("");
        out_.clear();
    }
    QByteArray output() const { return out_; }
    QProcess& process() { return process_; }

private:
    QString program_, data_, xdgData_, xdgCache_;
    QProcess process_;
    QByteArray out_;
};

// Paths of the stream requests the stand-in's media routes saw.
QStringList streamHits(qvtest::StandinProcess& standin) {
    QStringList paths;
    const HttpResponse reply = standin.get(QStringLiteral("/_control/media-hits"));
    const QJsonArray hits = QJsonDocument::fromJson(reply.body).array();
    for (const QJsonValue& hit : hits) paths.append(hit.toObject().value(QStringLiteral("path")).toString());
    return paths;
}

// Opens Live TV from the home screen: its menu tile is the one below the selected Home tile.
// Returns that tile.
QRect openLiveTv(qvtest::X11Session& x, qvtest::X11Session::Window window) {
    const QRect frame = x.geometry(window);
    const QImage home = screenshot(QStringLiteral("home"));
    const QRect homeTile = accentBounds(home, QRect(frame.x(), frame.y() + 150, 200, frame.height() - 200));
    EXPECT_EQ(homeTile.size(), QSize(45, 45));
    const QRect liveTile = homeTile.translated(0, 45 + 15);
    x.click(liveTile.center());
    // Off the menu, which widens under the pointer.
    x.pointerTo(QPoint(frame.right() - 40, frame.bottom() - 40));
    return liveTile;
}

// How far two shots differ inside `area`: the mean difference of their grey levels.
double difference(const QImage& a, const QImage& b, const QRect& area) {
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x, ++n) sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return n ? sum / n : 0;
}

TEST(ChannelsDisplayTest, LiveTvFromAnEmptyStorePlaysPreviewsFullScreenAndNext) {
    qvtest::X11Session x;
    ASSERT_TRUE(x.ok()) << "needs a display with XTEST (xvfb-run)";
    const QString dataDir = qEnvironmentVariable("QV_DATA_DIR");
    qvtest::StandinProcess standin(qvtest::StandinProcess::Options{
        {QStringLiteral("--env"), dataDir + QStringLiteral("/.env"), QStringLiteral("--demo")}, 240});
    ASSERT_TRUE(standin.started());
    QTemporaryDir scratch;
    Program program(standin.base(), scratch);
    ASSERT_TRUE(program.start());

    // The demo playlist's live entries in the order of the playlist, and their groups.
    const QString playlist = QString::fromUtf8(standin.get(QStringLiteral("/m3u/demo.m3u")).body);
    QStringList liveUrls;
    QSet<QString> groups;
    static const QRegularExpression entry(QStringLiteral("group-title=\"([^\"]*)\"[^\\n]*\\n(\\S+/live/\\S+)"));
    for (auto it = entry.globalMatch(playlist); it.hasNext();) {
        const auto m = it.next();
        groups.insert(m.captured(1));
        liveUrls.append(QUrl(m.captured(2)).path());
    }
    ASSERT_GE(liveUrls.size(), 6);

    qvtest::X11Session::Window window = 0;
    ASSERT_TRUE(qvtest::waitUntil([&] { return (window = x.find("Quorvia Player")) != 0; }, 15000));
    ASSERT_TRUE(qvtest::waitUntil([&] { return program.said("qv: catalogues loaded"); }, 30000)) << program.output().toStdString();
    qvtest::spin(800);
    const QRect liveTile = openLiveTv(x, window);

    // The stand-in's categories (three fixed ones first) and channels, "ALL" chosen, the
    // first channel playing in the preview.
    const auto opened = program.waitForLive([](const LiveReport& r) { return r.channels > 0 && r.category == "all"; });
    ASSERT_TRUE(opened) << program.output().toStdString();
    EXPECT_EQ(opened->categories, 3 + groups.size());
    EXPECT_EQ(opened->channels, liveUrls.size());
    EXPECT_EQ(opened->selected, 0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return streamHits(standin).contains(liveUrls[0]); }, 15000));
    qvtest::spin(3000);
    const QImage live = screenshot(QStringLiteral("live"));
    ASSERT_TRUE(opened->preview.isValid()) << program.output().toStdString();
    EXPECT_GT(litShare(live, opened->preview.adjusted(10, 10, -10, -10)), 0.5) << "no picture in the preview";

    // A click on the fourth channel plays it in the preview.
    x.click(opened->channelRow(3));
    const auto chosen = program.waitForLive([](const LiveReport& r) { return r.selected == 3; });
    ASSERT_TRUE(chosen) << program.output().toStdString();
    ASSERT_TRUE(qvtest::waitUntil([&] { return streamHits(standin).contains(liveUrls[3]); }, 15000));
    qvtest::spin(3000);
    const QImage preview = screenshot(QStringLiteral("live-preview"));
    EXPECT_GT(litShare(preview, chosen->preview.adjusted(10, 10, -10, -10)), 0.5);

    // The same row again: full screen, no menu.
    x.click(chosen->channelRow(3));
    const auto full = program.waitForLive([](const LiveReport& r) { return r.fullScreen; });
    ASSERT_TRUE(full) << program.output().toStdString();
    qvtest::spin(1500);
    const QImage fullShot = screenshot(QStringLiteral("live-fullscreen"));
    // The first video view gives the window an OpenGL surface: its native window is a new one.
    window = x.find("Quorvia Player");
    const QRect frame = x.geometry(window);
    // Where the Live TV tile was, the video is now.
    EXPECT_GT(difference(preview, fullShot, liveTile), 30) << "the menu is still shown";
    EXPECT_GT(litShare(fullShot, frame.adjusted(200, 200, -200, -200)), 0.5);

    // Next, from the player's bar once the pointer shows it.
    x.pointerTo(frame.center());
    qvtest::spin(100);
    x.pointerTo(frame.center() + QPoint(20, 10));
    const auto bar = program.waitForLive([](const LiveReport& r) { return r.fullScreen && r.next.isValid(); });
    ASSERT_TRUE(bar) << program.output().toStdString();
    screenshot(QStringLiteral("live-fullscreen-bar"));
    x.click(bar->next.center());
    const auto next = program.waitForLive([&](const LiveReport& r) { return r.fullScreen && r.selected == 4; });
    ASSERT_TRUE(next) << program.output().toStdString();
    ASSERT_TRUE(qvtest::waitUntil([&] { return streamHits(standin).contains(liveUrls[4]); }, 15000));
    qvtest::spin(2500);
    screenshot(QStringLiteral("live-fullscreen-next"));

    // Escape returns to the lists and the menu, on the channel stepped to.
    x.key(XK_Escape);
    const auto back = program.waitForLive([](const LiveReport& r) { return !r.fullScreen; });
    ASSERT_TRUE(back) << program.output().toStdString();
    qvtest::spin(800);
    const QImage backShot = screenshot(QStringLiteral("live-back"));
    EXPECT_LT(difference(preview, backShot, liveTile), 10) << "the menu did not come back";
    EXPECT_EQ(back->selected, 4);
    EXPECT_EQ(program.process().state(), QProcess::Running);  // Escape left the player, it asked no exit

    x.askToClose(window);
    qvtest::spin(600);
    x.key(XK_Return);
    ASSERT_TRUE(program.process().waitForFinished(10000));
    EXPECT_EQ(program.process().exitCode(), 0);
}

TEST(ChannelsDisplayTest, TwentyThousandChannels) {
    qvtest::X11Session x;
    ASSERT_TRUE(x.ok()) << "needs a display with XTEST (xvfb-run)";
    const QString dataDir = qEnvironmentVariable("QV_DATA_DIR");
    qvtest::StandinProcess standin(qvtest::StandinProcess::Options{
        {QStringLiteral("--env"), dataDir + QStringLiteral("/.env"), QStringLiteral("--demo"), QStringLiteral("--panel-account"),
         QStringLiteral("demo:demo:movies=50,series=10,channels=20000,archive=5,pictures=standin,seed=7")},
        300});
    ASSERT_TRUE(standin.started());
    QTemporaryDir scratch;
    Program program(standin.base(), scratch);
    ASSERT_TRUE(program.selectPanelAccount());
    ASSERT_TRUE(program.start());
    qvtest::X11Session::Window window = 0;
    ASSERT_TRUE(qvtest::waitUntil([&] { return (window = x.find("Quorvia Player")) != 0; }, 15000));
    ASSERT_TRUE(qvtest::waitUntil([&] { return program.said("channels=20000"); }, 120000)) << program.output().toStdString();
    qvtest::spin(800);
    openLiveTv(x, window);
    const auto opened = program.waitForLive([](const LiveReport& r) { return r.channels == 20000 && r.category == "all"; });
    ASSERT_TRUE(opened) << program.output().toStdString();
    ASSERT_TRUE(qvtest::waitUntil([&] { return streamHits(standin).size() > 0; }, 15000));
    qvtest::spin(3000);
    screenshot(QStringLiteral("live-20000"));

    // The fifth category, then its third channel.
    x.click(opened->categoryRow(4));
    const auto category = program.waitForLive([&](const LiveReport& r) { return r.category != "all" && r.channels > 3; });
    ASSERT_TRUE(category) << program.output().toStdString();
    EXPECT_LT(category->channels, 20000);
    qvtest::spin(1500);
    screenshot(QStringLiteral("live-20000-category"));
    const int hitsBefore = int(streamHits(standin).size());
    x.click(category->channelRow(2));
    const auto chosen = program.waitForLive([](const LiveReport& r) { return r.selected == 2; });
    ASSERT_TRUE(chosen) << program.output().toStdString();
    const QString wanted = QStringLiteral("/live/demo/demo/%1.ts").arg(chosen->current);
    const auto seen = [&] {
        for (const QString& path : streamHits(standin).mid(hitsBefore))
            if (path.endsWith(wanted)) return true;  // the panel's folder comes first
        return false;
    };
    ASSERT_TRUE(qvtest::waitUntil(seen, 15000))
        << wanted.toStdString() << " not in " << streamHits(standin).join(u' ').toStdString();
    qvtest::spin(3000);
    screenshot(QStringLiteral("live-20000-preview"));
    program.process().kill();
}

}  // namespace
