#pragma once

// What the live TV tests share: the application root with a small panel catalogue of live
// channels at the loopback server (its guide answered per channel, optionally late), the home
// screen with the real live TV screen registered, and fake media players for every player the
// screen makes.
#include "views_harness.h"

#include "blocs/content/content_bloc.h"
#include "platform/media/fake_media_player.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/ui/navigator.h"
#include "repositories/panel_address.h"
#include "repositories/storage_repository.h"
#include "platform/runtime/service_locator.h"
#include "shared/config/app_constants.h"
#include "shared/config/app_globals.h"
#include "platform/media/video_view.h"
#include "repositories/util_repository.h"
#include "shared/widgets/category_list.h"
#include "support/loopback_server.h"
#include "support/test_support.h"
#include "views/channels/channels_screen.h"
#include "views/channels/widgets/channel_list.h"
#include "views/channels/widgets/channel_player.h"
#include "views/channels/widgets/program_list.h"
#include "views/home_content_screens.h"
#include "views/home_screen.h"
#include "views/my_app.h"
#include "views/widgets/player_control_bar.h"

#include <QDateTime>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace livetest {

// A fake player that says when it is released (before it stops answering).
class WatchedPlayer : public FakeMediaPlayer {
public:
    std::function<void()> onDispose;
    void dispose() override {
        if (!isDisposed() && onDispose) onDispose();
        FakeMediaPlayer::dispose();
    }
};

// Every player the live screen and the channel players make is a fake one; the newest is at hand.
class FakeLivePlayers {
public:
    FakeLivePlayers() {
        ChannelPlayer::setPlayerFactory([this](const MediaPlayerConfiguration& configuration) {
            auto* player = new WatchedPlayer;
            made.append(player);
            buffers.append(configuration.bufferSize);
            if (onMade) onMade(player);
            return player;
        });
    }
    ~FakeLivePlayers() { ChannelPlayer::setPlayerFactory({}); }
    FakeMediaPlayer* last() const { return made.isEmpty() ? nullptr : made.last().data(); }
    QList<QPointer<FakeMediaPlayer>> made;
    QList<qint64> buffers;
    std::function<void(FakeMediaPlayer*)> onMade;
};

// The addresses a fake player was asked to open, in order.
inline QStringList opened(const FakeMediaPlayer& player) {
    QStringList out;
    for (const QString& call : player.calls)
        if (call.startsWith(QLatin1String("open "))) out.append(call.section(u' ', 1, 1));
    return out;
}

inline int countOf(const FakeMediaPlayer& player, const QString& call) {
    return int(std::count(player.calls.cbegin(), player.calls.cend(), call));
}

// One live channel of the test catalogue.
struct Channel {
    int id;
    const char* name;
    const char* category;
    bool archive = false;
};

// Categories 10 News, 11 Sports, 12 Adult Night, 13 Kids (and 99, which no channel uses);
// channels 1..9, two of them in categories the panel does not list (77, 78).
inline const QList<Channel>& catalogue() {
    static const QList<Channel> channels{
        {1, "BBC News", "10", true}, {2, "Al Jazeera", "10"},  {3, "ESPN", "11"},
        {4, "xxx Hot", "11"},        {5, "Late Show", "12"},   {6, "Cartoon Time", "13", true},
        {7, "Orphan Channel", "77"}, {8, "PORN Orphan", "78"}, {9, "abc news", "10"},
    };
    return channels;
}

// The guide the loopback panel sends for a channel: programmes of 30 minutes around now, the
// one running now third, titles "<channel> <n>" in base64, start and end as the panel's local
// times (the device's zone here, with no time offset).
inline QByteArray guideFor(int stream, qint64 now) {
    const qint64 start = now - now % 1800 - 2 * 1800;
    QByteArray listings = "[";
    for (int i = 0; i < 14; ++i) {
        if (i) listings += ',';
        const qint64 from = start + i * 1800;
        const auto local = [](qint64 s) { return QDateTime::fromSecsSinceEpoch(s).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
        listings += QStringLiteral(R"({"id":"%1","title":"%2","start":"%3","end":"%4","description":"ZA==","has_archive":%5,"channel_id":"c%6"})")
                        .arg(stream * 100 + i)
                        .arg(QString::fromLatin1(QStringLiteral("%1 %2").arg(stream).arg(i).toUtf8().toBase64()))
                        .arg(local(from), local(from + 1800))
                        .arg(i < 2 ? 1 : 0)
                        .arg(stream)
                        .toUtf8();
    }
    return R"({"epg_listings":)" + listings + "]}";
}

// The root over a fresh store with the panel account at the loopback server and its live
// catalogue loaded, and the home screen showing nothing yet.
class LiveViews : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<qvtest::ViewsHarness>(QSize(1300, 800), [this] { prepareStore(); });
        server = std::make_unique<LoopbackServer>();
        server->route("GET", "/player_api.php", [this](const LoopbackServer::Hit& hit) { return answer(hit); });
        globals().isM3uPlaylist = false;
        globals().serverTimeOffset = 0;
        globals().channelAutoPlay = true;
        globals().visibleArchiveIcon = true;
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(server->base(), QStringLiteral("u"), QStringLiteral("p"));
        globals().serverBaseUrl = QStringLiteral("http://panel.example");
        globals().serverUsername = QStringLiteral("u");
        globals().serverPassword = QStringLiteral("p");
        HomeContentScreens::setFactory(HomeContentScreens::Kind::channels, [](const HomeContentScreens::Args& args) {
            return new ChannelsScreen(args.callbacks.onFullScreenToggle);
        });
        content()->loadContents();
        ASSERT_TRUE(qvtest::waitUntil([&] { return content()->state().channels.size() == channelCount; }, 10000));
    }
    void TearDown() override {
        if (harness) {
            while (root()->navigator()->depth() > 1) root()->navigator()->pop();
            qvtest::ViewsHarness::flushDeletes();
        }
        home = nullptr;
        harness.reset();
        server.reset();
    }

    // Runs over the fresh store before the root is made; tests put settings there.
    virtual void prepareStore() {}

    LoopbackServer::Reply answer(const LoopbackServer::Hit& hit) {
        const QUrlQuery query(QString::fromLatin1(hit.query));
        const QString action = query.queryItemValue(QStringLiteral("action"));
        LoopbackServer::Reply reply;
        reply.body = "[]";
        if (action == QLatin1String("get_live_categories")) reply.body = categoriesReply;
        if (action == QLatin1String("get_live_streams")) reply.body = streamsReply;
        if (action == QLatin1String("get_simple_data_table")) {
            const int stream = query.queryItemValue(QStringLiteral("stream_id")).toInt();
            guideRequests.append(stream);
            reply.body = guideFor(stream, QDateTime::currentSecsSinceEpoch());
            reply.delayMs = guideDelayMs.value(stream, 0);
        }
        return reply;
    }

    MyApp* root() const { return harness->app(); }
    ContentBloc* content() const { return BlocProvider::read<ContentBloc>(root()->navigator()->host()); }
    ChannelModelPtr channel(int id) const {
        for (const ChannelModelPtr& c : content()->state().channels)
            if (c->id == QString::number(id)) return c;
        return nullptr;
    }
    static QString liveUrl(int id) { return QStringLiteral("http://panel.example/live/u/p/%1.ts").arg(id); }

    // The home screen with the live TV screen in its content area, its first lists shown.
    ChannelsScreen* openLive() {
        home = new HomeScreen;
        root()->navigator()->replaceAll(home);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root()));
        home->onClick(2);
        EXPECT_TRUE(qvtest::waitUntil([&] { return qobject_cast<ChannelsScreen*>(home->contentView()) != nullptr; }, 3000));
        auto* screen = qobject_cast<ChannelsScreen*>(home->contentView());
        if (screen) {
            EXPECT_TRUE(qvtest::waitUntil([&] { return !screen->categories().isEmpty(); }, 3000));
            // The first stream opens once the preview's picture was drawn.
            EXPECT_TRUE(qvtest::waitUntil([&] { return screen->channelPlayer() && screen->channelPlayer()->isSurfaceReady(); }, 3000));
            qvtest::spin(30);
        }
        return screen;
    }
    WatchedPlayer* livePlayer(ChannelsScreen* screen) const { return static_cast<WatchedPlayer*>(screen->player()); }

    // Titles of the channels shown.
    static QStringList titles(const ChannelsScreen& screen) {
        QStringList out;
        for (const ChannelModelPtr& c : screen.channels()) out.append(c->title);
        return out;
    }
    static int rowOfCategory(const ChannelsScreen& screen, const QString& id) {
        for (int i = 0; i < screen.categories().size(); ++i)
            if (screen.categories()[i]->id == id) return i;
        return -1;
    }
    static int rowOfChannel(const ChannelsScreen& screen, int id) {
        const QList<ChannelModelPtr> shown = screen.channels();
        for (int i = 0; i < shown.size(); ++i)
            if (shown[i]->id == QString::number(id)) return i;
        return -1;
    }

    // A click on a row as the user makes it.
    static void clickRow(RecordView* list, int row) {
        list->scrollToRow(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->rowRect(row).center());
        qvtest::spin(5);
    }
    void chooseCategory(ChannelsScreen* screen, const QString& id) {
        const int row = rowOfCategory(*screen, id);
        ASSERT_GE(row, 0) << id.toStdString();
        clickRow(screen->categoryList(), row);
        ASSERT_TRUE(qvtest::waitUntil([&] { return screen->currentCategory() && screen->currentCategory()->id == id; }, 3000));
    }
    void searchChannels(const QString& text) {
        content()->searchTitle(true, text);
        ASSERT_TRUE(qvtest::waitUntil([&] { return content()->state().searchTitle == text; }, 3000));
        qvtest::spin(5);
    }

    // The panel's live categories and streams: the catalogue above unless a fixture's
    // constructor puts another one here.
    static QByteArray streamsOf(const QList<Channel>& channels) {
        QByteArray list = "[";
        for (const Channel& c : channels) {
            if (list.size() > 1) list += ',';
            list += QStringLiteral(R"({"stream_id":%1,"name":"%2","category_id":"%3","tv_archive":%4,"stream_icon":""})")
                        .arg(c.id)
                        .arg(QString::fromLatin1(c.name), QString::fromLatin1(c.category))
                        .arg(c.archive ? 1 : 0)
                        .toUtf8();
        }
        return list + "]";
    }
    QByteArray categoriesReply = R"([{"category_id":"10","category_name":"News"},{"category_id":"11","category_name":"Sports"},
                                     {"category_id":"12","category_name":"Adult Night"},{"category_id":"13","category_name":"Kids"},
                                     {"category_id":"99","category_name":"Nobody"}])";
    QByteArray streamsReply = streamsOf(catalogue());
    qsizetype channelCount = catalogue().size();

    std::unique_ptr<qvtest::ViewsHarness> harness;
    std::unique_ptr<LoopbackServer> server;
    FakeLivePlayers players;
    HomeScreen* home = nullptr;
    QList<int> guideRequests;
    QHash<int, int> guideDelayMs;
};

}  // namespace livetest
