/*
 * Fixture for detail page tests: SetUp builds a 1300x800 views harness and a loopback server,
 * points the environment and globals at it, and swaps the URL launcher for one that records each
 * address into `opened`. The server answers player_api.php from `details`, keyed "action:id", and
 * every other path from `casts`, keyed by path. Both are read at request time, so a test must call
 * serveDetails or serveCast before its page asks. Tests then count requests, watch toasts and
 * measure depth against baseDepth. TearDown clears the launcher, pops the test's pages, and
 * destroys the harness before the server.
 */
#pragma once

// What the detail page tests share: the application root over a fresh store, a panel and TMDB
// at the loopback server whose detail and cast replies each test sets (with a delay when it
// wants a late one), fake players for the player pages, and records made by hand.
#include "player_views_support.h"

#include "platform/host/url_launcher.h"
#include "platform/ui/toast_overlay.h"
#include "shared/config/app_env.h"

#include <QDir>
#include <QHash>
#include <QStringList>

namespace detailtest {

using playertest::FakePlayers;
using playertest::RecordingWindow;

class DetailViews : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<qvtest::ViewsHarness>(QSize(1300, 800));
        server = std::make_unique<LoopbackServer>();
        // The id parameter is vod_id for "get_vod_info" and series_id for any other action. A key
        // the test never served gets "[]".
        server->route("GET", "/player_api.php", [this](const LoopbackServer::Hit& hit) {
            const QUrlQuery query(QString::fromLatin1(hit.query));
            const QString action = query.queryItemValue(QStringLiteral("action"));
            const QString id = query.queryItemValue(action == QLatin1String("get_vod_info") ? QStringLiteral("vod_id")
                                                                                           : QStringLiteral("series_id"));
            LoopbackServer::Reply reply;
            reply.body = "[]";
            const QString key = action + u':' + id;
            if (details.contains(key)) reply = details.value(key);
            return reply;
        });
        // Any other path, such as a TMDB request, gets a 404 with {"status_code":34} unless
        // `casts` holds that exact path.
        server->fallback([this](const LoopbackServer::Hit& hit) {
            LoopbackServer::Reply reply;
            reply.status = 404;
            reply.body = R"({"status_code":34})";
            const QString path = QString::fromLatin1(hit.path);
            if (casts.contains(path)) reply = casts.value(path);
            return reply;
        });
        // The TMDB API and image addresses both point at the loopback server.
        appEnv().setValues({{QStringLiteral("QV_DEFAULT_PIN"), QStringLiteral("8426")},
                            {QStringLiteral("QV_TMDB_API_URL"), server->base()},
                            {QStringLiteral("TMDB_IMAGE_URL"), server->base()}});
        globals().tmdbApiKey = QStringLiteral("k3y");
        globals().isM3uPlaylist = false;
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(server->base(), QStringLiteral("u"), QStringLiteral("p"));
        globals().serverBaseUrl = QStringLiteral("http://panel.example");
        globals().serverUsername = QStringLiteral("u");
        globals().serverPassword = QStringLiteral("p");
        QCoreApplication::processEvents();
        // Pending events are handled before the root's depth is taken, so depth() later subtracts
        // whatever pages the root holds by then.
        baseDepth = navigator()->depth();
        UrlLauncher::setOpener([this](const QUrl& url) {
            // The fully encoded form is kept so tests can compare exact query encoding. Returning
            // true reports the open as done.
            opened.append(url.toString(QUrl::FullyEncoded));
            return true;
        });
    }
    void TearDown() override {
        // The opener is cleared first. closeAll needs the harness, so it runs before the harness
        // is reset, and the server goes last.
        UrlLauncher::setOpener({});
        closeAll();
        harness.reset();
        server.reset();
    }

    MyApp* root() const { return harness->app(); }
    Navigator* navigator() const { return root()->navigator(); }
    QWidget* host() const { return navigator()->host(); }
    ContentBloc* content() const { return BlocProvider::read<ContentBloc>(host()); }
    EpisodsBloc* episods() const { return BlocProvider::read<EpisodsBloc>(host()); }
    StorageRepository& store() { return getIt().get<StorageRepository>(); }

    // The panel's reply to "get_vod_info" / "get_series_info" for `id`.
    void serveDetails(const char* action, const QString& id, const QByteArray& body, int delayMs = 0) {
        LoopbackServer::Reply reply;
        reply.body = body;
        reply.delayMs = delayMs;
        // The key is built the same way as in the route, "action:id".
        details.insert(QString::fromLatin1(action) + u':' + id, reply);
    }
    void serveCast(const QString& tmdbId, const QByteArray& body, int delayMs = 0) {
        LoopbackServer::Reply reply;
        reply.body = body;
        reply.delayMs = delayMs;
        // Only movie credits paths are served: /3/movie/<tmdbId>/credits.
        casts.insert(QStringLiteral("/3/movie/") + tmdbId + QStringLiteral("/credits"), reply);
    }
    int detailRequests(const char* action) const {
        int n = 0;
        for (const auto& hit : server->hits("/player_api.php"))
            if (QUrlQuery(QString::fromLatin1(hit.query)).queryItemValue(QStringLiteral("action")) == QLatin1String(action)) ++n;
        return n;
    }
    int tmdbRequests() const {
        int n = 0;
        for (const auto& hit : server->hits())
            if (hit.path.startsWith("/3/")) ++n;
        return n;
    }

    // A hand-made record with fixed category "5" and extension "mp4". With no tmdb id given it
    // stays empty.
    static ContentModelPtr item(const QString& id, const QString& title, const QString& tmdb = QString()) {
        auto record = std::make_shared<ContentModel>();
        record->id = id;
        record->title = title;
        record->categoryId = QStringLiteral("5");
        record->extension = QStringLiteral("mp4");
        record->tmdb = tmdb;
        return record;
    }

    // What the newest player opened, once it has (a player page opens its stream after its
    // picture was first drawn).
    QStringList openedByLast() const {
        FakeMediaPlayer* player = players.last();
        // With no player made yet, the answer is empty. Otherwise it waits up to 3000 ms for the
        // stream to open.
        if (!player) return {};
        qvtest::waitUntil([player] { return !playertest::opened(*player).isEmpty(); }, 3000);
        return playertest::opened(*player);
    }

    template <typename Page>
    Page* topPage() const {
        return qobject_cast<Page*>(navigator()->topPage());
    }
    // Pages opened by the test (the root's own pages not counted).
    int depth() const { return navigator()->depth() - baseDepth; }
    QString toast() const { return navigator()->toasts()->currentText(); }
    // Every toast shown or waiting from now on, in order.
    QStringList toastsDuring(int ms) const {
        QStringList seen;
        qvtest::waitUntil(
            [&] {
                const QString now = toast();
                if (!now.isEmpty() && (seen.isEmpty() || seen.last() != now)) seen.append(now);
                return false;
            },
            ms);
        return seen;
    }

    void closeAll() {
        if (!harness) return;
        while (depth() > 0) navigator()->pop();
        qvtest::ViewsHarness::flushDeletes();
    }
    // Waits `ms` with a condition that never holds, letting events and timers run meanwhile.
    static void settle(int ms = 60) { qvtest::waitUntil([] { return false; }, ms); }
    // The window as it is drawn now, for a look by eye: <build>/tests/detail-shots/<name>.png.
    static void shot(QWidget* widget, const QString& name) {
        // mkpath creates the folder beside the build's data directory if it is missing.
        const QString dir = QStringLiteral(QV_BUILD_DATA_DIR) + QStringLiteral("/../tests/detail-shots");
        QDir().mkpath(dir);
        widget->window()->grab().save(dir + u'/' + name + QStringLiteral(".png"));
    }

    std::unique_ptr<qvtest::ViewsHarness> harness;
    std::unique_ptr<LoopbackServer> server;
    QHash<QString, LoopbackServer::Reply> details;
    QHash<QString, LoopbackServer::Reply> casts;
    QStringList opened;
    int baseDepth = 0;
    FakePlayers players;
    RecordingWindow window;
};

}  // namespace detailtest
