// The device synchronisation against the stand-in's maker's API: which base answers, what the
// reply leaves behind, the offline path, the retry series and the no-connection dialog.
#include "playlist_sync_fixture.h"

#include "shared/config/app_constants.h"
#include "shared/widgets/normal_btn.h"
#include "support/loopback_server.h"

#include <QSet>
#include <QTest>

namespace {

QStringList idsOfStoredPlaylists(const QString& text) {
    QStringList ids;
    for (const QJsonValue& element : QJsonDocument::fromJson(text.toUtf8()).array())
        ids.append(element[QStringLiteral("id")].toVariant().toString());
    return ids;
}

// Each case resets `standin`, stores a base or none, loads once, and then checks four things:
// which authenticate paths were hit and in what order, which base became deviceApiUrl and the
// stored "server-api-url", that each tried base sent its own token, and that the playlists were
// published and one was selected. For example, in the second case the stored "/two/" and the first
// built-in "/one/" both answer without data, so "/three/" is the base that answers.
TEST_F(PlaylistSyncTest, StoredBaseFirstThenTheBuiltInBasesInOrder) {
    // Stored bases that are not the stand-in's: one whose port nobody listens on any more, and
    // one that answers with JSON that is not an object.
    QString closedPort;
    {
        // The server exists only inside this block. Once it is destroyed, nothing listens on its
        // port any more, so a stored address built from it refuses the connection.
        LoopbackServer gone;
        closedPort = gone.base() + QStringLiteral("/");
    }
    // A second local server whose authenticate route answers 200 with a JSON array instead of an
    // object.
    LoopbackServer arrays;
    arrays.route("POST", "/authenticate", LoopbackServer::Reply{200, "[{\"data\": \"x\"}]"});
    struct Case {
        const char* name;
        QString stored;                 // path of the stored base on the stand-in, or a whole
                                        // address elsewhere; empty: none
        std::function<void()> arrange;
        QStringList tried;              // "authenticate" requests at the stand-in, in order
        QString answered;               // the base that became deviceApiUrl and is stored
    };
    const Case cases[] = {
        {"stored base answers", "/two/", {}, {"/two/authenticate"}, "/two/"},
        {"stored base answers without data, and so does the first built-in one", "/two/",
         [] { standin->setMode(QStringLiteral("authenticate"), QStringLiteral("no-data"), 2); },
         {"/two/authenticate", "/one/authenticate", "/three/authenticate"}, "/three/"},
        {"stored base fails", "/gone/",
         [] { standin->fault(QStringLiteral("/gone/authenticate"), {{"status", 503}}); },
         {"/gone/authenticate", "/one/authenticate"}, "/one/"},
        {"stored base refuses the connection", closedPort, {}, {"/one/authenticate"}, "/one/"},
        {"stored base answers with something that is not an object", arrays.base() + QStringLiteral("/"), {},
         {"/one/authenticate"}, "/one/"},
        {"nothing stored and the first built-in base down", "",
         [] { standin->fault(QStringLiteral("/one/authenticate"), {{"status", 503}}); },
         {"/one/authenticate", "/two/authenticate"}, "/two/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults and modes from the previous case are cleared and hits are marked again, so each
        // case's paths, tokens and states are its own.
        standin->reset();
        markHits();
        if (c.arrange) c.arrange();
        // An empty `stored` is saved as a null QString, meaning nothing is stored. A value
        // starting with "http" is a whole address on another server and is kept as it is. Anything
        // else is a path turned into a full address on `standin`, so "/two/" becomes
        // base("/two/"). Attempts at other servers never show up in authenticatePaths, which is
        // why the refused and array cases list only "/one/authenticate".
        const QString stored = c.stored.isEmpty()           ? QString()
                               : c.stored.startsWith(u"http") ? c.stored
                                                              : base(c.stored);
        storage().saveCoreData(QStringLiteral("server-api-url"), stored);
        // The recorder is attached before the load so that it sees every state published during
        // it.
        qvtest::StateRecorder<PlayListBloc> published(*playlists);

        qvtest::await(repo().load(screen()));

        EXPECT_EQ(authenticatePaths(), c.tried);
        EXPECT_EQ(globals().deviceApiUrl, base(c.answered));
        EXPECT_EQ(storage().getCoreData(QStringLiteral("server-api-url")), base(c.answered));
        // Each base got a token set of its own.
        QSet<QString> tokens;
        // Each hit is read as an array: element 1 is the path and element 2 the headers. Counting
        // distinct X-Gc-Token values over the authenticate hits therefore gives one token per
        // tried base.
        for (const QJsonValue& hit : newHits())
            if (hit[1].toString().endsWith(u"/authenticate")) tokens.insert(hit[2][QStringLiteral("X-Gc-Token")].toString());
        EXPECT_EQ(tokens.size(), c.tried.size());
        EXPECT_EQ(playlistIds(), QStringList({"0", "1", "2"}));
        // The selection can arrive after the load's future has finished, so this waits for it
        // instead of checking once.
        ASSERT_TRUE(qvtest::waitUntil([&] {
            return std::any_of(published.states.begin(), published.states.end(),
                               [](const PlayListState& s) { return s.status == PlayListProcessStatus::SELECTED; });
        }));
    }
}

// No answer at all from the stored base usually means no network: the stored playlists come
// after that one time-out, not after the built-in bases have each timed out too. A built-in
// base that times out is just a failing one.
TEST_F(PlaylistSyncTest, StoredBaseThatNeverAnswersTakesTheOfflinePathAtOnce) {
    // Long enough that a busy machine never times out a base that does answer.
    repo().httpClient().setTimeout(std::chrono::milliseconds(1000));
    // In hang mode the server takes the request and never replies, so only the client's 1000 ms
    // time-out ends the attempt.
    LoopbackServer silent;
    LoopbackServer::Reply never;
    never.mode = LoopbackServer::Reply::Mode::hang;
    silent.route("POST", "/authenticate", never);
    const QString silentBase = silent.base() + QStringLiteral("/");
    // The silent server is stored as the base, together with playlists and a device key, which is
    // the data the offline path has to restore.
    storage().saveCoreData(QStringLiteral("server-api-url"), silentBase);
    storage().saveCoreData(QStringLiteral("playlists"),
                           QStringLiteral(R"([{"id":3,"name":"Kept","url":"http://127.0.0.1:1/kept.m3u"}])"));
    storage().saveCoreData(QStringLiteral("device-key"), QStringLiteral("333333"));

    qvtest::await(repo().load(screen()));
    // After exactly one attempt at the silent base, the stored key and playlist are used, no
    // dialog opens and the stored base is left unchanged.
    EXPECT_EQ(silent.hits("/authenticate").size(), 1);
    EXPECT_TRUE(authenticatePaths().isEmpty());  // no built-in base was tried
    EXPECT_EQ(globals().deviceKey, "333333");
    EXPECT_EQ(playlistIds(), QStringList({"3"}));
    EXPECT_EQ(noConnectDialog(), nullptr);
    EXPECT_EQ(storage().getCoreData(QStringLiteral("server-api-url")), silentBase);

    // Nothing stored: the first built-in base times out, the next one answers.
    storage().saveCoreData(QStringLiteral("server-api-url"), QString());
    // A 3 s delay outlasts the 1000 ms time-out, so "/one/" counts as a failed base and "/two/"
    // answers.
    standin->fault(QStringLiteral("/one/authenticate"), {{"delay", 3.0}});
    markHits();
    qvtest::await(repo().load(screen()));
    EXPECT_EQ(authenticatePaths(), QStringList({"/one/authenticate", "/two/authenticate"}));
    EXPECT_EQ(globals().deviceApiUrl, base("/two/"));
    standin->clearFaults();
}

// One default load is checked for the request's field order and for everything the reply leaves
// behind in globals and in storage.
TEST_F(PlaylistSyncTest, RequestCarriesTheDeviceInItsFieldOrderAndTheReplyIsStored) {
    qvtest::await(repo().load(screen()));

    const QJsonArray requests = standin->requests();
    ASSERT_EQ(requests.size(), 2);  // the synchronisation, then the PIN the API does not have yet
    QStringList fields;
    // Fields arrive as [name, value] pairs in the order they were sent. Device id and MAC are sent
    // base64-encoded, and the MAC is sent twice under two names.
    for (const QJsonValue& pair : requests.first()[QStringLiteral("fields")].toArray())
        fields.append(pair[0].toString() + u'=' + pair[1].toString());
    const QString mac = DataEncodeRepository::base64EncodeString(globals().deviceMac);
    EXPECT_EQ(fields, QStringList({"app_device_id=" + DataEncodeRepository::base64EncodeString(globals().appDeviceId),
                                   "app_device_mac=" + mac, "app_device_mac_win11=" + mac,
                                   "app_type=" + globals().appType, "version=2.4.1"}));

    EXPECT_FALSE(globals().deviceKey.isEmpty());
    EXPECT_EQ(globals().macAddress, globals().deviceMac);  // the stand-in registers the MAC it was sent
    EXPECT_EQ(storage().getCoreData(QStringLiteral("device-key")), globals().deviceKey);
    EXPECT_EQ(storage().getCoreData(QStringLiteral("mac-address")), globals().macAddress);
    EXPECT_EQ(globals().latestVersion, "2.4.1");  // the stand-in offers the version in its --env
    EXPECT_FALSE(globals().hasUpdate);
    // The download list is set to the downloads path on the base that answered.
    EXPECT_EQ(AppStrings::APP_EXE_FILE_URLS, QStringList({base("/downloads/QuorviaPlayerSetup.exe")}));
    EXPECT_EQ(idsOfStoredPlaylists(storage().getCoreData(QStringLiteral("playlists"))), QStringList({"0", "1", "2"}));

    // Selecting playlist "0" records it as the recent playlist and opens the data box named after
    // that id.
    ASSERT_TRUE(waitForSelection("0"));
    EXPECT_EQ(storage().getCoreData(QStringLiteral("recent-playlist-id")), "0");
    EXPECT_EQ(storage().dataBoxName(), "yzo-0");
}

// Only parent_synced equal to 1 or "1" suppresses the PIN request; an absent key or 0 sends it.
// `set` merges keys into the reply and `drop` removes keys from it.
TEST_F(PlaylistSyncTest, PinIsSentUnlessTheApiSaysItHasIt) {
    struct Case {
        const char* name;
        QJsonObject set;
        QStringList drop;
        bool pinSent;
    };
    const Case cases[] = {
        {"absent", {}, {"parent_synced"}, true},
        {"number 0", {{"parent_synced", 0}}, {}, true},
        {"text 1", {{"parent_synced", "1"}}, {}, false},
        {"number 1", {{"parent_synced", 1}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin->reset();
        replyChanges(c.set, c.drop);
        qvtest::await(repo().load(screen()));
        QJsonArray pins;
        for (const QJsonValue& request : standin->requests())
            if (request[QStringLiteral("route")].toString() == u"pin") pins.append(request);
        ASSERT_EQ(pins.size(), c.pinSent ? 1 : 0);
        if (!c.pinSent) continue;
        // To the base that answered, with the MAC address of the reply and the current PIN.
        const QJsonArray fields = pins.first()[QStringLiteral("fields")].toArray();
        // With nothing stored, "/one/" is the base that answers, so the PIN goes there. Field 0
        // carries the MAC address of the reply and field 1 the PIN.
        EXPECT_EQ(pins.first()[QStringLiteral("path")].toString(), "/one/parent-control/update");
        EXPECT_EQ(fields.first().toArray().last().toString(), globals().macAddress);
        EXPECT_EQ(fields.at(1).toArray().last().toString(), "8426");
    }
}

// Versions are compared part by part as numbers. "2.4.10" is newer than "2.4.1" because 10 > 1.
// "2.3.10" is older because 3 < 4, even though its digits form a larger number.
TEST_F(PlaylistSyncTest, VersionFromTheReplyDecidesTheUpdate) {
    struct Case {
        const char* name;
        QJsonObject set;
        QStringList drop;
        QString latest;
        bool hasUpdate;
    };
    const Case cases[] = {
        {"newer by a two-digit part", {{"windows", QJsonObject{{"version", "2.4.10"}}}}, {}, "2.4.10", true},
        {"older although longer as digits", {{"windows", QJsonObject{{"version", "2.3.10"}}}}, {}, "2.3.10", false},
        {"no windows object", {}, {"windows"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin->reset();
        // These are reset on every case so that the previous case's values cannot satisfy this
        // case's expectations.
        globals().latestVersion.clear();
        globals().hasUpdate = false;
        replyChanges(c.set, c.drop);
        qvtest::await(repo().load(screen()));
        EXPECT_EQ(globals().latestVersion, c.latest);
        EXPECT_EQ(globals().hasUpdate, c.hasUpdate);
    }
}

// Elements whose url is null or a number, and elements that are not objects, are skipped. That
// leaves ids 4 and 8, the first of these is selected, and the home screen opens once.
TEST_F(PlaylistSyncTest, MalformedPlaylistElementsAreLeftOutAndTheRestIsSelected) {
    const QJsonArray urls{
        QJsonObject{{"id", 4}, {"name", "First"}, {"url", base("/m3u/generated.m3u?channels=3&seed=1")}},
        QJsonObject{{"id", 5}, {"name", "Null address"}, {"url", QJsonValue()}},
        QJsonObject{{"id", 6}, {"name", "Number address"}, {"url", 7}},
        QJsonValue(QStringLiteral("not an object")),
        QJsonObject{{"id", 8}, {"name", "Last"}, {"url", base("/m3u/generated.m3u?channels=2&seed=2")}},
    };
    replyChanges({{"urls", urls}});
    qvtest::await(repo().load(screen()));

    EXPECT_EQ(playlistIds(), QStringList({"4", "8"}));
    // Stored as the API sent it: the next start leaves out the same elements.
    EXPECT_EQ(QJsonDocument::fromJson(storage().getCoreData(QStringLiteral("playlists")).toUtf8()).array(), urls);
    ASSERT_TRUE(waitForSelection("4"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return homeOpenedFrom.size() == 1; }));
}

// Without "urls", nothing is published. An empty array publishes one state. In neither case is
// anything selected, the home screen opened or the dialog shown.
TEST_F(PlaylistSyncTest, WithoutPlaylistsTheSplashScreenStays) {
    struct Case {
        const char* name;
        QJsonObject set;
        QStringList drop;
        bool published;
    };
    const Case cases[] = {
        {"no urls", {}, {"urls"}, false},
        {"empty urls", {{"urls", QJsonArray()}}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin->reset();
        replyChanges(c.set, c.drop);
        qvtest::StateRecorder<PlayListBloc> published(*playlists);
        qvtest::await(repo().load(screen()));
        // Waiting 250 ms gives late states the time to appear before they are counted.
        qvtest::spin(250);
        EXPECT_EQ(published.states.size(), c.published ? 1u : 0u);
        EXPECT_EQ(playlists->state().selectedPlaylistId, std::nullopt);
        EXPECT_TRUE(homeOpenedFrom.isEmpty());
        EXPECT_EQ(noConnectDialog(), nullptr);
    }
}

// The home screen is opened only after content loading has started. The wait at the end proves it
// is opened exactly once, from screen().
TEST_F(PlaylistSyncTest, FirstSelectionHandsOverToTheHomeScreenAfterTheLoadStarted) {
    qvtest::await(repo().load(screen()));
    ASSERT_TRUE(qvtest::waitUntil([&] { return content->state().status == ContentProcessStatus::LOADING ||
                                               content->state().status == ContentProcessStatus::LOADED; }));
    EXPECT_TRUE(homeOpenedFrom.isEmpty());
    ASSERT_TRUE(qvtest::waitUntil([&] { return !homeOpenedFrom.isEmpty(); }));
    qvtest::spin(200);
    EXPECT_EQ(homeOpenedFrom, QList<QObject*>({screen()}));
}

TEST_F(PlaylistSyncTest, NoServerAndNothingStoredThreeAttemptsThenTheDialogWhoseRetryStartsAnotherThree) {
    // The pattern matches the authenticate path on every base, so every attempt fails with 500.
    standin->fault(QStringLiteral(".*/authenticate"), {{"status", 500}});
    qvtest::await(repo().load(screen()));

    // Once the attempts are used up, the retry count is back at 0.
    EXPECT_EQ(authenticatePaths().size(), 9);  // three attempts, each over the three bases
    ASSERT_NE(noConnectDialog(), nullptr);
    EXPECT_EQ(repo().syncRetryCount(), 0);
    // Neither Escape nor a click outside the dialog closes it.
    qvtest::UiHarness::key(Qt::Key_Escape);
    ui->clickAt(QPoint(3, 3));
    ASSERT_NE(noConnectDialog(), nullptr);

    // Retry runs another three attempts over three bases, 18 in all, and shows the dialog again.
    // Depth 2 proves the new dialog replaced the old one instead of stacking on it.
    QTest::mouseClick(noConnectDialog()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(qvtest::waitUntil([&] { return authenticatePaths().size() == 18 && noConnectDialog(); }));
    qvtest::spin(100);
    EXPECT_EQ(authenticatePaths().size(), 18);
    EXPECT_EQ(ui->navigator()->depth(), 2);  // the screen and one dialog

    standin->clearFaults();
    // With the faults gone, the first base answers on the first try, so exactly one more request
    // is made and the dialog closes.
    QTest::mouseClick(noConnectDialog()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSelection("0"));
    EXPECT_EQ(noConnectDialog(), nullptr);
    EXPECT_EQ(authenticatePaths().size(), 19);
}

// A successful first load is followed by cleared globals and playlists, which is a later run with
// stored data but no answering server.
TEST_F(PlaylistSyncTest, OfflineWithStoredPlaylistsUsesThemWithoutADialog) {
    qvtest::await(repo().load(screen()));
    ASSERT_TRUE(waitForSelection("0"));
    const QString key = globals().deviceKey;
    const QString mac = globals().macAddress;
    ASSERT_FALSE(key.isEmpty());

    // The next run: nothing answers.
    globals().deviceKey.clear();
    globals().macAddress.clear();
    globals().latestVersion.clear();
    globals().hasUpdate = false;
    playlists->updatePlayLists({});
    standin->reset();
    markHits();
    standin->fault(QStringLiteral(".*/authenticate"), {{"status", 500}});
    qvtest::await(repo().load(screen()));

    // This is a single pass with no retries, because stored playlists exist. The key and MAC come
    // back from storage, but the latest version and the update flag do not.
    EXPECT_EQ(authenticatePaths().size(), 3);  // the stored base, then the two other built-in ones
    EXPECT_EQ(noConnectDialog(), nullptr);
    EXPECT_EQ(globals().deviceKey, key);
    EXPECT_EQ(globals().macAddress, mac);
    EXPECT_EQ(globals().latestVersion, "");
    EXPECT_FALSE(globals().hasUpdate);
    EXPECT_EQ(playlistIds(), QStringList({"0", "1", "2"}));
    EXPECT_EQ(repo().syncRetryCount(), 0);
}

// A reply whose "data" does not decode is treated like no answer: the stored key and playlist are
// used instead.
TEST_F(PlaylistSyncTest, ReplyThatDoesNotDecodeTakesTheOfflinePath) {
    // "data" present, but not a payload of the codec.
    storage().saveCoreData(QStringLiteral("playlists"),
                           QStringLiteral(R"([{"id":3,"name":"Kept","url":"http://127.0.0.1:1/kept.m3u"}])"));
    storage().saveCoreData(QStringLiteral("device-key"), QStringLiteral("222222"));
    LoopbackServer api;
    // The fallback answers every request on this server with the same body.
    api.fallback([](const LoopbackServer::Hit&) {
        LoopbackServer::Reply reply;
        reply.body = R"({"data":"@@not-a-payload@@"})";
        return reply;
    });
    storage().saveCoreData(QStringLiteral("server-api-url"), api.base() + QStringLiteral("/"));
    qvtest::await(repo().load(screen()));
    EXPECT_EQ(globals().deviceKey, "222222");
    EXPECT_EQ(playlistIds(), QStringList({"3"}));
}

}  // namespace
