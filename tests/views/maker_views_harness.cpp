/*
 * Runs the app's views against a separately launched services process started with the maker env
 * fixture, and builds the application root wired to it. MakerServices drives that process through
 * its `/_control/maker` endpoints to clear its state, set a fault mode for one route and read back
 * the requests it logged. MakerViewsHarness passes ViewsHarness a setup callback that loads the
 * same env file, registers the encode repository and fills the globals so device calls reach the
 * process. It then installs the real playlist and settings screen factories, opens HomeScreen, and
 * offers helpers to switch menu entries, publish playlists and wait for toasts.
 */
#include "maker_views_harness.h"

#include "blocs/playlist/play_list_bloc.h"
#include "platform/runtime/env_reader.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "platform/ui/toast_overlay.h"
#include "repositories/data_encode_repository.h"
#include "repositories/playlist_repository.h"
#include "shared/config/app_env.h"
#include "shared/config/app_globals.h"
#include "shared/config/maker_api_settings.h"
#include "support/test_support.h"
#include "views/home_screen.h"
#include "views/playlist/playlist_screen.h"
#include "views/setting/setting_screen.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace qvtest {

namespace {
// The process arguments and the setup callback both use this one path, so the app and the services
// read the same settings.
QString makerEnvPath() { return fixturePath(QStringLiteral("maker/maker.env")); }
}  // namespace

MakerServices::MakerServices()
    : StandinProcess(Options{{QStringLiteral("--env"), makerEnvPath(), QStringLiteral("--demo")}, 900}) {}

void MakerServices::reset() {
    // The process's faults are cleared as well as the maker state; EXPECT lets the test go on
    // after a failed reset.
    clearFaults();
    EXPECT_TRUE(post(QStringLiteral("/_control/maker/reset"), "{}").ok);
}

void MakerServices::setMode(const QString& route, const QString& mode) {
    const QJsonObject body{{QStringLiteral("route"), route}, {QStringLiteral("mode"), mode}, {QStringLiteral("count"), 1}};
    EXPECT_TRUE(post(QStringLiteral("/_control/maker/mode"), QJsonDocument(body).toJson()).ok);
}

QJsonArray MakerServices::requests() {
    // A body that is not valid JSON, or not an array, gives an empty array here rather than an
    // error.
    return QJsonDocument::fromJson(get(QStringLiteral("/_control/maker/requests")).body).array();
}

QList<QHash<QString, QString>> MakerServices::requestsOf(const QString& route) {
    QList<QHash<QString, QString>> found;
    for (const QJsonValue& request : requests()) {
        // Requests of other routes are skipped; the ones kept stay in logged order.
        if (request[QStringLiteral("route")].toString() != route) continue;
        QHash<QString, QString> fields;
        // Each entry is a [name, value] pair; a repeated name keeps its last value, since
        // QHash::insert replaces, so [["a","1"],["a","2"]] gives a = "2".
        for (const QJsonValue& pair : request[QStringLiteral("fields")].toArray())
            fields.insert(pair[0].toString(), pair[1].toString());
        found.append(fields);
    }
    return found;
}

MakerViewsHarness::MakerViewsHarness(MakerServices& services, QSize size) : services_(services) {
    // The device id carries the running test's name, for example test Foo gives "device-Foo", so
    // each test has its own device at the services.
    const QString device = QStringLiteral("device-") +
                           QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The callback copies `device` and holds `services` by reference; an ASSERT inside it returns
    // only from the callback.
    ui_ = std::make_unique<ViewsHarness>(size, [&services, device] {
        auto values = EnvReader::load(makerEnvPath());
        ASSERT_TRUE(values.has_value());
        // This is inserted after loading, so it overrides any value the env file gives for this
        // key.
        values->insert(QStringLiteral("QV_DEFAULT_PIN"), QStringLiteral("8426"));
        appEnv().setValues(*values);
        QString error;
        auto settings = MakerApiSettings::fromEnv(*values, &error);
        ASSERT_TRUE(settings.has_value()) << error.toStdString();
        // The parsed settings are copied into the factory, which builds the repository only on its
        // first lookup.
        getIt().registerLazySingleton<DataEncodeRepository>(
            [s = *settings] { return new DataEncodeRepository(s); });
        globals().appType = settings->appType;
        // The device API points at the process's base address plus "/api/".
        globals().deviceApiUrl = services.base() + QStringLiteral("/api/");
        globals().appDeviceId = device;
        globals().appVersion = QStringLiteral("2.4.1");
        globals().macAddress = QStringLiteral("00:1A:2B:3C:4D:5E");
        globals().deviceKey = QStringLiteral("086607");
    });
    // Set after the harness exists and before the home screen is built below.
    getIt().get<PlaylistRepository>().setHomeDelay(std::chrono::milliseconds(0));
    // The factories are set before HomeScreen is created, so its content area builds these real
    // screens for these two entries.
    HomeContentScreens::setFactory(HomeContentScreens::Kind::playlists,
                                   [](const HomeContentScreens::Args&) { return new PlaylistScreen; });
    HomeContentScreens::setFactory(HomeContentScreens::Kind::settings,
                                   [](const HomeContentScreens::Args&) { return new SettingScreen; });
    home_ = new HomeScreen;
    ui_->navigator()->replaceAll(home_);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(ui_->app()));
    spin(10);
}

MakerViewsHarness::~MakerViewsHarness() { ui_.reset(); }

PlayListBloc& MakerViewsHarness::playlists() const { return app()->playListBloc(); }

void MakerViewsHarness::choose(int menuEntry) {
    home_->onClick(menuEntry);
    // The wait needs both the index and a content view, for up to 3000 ms; on failure the ASSERT
    // returns and the extra spin is skipped.
    ASSERT_TRUE(waitUntil([&] { return home_->currentIndex() == menuEntry && home_->contentView(); }, 3000));
    spin(60);
}

PlaylistScreen* MakerViewsHarness::playlistScreen() const {
    // qobject_cast gives null when the content is another screen or absent.
    return qobject_cast<PlaylistScreen*>(home_->contentView());
}

SettingScreen* MakerViewsHarness::settingScreen() const {
    return qobject_cast<SettingScreen*>(home_->contentView());
}

// Ids other than "0", "1" and "2" return a model with only the id set.
PlayListModel MakerViewsHarness::standinPlaylist(const QString& id) const {
    PlayListModel p;
    p.id = id;
    const QString base = services_.base();
    if (id == u"0") {
        p.title = QStringLiteral("Demo");
        p.url = base + QStringLiteral("/m3u/demo.m3u");
        p.isDemo = true;
    } else if (id == u"1") {
        p.title = QStringLiteral("World channels");
        p.url = base + QStringLiteral("/m3u/generated.m3u?channels=40&movies=20&series=5&seed=7");
    } else if (id == u"2") {
        p.title = QStringLiteral("Panel account");
        p.url = base + QStringLiteral("/panel/get.php?username=demo&password=demo&type=m3u_plus");
    }
    return p;
}

void MakerViewsHarness::publish(const QList<PlayListModel>& list, const QString& selected) {
    playlists().updatePlayLists(list);
    // An empty `selected` publishes the list without selecting anything.
    if (!selected.isEmpty()) playlists().selectPlayList(app(), selected, true);
    spin(10);
}

void MakerViewsHarness::seedDefaults(const QString& selected) {
    publish({standinPlaylist("0"), standinPlaylist("1"), standinPlaylist("2")}, selected);
}

QString MakerViewsHarness::addAtStandin(const QString& name, const QString& url) {
    // With 3 playlists before, the edit must leave 4, and the id of the last one is returned; an
    // empty list returns an empty id.
    const qsizetype before = playlists().state().playlistsOrEmpty().size();
    EXPECT_TRUE(await(getIt().get<PlaylistRepository>().editPlaylist(app(), QString(), name, url)));
    const QList<PlayListModel> after = playlists().state().playlistsOrEmpty();
    EXPECT_EQ(after.size(), before + 1);
    return after.isEmpty() ? QString() : after.last().id;
}

bool MakerViewsHarness::waitForToast(const QString& text, int ms) const {
    ToastOverlay* toasts = ui_->navigator()->toasts();
    // Matches the exact text only; any other toast keeps it waiting until `ms` runs out.
    return waitUntil([&] { return toasts->currentText() == text; }, ms);
}

}  // namespace qvtest
