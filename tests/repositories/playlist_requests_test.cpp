#include "repositories/playlist_repository.h"

#include "blocs/playlist/play_list_bloc.h"
#include "maker_standin.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "repositories/data_encode_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/utils/json_text.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Fields = QList<QPair<QString, QString>>;

const QString kMac = QStringLiteral("00:1A:2B:3C:4D:5E");

// Turns the logged [name, value] pairs into a list in send order, so comparisons also check the
// order of the fields.
Fields fieldsOf(const QJsonValue& request) {
    Fields fields;
    for (const QJsonValue& pair : request[QStringLiteral("fields")].toArray())
        fields.append({pair[0].toString(), pair[1].toString()});
    return fields;
}

QStringList idsOf(const QList<PlayListModel>& playlists) {
    QStringList ids;
    for (const PlayListModel& p : playlists) ids.append(p.id);
    return ids;
}

PlayListModel playlist(const QString& id) {
    PlayListModel p;
    p.id = id;
    p.title = QStringLiteral("Playlist ") + id;
    p.url = QStringLiteral("http://host/") + id + QStringLiteral(".m3u");
    p.isDemo = id == u"0";
    return p;
}

class PlaylistRequestsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { standin = new MakerStandin; }
    static void TearDownTestSuite() {
        delete standin;
        standin = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(standin->started());
        standin->reset();
        getIt().reset();
        resetGlobals();
        getIt().registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
        getIt().registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository(MakerStandin::settings()); });
        getIt().registerLazySingleton<PlaylistRepository>([] { return new PlaylistRepository; });
        // Core storage lives in the temporary directory, which goes away with the fixture.
        globals().localDataPath = dataDir.path();
        qvtest::await(storage().initCoreStorage());
        ASSERT_TRUE(storage().hasCoreBox());
        // A base with a path prefix: the requests must keep it and join with one "/".
        globals().deviceApiUrl = standin->base() + QStringLiteral("/api/v2/");
        globals().appDeviceId = QStringLiteral("device-") +
                                QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        globals().appType = MakerStandin::settings().appType;
        globals().appVersion = QStringLiteral("2.4.1");
        globals().macAddress = kMac;
        // The bloc holds the locator's repository; screen, a child of root where the bloc is
        // provided, is the context passed to repository and bloc calls.
        bloc = std::make_unique<PlayListBloc>(&repo());
        BlocProvider::provide(&root, bloc.get());
        screen = new QObject(&root);
    }

    void TearDown() override {
        // The bloc goes first because it points at the repository that the locator reset destroys.
        bloc.reset();
        getIt().reset();
        resetGlobals();
    }

    PlaylistRepository& repo() { return getIt().get<PlaylistRepository>(); }
    StorageRepository& storage() { return getIt().get<StorageRepository>(); }
    const PlayListState& state() { return bloc->state(); }

    // A list as the synchronisation leaves it, with `selected` selected and its box open.
    void seed(const QStringList& ids, const QString& selected) {
        QList<PlayListModel> list;
        for (const QString& id : ids) list.append(playlist(id));
        bloc->updatePlayLists(list);
        // An empty selection only fills the list, so no playlist is selected and no data box is
        // opened.
        if (selected.isEmpty()) return;
        // The repository opens the playlist's box before the bloc records the selection.
        qvtest::await(repo().select(screen, selected, false));
        bloc->selectPlayList(screen, selected, true);
        ASSERT_EQ(state().selectedPlaylistId, selected);
    }

    QJsonValue lastRequest() {
        const QJsonArray all = standin->requests();
        // Gives a null value when nothing has been logged since the last reset.
        return all.isEmpty() ? QJsonValue() : all.last();
    }

    // app_device_id goes out as the base64 of the device id, not as plain text.
    QString deviceIdBase64() const { return DataEncodeRepository::base64EncodeString(globals().appDeviceId); }

    static inline MakerStandin* standin = nullptr;
    QTemporaryDir dataDir;
    QObject root;
    QObject* screen = nullptr;
    std::unique_ptr<PlayListBloc> bloc;
};

TEST_F(PlaylistRequestsTest, PinRequestJoinsTheBaseWithOneSlashAndCarriesNoTokens) {
    // No trailing slash, one, or two: each base must join to the same single-slash path.
    const QString bases[] = {"/api/v2/", "/api/v2", "/api/v2//"};
    for (const QString& base : bases) {
        globals().deviceApiUrl = standin->base() + base;
        EXPECT_TRUE(qvtest::await(repo().updatePin(QStringLiteral("4321")))) << base.toStdString();
        const QJsonValue request = lastRequest();
        EXPECT_EQ(request["path"].toString(), "/api/v2/parent-control/update") << base.toStdString();
        EXPECT_EQ(fieldsOf(request), (Fields{{"mac_address", kMac}, {"parent_control", "4321"},
                                             {"app_type", globals().appType}, {"version", "2.4.1"}}));
        // The check is case-insensitive, so no token header spelled X-… or x-… goes with the PIN
        // request.
        for (const QString& header : request["headers"].toObject().keys()) {
            EXPECT_FALSE(header.startsWith(QStringLiteral("x-"), Qt::CaseInsensitive)) << header.toStdString();
        }
    }
    // An error mode at the API and an empty base URL both make the call answer false.
    standin->setMode(QStringLiteral("pin"), QStringLiteral("error"));
    EXPECT_FALSE(qvtest::await(repo().updatePin(QStringLiteral("4321"))));
    globals().deviceApiUrl.clear();
    EXPECT_FALSE(qvtest::await(repo().updatePin(QStringLiteral("4321"))));
}

TEST_F(PlaylistRequestsTest, AddSendsEveryFieldAndPutsASchemeOnlyWhereThereIsNone) {
    const struct {
        QString given;
        QString sent;
    } cases[] = {
        {"host/list.m3u", "http://host/list.m3u"},
        {"https://host/list.m3u", "https://host/list.m3u"},
        {"HTTPS://host/x", "HTTPS://host/x"},
        {"Http://host/x", "Http://host/x"},
        {"host/get.php?next=http://other/", "http://host/get.php?next=http://other/"},
    };
    seed({"1"}, "1");
    QStringList expectedIds = {"1"};
    // Each add appends a playlist with the id the API returned and keeps the existing order and
    // the selection on 1.
    for (const auto& c : cases) {
        ASSERT_TRUE(qvtest::await(repo().editPlaylist(screen, QString(), QStringLiteral("Mine ✓"), c.given)))
            << c.given.toStdString();
        const QJsonValue request = lastRequest();
        EXPECT_EQ(request["path"].toString(), "/api/v2/playlists");
        // An add sends an empty playlist_id and the type general; the name goes as given, check
        // mark included.
        EXPECT_EQ(fieldsOf(request), (Fields{{"app_device_id", deviceIdBase64()}, {"playlist_id", ""},
                                             {"playlist_name", QStringLiteral("Mine ✓")}, {"playlist_url", c.sent},
                                             {"playlist_type", "general"}, {"app_type", globals().appType},
                                             {"version", "2.4.1"}, {"mac_address", kMac}}));
        const PlayListModel added = state().playlistsOrEmpty().last();
        EXPECT_EQ(added.url, c.sent);
        EXPECT_EQ(added.title, QStringLiteral("Mine ✓"));
        expectedIds.append(added.id);
    }
    EXPECT_EQ(idsOf(state().playlistsOrEmpty()), expectedIds);
    EXPECT_EQ(state().selectedPlaylistId, QStringLiteral("1"));
}

// Only a playlist added to an empty list becomes selected and has its data box opened. A second
// add keeps that selection.
TEST_F(PlaylistRequestsTest, AddingTheFirstPlaylistSelectsIt) {
    ASSERT_TRUE(qvtest::await(repo().editPlaylist(screen, QString(), QStringLiteral("First"), QStringLiteral("h/1.m3u"))));
    ASSERT_EQ(state().playlistsOrEmpty().size(), 1);
    const QString first = state().playlistsOrEmpty().first().id;
    // The selection may follow the add's completion, so it is waited for.
    ASSERT_TRUE(qvtest::waitUntil([&] { return state().selectedPlaylistId == first; }));
    EXPECT_EQ(storage().dataBoxName(), StorageRepository::setBoxName(first));

    ASSERT_TRUE(qvtest::await(repo().editPlaylist(screen, QString(), QStringLiteral("Second"), QStringLiteral("h/2.m3u"))));
    // A short spin gives any late reselection time to show before checking that none happened.
    qvtest::spin(50);
    EXPECT_EQ(state().playlistsOrEmpty().size(), 2);
    EXPECT_EQ(state().selectedPlaylistId, first);
}

TEST_F(PlaylistRequestsTest, EditReplacesTheListedPlaylistInPlace) {
    seed({"0", "1", "2"}, "1");
    ASSERT_TRUE(qvtest::await(repo().editPlaylist(screen, "2", QStringLiteral("Renamed"), QStringLiteral("host/x.m3u"))));
    // The edited id goes out as the second field, where an add sends it empty.
    EXPECT_EQ(fieldsOf(lastRequest())[1], (QPair<QString, QString>{"playlist_id", "2"}));
    // Item 2 is replaced where it stands, with the new title and the schemed URL, while item 1 and
    // the selection stay as they were.
    const QList<PlayListModel> list = state().playlistsOrEmpty();
    ASSERT_EQ(idsOf(list), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(list[2].title, "Renamed");
    EXPECT_EQ(list[2].url, "http://host/x.m3u");
    EXPECT_EQ(list[1], playlist("1"));
    EXPECT_EQ(state().selectedPlaylistId, "1");
}

// Every failure answers false and leaves the list as it was.
TEST_F(PlaylistRequestsTest, EditFailuresLeaveTheListUnchanged) {
    // 77 exists only locally, so the API answers 404. 2 exists at the API but not in the one-item
    // local list, so a good reply has no item to replace. The remaining cases spoil the reply
    // through an API mode or a generic fault on the playlists path.
    const struct {
        const char* name;
        QString id;
        QString route, mode;   // maker's API mode
        QString faultPath;     // generic fault
        QJsonObject fault;
        QStringList localIds;
    } cases[] = {
        {"unknown at the API (404)", "77", "", "", "", {}, {"1", "2", "77"}},
        {"known at the API, not in the list", "2", "", "", "", {}, {"1"}},
        {"reply url is not text", "2", "playlists", "malformed-url", "", {}, {"1", "2"}},
        {"adding: reply url is not text", "", "playlists", "malformed-url", "", {}, {"1", "2"}},
        {"error status", "2", "playlists", "error", "", {}, {"1", "2"}},
        {"reply cut off", "2", "", "", "/api/v2/playlists", {{"close_mid_body", true}}, {"1", "2"}},
        {"no answer in time", "2", "", "", "/api/v2/playlists", {{"hang", true}}, {"1", "2"}},
    };
    // A short timeout makes the hanging case fail after 400 ms.
    repo().httpClient().setTimeout(std::chrono::milliseconds(400));
    for (const auto& c : cases) {
        // Resetting for each case keeps a mode or fault set for one case from carrying into the
        // next.
        standin->reset();
        seed(c.localIds, c.localIds.first());
        if (!c.mode.isEmpty()) standin->setMode(c.route, c.mode);
        if (!c.faultPath.isEmpty()) standin->fault(c.faultPath, c.fault);
        const QList<PlayListModel> before = state().playlistsOrEmpty();
        EXPECT_FALSE(qvtest::await(repo().editPlaylist(screen, c.id, QStringLiteral("New name"), QStringLiteral("h/n.m3u"))))
            << c.name;
        EXPECT_EQ(state().playlistsOrEmpty(), before) << c.name;
    }
}

TEST_F(PlaylistRequestsTest, OnlyABooleanTrueStatusDeletes) {
    const struct {
        const char* name;
        QString id;
        QString mode;
        bool deleted;
    } cases[] = {
        {"status is the text \"true\"", "2", "status-text", false},
        {"status false (unknown id)", "55", "", false},
        {"error status", "2", "error", false},
        {"status true", "2", "", true},
    };
    for (const auto& c : cases) {
        standin->reset();
        seed({"1", "2", "55"}, "1");
        if (!c.mode.isEmpty()) standin->setMode(QStringLiteral("delete"), c.mode);
        // Every case, including the refused ones, sends the request; only the boolean status true
        // removes 2 from the list.
        EXPECT_EQ(qvtest::await(repo().deletePlaylist(screen, c.id)), c.deleted) << c.name;
        EXPECT_EQ(idsOf(state().playlistsOrEmpty()),
                  c.deleted ? QStringList({"1", "55"}) : QStringList({"1", "2", "55"})) << c.name;
        const QJsonValue request = lastRequest();
        EXPECT_EQ(request["path"].toString(), "/api/v2/playlists/delete");
        // The delete fields go in their own order, with playlist_id last, unlike the add's order.
        EXPECT_EQ(fieldsOf(request), (Fields{{"app_device_id", deviceIdBase64()}, {"app_type", globals().appType},
                                             {"version", "2.4.1"}, {"mac_address", kMac}, {"playlist_id", c.id}}));
    }
}

TEST_F(PlaylistRequestsTest, DeletingMovesTheSelectionAndTheOpenBox) {
    const struct {
        const char* name;
        QStringList ids;
        QString selected, deleted;
        QString selectedAfter;
        QStringList remaining;
        bool cleared;
    } cases[] = {
        {"selected first of three", {"1", "2", "3"}, "1", "1", "2", {"2", "3"}, false},
        {"selected middle of three", {"1", "2", "3"}, "2", "2", "1", {"1", "3"}, false},
        {"selected last of three", {"1", "2", "3"}, "3", "3", "2", {"1", "2"}, false},
        {"not the selected one", {"1", "2", "3"}, "1", "3", "1", {"1", "2"}, false},
        {"the only playlist", {"1"}, "1", "1", "1", {}, true},
    };
    for (const auto& c : cases) {
        standin->reset();
        // The API knows 0, 1 and 2; a third deletable one is added.
        seed({"1", "2"}, QString());
        ASSERT_TRUE(qvtest::await(repo().editPlaylist(screen, QString(), QStringLiteral("Third"), QStringLiteral("h/3.m3u"))));
        ASSERT_EQ(state().playlistsOrEmpty().last().id, "3");
        // The list is then reseeded with the case's ids and selection, now that the API also knows
        // 3.
        seed(c.ids, c.selected);

        int clears = 0;
        QStringList closed;
        QString boxWhenClosed;
        // The reset hook must get the same screen context that deletePlaylist was given.
        repo().setContentsReset([&](QObject* context) {
            EXPECT_EQ(context, screen);
            ++clears;
        });
        // The closer records which box was open when it was called, which shows whether the new
        // selection's box opened before the deleted one closed.
        repo().setDataBoxCloser([&](const QString& id) {
            closed.append(id);
            boxWhenClosed = storage().dataBoxName();
            storage().closeDataBox(id);
        });

        ASSERT_TRUE(qvtest::await(repo().deletePlaylist(screen, c.deleted))) << c.name;
        EXPECT_TRUE(qvtest::waitUntil([&] { return state().selectedPlaylistId == c.selectedAfter; })) << c.name;
        // A further spin catches any later change of the selection after it first matched.
        qvtest::spin(30);
        EXPECT_EQ(state().selectedPlaylistId, c.selectedAfter) << c.name;
        EXPECT_EQ(idsOf(state().playlistsOrEmpty()), c.remaining) << c.name;
        EXPECT_EQ(clears, c.cleared ? 1 : 0) << c.name;
        // Only the deleted playlist's box is closed, and only once.
        EXPECT_EQ(closed, QStringList{c.deleted}) << c.name;
        if (c.cleared) {
            EXPECT_FALSE(storage().hasDataBox()) << c.name;
        } else {
            // The selected playlist's box was open before the deleted one closed.
            EXPECT_EQ(storage().dataBoxName(), StorageRepository::setBoxName(c.selectedAfter)) << c.name;
            if (c.selected == c.deleted) {
                EXPECT_EQ(boxWhenClosed, StorageRepository::setBoxName(c.selectedAfter)) << c.name;
            }
        }
    }
}

TEST_F(PlaylistRequestsTest, CurrentPlaylistIsTheSelectedOneOfTheList) {
    // Before seeding there is no list and so no current playlist. Selecting an id that is not
    // listed, or passing a null context, also gives none.
    EXPECT_FALSE(repo().getCurrentPlaylst(screen).has_value());
    seed({"1", "2"}, "2");
    const auto current = repo().getCurrentPlaylst(screen);
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(*current, playlist("2"));
    bloc->selectPlayList(screen, QStringLiteral("9"), true);
    EXPECT_FALSE(repo().getCurrentPlaylst(screen).has_value());
    EXPECT_FALSE(repo().getCurrentPlaylst(nullptr).has_value());
}

// The stand-in's synchronisation accepts exactly the tokens the player computes, and answers
// with a playlist list the player can read.
TEST_F(PlaylistRequestsTest, StandinAuthenticatesTheDeviceByItsTokens) {
    auto& codec = getIt().get<DataEncodeRepository>();
    const QString path = QStringLiteral("/api/v2/authenticate");
    // The body is a JSON object of texts, encoded with customEncode and wrapped under "data". The
    // MAC is sent twice, both base64.
    auto body = [&](const QString& appType) {
        const QByteArray json = JsonText::objectOfTexts({
            {"app_device_id", deviceIdBase64()},
            {"app_device_mac", DataEncodeRepository::base64EncodeString(kMac)},
            {"app_device_mac_win11", DataEncodeRepository::base64EncodeString(kMac)},
            {"app_type", appType},
            {"version", globals().appVersion},
        });
        return JsonText::objectOfTexts({{"data", *codec.customEncode(QString::fromUtf8(json))}});
    };
    // Reads "data" from the outer reply and runs it through customDecode, using empty text when it
    // is missing so the check fails instead of crashing.
    auto decodedReply = [&](const HttpResponse& response) {
        auto outer = JsonDocument::parse(response.body);
        EXPECT_TRUE(outer.has_value());
        auto data = outer ? JsonDocument::field(outer->root(), "data") : std::nullopt;
        EXPECT_TRUE(data && data->is_string());
        return codec.customDecode(data ? *JsonDocument::asText(*data) : QString());
    };

    const HttpResponse ok = standin->post(path, body(globals().appType), repo().getRequestHeader());
    ASSERT_EQ(ok.status, 200) << ok.body.toStdString();
    // The header names go out as written.
    QJsonObject sentHeaders;
    // The last logged hit on the path gives the headers as they were sent, with their spelling
    // kept.
    for (const QJsonValue& hit : standin->hits())
        if (hit[1].toString() == path) sentHeaders = hit[2].toObject();
    for (const char* name : {"X-Gc-Token", "x-hash", "x-hash-2", "x-token", "x-token-2", "x-token-3"})
        EXPECT_TRUE(sentHeaders.contains(QString::fromLatin1(name))) << name;
    const DecodedPayload reply = decodedReply(ok);
    ASSERT_TRUE(reply.hasValue());
    const auto root = reply.json->root();
    EXPECT_EQ(JsonDocument::asText(*JsonDocument::field(root, "mac_address")), kMac);
    // device_key is six characters, and parent_synced is "0" while no PIN has been sent.
    EXPECT_EQ(JsonDocument::asText(*JsonDocument::field(root, "device_key"))->size(), 6);
    EXPECT_EQ(JsonDocument::asText(*JsonDocument::field(root, "parent_synced")), "0");
    QList<PlayListModel> urls;
    const auto list = JsonDocument::arrayField(root, "urls");
    ASSERT_TRUE(list.has_value());
    // Entries that PlayListModel::fromJson cannot read are skipped.
    for (auto element : *list)
        if (auto model = PlayListModel::fromJson(element)) urls.append(*model);
    ASSERT_EQ(idsOf(urls), (QStringList{"0", "1", "2"}));
    EXPECT_TRUE(urls[0].isDemo);
    EXPECT_FALSE(urls[1].isDemo);
    EXPECT_TRUE(urls[2].url.contains(QStringLiteral("username=demo")));

    // The PIN sent since is known at the next synchronisation.
    ASSERT_TRUE(qvtest::await(repo().updatePin(QStringLiteral("1111"))));
    const DecodedPayload again = decodedReply(standin->post(path, body(globals().appType), repo().getRequestHeader()));
    ASSERT_TRUE(again.hasValue());
    EXPECT_EQ(JsonDocument::asText(*JsonDocument::field(again.json->root(), "parent_synced")), "1");

    // Tampered, stale, foreign or missing tokens are refused.
    auto withHeader = [&](const QByteArray& name, const QByteArray& value) {
        HttpHeaders headers = repo().getRequestHeader();
        for (auto& [n, v] : headers)
            if (n == name) v = value;
        return headers;
    };
    HttpHeaders missing = repo().getRequestHeader();
    // The last header of the set is x-token-3, the one this case leaves out.
    missing.removeLast();
    // The middle byte of the second header's value becomes A, or B when it already is A, so the
    // value always differs.
    QByteArray flipped = repo().getRequestHeader()[1].second;
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    // A clock an hour behind gives tokens that are well formed but old. The real clock goes back
    // at once so that later headers are current.
    codec.setClock([] { return QDateTime::currentMSecsSinceEpoch() - 3600 * 1000; });
    const HttpHeaders stale = repo().getRequestHeader();
    codec.setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
    const QString me = globals().appDeviceId;
    // The tokens are built for another device id but sent with this device's body, and the id is
    // restored right after.
    globals().appDeviceId = QStringLiteral("someone-else");
    const HttpHeaders foreign = repo().getRequestHeader();
    globals().appDeviceId = me;
    const struct {
        const char* name;
        HttpHeaders headers;
        QString appType;
        int status;
    } refused[] = {
        {"x-token-3 missing", missing, globals().appType, 401},
        {"x-hash altered", withHeader("x-hash", flipped), globals().appType, 401},
        {"an hour old", stale, globals().appType, 401},
        {"another device's", foreign, globals().appType, 401},
        {"unknown app type", repo().getRequestHeader(), QStringLiteral("other-app"), 403},
    };
    for (const auto& r : refused)
        EXPECT_EQ(standin->post(path, body(r.appType), r.headers).status, r.status) << r.name;

    // Fault modes: no "data" at all, and one element of "urls" that is not a playlist.
    standin->setMode(QStringLiteral("authenticate"), QStringLiteral("no-data"), 1);
    const HttpResponse noData = standin->post(path, body(globals().appType), repo().getRequestHeader());
    EXPECT_EQ(noData.status, 200);
    EXPECT_FALSE(JsonDocument::field(JsonDocument::parse(noData.body)->root(), "data").has_value());
    standin->setMode(QStringLiteral("authenticate"), QStringLiteral("malformed-url"), 1);
    const DecodedPayload broken = decodedReply(standin->post(path, body(globals().appType), repo().getRequestHeader()));
    ASSERT_TRUE(broken.hasValue());
    int readable = 0, unreadable = 0;
    const auto brokenList = JsonDocument::arrayField(broken.json->root(), "urls");
    ASSERT_TRUE(brokenList.has_value());
    for (auto element : *brokenList)
        (PlayListModel::fromJson(element) ? readable : unreadable)++;
    // The malformed-url mode gives three readable playlists and one entry that fromJson refuses.
    EXPECT_EQ(readable, 3);
    EXPECT_EQ(unreadable, 1);
}

}  // namespace
