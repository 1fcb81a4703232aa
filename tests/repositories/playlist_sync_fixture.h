#pragma once

#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "blocs/user/user_bloc.h"
#include "maker_standin.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_handle.h"
#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/home_hand_over.h"
#include "repositories/player_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/no_connect_view.h"
#include "support/test_support.h"
#include "support/ui_harness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

// A window with a navigator and a screen inside it, the state holders the repositories reach
// through that screen, and PlaylistRepository talking to the stand-in services. The maker's
// built-in bases are three folders of the stand-in ("/one/", "/two/", "/three/"), so every
// request shows which base it went to.
class PlaylistSyncTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { standin = new MakerStandin({QStringLiteral("--demo")}); }
    static void TearDownTestSuite() {
        delete standin;
        standin = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(standin->started());
        standin->reset();
        post("/_control/panel/clear", "{}");
        ui = std::make_unique<qvtest::UiHarness>();
        MakerApiSettings settings = MakerStandin::settings();
        settings.apiBases = QStringList{base("/one/"), base("/two/"), base("/three/")};
        auto* codec = new DataEncodeRepository(settings);
        // Every token set gets its own time stamp, so a set reused for a second base shows.
        codec->setClock([] {
            static qint64 last = 0;
            last = std::max(last + 1, QDateTime::currentMSecsSinceEpoch());
            return last;
        });
        getIt().replaceInstance<DataEncodeRepository>(codec, true);
        getIt().registerLazySingleton<PlaylistRepository>([] { return new PlaylistRepository; });
        getIt().registerLazySingleton<ContentRepository>([] { return new ContentRepository; });
        getIt().registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });

        globals().appDeviceId = QStringLiteral("device-") +
                                QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        globals().deviceMac = QStringLiteral("00:1A:2B:3C:4D:5E");
        globals().deviceMacWin11 = globals().deviceMac;
        globals().appType = settings.appType;
        globals().appVersion = QStringLiteral("2.4.1");
        globals().deviceApiUrl = base("/api/");

        playlists = std::make_unique<PlayListBloc>(&repo());
        content = std::make_unique<ContentBloc>();
        user = std::make_unique<UserBloc>();
        BlocProvider::provide(ui->window(), playlists.get());
        BlocProvider::provide(ui->window(), content.get());
        BlocProvider::provide(ui->window(), user.get());
        screenPage = ui->navigator()->push(new QWidget);
        repo().setHomeDelay(std::chrono::milliseconds(100));
        HomeHandOver::setOpener([this](QObject* context) { homeOpenedFrom.append(context); });
        markHits();
    }

    void TearDown() override {
        HomeHandOver::setOpener({});
        // Let started selections and loads finish before their holders go.
        qvtest::spin(150);
        qvtest::waitUntil([&] { return content->state().status != ContentProcessStatus::LOADING; }, 10000);
        playlists.reset();
        content.reset();
        user.reset();
        ui.reset();
        resetGlobals();
    }

    static QString base(const QString& path = QString()) { return standin->base() + path; }
    static void post(const QString& path, const QByteArray& body) {
        EXPECT_TRUE(standin->post(path, body).ok) << path.toStdString();
    }
    // Changes of every later "authenticate" reply object: fields set, fields dropped.
    static void replyChanges(const QJsonObject& set, const QStringList& drop = {}) {
        const QJsonObject changes{{"set", set}, {"drop", QJsonArray::fromStringList(drop)}};
        post("/_control/maker/reply", QJsonDocument(changes).toJson());
    }
    // From now on, newHits() and authenticatePaths() count requests.
    void markHits() { hitsBefore = standin->hits().size(); }
    // Every request since markHits(): [method, path, headers].
    QJsonArray newHits() const {
        QJsonArray all = standin->hits(), fresh;
        for (qsizetype i = hitsBefore; i < all.size(); ++i) fresh.append(all.at(i));
        return fresh;
    }
    // The paths of the "authenticate" requests since markHits(), in order.
    QStringList authenticatePaths() const {
        QStringList paths;
        for (const QJsonValue& hit : newHits())
            if (hit[1].toString().endsWith(u"/authenticate")) paths.append(hit[1].toString());
        return paths;
    }

    PlaylistRepository& repo() { return getIt().get<PlaylistRepository>(); }
    StorageRepository& storage() { return getIt().get<StorageRepository>(); }
    QWidget* screen() const { return screenPage.page(); }

    QStringList playlistIds() const {
        QStringList ids;
        for (const PlayListModel& p : playlists->state().playlistsOrEmpty()) ids.append(p.id);
        return ids;
    }
    // Waits for the first selection a synchronisation starts (its catalogue load included).
    bool waitForSelection(const QString& id) {
        return qvtest::waitUntil([&] {
            return playlists->state().selectedPlaylistId == id && content->state().status != ContentProcessStatus::INIT;
        }, 10000);
    }
    NoConnectView* noConnectDialog() const { return qobject_cast<NoConnectView*>(ui->navigator()->topPage()); }

    static inline MakerStandin* standin = nullptr;
    std::unique_ptr<qvtest::UiHarness> ui;
    std::unique_ptr<PlayListBloc> playlists;
    std::unique_ptr<ContentBloc> content;
    std::unique_ptr<UserBloc> user;
    PageHandle screenPage;
    QList<QObject*> homeOpenedFrom;
    qsizetype hitsBefore = 0;
};
