#pragma once

#include "models/enums.h"
#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/panel_address.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "support/loopback_server.h"
#include "support/test_support.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <vector>

// A panel on the loopback server with one catalogue per account: replies by user and action
// (an empty list by default) and a delay per user, so that one account can be slow.
class ScriptedPanel {
public:
    explicit ScriptedPanel(LoopbackServer& server) {
        server.route("GET", "/player_api.php", [this](const LoopbackServer::Hit& hit) { return answer(hit); });
    }
    void set(const QString& user, const QString& action, const QByteArray& json) { replies_[user + '/' + action] = json; }
    void setDelay(const QString& user, int ms) { delays_[user] = ms; }
    int hits(const QString& user) const { return int(users_.count(user)); }

private:
    LoopbackServer::Reply answer(const LoopbackServer::Hit& hit) {
        const QUrlQuery query(QString::fromLatin1(hit.query));
        const QString user = query.queryItemValue(QStringLiteral("username"));
        users_ << user;
        LoopbackServer::Reply reply;
        reply.body = replies_.value(user + '/' + query.queryItemValue(QStringLiteral("action")), "[]");
        reply.delayMs = delays_.value(user, 0);
        return reply;
    }
    QHash<QString, QByteArray> replies_;
    QHash<QString, int> delays_;
    QStringList users_;
};

// A fresh store with playlist "7" selected, the real content, playback and storage services
// in the locator, and the panel account "a" at the loopback server.
class BlocFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlobals();
        getIt().reset();
        ASSERT_TRUE(dir.isValid());
        globals().localDataPath = dir.path();
        storage = new StorageRepository;
        getIt().replaceInstance<StorageRepository>(storage, true);
        qvtest::await(storage->initCoreStorage());
        selectBox("7");
        content = new ContentRepository;
        getIt().replaceInstance<ContentRepository>(content, true);
        // The playback service's dialogs are not used here, but it takes them on creation.
        getIt().registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository; });
        getIt().registerLazySingleton<UtilRepository>([] { return new UtilRepository; });
        getIt().replaceInstance<PlayerRepository>(new PlayerRepository, true);
        usePanelAccount("a");
    }
    void TearDown() override {
        getIt().reset();
        resetGlobals();
    }

    void selectBox(const QString& playlistId) { ASSERT_TRUE(qvtest::await(storage->initDataStroage(playlistId))); }
    void usePanelAccount(const QString& user) {
        globals().isM3uPlaylist = false;
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(server.base(), user, QStringLiteral("pw"));
    }

    QTemporaryDir dir;
    LoopbackServer server;
    ScriptedPanel panel{server};
    StorageRepository* storage = nullptr;
    ContentRepository* content = nullptr;
};

// The statuses of recorded states, in order.
template <typename State>
auto statuses(const std::vector<State>& states) {
    std::vector<decltype(State{}.status)> out;
    for (const State& s : states) out.push_back(s.status);
    return out;
}
