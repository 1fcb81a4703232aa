// PlayListBloc: the states it publishes for list updates and selections, with the repository
// selecting against a local panel.
#include "blocs/playlist/play_list_bloc.h"

#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "repositories/data_encode_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "support/loopback_server.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test starts from an emptied service locator and reset globals, with the store rooted in its
// own temporary directory. The bloc is provided on `root`, and `screen`, a child of `root`, is the
// object passed to every selectPlayList call.
class PlayListBlocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The locator and globals are cleared before localDataPath is set, so the path survives
        // into the test and services from an earlier test are not reused.
        getIt().reset();
        resetGlobals();
        globals().localDataPath = dir.path();
        // The services are lazy singletons made on first use; the next line builds the store at
        // once and waits for its core storage, since the tests read and write recent-playlist-id
        // through it.
        getIt().registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
        getIt().registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository(MakerApiSettings{}); });
        getIt().registerLazySingleton<PlaylistRepository>([] { return new PlaylistRepository; });
        qvtest::await(getIt().get<StorageRepository>().initCoreStorage());
        bloc = std::make_unique<PlayListBloc>();
        BlocProvider::provide(&root, bloc.get());
        screen = new QObject(&root);
        // A panel whose login of the user "slow" takes a while; every other address is an M3U list.
        panel.fallback([](const LoopbackServer::Hit& hit) {
            // The status starts at 404. Only a query holding username=slow gets 200, after 400 ms,
            // with a user_info whose exp_date is null.
            LoopbackServer::Reply reply;
            reply.status = 404;
            if (hit.query.contains("username=slow")) {
                reply.status = 200;
                // The 400 ms delay is long enough for a test to send a second call while this
                // login is pending; the 500 ms spin in TearDown and the 600 ms spin in the last
                // test both outlast it.
                reply.delayMs = 400;
                reply.body = R"({"user_info":{"exp_date":null},"server_info":{"timestamp_now":1,"time_now":"1970-01-01 00:00:01"}})";
            }
            return reply;
        });
        // The order is a, b. The tests compare each published list with this one, and "a" takes
        // the slow login while "b" is an .m3u address.
        list = {model("a", panel.base() + "/get.php?username=slow&password=x"), model("b", panel.base() + "/b.m3u")};
    }
    void TearDown() override {
        // Lets a pending slow login finish before the bloc and its services are destroyed.
        qvtest::spin(500);
        bloc.reset();
        getIt().reset();
        resetGlobals();
    }
    static PlayListModel model(const QString& id, const QString& url) {
        PlayListModel p;
        p.id = id;
        p.title = id;
        p.url = url;
        return p;
    }
    StorageRepository& storage() { return getIt().get<StorageRepository>(); }
    // Polls the bloc's current state and returns false if waitUntil gives up first.
    bool waitForSelected(const QString& id) {
        return qvtest::waitUntil([&] { return bloc->state().selectedPlaylistId == id; });
    }

    QTemporaryDir dir;
    LoopbackServer panel;
    QObject root;
    QObject* screen = nullptr;
    std::unique_ptr<PlayListBloc> bloc;
    QList<PlayListModel> list;
};

// The recorder is attached before the update, so it sees every state. Exactly two are published:
// UPDATED with the list and no selection, then SELECTED with the same list. The box name is "yzo-"
// followed by the playlist id.
TEST_F(PlayListBlocTest, UpdateThenSelectionPublishTheirResultsOnly) {
    qvtest::StateRecorder<PlayListBloc> published(*bloc);
    bloc->updatePlayLists(list);
    bloc->selectPlayList(screen, QStringLiteral("b"), false);
    ASSERT_TRUE(waitForSelected("b"));
    ASSERT_EQ(published.states.size(), 2u);
    EXPECT_EQ(published.states[0].status, PlayListProcessStatus::UPDATED);
    EXPECT_EQ(published.states[0].playlists, list);
    EXPECT_EQ(published.states[0].selectedPlaylistId, std::nullopt);
    EXPECT_EQ(published.states[1].status, PlayListProcessStatus::SELECTED);
    EXPECT_EQ(published.states[1].playlists, list);
    // Without isInit the repository made the selection first.
    EXPECT_EQ(storage().getCoreData(QStringLiteral("recent-playlist-id")), "b");
    EXPECT_EQ(storage().dataBoxName(), "yzo-b");
}

// The recorder is attached after updatePlayLists, so the UPDATED state is not counted. With isInit
// the SELECTED state is already published when the call returns, because the size is checked
// without waiting. The id saved beforehand stays, so no id is written.
TEST_F(PlayListBlocTest, InitSelectionOnlyRecordsWhatTheRepositoryDid) {
    bloc->updatePlayLists(list);
    storage().saveCoreData(QStringLiteral("recent-playlist-id"), QStringLiteral("untouched"));
    qvtest::StateRecorder<PlayListBloc> published(*bloc);
    bloc->selectPlayList(screen, QStringLiteral("a"), true);
    ASSERT_EQ(published.states.size(), 1u);
    EXPECT_EQ(published.states[0].status, PlayListProcessStatus::SELECTED);
    EXPECT_EQ(published.states[0].selectedPlaylistId, "a");
    EXPECT_EQ(storage().getCoreData(QStringLiteral("recent-playlist-id")), "untouched");
}

// Storing "changed" first makes the repository's rewrite of "b" observable. The 100 ms spin gives
// a late publish time to arrive before the empty check.
TEST_F(PlayListBlocTest, SelectingTheSelectedPlaylistAgainRunsTheRepositoryButPublishesNothing) {
    bloc->updatePlayLists(list);
    bloc->selectPlayList(screen, QStringLiteral("b"), false);
    ASSERT_TRUE(waitForSelected("b"));
    storage().saveCoreData(QStringLiteral("recent-playlist-id"), QStringLiteral("changed"));
    qvtest::StateRecorder<PlayListBloc> published(*bloc);
    bloc->selectPlayList(screen, QStringLiteral("b"), false);
    ASSERT_TRUE(qvtest::waitUntil([&] { return storage().getCoreData(QStringLiteral("recent-playlist-id")) == "b"; }));
    qvtest::spin(100);
    EXPECT_TRUE(published.states.empty());
}

// The list update publishes UPDATED at once while "a" still waits 400 ms for its login. The
// SELECTED state published later carries the longer list, not the one current when the selection
// began.
TEST_F(PlayListBlocTest, ListUpdatedDuringASelectionIsKeptWhenTheSelectionPublishes) {
    bloc->updatePlayLists(list);
    bloc->selectPlayList(screen, QStringLiteral("a"), false);  // waits for the slow login
    const QList<PlayListModel> longer = list + QList<PlayListModel>{model("c", panel.base() + "/c.m3u")};
    bloc->updatePlayLists(longer);
    EXPECT_EQ(bloc->state().status, PlayListProcessStatus::UPDATED);
    ASSERT_TRUE(waitForSelected("a"));
    EXPECT_EQ(bloc->state().playlists, longer);
}

// "b" finishes first while the login for "a" is still pending. The 600 ms spin outlasts that 400
// ms reply, yet only one state is published and the selection, box and M3U flag all still describe
// "b".
TEST_F(PlayListBlocTest, NewerSelectionNamesThePlaylistWhenAnOlderOneFinishesLater) {
    bloc->updatePlayLists(list);
    qvtest::StateRecorder<PlayListBloc> published(*bloc);
    bloc->selectPlayList(screen, QStringLiteral("a"), false);  // slow login
    bloc->selectPlayList(screen, QStringLiteral("b"), false);
    ASSERT_TRUE(waitForSelected("b"));
    qvtest::spin(600);
    ASSERT_EQ(published.states.size(), 1u);
    EXPECT_EQ(bloc->state().selectedPlaylistId, "b");
    EXPECT_EQ(storage().dataBoxName(), "yzo-b");
    EXPECT_TRUE(globals().isM3uPlaylist);
}

}  // namespace
