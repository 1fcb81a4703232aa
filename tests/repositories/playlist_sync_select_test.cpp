// Playlist selection: panel account or M3U list, the connection values, the panel login and
// its clock offset, the user agent, and selections that overlap.
#include "playlist_sync_fixture.h"

#include "shared/config/app_constants.h"
#include "support/loopback_server.h"
#include "support/scoped_time_zone.h"

#include <ctime>

namespace {

// Title and address are enough for selection. The protection and demo flags keep their defaults.
PlayListModel playlist(const QString& id, const QString& url) {
    PlayListModel p;
    p.id = id;
    p.title = QStringLiteral("Playlist ") + id;
    p.url = url;
    return p;
}

// Every test starts with the panel account "alice". Its password holds an ampersand and a space,
// so each check also shows how the credentials survive URL encoding and decoding.
class PlaylistSelectTest : public PlaylistSyncTest {
protected:
    void SetUp() override {
        PlaylistSyncTest::SetUp();
        addPanelAccount(QStringLiteral("alice"), QStringLiteral("p&1 x"));
    }
    static void addPanelAccount(const QString& user, const QString& password) {
        const QJsonObject account{{"user", user}, {"password", password}, {"options", "movies=3,series=2,channels=4,seed=5"}};
        post("/_control/panel/account", QJsonDocument(account).toJson());
    }
    // Panel requests of one user so far, by action ("login" for the login).
    static QStringList panelActions(const QString& user) {
        QStringList actions;
        for (const QJsonValue& hit : QJsonDocument::fromJson(standin->get("/_control/panel/hits").body).array())
            if (hit[QStringLiteral("user")].toString() == user) actions.append(hit[QStringLiteral("action")].toString());
        return actions;
    }
    void setList(const QList<PlayListModel>& list) {
        // A fatal assertion here returns only from this helper, so a mismatch is recorded but the
        // calling test goes on.
        playlists->updatePlayLists(list);
        ASSERT_EQ(playlists->state().playlistsOrEmpty(), list);
    }
};

// checkIsXtreme splits the address into server base, user and password, stores them in globals
// with a derived player_api URL, then logs in to decide panel or M3U. In the "wrong password" row
// the credentials are still split and stored, but the login fails, so the result is false. With no
// credentials at all, the whole address becomes the server base.
TEST_F(PlaylistSelectTest, AddressDecidesServerUserAndPasswordAndTheLoginDecidesPanelOrM3u) {
    struct Case {
        const char* name;
        QString address;
        QString server, user, password;
        QString api;  // apiBaseUrl
        bool isPanel;
    };
    const QString b = base();
    // The password is re-encoded as p%261%20x whether the address wrote its space as "+" or "%20",
    // as the first two rows show.
    const QString alice = QStringLiteral("/player_api.php?username=alice&password=p%261%20x");
    const Case cases[] = {
        {"port, get.php and a type parameter", b + "/get.php?username=alice&password=p%261+x&type=m3u_plus", b, "alice",
         "p&1 x", b + alice, true},
        // The folder keeps its slash: the panel is asked at "/panel//player_api.php".
        {"a folder before get.php", b + "/panel/get.php?username=alice&password=p%261%20x&output=ts", b + "/panel/",
         "alice", "p&1 x", b + "/panel/" + alice, true},
        {"/playlist/ user / password / more", b + "/playlist/alice/p%261%20x/m3u_plus", b, "alice", "p&1 x",
         b + alice, true},
        {"parameter names in any case, empty values skipped",
         b + "/get.php?USERNAME=alice&Password=p%261%20x&username=&password=", b, "alice", "p&1 x", b + alice, true},
        {"a later name overrides an earlier one", b + "/get.php?username=bob&password=p%261%20x&UserName=alice", b,
         "alice", "p&1 x", b + alice, true},
        {"no credentials", b + "/m3u/demo.m3u", b + "/m3u/demo.m3u", "", "",
         b + "/m3u/demo.m3u/player_api.php?username=&password=", false},
        {"wrong password", b + "/get.php?username=alice&password=nope", b, "alice", "nope",
         b + "/player_api.php?username=alice&password=nope", false},
    };
    // The rows share the globals in order, so each row must overwrite every value the previous one
    // left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool isPanel = qvtest::await(repo().checkIsXtreme(screen(), c.address));
        EXPECT_EQ(isPanel, c.isPanel);
        EXPECT_EQ(globals().serverBaseUrl, c.server);
        EXPECT_EQ(globals().serverUsername, c.user);
        EXPECT_EQ(globals().serverPassword, c.password);
        EXPECT_EQ(globals().apiBaseUrl, c.api);
    }
}

// Each row first runs a successful check, so the globals hold alice's account. The unusable
// address must then empty all four values and send nothing to the panel.
TEST_F(PlaylistSelectTest, AddressThatCannotBeSplitIsNoPanelAndClearsThePreviousAccount) {
    const QString unusable[] = {
        QStringLiteral("http://[::1/get.php?username=alice&password=p1"),  // not a URL
        QStringLiteral("get.php?username=alice&password=p1"),               // no scheme or host
        base(QStringLiteral("/playlist/alice")),                            // no password segment
    };
    for (const QString& address : unusable) {
        SCOPED_TRACE(address.toStdString());
        ASSERT_TRUE(qvtest::await(repo().checkIsXtreme(screen(), base("/get.php?username=alice&password=p%261%20x"))));
        // Clearing the panel log means panelActions below sees only what the unusable address
        // caused.
        standin->post("/_control/panel/reset-hits", "{}");
        EXPECT_FALSE(qvtest::await(repo().checkIsXtreme(screen(), address)));
        EXPECT_EQ(globals().serverBaseUrl, "");
        EXPECT_EQ(globals().serverUsername, "");
        EXPECT_EQ(globals().serverPassword, "");
        EXPECT_EQ(globals().apiBaseUrl, "");
        EXPECT_TRUE(panelActions(QStringLiteral("alice")).isEmpty());
    }
}

// The offset is timestamp_now minus time_now read as wall time in the process time zone. In UTC,
// "22:13:20" is 1700000000, so the offset is 0. In Kolkata the same wall time is 1700000000 -
// 19800, so the offset is 19800. A reply without a readable server time fails and leaves the 77
// sentinel. A missing exp_date still succeeds, but nothing is published.
TEST_F(PlaylistSelectTest, LoginSetsThePanelClockOffsetAndTheExpiry) {
    struct Case {
        const char* name;
        const char* zone;
        QByteArray reply;
        int status;
        bool result;
        int offset;        // serverTimeOffset afterwards (it starts at 77)
        QString expiry;    // expireAt published by UserBloc; empty: nothing published
    };
    const QByteArray exp = R"("user_info":{"auth":1,"exp_date":"1767225600"})";
    const Case cases[] = {
        {"UTC", "UTC", "{" + exp + R"(,"server_info":{"timestamp_now":1700000000,"time_now":"2023-11-14 22:13:20"}})",
         200, true, 0, "1767225600"},
        {"India, five and a half hours ahead", "Asia/Kolkata",
         "{" + exp + R"(,"server_info":{"timestamp_now":1700000000,"time_now":"2023-11-14 22:13:20"}})", 200, true,
         19800, "1767225600"},
        {"time stamp as text, panel clock ahead", "UTC",
         "{" + exp + R"(,"server_info":{"timestamp_now":"1700000125","time_now":"2023-11-14 22:13:20"}})", 200, true,
         125, "1767225600"},
        {"no time_now", "UTC", "{" + exp + R"(,"server_info":{"timestamp_now":1700000000}})", 200, false, 77, ""},
        {"unreadable time_now", "UTC", "{" + exp + R"(,"server_info":{"timestamp_now":1,"time_now":"soon"}})", 200,
         false, 77, ""},
        {"no expiry", "UTC",
         R"({"user_info":{"exp_date":null},"server_info":{"timestamp_now":1700000000,"time_now":"2023-11-14 22:13:20"}})",
         200, true, 0, ""},
        {"no server_info", "UTC", "{" + exp + R"(,"server_info":null})", 200, false, 77, ""},
        {"error status", "UTC", "{" + exp + R"(,"server_info":{"timestamp_now":1,"time_now":"2023-11-14 22:13:20"}})",
         500, false, 77, ""},
        {"not JSON", "UTC", "<html>", 200, false, 77, ""},
    };
    // One server serves all rows; each row replaces the reply on the same route.
    LoopbackServer panel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zone applies only for this row and is restored when the row ends.
        qvtest::ScopedTimeZone zone(c.zone);
        LoopbackServer::Reply reply;
        reply.status = c.status;
        reply.body = c.reply;
        panel.route("GET", "/player_api.php", reply);
        globals().apiBaseUrl = panel.base() + QStringLiteral("/player_api.php?username=u&password=p");
        globals().serverTimeOffset = 77;
        // A fresh bloc per row means the recorder sees only the states published for this login.
        user = std::make_unique<UserBloc>();
        BlocProvider::provide(ui->window(), user.get());
        qvtest::StateRecorder<UserBloc> published(*user);

        EXPECT_EQ(qvtest::await(repo().login(screen())), c.result);
        EXPECT_EQ(globals().serverTimeOffset, c.offset);
        // Lets a queued publication reach the bloc before the expiry is checked.
        qvtest::spin(100);
        EXPECT_EQ(user->state().expireAt, c.expiry);
        EXPECT_EQ(published.states.empty(), c.expiry.isEmpty());
    }
}

// After the shipped limits are checked, they are shrunk to 64 KiB and 1.5 s. The padded reply is
// about 70 KiB, over the body limit, and the drip reply must outlast the deadline. Both logins
// must report failure rather than hang or succeed.
TEST_F(PlaylistSelectTest, OversizedOrDrippingLoginRepliesFailWithinTheLimits) {
    // The maker's replies and panel logins are small and quick; the client says so.
    EXPECT_EQ(repo().httpClient().limits().maxBodyBytes, 4 * 1024 * 1024);
    EXPECT_EQ(repo().httpClient().limits().deadline, std::chrono::milliseconds(60000));

    const QByteArray login =
        R"({"user_info":{"exp_date":null},"server_info":{"timestamp_now":1700000000,"time_now":"2023-11-14 22:13:20"}})";
    struct Case {
        const char* name;
        LoopbackServer::Reply reply;
    };
    const Case cases[] = {
        {"too large", LoopbackServer::Reply{200, login + QByteArray(70 * 1024, ' ')}},
        {"dripping", LoopbackServer::Reply::drip(login, 1, 100)},
    };
    repo().httpClient().setLimits(HttpLimits{64 * 1024, std::chrono::milliseconds(1500)});
    LoopbackServer panel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.route("GET", "/player_api.php", c.reply);
        globals().apiBaseUrl = panel.base() + QStringLiteral("/player_api.php?username=u&password=p");
        // The 10 s wait is far above the 1.5 s deadline, so a timeout here would mean the client
        // ignored its limit.
        EXPECT_FALSE(qvtest::await(repo().login(screen()), 10000));
    }
}

// select takes the given id if it is listed, else the stored recent id, else the first playlist.
// It then saves the choice, opens box "yzo-<id>" and sets isM3uPlaylist to the opposite of the
// panel check. With stored "12" and given "99", the unknown id skips the recent one and falls to
// "11". Panel catalogues come from the account options (4 channels), M3U ones from the address
// (channels=5).
TEST_F(PlaylistSelectTest, SelectionChoosesThePlaylistAndSetsEverythingItsCataloguesNeed) {
    const QString panelUrl = base("/get.php?username=alice&password=p%261%20x&type=m3u_plus");
    const QString m3uUrl = base("/m3u/generated.m3u?channels=5&movies=2&series=1&seed=4");
    setList({playlist("11", m3uUrl), playlist("12", panelUrl)});
    struct Case {
        const char* name;
        QString stored;     // stored recent-playlist-id before
        QString given;
        QString selected;
        bool isPanel;
    };
    const Case cases[] = {
        {"given id", "11", "12", "12", true},
        {"no id: the recent one", "12", "", "12", true},
        {"no id and no recent one: the first", "", "", "11", false},
        {"unknown id: the first", "12", "99", "11", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage().saveCoreData(QStringLiteral("recent-playlist-id"), c.stored);
        // Starting with the wrong value shows that select itself writes the flag.
        globals().isM3uPlaylist = c.isPanel;
        // A recorder per row keeps one row's catalogue loads from satisfying the next row's wait.
        qvtest::StateRecorder<ContentBloc> loads(*content);
        qvtest::await(repo().select(screen(), c.given, false));
        EXPECT_EQ(storage().getCoreData(QStringLiteral("recent-playlist-id")), c.selected);
        EXPECT_EQ(storage().dataBoxName(), "yzo-" + c.selected);
        EXPECT_EQ(globals().isM3uPlaylist, !c.isPanel);
        EXPECT_EQ(globals().serverUsername, c.isPanel ? "alice" : "");
        // The catalogues load from the panel, or from the playlist's own address.
        ASSERT_TRUE(qvtest::waitUntil([&] { return !loads.states.empty() && loads.states.back().status == ContentProcessStatus::LOADED; }));
        EXPECT_EQ(loads.states.back().channels.size(), c.isPanel ? 4 : 5);
        EXPECT_TRUE(homeOpenedFrom.isEmpty());  // a later selection keeps the home screen
        EXPECT_EQ(playlists->state().selectedPlaylistId, std::nullopt);  // the holder records its own
    }
}

// The selection must stop at the box. Then there is no login, no global changes (isM3uPlaylist
// keeps its preset true), no catalogue load and no home hand-over.
TEST_F(PlaylistSelectTest, PlaylistWhoseDataBoxCannotBeOpenedEndsTheSelection) {
    // An id that is no safe box name cannot have a box.
    setList({playlist("../x", base("/get.php?username=alice&password=p%261%20x"))});
    globals().isM3uPlaylist = true;
    qvtest::StateRecorder<ContentBloc> loads(*content);
    // The stand-in serves the whole suite: earlier tests' requests of this user stay on record.
    const qsizetype asked = panelActions(QStringLiteral("alice")).size();
    qvtest::await(repo().select(screen(), QString(), true));
    // The fixture set the home delay to 100 ms, so a hand-over would have run by now.
    qvtest::spin(400);  // well past the hand-over delay

    EXPECT_FALSE(storage().hasDataBox());
    EXPECT_EQ(panelActions(QStringLiteral("alice")).size(), asked);  // no login
    EXPECT_EQ(globals().serverUsername, "");
    EXPECT_TRUE(globals().isM3uPlaylist);
    EXPECT_TRUE(loads.states.empty());  // no catalogue load
    EXPECT_TRUE(homeOpenedFrom.isEmpty());
    EXPECT_EQ(playlists->state().selectedPlaylistId, std::nullopt);
}

// Only box "21" stores a user agent. Selecting "22" falls back to the product name, and going back
// to "21" restores the stored one. So the agent is set again on every selection, not carried over.
TEST_F(PlaylistSelectTest, UserAgentOfThePlaylistElseTheProductName) {
    setList({playlist("21", base("/m3u/demo.m3u")), playlist("22", base("/m3u/demo.m3u"))});
    qvtest::await(storage().initDataStroage(QStringLiteral("21")));
    storage().saveStringData(QStringLiteral("user-agent"), QStringLiteral("VLC/3.0.18"));
    const struct {
        QString id;
        QString agent;
    } cases[] = {{"21", "VLC/3.0.18"}, {"22", "Quorvia Player"}, {"21", "VLC/3.0.18"}};
    for (const auto& c : cases) {
        qvtest::await(repo().select(screen(), c.id, false));
        EXPECT_EQ(AppConstants::USER_AGENT, c.agent) << c.id.toStdString();
    }
}

TEST_F(PlaylistSelectTest, NewerSelectionWinsOverAnOlderOneStillLoggingIn) {
    addPanelAccount(QStringLiteral("slow"), QStringLiteral("s1"));
    const QJsonObject delay{{"action", "login"}, {"user", "slow"}, {"delay", 0.8}};
    post("/_control/panel/fault", QJsonDocument(delay).toJson());
    const QString m3uUrl = base("/m3u/generated.m3u?channels=6&seed=9");
    setList({playlist("31", base("/get.php?username=slow&password=s1")), playlist("32", m3uUrl)});
    globals().serverTimeOffset = 4242;
    qvtest::StateRecorder<PlayListBloc> published(*playlists);

    playlists->selectPlayList(screen(), QStringLiteral("31"), false);
    qvtest::spin(100);
    playlists->selectPlayList(screen(), QStringLiteral("32"), false);
    ASSERT_TRUE(qvtest::waitUntil([&] { return panelActions(QStringLiteral("slow")).size() == 1; }));
    qvtest::spin(1200);  // the old login has answered by now

    EXPECT_EQ(playlists->state().selectedPlaylistId, "32");
    // Every published state is checked, not only the last, so even a brief switch to "31" fails
    // the test.
    for (const PlayListState& s : published.states) EXPECT_NE(s.selectedPlaylistId, "31");
    EXPECT_EQ(storage().dataBoxName(), "yzo-32");
    EXPECT_EQ(storage().getCoreData(QStringLiteral("recent-playlist-id")), "32");
    EXPECT_TRUE(globals().isM3uPlaylist);
    EXPECT_EQ(globals().serverUsername, "");
    EXPECT_EQ(globals().serverTimeOffset, 4242);
    EXPECT_EQ(user->state().status, UserProcessStatus::INIT);
    // Only the login of the left playlist reached its panel; its catalogues never loaded.
    EXPECT_EQ(panelActions(QStringLiteral("slow")), QStringList({"login"}));
    ASSERT_TRUE(qvtest::waitUntil([&] { return content->state().status == ContentProcessStatus::LOADED; }));
    // Six channels come from the M3U address of "32", not from any panel account.
    EXPECT_EQ(content->state().channels.size(), 6);
}

}  // namespace
