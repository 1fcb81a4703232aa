// The channel player on its own: live and programme mode, its builds, back and release.
#include "live_views_support.h"

#include "platform/media/video_view.h"
#include "platform/ui/toast_overlay.h"
#include "views/app.h"

#include <QVBoxLayout>

using namespace livetest;

namespace {

class ChannelPlayerTest : public LiveViews {
protected:
    // A page holding one channel player, pushed over the root so that it finds the content state.
    ChannelPlayer* show(ChannelPlayer::Params params) {
        page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        root()->navigator()->push(page);
        auto* player = new ChannelPlayer(std::move(params), page);
        layout->addWidget(player);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page->window()));
        EXPECT_TRUE(qvtest::waitUntil([&] { return player->isSurfaceReady(); }, 3000));
        qvtest::spin(5);
        return player;
    }

    // A day of four recordings of channel 1; the third has no recording.
    QList<ProgramModelPtr> day() const {
        QList<ProgramModelPtr> programs;
        const qint64 start = 1715970600;  // 2024-05-17 18:30 UTC
        for (int i = 0; i < 4; ++i) {
            auto p = std::make_shared<ProgramModel>();
            p->id = QString::number(500 + i);
            p->startTimestamp = QString::number(start + i * 3600);
            p->stopTimestamp = QString::number(start + i * 3600 + 1800);
            p->hasArchive = i != 2;
            programs.append(p);
        }
        return programs;
    }
    void choose(const QList<ProgramModelPtr>& programs, int selected) {
        content()->updatePrograms(programs);
        content()->selectProgram(selected);
        ASSERT_EQ(content()->state().selectedProgramIndex, selected);
    }
    static QString startOf(const QString& url) { return QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("start")); }

    QWidget* page = nullptr;
};

TEST_F(ChannelPlayerTest, ProgrammeModePlaysTheSelectedRecordingAndStepsThroughTheDay) {
    const QList<ProgramModelPtr> programs = day();
    choose(programs, 1);
    ChannelPlayer::Params params;
    params.contentType = ContentsType::program;
    params.channel = channel(1);
    params.disposePlayerOnBack = true;
    ChannelPlayer* player = show(params);
    ASSERT_TRUE(player->ownsPlayer());
    EXPECT_EQ(players.buffers.last(), MediaPlayerConfiguration::kDefaultBufferSize);
    auto* media = static_cast<WatchedPlayer*>(player->player());
    const QStringList first = opened(*media);
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first[0].startsWith("http://panel.example/streaming/timeshift.php?username=u&password=p&stream=1&start="));
    EXPECT_TRUE(first[0].endsWith("&duration=30"));
    EXPECT_EQ(player->controlBar()->contentType(), ContentsType::program);
    EXPECT_EQ(player->controlBar()->infoProgrammes().current, programs[1]);

    ToastOverlay* toasts = root()->navigator()->toasts();
    player->controlBar()->onSkip(true);  // onto the one without a recording
    EXPECT_EQ(toasts->currentText(), "Unavailable to play the program");
    EXPECT_EQ(content()->state().selectedProgramIndex, 1);
    EXPECT_EQ(opened(*media).size(), 1);
    player->onProgramSkip(false);
    EXPECT_EQ(content()->state().selectedProgramIndex, 0);
    player->onProgramSkip(false);  // the first: nothing, no message
    EXPECT_EQ(content()->state().selectedProgramIndex, 0);
    const QStringList urls = opened(*media);
    ASSERT_EQ(urls.size(), 2);
    // One hour apart in the guide: one hour apart in the address.
    EXPECT_EQ(QDateTime::fromString(startOf(urls[0]), QStringLiteral("yyyy-MM-dd:HH-mm")).secsTo(
                  QDateTime::fromString(startOf(urls[1]), QStringLiteral("yyyy-MM-dd:HH-mm"))),
              -3600);
    choose(programs, 3);
    player->rebuild();
    player->onProgramSkip(true);  // the last: nothing
    EXPECT_EQ(content()->state().selectedProgramIndex, 3);
    EXPECT_EQ(opened(*media).size(), 3);

    // An M3U playlist replays the channel's own address.
    globals().isM3uPlaylist = true;
    channel(1)->m3uUrl = QStringLiteral("http://m3u.example/1.ts");
    player->rebuild();
    EXPECT_EQ(opened(*media).last(), "http://m3u.example/1.ts");
    globals().isM3uPlaylist = false;
}

// A player the channel player made itself: released on back (disposePlayerOnBack) after its
// bar stopped, once, and not again when the channel player goes.
TEST_F(ChannelPlayerTest, BackReleasesItsOwnPlayerOnceAndRunsOnPlayerBackOnce) {
    choose(day(), 0);
    int backs = 0;
    ChannelPlayer::Params params;
    params.contentType = ContentsType::program;
    params.channel = channel(1);
    params.disposePlayerOnBack = true;
    params.onPlayerBack = [&] { ++backs; };
    ChannelPlayer* player = show(params);
    auto* media = static_cast<WatchedPlayer*>(player->player());
    QPointer<PlayerControlBar> bar = player->controlBar();
    int disposals = 0;
    bool barTicked = true;
    media->onDispose = [&] {
        ++disposals;
        barTicked = bar && bar->isWatchdogRunning();
    };
    bar->chooseAspect(1);
    EXPECT_TRUE(player->is4to3());
    EXPECT_EQ(player->videoView()->videoWidth(), qRound(App(player).appHeight()));
    bar->goBackAction();
    EXPECT_FALSE(player->is4to3());
    EXPECT_EQ(player->videoView()->videoWidth(), std::nullopt);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(disposals, 1);
    EXPECT_FALSE(barTicked);
    EXPECT_TRUE(player->isReleased());
    player->releasePlayer();
    delete page;
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_EQ(disposals, 1);
}

TEST_F(ChannelPlayerTest, APlayerItMadeIsReleasedWhenItGoes) {
    ChannelPlayer::Params params;
    params.channel = channel(3);
    params.onChannelSkip = [](bool) {};
    ChannelPlayer* player = show(params);
    auto* media = static_cast<WatchedPlayer*>(player->player());
    EXPECT_EQ(opened(*media), QStringList{liveUrl(3)});
    int disposals = 0;
    media->onDispose = [&] { ++disposals; };
    delete page;
    EXPECT_EQ(disposals, 1);
}

// A handed-in player stays its owner's: the channel player never releases it by itself, and
// the owner's release goes through the channel player so that the bar lets go first.
TEST_F(ChannelPlayerTest, AHandedInPlayerIsTheOwners) {
    auto* media = new WatchedPlayer;
    int disposals = 0;
    media->onDispose = [&] { ++disposals; };
    int backs = 0;
    ChannelPlayer::Params params;
    params.player = media;
    params.channel = channel(3);
    params.onPlayerBack = [&] { ++backs; };
    params.onChannelSkip = [](bool) {};
    ChannelPlayer* player = show(params);
    EXPECT_FALSE(player->ownsPlayer());
    player->controlBar()->goBackAction();
    player->controlBar()->goBackAction();
    EXPECT_EQ(backs, 1);  // the first back of the showing only
    EXPECT_EQ(disposals, 0);
    // A new showing (preview and full screen swap) gets its own bar and its own first back.
    ChannelPlayer::Params preview = player->params();
    preview.isPreview = true;
    QPointer<PlayerControlBar> before = player->controlBar();
    player->update(preview);
    EXPECT_NE(player->controlBar(), before.data());
    EXPECT_TRUE(player->controlBar()->isPreview());
    EXPECT_FALSE(before && before->isWatchdogRunning());
    preview.isPreview = false;
    player->update(preview);
    player->controlBar()->goBackAction();
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(opened(*media).size(), 1);
    player->releasePlayer();
    player->releasePlayer();
    EXPECT_EQ(disposals, 1);
    delete page;
    delete media;
}

// The play rule of every build, and what is drawn for the two flags.
TEST_F(ChannelPlayerTest, PlayEnabledAndAutoPlay) {
    ChannelPlayer::Params params;
    params.channel = channel(1);
    params.autoPlay = false;
    params.onChannelSkip = [](bool) {};
    ChannelPlayer* player = show(params);
    auto* media = static_cast<WatchedPlayer*>(player->player());
    EXPECT_EQ(opened(*media), QStringList{liveUrl(1)});
    EXPECT_EQ(media->calls.last(), "pause");
    EXPECT_FALSE(player->videoView()->isVisible());
    params.autoPlay = true;
    params.playEnabled = false;
    player->update(params);
    EXPECT_TRUE(player->videoView()->isVisible());
    EXPECT_EQ(media->calls.last(), "pause");
    EXPECT_TRUE(player->controlBar()->isPausedByOwner());
    params.playEnabled = true;
    player->update(params);
    EXPECT_EQ(media->calls.last(), "play");
    EXPECT_FALSE(player->controlBar()->isPausedByOwner());
    EXPECT_EQ(opened(*media).size(), 1);
    // Another channel: its address, with the playlist's agent, and the subtitle choice "auto".
    params.channel = channel(2);
    player->update(params);
    EXPECT_EQ(opened(*media).last(), liveUrl(2));
    const int at = int(media->calls.indexOf("open " + liveUrl(2) + " http-user-agent=" + AppConstants::USER_AGENT));
    ASSERT_GE(at, 0);
    EXPECT_EQ(media->calls.value(at + 1), "setSubtitleTrack auto");
}

}  // namespace
