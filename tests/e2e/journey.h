#pragma once

// The journeys' driver: the real QuorviaPlayer of the build under the test's display, against
// the stand-in services, over a store of its own that starts empty and lives as long as the
// journey (so a second start finds what the first one left). The program tells where its
// screens and controls are on standard output ("qv: <screen> key=value ...", QV_REPORT_HOME);
// the journey moves the pointer and presses keys on the display as a person would.
//
// Pictures of every step land in <build>/tests/journey-shots/; with QV_SHOTS_DIR set, the
// pictures a journey names for the documentation are written there too, cut to the window.
//
// Include this last: Xlib's macros (None, KeyPress, ...) clash with Qt's names.

#include "platform/runtime/service_locator.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "support/standin_process.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace journey {

inline QRect rectOf(const QString& text) {
    const QStringList p = text.split(u',');
    return p.size() == 4 ? QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()) : QRect();
}

// Rows of a list or grid as a report gives them: "<id>@x,y,w,h;..." (ids percent-encoded).
struct Row {
    QString id;
    QRect rect;
};
inline QList<Row> rowsOf(const QString& text) {
    QList<Row> rows;
    if (text == QLatin1String("-")) return rows;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype at = part.lastIndexOf(u'@');
        if (at < 0) continue;
        rows.append({QUrl::fromPercentEncoding(part.left(at).toLatin1()), rectOf(part.mid(at + 1))});
    }
    return rows;
}

// One report line: "qv: <kind> key=value key="quoted value" ...".
struct Report {
    QString kind;
    QHash<QString, QString> fields;

    QString text(const char* key) const { return fields.value(QString::fromLatin1(key)); }
    int number(const char* key) const { return fields.value(QString::fromLatin1(key), QStringLiteral("-1")).toInt(); }
    QRect rect(const char* key) const { return rectOf(text(key)); }
    // A value the program wrote as one percent-encoded word (a title, an id).
    QString word(const char* key) const { return QUrl::fromPercentEncoding(text(key).toLatin1()); }
    bool has(const char* key) const { return fields.contains(QString::fromLatin1(key)); }
    QList<Row> rows(const char* key) const { return rowsOf(text(key)); }

    static std::optional<Report> parse(const QString& line) {
        if (!line.startsWith(QLatin1String("qv: "))) return std::nullopt;
        static const QRegularExpression field(QStringLiteral("([A-Za-z0-9_-]+)=(\"[^\"]*\"|\\S*)"));
        Report r;
        const QString rest = line.mid(4);
        r.kind = rest.section(u' ', 0, 0);
        for (auto it = field.globalMatch(rest); it.hasNext();) {
            const auto m = it.next();
            QString value = m.captured(2);
            if (value.startsWith(u'"')) value = value.mid(1, value.size() - 2);
            r.fields.insert(m.captured(1), value);
        }
        return r;
    }
};

// Share of pixels in `area` of `shot` that are not (nearly) black.
inline double litShare(const QImage& shot, const QRect& area) {
    int lit = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4, ++all)
            if (qGray(shot.pixel(x, y)) > 24) ++lit;
    return all ? double(lit) / all : 0;
}

// The menu entries in the order the program reports their tiles.
enum MenuEntry { search = 0, home, liveTv, movies, series, catchUp, playlist, reload, account, settings };

// What the store holds after the program ended: the core box and one playlist's data box,
// read with the store's own classes.
struct StoreContents {
    bool opened = false;
    QHash<QString, QString> core;
    QHash<QString, QString> data;
    QHash<QString, QStringList> lists;
};

class Journey {
public:
    // The stand-in with the demo device and whatever `standinArguments` add.
    explicit Journey(const QStringList& standinArguments = {}) {
        setUp(standinArguments);
    }
    // The demo device with the stand-in's panel account (`accountOptions`, see
    // tools/standin/catalogue.py) as its only playlist: the one a first start selects.
    static std::unique_ptr<Journey> withPanelAccount(const QString& accountOptions, const QStringList& more = {}) {
        auto j = std::make_unique<Journey>(QStringList{QStringLiteral("--panel-account"), QStringLiteral("demo:demo:") + accountOptions} + more);
        if (!j->standin_->started()) return j;
        const QString url = j->standin_->base() + QStringLiteral("/panel/get.php?username=demo&password=demo&type=m3u_plus");
        const QJsonObject playlist{{"id", 2}, {"name", "Panel account"}, {"url", url}, {"is_protected", "0"}};
        const QJsonObject reply{{"set", QJsonObject{{"urls", QJsonArray{playlist}}}}};
        j->standin_->post(QStringLiteral("/_control/maker/reply"), QJsonDocument(reply).toJson(QJsonDocument::Compact));
        return j;
    }

private:
    void setUp(const QStringList& standinArguments) {
        dataDir_ = qEnvironmentVariable("QV_DATA_DIR");
        program_ = QFileInfo(dataDir_ + QStringLiteral("/../QuorviaPlayer")).absoluteFilePath();
        standin_ = std::make_unique<qvtest::StandinProcess>(qvtest::StandinProcess::Options{
            QStringList{QStringLiteral("--env"), dataDir_ + QStringLiteral("/.env"), QStringLiteral("--demo")} + standinArguments,
            600});
        if (!standin_->started()) return;
        const QString base = standin_->base();
        data_ = scratch_.filePath(QStringLiteral("data"));
        QDir().mkpath(data_);
        for (const QFileInfo& entry : QDir(dataDir_).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (entry.fileName() != QLatin1String(".env")) QFile::link(entry.absoluteFilePath(), data_ + u'/' + entry.fileName());
        QByteArrayList lines;
        static const QByteArrayList replaced = {"API_URL=", "QV_API_BASES=", "QV_TMDB_API_URL=", "TMDB_IMAGE_URL="};
        for (const QByteArray& line : qvtest::readFile(dataDir_ + QStringLiteral("/.env")).split('\n'))
            if (std::none_of(replaced.begin(), replaced.end(), [&](const QByteArray& key) { return line.startsWith(key); }))
                lines.append(line);
        const QByteArray b = base.toUtf8();
        lines.append("API_URL=" + b + "/api/");
        lines.append("QV_API_BASES=" + b + "/one/," + b + "/two/," + b + "/three/");
        // TMDB's API and pictures come from the stand-in too: a journey never reaches the internet.
        lines.append("QV_TMDB_API_URL=" + b);
        lines.append("TMDB_IMAGE_URL=" + b);
        QFile env(data_ + QStringLiteral("/.env"));
        if (env.open(QIODevice::WriteOnly)) env.write(lines.join('\n') + '\n');
    }

public:
    ~Journey() {
        if (process_ && process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }

    bool ready() const { return standin_->started() && x_.ok() && QFileInfo::exists(program_); }
    qvtest::StandinProcess& standin() { return *standin_; }
    qvtest::X11Session& x() { return x_; }

    // A start of the program over the journey's store; the reports of an earlier run are gone.
    bool start() {
        process_ = std::make_unique<QProcess>();
        out_.clear();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_DATA_DIR"), data_);
        env.insert(QStringLiteral("XDG_DATA_HOME"), scratch_.filePath(QStringLiteral("xdg-data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch_.filePath(QStringLiteral("xdg-cache")));
        env.insert(QStringLiteral("QV_REPORT_HOME"), QStringLiteral("1"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process_->setProcessEnvironment(env);
        // Its warnings come with its reports, for the failure messages.
        process_->setProcessChannelMode(QProcess::MergedChannels);
        process_->start(program_, {});
        if (!process_->waitForStarted(10000)) return false;
        return qvtest::waitUntil([&] { return findWindow() != 0; }, 30000);
    }
    QProcess& process() { return *process_; }
    bool running() const { return process_ && process_->state() != QProcess::NotRunning; }

    bool said(const char* text) {
        if (process_) out_ += process_->readAllStandardOutput();
        return out_.contains(text);
    }
    bool waitToSay(const char* text, int ms = 60000) {
        return qvtest::waitUntil([&] { return said(text); }, ms);
    }
    std::string output() {
        said("");
        return out_.toStdString();
    }
    // The newest report of `kind` once `wanted` holds for it.
    std::optional<Report> waitFor(const QString& kind, const std::function<bool(const Report&)>& wanted = {}, int ms = 30000) {
        std::optional<Report> found;
        const auto holds = [&] { return found && (!wanted || wanted(*found)); };
        qvtest::waitUntil(
            [&] {
                found = latest(kind);
                return holds();
            },
            ms);
        return holds() ? found : std::nullopt;
    }
    std::optional<Report> latest(const QString& kind) {
        said("");
        std::optional<Report> found;
        for (const QByteArray& line : out_.split('\n')) {
            auto r = Report::parse(QString::fromUtf8(line));
            if (r && r->kind == kind) found = std::move(r);
        }
        return found;
    }

    // The program's window; a new native window replaces it when the first video surface
    // comes, so it is looked up again each time.
    qvtest::X11Session::Window findWindow() { return x_.find("Quorvia Player"); }
    QRect frame() { return x_.geometry(findWindow()); }

    // The pointer rests on the spot before it presses, as a hand does: the program sees it
    // arrive (hover, the window taking the keyboard) before the click.
    void click(QPoint at) {
        x_.pointerTo(at);
        qvtest::spin(150);
        x_.click(at);
        qvtest::spin(100);
    }
    // Clicks again while `happened` does not hold: a page that fades in takes no click until
    // it is there, and a loaded machine draws it late.
    bool clickUntil(QPoint at, const std::function<bool()>& happened, int attempts = 3, int waitMs = 5000) {
        for (int i = 0; i < attempts; ++i) {
            click(at);
            if (qvtest::waitUntil(happened, waitMs)) return true;
        }
        return false;
    }
    void key(qvtest::X11Session::KeySym sym) { x_.key(sym); }

    // A menu entry's tile, where the program last said it is; empty before the home screen.
    QRect menuTile(MenuEntry entry) {
        const auto menu = latest(QStringLiteral("menu"));
        if (!menu) return {};
        const QStringList tiles = menu->text("tiles").split(u';');
        const QStringList t = tiles.value(entry).split(u',');
        if (t.size() != 3) return {};
        return QRect(t[0].toInt(), t[1].toInt(), t[2].toInt(), t[2].toInt());
    }
    // Chooses a menu entry, then takes the pointer off the menu (which widens under it), to
    // the window's bottom right corner or to `rest`.
    bool openMenu(MenuEntry entry, std::optional<QPoint> rest = std::nullopt) {
        const QRect tile = menuTile(entry);
        if (tile.isEmpty()) return false;
        click(tile.center());
        const QRect f = frame();
        x_.pointerTo(rest.value_or(QPoint(f.right() - 40, f.bottom() - 40)));
        // Until the menu narrowed again: the wide menu would take the next click.
        return bool(waitFor(QStringLiteral("menu"), [&](const Report& r) {
            return r.number("selected") == entry && r.number("expanded") == 0 && r.number("width") <= 150;
        }, 15000));
    }

    // The middle of the program's own title bar: a pointer resting there hovers nothing that
    // a hover would select.
    QPoint titleBar() {
        const QRect f = frame();
        return QPoint(f.center().x(), f.top() + 16);
    }
    // The close button at the right end of the program's own title bar.
    QPoint closeButton() {
        const QRect f = frame();
        return QPoint(f.right() - 24, f.top() + 16);
    }
    // The newest question ("qv: question title=... yes=... no=...") once one more than
    // `before` were asked in this run.
    std::optional<Report> waitForQuestion(int before, int ms = 15000) {
        if (!qvtest::waitUntil([&] { return said("") && out_.count("qv: question ") > before; }, ms)) return std::nullopt;
        return latest(QStringLiteral("question"));
    }
    int questionsAsked() {
        said("");
        return int(out_.count("qv: question "));
    }
    // Clicks Yes in the next question asked, after `before`.
    bool answerYes(int before) {
        const auto question = waitForQuestion(before);
        if (!question) return false;
        click(question->rect("yes").center());
        return true;
    }

    // The title bar's close, then a click on Yes in the exit question; true once the program
    // ended.
    bool closeAndAnswerYes(const QString& shotName = QStringLiteral("exit-question")) {
        for (int attempt = 0; attempt < 3 && running(); ++attempt) {
            const int asked = questionsAsked();
            click(closeButton());
            const auto question = waitForQuestion(asked, 10000);
            if (!running()) break;
            if (!question) continue;
            shot(shotName);
            click(question->rect("yes").center());
            qvtest::waitUntil([&] { return !running(); }, 15000);
        }
        return !running();
    }

    // A picture of the whole display; with `docs` set and QV_SHOTS_DIR given, the window's
    // part of it is also written there under that name.
    QImage shot(const QString& name, const char* docs = nullptr) {
        const QString folder = QDir(dataDir_ + QStringLiteral("/../tests/journey-shots")).absolutePath();
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name + QStringLiteral(".png");
        QProcess import;
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
        import.waitForFinished(30000);
        QImage picture(path);
        const QString docsDir = qEnvironmentVariable("QV_SHOTS_DIR");
        if (docs && !docsDir.isEmpty() && !picture.isNull()) {
            QDir().mkpath(docsDir);
            picture.copy(frame()).save(docsDir + u'/' + QLatin1String(docs) + QStringLiteral(".png"));
        }
        return picture;
    }

    // A picture once the window stopped changing (two shots in a row alike): pages fade and
    // slide in, pictures arrive. A playing video changes all the time: `moving` leaves its
    // place out of the comparison.
    QImage settledShot(const QString& name, const char* docs = nullptr, const QRect& moving = {}) {
        QImage previous, now;
        const auto still = [&](QImage picture) {
            if (!moving.isEmpty()) QPainter(&picture).fillRect(moving, Qt::black);
            return picture.copy(frame());
        };
        QImage last;
        qvtest::waitUntil(
            [&] {
                previous = now;
                now = still(last = shot(name));
                return !previous.isNull() && now == previous;
            },
            20000);
        return docs ? shot(name, docs) : last;
    }

    // Waits until `area` is mostly drawn (a video shows in it), taking shots named `name`.
    bool waitForPicture(const QString& name, const QRect& area) {
        return qvtest::waitUntil([&] { return litShare(shot(name), area.adjusted(10, 10, -10, -10)) > 0.5; }, 30000);
    }

    // The store the program left, once it ended; `playlistId` picks the data box.
    StoreContents store(const QString& playlistId, const QStringList& dataKeys, const QStringList& listKeys = {},
                        const QStringList& coreKeys = {QStringLiteral("recent-playlist-id"), QStringLiteral("device-key"),
                                                       QStringLiteral("mac-address"), QStringLiteral("playlists")}) {
        StoreContents contents;
        if (running()) return contents;
        const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", scratch_.filePath(QStringLiteral("xdg-data")).toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
        QCoreApplication::setApplicationName(QStringLiteral("Quorvia Player"));
        globals().localDataPath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/localData");
        getIt().registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
        StorageRepository& storage = getIt().get<StorageRepository>();
        qvtest::await(storage.initCoreStorage());
        contents.opened = storage.hasCoreBox();
        for (const QString& key : coreKeys) contents.core.insert(key, storage.getCoreData(key));
        const QString id = playlistId.isEmpty() ? storage.getCoreData(QStringLiteral("recent-playlist-id")) : playlistId;
        if (!id.isEmpty() && qvtest::await(storage.initDataStroage(id))) {
            for (const QString& key : dataKeys) contents.data.insert(key, storage.getStringData(key));
            for (const QString& key : listKeys) contents.lists.insert(key, storage.getListData(key));
        }
        getIt().reset();
        qputenv("XDG_DATA_HOME", oldXdg);
        return contents;
    }

    // A list or details reply of the stand-in's panel account demo:demo, as the program gets it.
    QJsonValue panelReply(const QString& action) {
        const QJsonDocument reply = QJsonDocument::fromJson(
            standin_->get(QStringLiteral("/panel/player_api.php?username=demo&password=demo&action=") + action).body);
        return reply.isArray() ? QJsonValue(reply.array()) : QJsonValue(reply.object());
    }

    // The movies or series of demo:demo that a tap asks the parental PIN for outside their own
    // category's row: an adult title, or an adult category (ALL lists them among the others).
    QSet<QString> itemsBehindThePin(bool series) {
        const auto adult = [](const QString& text) {
            const QString folded = text.toLower();
            return folded.contains(QLatin1String("adult")) || folded.contains(QLatin1String("xxx")) ||
                   folded.contains(QLatin1String("porn"));
        };
        QSet<QString> adultCategories, items;
        for (const QJsonValue& v : panelReply(series ? QStringLiteral("get_series_categories") : QStringLiteral("get_vod_categories")).toArray())
            if (adult(v[QStringLiteral("category_name")].toString())) adultCategories.insert(v[QStringLiteral("category_id")].toVariant().toString());
        const QString idKey = series ? QStringLiteral("series_id") : QStringLiteral("stream_id");
        for (const QJsonValue& v : panelReply(series ? QStringLiteral("get_series") : QStringLiteral("get_vod_streams")).toArray())
            if (adultCategories.contains(v[QStringLiteral("category_id")].toVariant().toString()) || adult(v[QStringLiteral("name")].toString()))
                items.insert(v[idKey].toVariant().toString());
        return items;
    }

    // The stand-in's own records.
    QJsonArray makerRequests() { return QJsonDocument::fromJson(standin_->get(QStringLiteral("/_control/maker/requests")).body).array(); }
    QStringList mediaPaths() {
        QStringList paths;
        for (const QJsonValue& hit : QJsonDocument::fromJson(standin_->get(QStringLiteral("/_control/media-hits")).body).array())
            paths.append(hit.toObject().value(QStringLiteral("path")).toString());
        return paths;
    }
    QList<QJsonObject> panelHits(const char* action) {
        QList<QJsonObject> out;
        for (const QJsonValue& hit : QJsonDocument::fromJson(standin_->get(QStringLiteral("/_control/panel/hits")).body).array()) {
            const QJsonObject h = hit.toObject();
            if (h.value(QStringLiteral("action")).toString() == QLatin1String(action)) out.append(h.value(QStringLiteral("params")).toObject());
        }
        return out;
    }
    // Paths (without queries) of every request the stand-in saw that contain `part`.
    QStringList requestPaths(const QString& part) {
        QStringList out;
        for (const QJsonValue& hit : standin_->hits()) {
            const QString path = hit.toArray().at(1).toString();
            if (path.contains(part)) out.append(path);
        }
        return out;
    }
    // The key the stand-in's maker's API gives the device that synchronised first.
    QString deviceKeyGiven() {
        for (const QJsonValue& request : makerRequests()) {
            const QJsonObject r = request.toObject();
            if (r.value(QStringLiteral("route")).toString() != QLatin1String("authenticate")) continue;
            for (const QJsonValue& pair : r.value(QStringLiteral("fields")).toArray()) {
                if (pair.toArray().at(0).toString() != QLatin1String("app_device_id")) continue;
                const QByteArray id = QByteArray::fromBase64(pair.toArray().at(1).toString().toLatin1());
                const QByteArray digest = QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex();
                // The digest as a number, modulo 1,000,000: digit by digit.
                quint64 rest = 0;
                for (const char c : digest) rest = (rest * 16 + quint64(QByteArray(1, c).toInt(nullptr, 16))) % 1000000;
                return QStringLiteral("%1").arg(rest, 6, 10, QLatin1Char('0'));
            }
        }
        return {};
    }

private:
    qvtest::X11Session x_;
    QTemporaryDir scratch_;
    QString dataDir_, program_, data_;
    std::unique_ptr<qvtest::StandinProcess> standin_;
    std::unique_ptr<QProcess> process_;
    QByteArray out_;
};

}  // namespace journey
