/*
 * Shared fixture for the player view tests. SetUp builds a views harness and a loopback server
 * whose player_api route answers the category and stream actions with fixed JSON and every other
 * action with an empty array, then points the app globals at that server. FakePlayers installs a
 * factory so each PlayerScreen gets a FakeMediaPlayer, kept in a list of guarded pointers, and
 * RecordingWindow registers itself as the current window and logs each window call. Tests load the
 * catalogue or a series through the blocs, then open a player screen or push a bar page onto the
 * root navigator. TearDown pops back to the root before destroying the harness and then the
 * server.
 */
#pragma once

// What the player tests share: the application root with a panel catalogue loaded from the
// loopback server, fake players for every player screen, and a window recorder.
#include "views_harness.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "platform/media/fake_media_player.h"
#include "platform/media/video_view.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/navigator.h"
#include "repositories/json_reply.h"
#include "repositories/panel_address.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "support/loopback_server.h"
#include "support/test_support.h"
#include "views/contents/player_screen.h"
#include "views/my_app.h"
#include "views/widgets/picture_mode_window.h"
#include "views/widgets/player_control_bar.h"

#include <QKeyEvent>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace playertest {

using namespace std::chrono_literals;

// The main window as picture-in-picture mode and leaving drive it, recorded.
class RecordingWindow : public PlayerWindow {
public:
    // Registration lasts for the object's lifetime; the destructor clears the current window
    // unconditionally.
    RecordingWindow() { PlayerWindow::setCurrent(this); }
    ~RecordingWindow() override { PlayerWindow::setCurrent(nullptr); }

    // Text of each applied call, in order, for tests to compare.
    QStringList calls;
    bool maximized = false;
    bool large = false;
    // Reported display size; tests may change it and the large flag before opening a screen.
    QSize display{1920, 1080};

    // Runs the callback at once, so work deferred until the first frame happens synchronously
    // inside the calling code.
    void runAfterFirstFrame(std::function<void()> fn) override { fn(); }
    bool isMaximized() const override { return maximized; }
    bool isLargeDisplay() const override { return large; }
    QSize displaySize() const override { return display; }
    // Every call is recorded, but only maximize and restore change the maximized flag.
    void apply(const WindowCall& call) override {
        calls.append(call.text());
        if (call.kind == WindowCall::Kind::maximize) maximized = true;
        if (call.kind == WindowCall::Kind::restore) maximized = false;
    }
};

// Every player screen gets a fake player; the newest is at hand.
class FakePlayers {
public:
    // The factory captures this, so the destructor resets it to empty; otherwise a screen opened
    // later would call into a destroyed fixture.
    FakePlayers() {
        PlayerScreen::setPlayerFactory([this] {
            auto* player = new FakeMediaPlayer;
            made.append(player);
            return player;
        });
    }
    ~FakePlayers() { PlayerScreen::setPlayerFactory({}); }
    // A QPointer goes null when its player is deleted, so this can return nullptr even when the
    // list is not empty.
    FakeMediaPlayer* last() const { return made.isEmpty() ? nullptr : made.last().data(); }
    // Guarded pointers only; nothing here deletes the players.
    QList<QPointer<FakeMediaPlayer>> made;
};

// "open <uri> ..." lines of a fake player's calls.
inline QStringList opened(const FakeMediaPlayer& player) {
    QStringList out;
    for (const QString& call : player.calls)
        if (call.startsWith(QLatin1String("open "))) out.append(call.section(u' ', 1, 1));
    return out;
}

// Whole call lines are kept in order; an empty prefix matches every call.
inline QStringList callsStartingWith(const FakeMediaPlayer& player, const QString& prefix) {
    QStringList out;
    for (const QString& call : player.calls)
        if (call.startsWith(prefix)) out.append(call);
    return out;
}

// The root over a fresh store, a panel account at the loopback server, a panel base for the
// stream addresses, and the catalogue and series the tests name:
//   movies 101, 102, 103 in category "5" (with 201 in category "6" between them), 104 in "5";
//   series 900 with season 1 holding episodes 1..10 (ids "e1".."e10").
class PlayerViews : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<qvtest::ViewsHarness>(QSize(1300, 800));
        server = std::make_unique<LoopbackServer>();
        // Any action other than the two below gets "[]". Stream 201 sits between 101 and 102 so
        // that neighbours within category "5" differ from neighbours in the raw list.
        server->route("GET", "/player_api.php", [](const LoopbackServer::Hit& hit) {
            const QString action = QUrlQuery(QString::fromLatin1(hit.query)).queryItemValue(QStringLiteral("action"));
            LoopbackServer::Reply reply;
            reply.body = "[]";
            if (action == QLatin1String("get_vod_categories"))
                reply.body = R"([{"category_id":"5","category_name":"Drama"},{"category_id":"6","category_name":"Comedy"}])";
            if (action == QLatin1String("get_vod_streams"))
                reply.body = R"([
                    {"stream_id":101,"name":"First","category_id":"5","container_extension":"mp4"},
                    {"stream_id":201,"name":"Other","category_id":"6","container_extension":"mp4"},
                    {"stream_id":102,"name":"Second","category_id":"5","container_extension":"mkv"},
                    {"stream_id":103,"name":"Third","category_id":"5","container_extension":"mp4"},
                    {"stream_id":104,"name":"Fourth","category_id":"5","container_extension":"mp4"}])";
            return reply;
        });
        // API requests go to the loopback server, while stream addresses are built from this
        // separate fixed panel base and credentials.
        globals().isM3uPlaylist = false;
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(server->base(), QStringLiteral("u"), QStringLiteral("p"));
        globals().serverBaseUrl = QStringLiteral("http://panel.example");
        globals().serverUsername = QStringLiteral("u");
        globals().serverPassword = QStringLiteral("p");
    }
    // closeAll needs the harness, so it runs first; the harness is released before the server.
    void TearDown() override {
        closeAll();
        harness.reset();
        server.reset();
    }

    MyApp* root() const { return harness->app(); }
    // Both blocs are read from the provider at the navigator's host, so they are shared by every
    // pushed page.
    ContentBloc* content() const { return BlocProvider::read<ContentBloc>(root()->navigator()->host()); }
    EpisodsBloc* episods() const { return BlocProvider::read<EpisodsBloc>(root()->navigator()->host()); }

    void loadMovies() {
        content()->loadContents();
        // Five matches the number of stream entries the route returns, across both categories; the
        // wait gives up after 10 seconds.
        ASSERT_TRUE(qvtest::waitUntil([&] { return content()->state().movies.size() == 5; }, 10000));
    }
    // Linear search by id; returns nullptr when no movie has it, e.g. "999".
    ContentModelPtr movie(const QString& id) const {
        for (const ContentModelPtr& m : content()->state().movies)
            if (m->id == id) return m;
        return nullptr;
    }

    // Series 900, season 1 with ten episodes, the episode at `selected` selected.
    void loadSeries(int selected) {
        auto series = std::make_shared<ContentModel>();
        series->id = QStringLiteral("900");
        series->title = QStringLiteral("My Show");
        // The array is built by hand; each entry after the first is preceded by a comma, e.g. i =
        // 2 adds ,{"id":"e2",...,"episode_num":2}.
        QByteArray episodes = "[";
        for (int i = 1; i <= 10; ++i) {
            if (i > 1) episodes += ',';
            episodes += QStringLiteral(R"({"id":"e%1","title":"Episode %1","container_extension":"mkv","season":1,"episode_num":%1})")
                            .arg(i)
                            .toUtf8();
        }
        episodes += "]";
        // Episodes are keyed by the season number as a string, "1", matching season_number 1.
        const auto details = JsonReply::parseObject(R"({"seasons":[{"season_number":1,"name":"Season 1"}],"episodes":{"1":)" +
                                                    episodes + "}}");
        ASSERT_TRUE(details.has_value());
        episods()->loadEpisods(root(), series, *details);
        ASSERT_TRUE(qvtest::waitUntil([&] { return episods()->state().episods.size() == 10; }, 10000));
        // A negative index skips selection and leaves the bloc's default selection.
        if (selected >= 0) {
            episods()->selectEpisod(false, selected);
            ASSERT_TRUE(qvtest::waitUntil([&] { return episods()->state().selectedEpisodIndex == selected; }, 5000));
        }
    }
    // value() returns a null pointer for an out-of-range position, e.g. 10.
    EpisodModelPtr episod(int position) const { return episods()->state().selectedSeasonEpisods().value(position); }

    // Failures here are non-fatal EXPECTs, so the caller may receive nullptr and must check it.
    PlayerScreen* openPlayer(ContentsType kind, PlayerScreen::Item item) {
        const PageHandle page = PlayerScreen::open(root()->navigator()->host(), kind, std::move(item));
        auto* screen = qobject_cast<PlayerScreen*>(page.page());
        EXPECT_NE(screen, nullptr);
        if (screen) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(screen->window()));
            // The screen opens its stream once its picture has been drawn.
            EXPECT_TRUE(qvtest::waitUntil([&] { return !screen->player()->state().playlist.isEmpty(); }));
        }
        QCoreApplication::processEvents();
        return screen;
    }

    // A page with a video view over its own fake player and a bar of the given kind inside an
    // outer screen with its own key listener, the way the live screen sits in the home screen.
    struct BarPage {
        QWidget* page = nullptr;
        FakeMediaPlayer* player = nullptr;
        VideoView* view = nullptr;
        PlayerControlBar* bar = nullptr;
        // Keys that reach the outer listener, i.e. those the bar did not consume.
        QList<int> outerKeys;
        int backs = 0;
        int reloads = 0;
        // Direction and optional index of each skip request, in order.
        QList<std::pair<bool, std::optional<int>>> skips;
    };
    // The callbacks capture the raw BarPage pointer, so the returned object must outlive the
    // pushed page; keep it until closeAll or a pop removes the page.
    std::unique_ptr<BarPage> openBar(ContentsType kind, PlayerControlBar::Content content, bool isPreview = false) {
        auto result = std::make_unique<BarPage>();
        BarPage* p = result.get();
        p->page = new QWidget;
        p->page->setFocusPolicy(Qt::StrongFocus);
        new KeyListener(p->page, [p](const QKeyEvent& event) { p->outerKeys.append(event.key()); });
        // Parented to the page, so the player is destroyed with it.
        p->player = new FakeMediaPlayer(p->page);
        auto* layout = new QVBoxLayout(p->page);
        layout->setContentsMargins(0, 0, 0, 0);
        p->view = new VideoView(p->player);
        layout->addWidget(p->view);
        PlayerControlBar::Params params;
        params.player = p->player;
        params.contentType = kind;
        params.content = std::move(content);
        params.isPreview = isPreview;
        params.onBack = [p] { ++p->backs; };
        params.onReloadRequest = [p] { ++p->reloads; };
        params.onSkipRequest = [p](bool next, std::optional<int> index) {
            p->skips.append({next, index});
            // Every skip is accepted.
            return true;
        };
        p->bar = new PlayerControlBar(std::move(params));
        p->view->setOverlay(p->bar);
        root()->navigator()->push(p->page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(p->page->window()));
        QCoreApplication::processEvents();
        // Preview bars are left without focus, so keys go to the page.
        if (!isPreview) p->bar->setFocus();
        return result;
    }

    // Does nothing without a harness. Pops every page above the root, then flushes deferred
    // deletes so those widgets are gone before the next step.
    void closeAll() {
        if (!harness) return;
        while (root()->navigator()->depth() > 1) root()->navigator()->pop();
        qvtest::ViewsHarness::flushDeletes();
    }

    // A key press at the bar's focus.
    static void press(QWidget* target, int key) { QTest::keyClick(target, Qt::Key(key)); }

    std::unique_ptr<qvtest::ViewsHarness> harness;
    std::unique_ptr<LoopbackServer> server;
    // Declared after harness and server, these are constructed before SetUp and destroyed after
    // TearDown, so the factory and the current window stay installed for the whole test.
    FakePlayers players;
    RecordingWindow window;
};

}  // namespace playertest
