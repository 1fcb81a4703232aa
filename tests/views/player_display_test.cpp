// The movie and episode player with real libmpv against the stand-in's streams, under a
// display (xvfb-run): picture, tracks and subtitles, the bar, seeking, a stall, a stream that
// breaks off and is reloaded where it stopped, a stream that is not there, the episode strip
// and picture-in-picture. Screenshots land in <build>/tests/player-shots/ for a look by eye.
#include "platform/media/media_standin.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "platform/host/window_frame.h"
#include "platform/media/mpv_media_player.h"
#include "platform/media/mpv_video_surface.h"
#include "platform/media/video_view.h"
#include "platform/media/video_subtitle_view.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "repositories/content_repository.h"
#include "repositories/json_reply.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/check_item.h"
#include "shared/widgets/side_drawer.h"
#include "support/test_support.h"
#include "support/ui_harness.h"
#include "views/contents/player_screen.h"
#include "views/contents/widgets/player_episod_list.h"
#include "views/widgets/channel_info_view.h"
#include "views/widgets/player_button.h"
#include "views/widgets/player_control_bar.h"
#include "views/widgets/player_indicator_view.h"
#include "views/widgets/programme_line.h"
#include "views/widgets/player_status_view.h"
#include "views/widgets/set_subtitle_widget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

QString shotsDir() {
    const QString dir = QStringLiteral(QV_BUILD_DATA_DIR) + QStringLiteral("/../tests/player-shots");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

void shoot(QWidget* window, const QString& name) { window->grab().save(shotsDir() + u'/' + name + QStringLiteral(".png")); }

double seconds(MediaTime t) { return t.count() / 1e6; }

// The test picture is colour bars: mostly bright, several distinct hues; black is neither.
bool showsTestPicture(const QImage& image) {
    int bright = 0, samples = 0;
    QSet<int> hues;
    for (int y = 4; y < image.height(); y += 8) {
        for (int x = 4; x < image.width(); x += 8) {
            const QColor c = image.pixelColor(x, y);
            ++samples;
            if (c.value() > 60) ++bright;
            if (c.saturation() > 120 && c.value() > 60) hues.insert(c.hslHue() / 30);
        }
    }
    return samples && bright > samples / 3 && hues.size() >= 3;
}

class PlayerDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(MediaStandin::shared().base().isEmpty());
        MediaStandin::shared().clearFaults();
        harness = std::make_unique<qvtest::UiHarness>(QSize(1280, 720));
        getIt().registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });
        getIt().registerLazySingleton<ContentRepository>([] { return new ContentRepository; });
        ASSERT_TRUE(qvtest::await(getIt().get<StorageRepository>().initDataStroage(QStringLiteral("7"))));
        content = new ContentBloc;
        episods = new EpisodsBloc;
        BlocProvider::provide(harness->window(), content);
        BlocProvider::provide(harness->window(), episods);
        WindowFrame::setFallbackWindow(harness->window());
        // Real players, without a sound device.
        PlayerScreen::setPlayerFactory([] {
            MediaPlayerConfiguration configuration;
            configuration.audioOutput = QStringLiteral("null");
            return new MpvMediaPlayer(configuration);
        });
        globals().isM3uPlaylist = false;
        globals().serverBaseUrl = MediaStandin::shared().base();
        globals().serverUsername = QStringLiteral("u");
        globals().serverPassword = QStringLiteral("p");
    }
    void TearDown() override {
        Navigator* navigator = harness->navigator();
        while (navigator->depth() > 0) navigator->pop();
        qvtest::spin(100);
        qvtest::UiHarness::flushDeletes();
        WindowFrame::setFallbackWindow(nullptr);
        PlayerScreen::setPlayerFactory({});
        delete content;
        delete episods;
        harness.reset();
        MediaStandin::shared().clearFaults();
        resetGlobals();
    }

    static ContentModelPtr movie(const QString& id, const QString& extension) {
        auto m = std::make_shared<ContentModel>();
        m->id = id;
        m->extension = extension;
        m->title = QStringLiteral("Test Picture ") + id;
        return m;
    }

    PlayerScreen* open(ContentsType kind, PlayerScreen::Item item) {
        const PageHandle page = PlayerScreen::open(harness->window(), kind, std::move(item));
        auto* screen = qobject_cast<PlayerScreen*>(page.page());
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    static bool waitForFrames(PlayerScreen* screen, int frames = 3) {
        auto* surface = qobject_cast<MpvVideoSurface*>(screen->videoView()->surface()->widget());
        if (!surface) return false;
        QSignalSpy drawn(surface, &MpvVideoSurface::frameDrawn);
        return qvtest::waitUntil([&] { return drawn.count() >= frames; }, 15000);
    }
    static bool waitForPosition(PlayerScreen* screen, MediaTime at, int timeoutMs = 15000) {
        return qvtest::waitUntil([&] { return screen->player()->state().position >= at; }, timeoutMs);
    }
    int hitsOf(const QString& path) { return int(MediaStandin::shared().headersOf(path).size()); }

    std::unique_ptr<qvtest::UiHarness> harness;
    ContentBloc* content = nullptr;
    EpisodsBloc* episods = nullptr;
};

TEST_F(PlayerDisplay, PlaysAnMp4WithItsTracksAndTheBar) {
    PlayerScreen* screen = open(ContentsType::movie, movie(QStringLiteral("501"), QStringLiteral("mp4")));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForFrames(screen));
    ASSERT_TRUE(waitForPosition(screen, 500ms));
    MediaPlayer& player = *screen->player();
    PlayerControlBar* bar = screen->controlBar();
    // The agent went with the request.
    const auto requests = MediaStandin::shared().headersOf(QStringLiteral("/movie/u/p/501.mp4"));
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.first().contains(qMakePair(QStringLiteral("http-user-agent"), QStringLiteral("Quorvia Player"))));

    // Two audio tracks and the French subtitle track, besides "auto" and "no".
    ASSERT_TRUE(qvtest::waitUntil([&] { return player.state().tracks.audio.size() == 4; }));
    EXPECT_EQ(player.state().tracks.subtitle.size(), 3);

    // The bar shows with movement and hides when the pointer leaves.
    QTest::mouseMove(screen->videoView(), screen->videoView()->rect().center());
    ASSERT_TRUE(qvtest::waitUntil([&] { return bar->isOverlayVisible(); }));
    bar->runWatchdog();
    EXPECT_EQ(bar->playerStatus(), PlayerStatus::playing);
    shoot(harness->window(), QStringLiteral("bar-movie"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    EXPECT_FALSE(bar->isOverlayVisible());

    // Paused, the controls coming and going over the picture leave the picture on the screen
    // (what the display shows, not a fresh rendering of the view).
    bar->playOrPause();
    qvtest::spin(300);
    for (int i = 0; i < 3; ++i) {
        bar->onHover();
        qvtest::spin(100);
        QCoreApplication::sendEvent(bar, &leave);
        qvtest::spin(100);
    }
    const QRect box = screen->videoView()->boxRect();
    const QImage shown = harness->window()->screen()->grabWindow(screen->videoView()->winId(), box.x(), box.y(), box.width(),
                                                                 box.height()).toImage();
    EXPECT_TRUE(showsTestPicture(shown));
    bar->playOrPause();

    // Track changes reach the player: the second audio track, then the subtitles.
    bar->setAutioTrack();
    auto* audio = harness->navigator()->topPage()->findChild<SetSubtitleWidget*>();
    ASSERT_NE(audio, nullptr);
    QTest::mouseClick(audio->rows()[3], Qt::LeftButton);
    audio->setSubtitle();
    ASSERT_TRUE(qvtest::waitUntil([&] { return player.state().track.audio.id == QLatin1String("2"); }));
    bar->setSubtitle();
    auto* subtitles = harness->navigator()->topPage()->findChild<SetSubtitleWidget*>();
    ASSERT_NE(subtitles, nullptr);
    QTest::mouseClick(subtitles->rows().last(), Qt::LeftButton);
    subtitles->setSubtitle();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !player.state().subtitleText.isEmpty(); }, 10000));
    EXPECT_TRUE(QStringList({"Bonjour tout le monde", "Ceci est un essai", "Au revoir"}).contains(player.state().subtitleText));
    shoot(harness->window(), QStringLiteral("subtitles"));

    // A seek reaches the player: Right near the start of a 6 s file goes to its end, which ends
    // the movie; play starts it again from the beginning.
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    ASSERT_TRUE(qvtest::waitUntil([&] { return bar->isPausedOrEnded(); }, 10000));
    EXPECT_TRUE(player.state().completed);
    bar->playOrPause();
    ASSERT_TRUE(qvtest::waitUntil([&] { return player.state().playing && player.state().position < 3s; }, 10000));
}

// Two presses of Up before libmpv answered the first are two steps, and the slider shows them.
TEST_F(PlayerDisplay, VolumeKeysStepFromWhatWasAsked) {
    PlayerScreen* screen = open(ContentsType::movie, movie(QStringLiteral("505"), QStringLiteral("mp4")));
    ASSERT_TRUE(waitForFrames(screen));
    PlayerControlBar* bar = screen->controlBar();
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->player()->state().volume == 100; }));
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Up);
    QTest::keyClick(bar, Qt::Key_Up);
    EXPECT_EQ(bar->volumeSlider()->value(), 120);
    qvtest::spin(500);
    EXPECT_EQ(screen->player()->state().volume, 120);
    EXPECT_EQ(bar->volumeSlider()->value(), 120);
    bar->onHover();
    qvtest::spin(200);
    shoot(harness->window(), QStringLiteral("volume-120"));
}

TEST_F(PlayerDisplay, AStallIsSeenAndPlaysOnWhenTheDataComesBack) {
    // The stand-in stops each connection a third of the way in; the player waits for data,
    // gives up on the connection after its network time-out and asks again where it stopped.
    MediaStandin::shared().setFault(QStringLiteral("/movie/u/p/502\\.mp4"), QStringLiteral("stall"), 300000);
    PlayerScreen* screen = open(ContentsType::movie, movie(QStringLiteral("502"), QStringLiteral("mp4")));
    ASSERT_TRUE(waitForFrames(screen));
    PlayerControlBar* bar = screen->controlBar();
    ASSERT_TRUE(qvtest::waitUntil([&] { return bar->playerStatus() == PlayerStatus::buffering && screen->player()->state().buffering; },
                                  20000));
    EXPECT_EQ(bar->statusView()->mark(), PlaybackInfo::StatusMark::spinner);
    const MediaTime stalledAt = screen->player()->state().position;
    ASSERT_TRUE(qvtest::waitUntil([&] { return bar->playerStatus() == PlayerStatus::playing; }, 30000));
    EXPECT_EQ(bar->statusView()->mark(), PlaybackInfo::StatusMark::none);
    ASSERT_TRUE(waitForPosition(screen, stalledAt + 300ms));
}

TEST_F(PlayerDisplay, AStreamThatBreaksOffIsReloadedWhereItStopped) {
    // A two-minute VOD playlist whose segments after the first 10 s the server no longer gives:
    // the player reaches the end of what it got, long before the media's end. (libmpv now and
    // then reports such an end at the full length, which no player can tell from a real end;
    // the break is then made again on a fresh address.)
    PlayerScreen* screen = nullptr;
    QString id;
    for (int attempt = 0; attempt < 4 && !screen; ++attempt) {
        id = QStringLiteral("120s-503-%1").arg(attempt);
        MediaStandin::shared().setFault(QStringLiteral("/movie/u/p/%1/seg([5-9]|[1-9][0-9]+)\\.ts").arg(id), QStringLiteral("404"));
        PlayerScreen* tried = open(ContentsType::movie, movie(id, QStringLiteral("m3u8")));
        ASSERT_TRUE(waitForFrames(tried));
        ASSERT_TRUE(qvtest::waitUntil([&] { return tried->player()->state().completed; }, 30000))
            << "playing " << tried->player()->state().playing << " at " << seconds(tried->player()->state().position);
        if (tried->player()->state().position < 11s) {
            screen = tried;
        } else {
            harness->navigator()->pop();
            qvtest::spin(200);
        }
    }
    ASSERT_NE(screen, nullptr);
    MediaPlayer& player = *screen->player();
    EXPECT_EQ(player.state().duration, 120s);
    // Not the end: no play button, no removal from continue-watching.
    EXPECT_FALSE(screen->controlBar()->isPausedOrEnded());
    const MediaTime stoppedAt = screen->lastPosition();
    EXPECT_GT(stoppedAt, 8s);

    // The server is back; the watchdog's reload opens the stream again and it goes on from
    // where it stopped. The reopen shows as the position going back to nothing; every position
    // after it is at the cut or past it (the stream does not play from its start first).
    MediaStandin::shared().clearFaults();
    QList<double> positions;
    QObject::connect(&player, &MediaPlayer::position, screen, [&](MediaTime p) { positions.append(seconds(p)); });
    const QString playlist = QStringLiteral("/movie/u/p/%1.m3u8").arg(id);
    const int playlists = hitsOf(playlist);
    ASSERT_TRUE(qvtest::waitUntil([&] { return hitsOf(playlist) > playlists; }, 10000));
    const bool went = waitForPosition(screen, stoppedAt + 1500ms, 20000);
    QStringList seen;
    for (double p : positions) seen.append(QString::number(p, 'f', 2));
    ASSERT_TRUE(went) << "stopped at " << seconds(stoppedAt) << " positions " << seen.join(' ').toStdString() << " state playing "
                      << player.state().playing << " completed " << player.state().completed << " dur " << seconds(player.state().duration);
    const auto reopen = std::find(positions.begin(), positions.end(), 0.0);
    ASSERT_NE(reopen, positions.end()) << seen.join(' ').toStdString();
    double smallest = 1e9;
    for (auto it = reopen; it != positions.end(); ++it)
        if (*it > 0) smallest = std::min(smallest, *it);
    EXPECT_GE(smallest, seconds(stoppedAt) - 0.25) << "positions after the reload: " << seen.join(' ').toStdString();
    EXPECT_EQ(screen->controlBar()->playerStatus(), PlayerStatus::playing);
    EXPECT_FALSE(player.state().completed);
}

TEST_F(PlayerDisplay, AStreamThatIsNotThereEndsInTheErrorView) {
    MediaStandin::shared().setFault(QStringLiteral("/movie/u/p/504\\.mp4"), QStringLiteral("404"));
    PlayerScreen* screen = open(ContentsType::movie, movie(QStringLiteral("504"), QStringLiteral("mp4")));
    PlayerControlBar* bar = screen->controlBar();
    ASSERT_TRUE(qvtest::waitUntil([&] { return bar->playerStatus() == PlayerStatus::error; }, 30000));
    // The first open and three reloads.
    EXPECT_EQ(hitsOf(QStringLiteral("/movie/u/p/504.mp4")), 4);
    EXPECT_EQ(bar->statusView()->mark(), PlaybackInfo::StatusMark::noSignal);
    qvtest::spin(200);
    shoot(harness->window(), QStringLiteral("no-signal"));
    // It stays so: no further reloads.
    qvtest::spin(2500);
    EXPECT_EQ(hitsOf(QStringLiteral("/movie/u/p/504.mp4")), 4);
}

// The last episode of a season has no next one: it plays to its end and stays there, with the
// play button, and its stream is not asked for again.
TEST_F(PlayerDisplay, TheSeasonsLastEpisodePlaysToItsEndAndStaysThere) {
    auto series = std::make_shared<ContentModel>();
    series->id = QStringLiteral("78");
    series->title = QStringLiteral("Short Series");
    const QByteArray list = R"([{"id":"4s-811","title":"Episode 1","container_extension":"m3u8","season":1},)"
                            R"({"id":"4s-812","title":"The Last Episode","container_extension":"m3u8","season":1}])";
    episods->loadEpisods(harness->window(), series, *JsonReply::parseObject(R"({"episodes":{"1":)" + list + "}}"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods->state().episods.size() == 2; }));
    episods->selectEpisod(false, 1);
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods->state().selectedEpisodIndex == 1; }));

    QElapsedTimer since;
    since.start();
    PlayerScreen* screen = open(ContentsType::episod, episods->state().selectedSeasonEpisods()[1]);
    ASSERT_TRUE(waitForFrames(screen));
    // libmpv reads an HLS playlist twice as it opens it (once to find the format); that is the
    // one request for the episode.
    const QString playlist = QStringLiteral("/series/u/p/4s-812.m3u8");
    const int opening = hitsOf(playlist);
    EXPECT_GE(opening, 1);
    EXPECT_LE(opening, 2);
    PlayerControlBar* bar = screen->controlBar();
    ASSERT_TRUE(qvtest::waitUntil([&] { return bar->isPausedOrEnded(); }, 15000))
        << "at " << seconds(screen->player()->state().position) << " of " << seconds(screen->player()->state().duration);
    EXPECT_TRUE(screen->player()->state().completed);
    bar->onHover();
    qvtest::spin(300);
    shoot(harness->window(), QStringLiteral("last-episode-ended"));
    qvtest::spin(int(std::max<qint64>(0, 20000 - since.elapsed())));
    EXPECT_EQ(hitsOf(playlist), opening);
    EXPECT_EQ(screen->itemId(), QStringLiteral("4s-812"));
    EXPECT_TRUE(bar->isPausedOrEnded());
    EXPECT_TRUE(screen->player()->state().completed);
    EXPECT_EQ(bar->button(PlayerControlBar::Button::playPause)->picture(), QStringLiteral("assets/images/ic_play.png"));
}

// The share of the picture subtitle's bar (the stand-in's orange) in the middle of where the
// subtitle sits: 400 x 48 at (120, 290) of the 640 x 360 video, drawn fitted into the view's box.
double pictureSubtitleShare(PlayerScreen* screen, QWidget* window) {
    VideoView* view = screen->videoView();
    const QRect box = view->boxRect();
    const double scale = std::min(box.width() / 640.0, box.height() / 360.0);
    const QPointF origin(box.x() + (box.width() - 640 * scale) / 2, box.y() + (box.height() - 360 * scale) / 2);
    const QRect bar = QRectF(origin.x() + 140 * scale, origin.y() + 300 * scale, 360 * scale, 28 * scale).toRect();
    // The window's own rendering, not the screen: display tests of other programs may have a
    // window over this one.
    const QImage shown = window->grab(QRect(view->mapTo(window, bar.topLeft()), bar.size())).toImage();
    int orange = 0, samples = 0;
    for (int y = 0; y < shown.height(); y += 3) {
        for (int x = 0; x < shown.width(); x += 3) {
            const QColor c = shown.pixelColor(x, y);
            ++samples;
            if (c.hslHue() >= 15 && c.hslHue() <= 45 && c.saturation() > 150 && c.value() > 180) ++orange;
        }
    }
    return samples ? double(orange) / samples : 0;
}

// Subtitles made of pictures (PGS, DVB) have no text for the player's own subtitle lines:
// libmpv draws them into the video, while the user has subtitles on. A text track chosen
// after one is drawn by the player's subtitle view again.
TEST_F(PlayerDisplay, PictureSubtitlesShowInThePicture) {
    struct Case {
        const char* name;
        const char* id;
        const char* extension;
        bool subtitlesOn;
        int textRow;  // the chooser's row of a text track to choose afterwards; 0: none
    };
    const Case cases[] = {
        {"PGS in Matroska", "pgs-601", "mkv", true, 3},
        {"DVB in MPEG-TS", "dvb-602", "ts", true, 0},
        {"PGS with subtitles switched off", "pgs-603", "mkv", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        getIt().get<StorageRepository>().saveCoreData(QStringLiteral("subtitle-enabled"), QLatin1String(c.subtitlesOn ? "1" : "0"));
        PlayerScreen* screen = open(ContentsType::movie, movie(QString::fromLatin1(c.id), QString::fromLatin1(c.extension)));
        ASSERT_TRUE(waitForFrames(screen));
        MediaPlayer& player = *screen->player();
        PlayerControlBar* bar = screen->controlBar();
        ASSERT_TRUE(qvtest::waitUntil([&] { return player.state().tracks.subtitle.size() >= 3; }, 10000));

        // The picture track, chosen as a person does.
        bar->setSubtitle();
        auto* chooser = harness->navigator()->topPage()->findChild<SetSubtitleWidget*>();
        ASSERT_NE(chooser, nullptr);
        QTest::mouseClick(chooser->rows()[2], Qt::LeftButton);
        chooser->setSubtitle();
        ASSERT_TRUE(qvtest::waitUntil([&] { return player.state().track.subtitle.picture; }, 5000))
            << player.state().track.subtitle.id.toStdString();
        EXPECT_TRUE(player.state().subtitleText.isEmpty());
        // Held still after 2.4 s of playing, with the controls away from the bottom of the
        // picture. Played to there, not sought: a transport stream has no index to find the
        // subtitle given before a seek's target, so after a seek it shows from its next repeat.
        ASSERT_TRUE(waitForPosition(screen, 2400ms));
        bar->playOrPause();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(bar, &leave);
        qvtest::spin(700);
        const double share = pictureSubtitleShare(screen, harness->window());
        if (c.subtitlesOn) EXPECT_GT(share, 0.8);
        else EXPECT_LT(share, 0.05);
        shoot(harness->window(), QStringLiteral("picture-subtitle-%1").arg(QLatin1String(c.id)));

        if (c.textRow > 0) {
            bar->playOrPause();
            bar->setSubtitle();
            auto* again = harness->navigator()->topPage()->findChild<SetSubtitleWidget*>();
            ASSERT_NE(again, nullptr);
            QTest::mouseClick(again->rows()[c.textRow], Qt::LeftButton);
            again->setSubtitle();
            ASSERT_TRUE(qvtest::waitUntil([&] { return !player.state().track.subtitle.picture && !player.state().subtitleText.isEmpty(); }, 5000));
            qvtest::spin(700);
            EXPECT_LT(pictureSubtitleShare(screen, harness->window()), 0.05);
            EXPECT_EQ(screen->videoView()->subtitleView()->text(), player.state().subtitleText);
            shoot(harness->window(), QStringLiteral("text-subtitle-after-picture"));
        }
        harness->navigator()->pop();
        qvtest::spin(200);
    }
}

TEST_F(PlayerDisplay, DrawerStripAndPictureInPicture) {
    // A season of eight episodes, the sixth selected.
    auto series = std::make_shared<ContentModel>();
    series->id = QStringLiteral("77");
    series->title = QStringLiteral("Test Series");
    QByteArray list = "[";
    for (int i = 1; i <= 8; ++i) {
        if (i > 1) list += ',';
        list += QStringLiteral(R"({"id":"%1","title":"Episode %1 with a longer title that scrolls","container_extension":"mp4","season":1})")
                    .arg(700 + i)
                    .toUtf8();
    }
    list += "]";
    episods->loadEpisods(harness->window(), series, *JsonReply::parseObject(R"({"episodes":{"1":)" + list + "}}"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods->state().episods.size() == 8; }));
    episods->selectEpisod(false, 5);
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods->state().selectedEpisodIndex == 5; }));

    PlayerScreen* screen = open(ContentsType::episod, episods->state().selectedSeasonEpisods()[5]);
    ASSERT_TRUE(waitForFrames(screen)) << "playing " << screen->player()->state().playing << " at "
                                       << seconds(screen->player()->state().position) << " of "
                                       << seconds(screen->player()->state().duration) << " completed "
                                       << screen->player()->state().completed;
    PlayerControlBar* bar = screen->controlBar();
    bar->onHover();
    qvtest::spin(200);
    shoot(harness->window(), QStringLiteral("bar-episode"));
    bar->openSettings();
    ASSERT_TRUE(qvtest::waitUntil([&] { return bar->settingsDrawer()->progress() >= 1.0; }));
    shoot(harness->window(), QStringLiteral("drawer"));
    bar->closeSettings();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !bar->settingsDrawer()->isVisible(); }));

    bar->selectEpisod();
    ASSERT_TRUE(bar->episodeStrip().isOpen());
    auto* strip = bar->episodeStrip().page()->findChild<PlayerEpisodList*>();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return strip->index() == 5; }));
    qvtest::spin(500);
    shoot(harness->window(), QStringLiteral("strip"));
    QTest::keyClick(strip, Qt::Key_Left);
    QTest::keyClick(strip, Qt::Key_Return);
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods->state().selectedEpisodIndex == 4; }));
    EXPECT_EQ(screen->itemId(), QStringLiteral("705"));
    ASSERT_TRUE(waitForFrames(screen));

    // At its end the episode goes on to the next one, which plays.
    QStringList ends;
    QObject::connect(screen->player(), &MediaPlayer::completed, screen, [&](bool v) {
        ends.append(QStringLiteral("%1@%2/%3").arg(v).arg(seconds(screen->player()->state().position)).arg(seconds(screen->player()->state().duration)));
    });
    ASSERT_TRUE(qvtest::waitUntil([&] { return episods->state().selectedEpisodIndex == 5; }, 20000));
    EXPECT_EQ(screen->itemId(), QStringLiteral("706")) << ends.join(' ').toStdString();
    ASSERT_TRUE(waitForPosition(screen, 1s));

    // Picture-in-picture: the window shrinks to 350 x 220 and shows the picture only.
    ASSERT_TRUE(qvtest::waitUntil([&] { return !bar->episodeStrip().isOpen(); }, 3000));
    bar->setPictureMode(true);
    ASSERT_TRUE(qvtest::waitUntil([&] { return harness->window()->size() == QSize(350, 220); }, 5000));
    EXPECT_EQ(harness->window()->minimumSize(), QSize(200, 150));
    EXPECT_EQ(harness->window()->maximumSize(), QSize(1200, 800));
    EXPECT_TRUE(harness->window()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(screen->isTitleBarVisible());
    ASSERT_TRUE(waitForFrames(screen));
    bar->onHover();
    qvtest::spin(200);
    shoot(harness->window(), QStringLiteral("picture-in-picture"));
    bar->setPictureMode(false);
    ASSERT_TRUE(qvtest::waitUntil([&] { return harness->window()->size() == QSize(1300, 800); }, 5000));
    EXPECT_FALSE(harness->window()->windowFlags() & Qt::WindowStaysOnTopHint);
}

}  // namespace

namespace {

// The live channel's bar over the stand-in's live stream, with its programmes.
TEST_F(PlayerDisplay, LiveChannelInformation) {
    MediaPlayerConfiguration configuration;
    configuration.audioOutput = QStringLiteral("null");
    configuration.bufferSize = MediaPlayerConfiguration::kLiveBufferSize;
    auto* page = new QWidget;
    auto* player = new MpvMediaPlayer(configuration, page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new VideoView(player);
    layout->addWidget(view);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    auto channel = std::make_shared<ChannelModel>();
    channel->id = QStringLiteral("8");
    channel->title = QStringLiteral("Stand-in News");
    auto programme = [](qint64 start, qint64 stop, const QString& title) {
        auto p = std::make_shared<ProgramModel>();
        p->startTimestamp = QString::number(start);
        p->stopTimestamp = QString::number(stop);
        p->title = QString::fromLatin1(title.toUtf8().toBase64());
        return p;
    };
    channel->programs = {programme(now - 1200, now + 2400, QStringLiteral("Morning News")),
                         programme(now + 2400, now + 6000, QStringLiteral("Weather and Sport"))};
    PlayerControlBar::Params params;
    params.player = player;
    params.contentType = ContentsType::channel;
    params.content = channel;
    auto* bar = new PlayerControlBar(std::move(params));
    view->setOverlay(bar);
    harness->navigator()->push(page);
    player->open(Media{MediaStandin::shared().url(QStringLiteral("/live/u/p/8.ts")),
                       {{QStringLiteral("http-user-agent"), QStringLiteral("Quorvia Player")}}});
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().position > 1s && player->state().width.has_value(); }, 20000));
    bar->runWatchdog();
    bar->onHover();
    qvtest::spin(300);
    EXPECT_EQ(bar->playerStatus(), PlayerStatus::playing);
    EXPECT_EQ(bar->channelInfoView()->title(), QStringLiteral("Stand-in News"));
    EXPECT_TRUE(bar->channelInfoView()->currentLine()->showsLiveMark());
    EXPECT_EQ(bar->channelInfoView()->currentLine()->shownVideoSize(), QStringLiteral("640 x 360"));
    EXPECT_TRUE(bar->channelInfoView()->nextLine()->text().endsWith(QStringLiteral("   Weather and Sport")));
    EXPECT_EQ(bar->indicatorView()->mode(), PlaybackInfo::Indicator::progress);
    EXPECT_NEAR(bar->indicatorView()->share(), 1.0 / 3.0, 0.01);
    shoot(harness->window(), QStringLiteral("information"));
    harness->navigator()->pop();
}

}  // namespace
