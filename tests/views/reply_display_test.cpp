// The catch-up screen in the real program under a display (xvfb-run), with real libmpv, against
// the stand-in services, from an empty store with the stand-in device's panel account: Catch
// Up lists the channels with catch-up, a day's grid, a tap plays the recording (the stand-in
// sees the catch-up address of that programme), Escape comes back; the live screen's EPG page;
// a guide that fails; then 20,000 channels, and an account without any catch-up.
//
// Screenshots land in <build>/tests/catchup-shots/ for a look by eye.
#include "platform/runtime/service_locator.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "support/screen_reading.h"
#include "support/standin_process.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QCoreApplication>
#include <QDateTime>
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

#include <optional>

namespace {

// Lies beside the parent of QV_DATA_DIR; mkpath creates it if needed, and the absolute path
// resolves the "..".
QString shotsFolder() {
    const QString folder = qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/../tests/catchup-shots");
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

// Captures the whole root window with ImageMagick's import command, waits up to 15 s, then loads
// the file. If the capture fails, the result is a null image.
QImage screenshot(const QString& name) {
    const QString path = shotsFolder() + u'/' + name + QStringLiteral(".png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    import.waitForFinished(15000);
    return QImage(path);
}

// Samples every fourth pixel in both directions, so a 100×100 area gives 25×25 = 625 samples, and
// returns the share whose gray level is above 24. An empty area returns 0 rather than dividing by
// zero.
double litShare(const QImage& shot, const QRect& area) {
    int lit = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4, ++all)
            if (qGray(shot.pixel(x, y)) > 24) ++lit;
    return all ? double(lit) / all : 0;
}

// Matches a single fixed colour within a per-channel tolerance; accentBounds uses it to find the
// selected menu tile.
bool isAccent(QRgb p) { return std::abs(qRed(p) - 223) <= 12 && qGreen(p) <= 30 && std::abs(qBlue(p) - 92) <= 15; }

// Unlike litShare, it scans every pixel and joins each match into one box. If nothing matches, it
// returns an empty QRect.
QRect accentBounds(const QImage& shot, const QRect& area) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isAccent(shot.pixel(x, y))) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Expects "x,y,w,h". Any text that does not split into exactly four parts gives an invalid QRect,
// which the tests read as an absent box.
QRect rectOf(const QString& text) {
    const QStringList p = text.split(u',');
    return p.size() == 4 ? QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()) : QRect();
}

// One "qv: catchup ..." line of the program.
struct CatchUpReport {
    // The defaults (loading on, counts at -1) keep a report from passing as loaded unless its line
    // set those fields.
    bool single = false;
    int categories = -1;
    int channels = -1;
    QString category, channel;
    bool loading = true;
    int days = -1, day = -1, programs = -1;
    QRect categoryList, channelList, grid, back;
    int row = 0;
    QSize tile;
    bool player = false;
    QList<QRect> tabs;

    static std::optional<CatchUpReport> parse(const QString& line) {
        // A line counts only if all eighteen fields appear in this exact order; any other output
        // line yields nullopt and is skipped.
        static const QRegularExpression pattern(QStringLiteral(
            "qv: catchup mode=(\\w+) categories=(\\d+) channels=(\\d+) category=(\\S+) channel=(\\S+) loading=(\\d) days=(\\d+) "
            "day=(-?\\d+) programs=(\\d+) category-list=(\\S+) channel-list=(\\S+) row=(\\d+) grid=(\\S+) tile=(\\d+),(\\d+) "
            "player=(\\d) back=(\\S+) tabs=(\\S+)"));
        const auto m = pattern.match(line);
        if (!m.hasMatch()) return std::nullopt;
        CatchUpReport r;
        // Only the mode "single" sets single; every other mode leaves it false.
        r.single = m.captured(1) == QLatin1String("single");
        r.categories = m.captured(2).toInt();
        r.channels = m.captured(3).toInt();
        r.category = m.captured(4);
        r.channel = m.captured(5);
        r.loading = m.captured(6) == QLatin1String("1");
        r.days = m.captured(7).toInt();
        r.day = m.captured(8).toInt();
        r.programs = m.captured(9).toInt();
        r.categoryList = rectOf(m.captured(10));
        r.channelList = rectOf(m.captured(11));
        r.row = m.captured(12).toInt();
        r.grid = rectOf(m.captured(13));
        r.tile = QSize(m.captured(14).toInt(), m.captured(15).toInt());
        r.player = m.captured(16) == QLatin1String("1");
        r.back = rectOf(m.captured(17));
        // The boxes are split on ';' and each is parsed on its own; a malformed box becomes an
        // invalid rect in the list.
        for (const QString& box : m.captured(18).split(u';')) r.tabs.append(rectOf(box));
        return r;
    }
    // A point a third of the way in from the left, at the middle of row i; both lists share the
    // row height. With the list at y=100 and row=60, row 2 lies at y=100+120+30=250.
    QPoint categoryRow(int i) const { return QPoint(categoryList.x() + categoryList.width() / 3, categoryList.y() + i * row + row / 2); }
    QPoint channelRow(int i) const { return QPoint(channelList.x() + channelList.width() / 3, channelList.y() + i * row + row / 2); }
    // Tiles run row by row across `columns` columns. With tile 4 and 3 columns, that is column 1
    // of row 1, at one and a half tiles from the grid's corner in each direction.
    QPoint tileAt(int i, int columns) const {
        return grid.topLeft() + QPoint((i % columns) * tile.width() + tile.width() / 2, (i / columns) * tile.height() + tile.height() / 2);
    }
};

// The "epg=" place of the live screen's newest report.
std::optional<QRect> epgButtonOf(const QByteArray& output) {
    std::optional<QRect> found;
    static const QRegularExpression pattern(QStringLiteral("qv: live .* epg=(\\S+)"));
    for (const QByteArray& line : output.split('\n')) {
        const auto m = pattern.match(QString::fromUtf8(line));
        // Keeps overwriting, so the newest line with a valid box wins; lines whose box is invalid
        // are passed over.
        if (m.hasMatch() && rectOf(m.captured(1)).isValid()) found = rectOf(m.captured(1));
    }
    return found;
}

// The real program over a data folder whose maker's API is the stand-in, with the stand-in
// device's panel account selected.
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
        // Only paths are chosen here; selectPanelAccount and the program fill these folders later.
        xdgData_ = scratch.filePath(QStringLiteral("xdg-data"));
        xdgCache_ = scratch.filePath(QStringLiteral("xdg-cache"));
    }
    ~Program() {
        // Kills a program that is still running, so a failed assertion does not leave it alive.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Runs in the test process before start(). It uses the same XDG_DATA_HOME and
    // organisation/application names so that AppDataLocation resolves to the folder the program
    // will use, writes recent-playlist-id "2" into that store and flushes it. It returns false if
    // the folder or the store cannot be made.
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

    // Points the program at the scratch data and XDG folders and turns on its reports.
    // QT_QPA_PLATFORM is removed so the inherited value does not reach the program, and the two
    // output channels are merged so every report is read from one stream.
    bool start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_DATA_DIR"), data_);
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdgData_);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), xdgCache_);
        env.insert(QStringLiteral("QV_REPORT_HOME"), QStringLiteral("1"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program_, {});
        return process_.waitForStarted(10000);
    }
    // Output is appended to out_ and never dropped, so a text counts even if it was printed long
    // before the call.
    bool said(const char* text) {
        out_ += process_.readAllStandardOutput();
        return out_.contains(text);
    }
    // The newest catch-up report once `wanted` holds for it.
    std::optional<CatchUpReport> waitForCatchUp(const std::function<bool(const CatchUpReport&)>& wanted, int ms = 20000) {
        std::optional<CatchUpReport> found;
        qvtest::waitUntil(
            [&] {
                said("");
                found.reset();
                for (const QByteArray& line : out_.split('\n'))
                    if (const auto r = CatchUpReport::parse(QString::fromUtf8(line))) found = r;
                return found && wanted(*found);
            },
            ms);
        if (found && wanted(*found)) return found;
        return std::nullopt;
    }
    QByteArray output() {
        said("");
        return out_;
    }
    QProcess& process() { return process_; }

private:
    QString program_, data_, xdgData_, xdgCache_;
    QProcess process_;
    QByteArray out_;
};

// The catch-up requests the stand-in's media routes saw: their queries (without credentials).
QList<QJsonObject> catchUpHits(qvtest::StandinProcess& standin) {
    QList<QJsonObject> out;
    const QJsonArray hits = QJsonDocument::fromJson(standin.get(QStringLiteral("/_control/media-hits")).body).array();
    for (const QJsonValue& hit : hits)
        if (hit.toObject().value(QStringLiteral("path")).toString().endsWith(QLatin1String("/streaming/timeshift.php")))
            out.append(hit.toObject().value(QStringLiteral("query")).toObject());
    return out;
}

// How many live stream requests the stand-in's media routes saw.
int liveHits(qvtest::StandinProcess& standin) {
    int n = 0;
    for (const QJsonValue& hit : QJsonDocument::fromJson(standin.get(QStringLiteral("/_control/media-hits")).body).array())
        if (hit.toObject().value(QStringLiteral("path")).toString().contains(QLatin1String("/live/"))) ++n;
    return n;
}

// What the panel account lists: its live categories that hold a channel with catch-up, and
// the channels with catch-up of each, in the catalogue's order.
struct PanelCatchUp {
    QStringList categories;
    QHash<QString, QStringList> channels;
};
// The first pass keeps channels whose tv_archive is "1", grouped by category in stream order. The
// second pass keeps, in category order, only the categories that hold at least one such channel.
PanelCatchUp panelCatchUp(qvtest::StandinProcess& standin) {
    PanelCatchUp out;
    const auto list = [&](const char* action) {
        return QJsonDocument::fromJson(
                   standin.get(QStringLiteral("/panel/player_api.php?username=demo&password=demo&action=") + QLatin1String(action)).body)
            .array();
    };
    // Turns string and number fields alike into text, so 1 and "1" both compare as "1".
    const auto text = [](const QJsonValue& v) { return v.isString() ? v.toString() : QString::number(v.toVariant().toLongLong()); };
    for (const QJsonValue& c : list("get_live_streams")) {
        const QJsonObject o = c.toObject();
        if (text(o.value(QStringLiteral("tv_archive"))) != QLatin1String("1")) continue;
        out.channels[text(o.value(QStringLiteral("category_id")))].append(text(o.value(QStringLiteral("stream_id"))));
    }
    for (const QJsonValue& c : list("get_live_categories")) {
        const QString id = text(c.toObject().value(QStringLiteral("category_id")));
        if (out.channels.contains(id)) out.categories.append(id);
    }
    return out;
}

// The device's days of a channel's recordings in the stand-in's guide (its true start
// instants, in this process's zone, which the program shares), in guide order.
QStringList recordedDays(qvtest::StandinProcess& standin, const QString& stream) {
    const QJsonObject reply =
        QJsonDocument::fromJson(
            standin.get(QStringLiteral("/panel/player_api.php?username=demo&password=demo&action=get_simple_data_table&stream_id=") + stream)
                .body)
            .object();
    QStringList days;
    for (const QJsonValue& v : reply.value(QStringLiteral("epg_listings")).toArray()) {
        const QJsonObject e = v.toObject();
        if (e.value(QStringLiteral("has_archive")).toInt() != 1) continue;
        // The start time arrives as a string of seconds and is turned into a local date; a
        // repeated day is skipped, so days keep the order in which they first appear.
        const QString day = QDateTime::fromSecsSinceEpoch(e.value(QStringLiteral("start_timestamp")).toString().toLongLong())
                                .date()
                                .toString(QStringLiteral("yyyy-MM-dd"));
        if (!days.contains(day)) days.append(day);
    }
    return days;
}

// Menu entries by their place in the menu column, where the tiles stand 60 px apart.
constexpr int kHome = 1;
// openMenuEntry multiplies the difference between entries by 60 px, so going from kHome (1) to
// kCatchUp (5) clicks 240 px below the Home tile.
constexpr int kLiveTv = 2;
constexpr int kCatchUp = 5;

// Opens a menu entry, found from the selected one's tile.
void openMenuEntry(qvtest::X11Session& x, qvtest::X11Session::Window window, int selected, int entry) {
    const QRect frame = x.geometry(window);
    const QImage menu = screenshot(QStringLiteral("menu"));
    // Searches a 200 px strip down the window's left side, starting 150 px below its top, for the
    // lit tile; the tile is expected to be exactly 45×45.
    const QRect tile = accentBounds(menu, QRect(frame.x(), frame.y() + 150, 200, frame.height() - 200));
    EXPECT_EQ(tile.size(), QSize(45, 45));
    x.click(tile.center() + QPoint(0, (entry - selected) * 60));
    // Parks the pointer 40 px in from the bottom-right corner, away from the menu, before the next
    // screenshot.
    x.pointerTo(QPoint(frame.right() - 40, frame.bottom() - 40));
}

// Members are destroyed in reverse order, so the Program (which kills a running process) goes
// before the scratch folder it runs from is removed.
struct ProgramRun {
    qvtest::X11Session x;
    std::unique_ptr<qvtest::StandinProcess> standin;
    QTemporaryDir scratch;
    std::unique_ptr<Program> program;
    qvtest::X11Session::Window window = 0;

    // The stand-in with `account` for demo:demo, the program from an empty store on it, its
    // catalogues loaded and Catch Up opened.
    std::optional<CatchUpReport> open(const QString& account, const char* loaded, int loadMs) {
        QStringList arguments{QStringLiteral("--env"), qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/.env"),
                              QStringLiteral("--demo")};
        if (!account.isEmpty()) arguments << QStringLiteral("--panel-account") << account;
        standin = std::make_unique<qvtest::StandinProcess>(qvtest::StandinProcess::Options{arguments, 300});
        // Every failure returns nullopt; the tests then print the program's output if a Program
        // was made.
        if (!standin->started()) return std::nullopt;
        program = std::make_unique<Program>(standin->base(), scratch);
        if (!program->selectPanelAccount() || !program->start()) return std::nullopt;
        // The window is found by its title, within 15 s.
        if (!qvtest::waitUntil([&] { return (window = x.find("Quorvia Player")) != 0; }, 15000)) return std::nullopt;
        if (!qvtest::waitUntil([&] { return program->said(loaded); }, loadMs)) return std::nullopt;
        qvtest::spin(800);
        openMenuEntry(x, window, kHome, kCatchUp);
        // Without a channel with catch-up nothing is ever fetched.
        return program->waitForCatchUp([](const CatchUpReport& r) { return !r.single && (!r.loading || r.channels == 0); });
    }
};

TEST(ReplyDisplayTest, CatchUpListsChannelsWithArchiveAndPlaysARecording) {
    ProgramRun run;
    ASSERT_TRUE(run.x.ok()) << "needs a display with XTEST (xvfb-run)";
    const auto opened = run.open(QString(), "qv: catalogues loaded", 40000);
    ASSERT_TRUE(opened) << (run.program ? run.program->output().toStdString() : std::string());
    qvtest::X11Session& x = run.x;
    Program& program = *run.program;

    // The account's categories with catch-up channels, the first one's channels, its first
    // channel's recordings: the stand-in's guide has three days back and today.
    const PanelCatchUp panel = panelCatchUp(*run.standin);
    ASSERT_FALSE(panel.categories.isEmpty());
    EXPECT_EQ(opened->categories, panel.categories.size());
    EXPECT_EQ(opened->category, panel.categories.first());
    EXPECT_EQ(opened->channels, panel.channels[panel.categories.first()].size());
    EXPECT_EQ(opened->channel, panel.channels[panel.categories.first()].first());
    const QStringList days = recordedDays(*run.standin, opened->channel);
    ASSERT_GE(days.size(), 2);
    EXPECT_EQ(opened->days, days.size());
    // The expected day is today's index among the recorded days, or 0 when today is missing
    // (indexOf gives -1). For the days three back, two back, one back and today, that is 3.
    EXPECT_EQ(opened->day, std::max(0, int(days.indexOf(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))))));
    qvtest::spin(500);
    screenshot(QStringLiteral("catchup-lists"));

    // A day's tab: its grid. The oldest day holds recordings only from this time of day on
    // (the archive reaches three days back), so late in the evening it may hold a single one:
    // the first day with a second tile to tap is taken.
    ASSERT_EQ(opened->tabs.size(), days.size());
    std::optional<CatchUpReport> day;
    int dayIndex = 0;
    // Tabs are clicked in order, and each one waits for its own loaded report. The loop stops at
    // the first day with at least two tiles; if it runs out, dayIndex equals the tab count and the
    // next assertion fails.
    for (; dayIndex < int(opened->tabs.size()); ++dayIndex) {
        x.click(opened->tabs[dayIndex].center());
        day = program.waitForCatchUp([dayIndex](const CatchUpReport& r) { return r.day == dayIndex && !r.loading; });
        ASSERT_TRUE(day) << program.output().toStdString();
        if (day->programs >= 2) break;
    }
    ASSERT_LT(dayIndex, int(opened->tabs.size())) << "no day with two recordings";
    // Tile 4 in a three-column grid is the middle of the second row.
    x.pointerTo(day->tileAt(4, 3));
    qvtest::spin(600);
    screenshot(QStringLiteral("catchup-day"));

    // A tap on the second tile plays it: the stand-in sees that programme's catch-up request.
    x.click(day->tileAt(1, 3));
    const auto playing = program.waitForCatchUp([](const CatchUpReport& r) { return r.player; });
    ASSERT_TRUE(playing) << program.output().toStdString();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !catchUpHits(*run.standin).isEmpty(); }, 15000));
    const QJsonObject hit = catchUpHits(*run.standin).last();
    EXPECT_EQ(hit.value(QStringLiteral("stream")).toString(), opened->channel);
    // The start must look like YYYY-MM-DD:HH-MM.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}:\\d{2}-\\d{2}$"))
                    .match(hit.value(QStringLiteral("start")).toString())
                    .hasMatch());
    EXPECT_GT(hit.value(QStringLiteral("duration")).toString().toInt(), 0);
    qvtest::spin(3500);
    run.window = x.find("Quorvia Player");
    const QRect frame = x.geometry(run.window);
    const QImage playShot = screenshot(QStringLiteral("catchup-playing"));
    // At least half of the sampled pixels, inside the window less a 200 px margin, must be
    // brighter than the threshold.
    EXPECT_GT(litShare(playShot, frame.adjusted(200, 200, -200, -200)), 0.5) << "no picture";
    x.pointerTo(frame.center());
    qvtest::spin(100);
    x.pointerTo(frame.center() + QPoint(15, 10));
    qvtest::spin(800);
    screenshot(QStringLiteral("catchup-playing-bar"));

    // Escape asks whether to stop; Yes leaves the player for the grid it came from.
    x.key(XK_Escape);
    qvtest::spin(600);
    const QImage question = screenshot(QStringLiteral("catchup-stop-question"));
    // Its two accent buttons side by side in the middle of the window: Yes is the left one.
    const QRect buttons = qvtest::buttonBounds(question, QRect(frame.center() - QPoint(400, 250), QSize(800, 500)));
    ASSERT_GT(buttons.width(), 200) << "no question";
    // Clicks 30 px in from the left edge of the pair, which falls on Yes.
    x.click(QPoint(buttons.left() + 30, buttons.center().y()));
    const auto back = program.waitForCatchUp([](const CatchUpReport& r) { return !r.player; });
    ASSERT_TRUE(back) << program.output().toStdString();
    EXPECT_EQ(back->day, dayIndex);
    EXPECT_EQ(program.process().state(), QProcess::Running);

    // A guide that fails: the next channel shows its title and nothing under it.
    run.standin->post(QStringLiteral("/_control/panel/fault"), R"({"action":"get_simple_data_table","status":500})",
                      {{QByteArray("Content-Type"), QByteArray("application/json")}});
    x.click(back->channelRow(1));
    const auto failed = program.waitForCatchUp([&](const CatchUpReport& r) { return r.channel != opened->channel && !r.loading; });
    ASSERT_TRUE(failed) << program.output().toStdString();
    // A failed guide leaves no day tabs.
    EXPECT_EQ(failed->days, 0);
    qvtest::spin(500);
    screenshot(QStringLiteral("catchup-error"));
    run.standin->post(QStringLiteral("/_control/panel/clear"), "{}", {{QByteArray("Content-Type"), QByteArray("application/json")}});

    // Live TV's EPG button: the single-channel page of the channel playing there.
    openMenuEntry(x, run.window, kCatchUp, kLiveTv);
    ASSERT_TRUE(qvtest::waitUntil([&] { return epgButtonOf(program.output()).has_value(); }, 20000)) << program.output().toStdString();
    qvtest::spin(1500);
    x.click(epgButtonOf(program.output())->center());
    const auto single = program.waitForCatchUp([](const CatchUpReport& r) { return r.single && !r.loading; });
    ASSERT_TRUE(single) << program.output().toStdString();
    qvtest::spin(500);
    screenshot(QStringLiteral("catchup-single"));
    ASSERT_TRUE(single->back.isValid());
    // Counted before the back click, so any live request after it shows that the preview started
    // again.
    const int liveRequests = liveHits(*run.standin);
    x.click(single->back.center());
    // Back on the live screen, whose preview starts its stream afresh.
    ASSERT_TRUE(qvtest::waitUntil([&] { return liveHits(*run.standin) > liveRequests; }, 15000));
    qvtest::spin(1500);
    screenshot(QStringLiteral("catchup-single-back"));

    // Asking the window to close opens the exit question; Return answers it on its focused button,
    // and the program must then end with code 0.
    run.x.askToClose(run.window);
    qvtest::spin(600);
    x.key(XK_Return);
    ASSERT_TRUE(program.process().waitForFinished(10000));
    EXPECT_EQ(program.process().exitCode(), 0);
}

TEST(ReplyDisplayTest, TwentyThousandChannels) {
    ProgramRun run;
    ASSERT_TRUE(run.x.ok()) << "needs a display with XTEST (xvfb-run)";
    // The account's catalogue announces channels=20000 once loaded, and is given up to 120 s.
    const auto opened = run.open(QStringLiteral("demo:demo:movies=50,series=10,channels=20000,archive=5,pictures=standin,seed=7"),
                                 "channels=20000", 120000);
    ASSERT_TRUE(opened) << (run.program ? run.program->output().toStdString() : std::string());
    const PanelCatchUp panel = panelCatchUp(*run.standin);
    EXPECT_EQ(opened->categories, panel.categories.size());
    EXPECT_EQ(opened->channels, panel.channels[panel.categories.first()].size());
    qvtest::spin(1500);
    screenshot(QStringLiteral("catchup-20000"));

    // Ensures there is a third category for categoryRow(2) and panel.categories[2].
    ASSERT_GT(opened->categories, 3);
    run.x.click(opened->categoryRow(2));
    const auto category = run.program->waitForCatchUp([&](const CatchUpReport& r) { return r.category == panel.categories[2] && !r.loading; });
    ASSERT_TRUE(category) << run.program->output().toStdString();
    EXPECT_EQ(category->channels, panel.channels[panel.categories[2]].size());
    run.x.click(category->channelRow(2));
    const auto chosen = run.program->waitForCatchUp(
        [&](const CatchUpReport& r) { return r.channel == panel.channels[panel.categories[2]].value(2) && !r.loading; });
    ASSERT_TRUE(chosen) << run.program->output().toStdString();
    EXPECT_GT(chosen->programs, 0);
    qvtest::spin(1000);
    screenshot(QStringLiteral("catchup-20000-channel"));
    run.x.click(chosen->tileAt(0, 3));
    // Passes only when the newest timeshift request is for the chosen channel.
    ASSERT_TRUE(qvtest::waitUntil(
        [&] {
            const QList<QJsonObject> hits = catchUpHits(*run.standin);
            return !hits.isEmpty() && hits.last().value(QStringLiteral("stream")).toString() == chosen->channel;
        },
        15000));
    qvtest::spin(3000);
    screenshot(QStringLiteral("catchup-20000-playing"));
    run.program->process().kill();
}

TEST(ReplyDisplayTest, AnAccountWithoutCatchUpShowsTheTitleAlone) {
    ProgramRun run;
    ASSERT_TRUE(run.x.ok()) << "needs a display with XTEST (xvfb-run)";
    ASSERT_TRUE(run.standin == nullptr);
    const auto opened = run.open(QStringLiteral("demo:demo:movies=20,series=5,channels=200,archive=0,seed=3"),
                                 "qv: catalogues loaded", 40000);
    ASSERT_TRUE(opened) << (run.program ? run.program->output().toStdString() : std::string());
    // With archive=0, open() accepts the first report listing no channel, even while it is still
    // loading.
    EXPECT_EQ(opened->categories, 0);
    EXPECT_EQ(opened->channels, 0);
    EXPECT_FALSE(opened->categoryList.isValid());
    EXPECT_FALSE(opened->grid.isValid());
    qvtest::spin(500);
    screenshot(QStringLiteral("catchup-empty"));
    run.program->process().kill();
}

}  // namespace
