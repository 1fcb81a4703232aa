// The libmpv player against the stand-in's test media, without picture or sound devices.
#include "media_standin.h"

#include "platform/media/mpv_media_player.h"
#include "support/test_support.h"

#include <QLibrary>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace std::chrono_literals;

// Tracks in failure messages.
void PrintTo(const MediaTrack& track, std::ostream* out) {
    *out << '{' << track.id.toStdString() << ", \"" << track.title.toStdString() << "\", " << track.language.toStdString()
         << (track.picture ? ", picture}" : "}");
}

namespace {

std::unique_ptr<MpvMediaPlayer> headlessPlayer(std::chrono::milliseconds progressWindow = 10s) {
    MediaPlayerConfiguration config;
    config.progressWindow = progressWindow;
    config.videoOutput = QStringLiteral("null");
    config.audioOutput = QStringLiteral("null");
    return std::make_unique<MpvMediaPlayer>(config);
}

Media media(const QString& path, const QString& agent = QStringLiteral("Quorvia Player")) {
    return Media{MediaStandin::shared().url(path), {{QStringLiteral("http-user-agent"), agent}}};
}

double seconds(MediaTime t) { return t.count() / 1e6; }

class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(MediaStandin::shared().base().isEmpty());
        MediaStandin::shared().clearFaults();
        player = headlessPlayer();
        ASSERT_TRUE(player->isValid());
    }
    // Plays the 6-second file and waits until it has started.
    void playFile() {
        player->open(media(QStringLiteral("/movie/user/pass/1203.mp4")));
        ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().playing && player->state().position > 200ms; }, 8000));
    }
    std::unique_ptr<MpvMediaPlayer> player;
};

}  // namespace

TEST_F(MediaPlayerTest, OpensAndPlaysLiveAndFileStreams) {
    struct Case {
        const char* path;
        bool live;
    };
    const Case cases[] = {
        {"/live/user/pass/8.ts", true},
        {"/live/user/pass/9.m3u8", true},
        {"/movie/user/pass/1203.mp4", false},
        {"/series/user/pass/77.m3u8", false},
        {"/streaming/timeshift.php?username=user&password=pass&stream=8&start=2024-05-17:20-30&duration=90", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto p = headlessPlayer();
        p->open(media(QString::fromLatin1(c.path)));
        EXPECT_TRUE(p->state().playing) << "a stream counts as playing while it opens";
        ASSERT_TRUE(qvtest::waitUntil([&] { return p->state().position > 500ms; }, 10000));
        EXPECT_TRUE(p->state().playing);
        EXPECT_FALSE(p->state().buffering);
        EXPECT_FALSE(p->state().completed);
        EXPECT_EQ(p->state().width, 640);
        EXPECT_EQ(p->state().height, 360);
        ASSERT_EQ(p->state().playlist.size(), 1);
        EXPECT_EQ(p->state().playlist[0].uri, MediaStandin::shared().url(QString::fromLatin1(c.path)));
        if (c.live) {
            // A live stream's duration is what has arrived so far: it keeps growing.
            const MediaTime before = p->state().duration;
            EXPECT_GT(before, p->state().position);
            ASSERT_TRUE(qvtest::waitUntil([&] { return p->state().duration > before + 500ms; }, 5000));
        } else {
            EXPECT_NEAR(seconds(p->state().duration), 6.0, 0.1);
        }
    }
}

TEST_F(MediaPlayerTest, PositionEventsFollowPlaybackAndSeek) {
    QSignalSpy positions(player.get(), &MediaPlayer::position);
    playFile();
    EXPECT_GT(positions.count(), 2);
    EXPECT_EQ(positions.last().at(0).value<MediaTime>(), player->state().position);

    player->seek(4s);
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().position >= 4s; }, 3000));
    EXPECT_LT(player->state().position, 5500ms);
    EXPECT_TRUE(player->state().playing);
}

TEST_F(MediaPlayerTest, CompletesAtTheEndAndPlayOrPauseRestartsFromTheStart) {
    QSignalSpy completed(player.get(), &MediaPlayer::completed);
    playFile();
    player->seek(5500ms);
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().completed; }, 4000));
    ASSERT_EQ(completed.count(), 1);
    EXPECT_TRUE(completed.at(0).at(0).toBool());
    EXPECT_FALSE(player->state().playing);
    // The last picture stays: the media is still there to be sought and played.
    EXPECT_NEAR(seconds(player->state().duration), 6.0, 0.1);
    EXPECT_GT(player->state().position, 5s);

    player->playOrPause();
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().playing; }, 3000));
    EXPECT_FALSE(player->state().completed);
    EXPECT_LT(player->state().position, 2s);
    ASSERT_EQ(completed.count(), 2);
    EXPECT_FALSE(completed.at(1).at(0).toBool());

    // Away from the end, play or pause only toggles.
    player->playOrPause();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !player->state().playing; }, 3000));
    const MediaTime pausedAt = player->state().position;
    qvtest::spin(400);
    EXPECT_EQ(player->state().position, pausedAt);
    player->playOrPause();
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().position > pausedAt; }, 3000));
}

TEST_F(MediaPlayerTest, LoopModeRepeatsTheMediaAndNoneEndsIt) {
    QSignalSpy completed(player.get(), &MediaPlayer::completed);
    playFile();
    player->setPlaylistMode(PlaylistMode::loop);
    player->seek(5s);
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().position >= 5s; }, 3000));
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().position > 0s && player->state().position < 2s; }, 5000));
    EXPECT_TRUE(player->state().playing);
    EXPECT_EQ(completed.count(), 0);

    player->setPlaylistMode(PlaylistMode::none);
    player->seek(5500ms);
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().completed; }, 4000));
}

TEST_F(MediaPlayerTest, RateSpeedsUpPlayback) {
    playFile();
    player->setRate(2.0);
    qvtest::spin(300);
    const MediaTime start = player->state().position;
    QElapsedTimer wall;
    wall.start();
    qvtest::spin(1500);
    const double played = seconds(player->state().position - start);
    EXPECT_GT(played / (wall.elapsed() / 1000.0), 1.6);

    // Not a rate: ignored.
    player->setRate(0);
    player->setRate(-1);
    const MediaTime again = player->state().position;
    wall.restart();
    qvtest::spin(1000);
    EXPECT_GT(seconds(player->state().position - again) / (wall.elapsed() / 1000.0), 1.6);
}

TEST_F(MediaPlayerTest, VolumeStaysWithinZeroToTwoHundred) {
    playFile();
    const struct {
        double set, read;
    } cases[] = {{50, 50}, {130, 130}, {200, 200}, {250, 200}, {0, 0}, {-10, 0}, {100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        player->setVolume(c.set);
        EXPECT_TRUE(qvtest::waitUntil([&] { return player->state().volume == c.read; }, 2000))
            << "volume reads " << player->state().volume;
    }
}

// The control bar steps the volume from what the player reads: a step asked right after another
// goes on from the first, and the reading never falls back to what libmpv had before.
TEST_F(MediaPlayerTest, TheVolumeReadsWhatWasAskedAtOnce) {
    playFile();
    player->setVolume(110);
    EXPECT_EQ(player->state().volume, 110);
    player->setVolume(player->state().volume + 10);
    EXPECT_EQ(player->state().volume, 120);
    QList<double> seen;
    qvtest::waitUntil([&] {
        if (seen.isEmpty() || seen.last() != player->state().volume) seen.append(player->state().volume);
        return false;
    }, 800);
    EXPECT_EQ(seen, QList<double>{120});
}

TEST_F(MediaPlayerTest, ListsAudioAndSubtitleTracksWithThePseudoTracks) {
    playFile();
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().tracks.audio.size() == 4; }, 3000));
    const MediaTracks& tracks = player->state().tracks;
    ASSERT_EQ(tracks.audio.size(), 4);
    EXPECT_EQ(tracks.audio[0], MediaTrack::autoTrack());
    EXPECT_EQ(tracks.audio[1], MediaTrack::noTrack());
    EXPECT_EQ(tracks.audio[2].id, "1");
    EXPECT_EQ(tracks.audio[2].language, "eng");
    EXPECT_EQ(tracks.audio[3].id, "2");
    EXPECT_EQ(tracks.audio[3].language, "fra");
    ASSERT_EQ(tracks.subtitle.size(), 3);
    EXPECT_EQ(tracks.subtitle[0], MediaTrack::autoTrack());
    EXPECT_EQ(tracks.subtitle[1], MediaTrack::noTrack());
    EXPECT_EQ(tracks.subtitle[2].id, "1");
    EXPECT_EQ(tracks.subtitle[2].language, "fra");
    EXPECT_EQ(player->state().track.audio.id, "1");

    player->setAudioTrack(tracks.audio[3]);
    player->setSubtitleTrack(player->state().tracks.subtitle[2]);
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().track.audio.id == "2"; }, 2000));
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().track.subtitle.id == "1"; }, 2000));
    EXPECT_EQ(player->state().track.subtitle.language, "fra");
    // The subtitle line is there for the video view to draw.
    player->seek(0s);
    EXPECT_TRUE(qvtest::waitUntil([&] { return player->state().subtitleText == "Bonjour tout le monde"; }, 3000))
        << player->state().subtitleText.toStdString();

    player->setSubtitleTrack(MediaTrack::noTrack());
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().track.subtitle.id == "no"; }, 2000));
}

// Picture subtitles (PGS, DVB) give no text line; the track says so, so that the player draws
// them itself while text tracks keep their lines.
TEST_F(MediaPlayerTest, PictureSubtitleTracksAreToldFromTextOnes) {
    struct Case {
        const char* path;
        QList<MediaTrack> subtitles;
    };
    const Case cases[] = {
        {"/movie/user/pass/pgs-1.mkv",
         {MediaTrack::autoTrack(), MediaTrack::noTrack(), {"1", "English (picture)", "eng", true}, {"2", "Francais", "fra", false}}},
        {"/movie/user/pass/dvb-1.ts", {MediaTrack::autoTrack(), MediaTrack::noTrack(), {"1", "", "eng", true}}},
        {"/movie/user/pass/1203.mp4", {MediaTrack::autoTrack(), MediaTrack::noTrack(), {"1", "", "fra", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto p = headlessPlayer();
        p->open(media(QString::fromLatin1(c.path)));
        ASSERT_TRUE(qvtest::waitUntil([&] { return p->state().tracks.subtitle.size() == c.subtitles.size(); }, 8000));
        EXPECT_EQ(p->state().tracks.subtitle, c.subtitles);
        // A picture track chosen: its lines are no text.
        p->setSubtitleTrack(c.subtitles[2]);
        ASSERT_TRUE(qvtest::waitUntil([&] { return p->state().track.subtitle.id == c.subtitles[2].id; }, 3000));
        EXPECT_EQ(p->state().track.subtitle.picture, c.subtitles[2].picture);
        qvtest::spin(300);
        if (c.subtitles[2].picture) EXPECT_TRUE(p->state().subtitleText.isEmpty());
    }
}

// One player, one open after another: the agent changes, stays the same (the fields set for
// the open before still hold), and goes back.
TEST_F(MediaPlayerTest, SendsTheAgentAsOneHttpUserAgentLine) {
    const QString agents[] = {QStringLiteral("Quorvia Player"), QStringLiteral("Mozilla/5.0 (X11, Linux x86_64), Kodi"),
                              QStringLiteral("Mozilla/5.0 (X11, Linux x86_64), Kodi"), QStringLiteral("Quorvia Player")};
    int n = 0;
    for (const QString& agent : agents) {
        SCOPED_TRACE(agent.toStdString());
        const QString path = QStringLiteral("/live/user/pass/ua%1.ts").arg(n++);
        player->open(media(path, agent));
        ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().position > 0s; }, 8000));
        const auto requests = MediaStandin::shared().headersOf(path);
        ASSERT_FALSE(requests.isEmpty());
        QStringList values;
        for (const auto& [name, value] : requests[0])
            if (name.compare(QLatin1String("http-user-agent"), Qt::CaseInsensitive) == 0) values.append(value);
        EXPECT_EQ(values, QStringList{agent});
    }
}

TEST_F(MediaPlayerTest, HeaderFieldsCannotAddHeaderLines) {
    const QString path = QStringLiteral("/live/user/pass/inject.ts");
    player->open(Media{MediaStandin::shared().url(path), {{QStringLiteral("http-user-agent"), QStringLiteral("a\r\nX-Injected: 1")}}});
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().position > 0s; }, 8000));
    const auto requests = MediaStandin::shared().headersOf(path);
    ASSERT_FALSE(requests.isEmpty());
    for (const auto& [name, value] : requests[0]) EXPECT_NE(name.toLower(), "x-injected");
}

TEST_F(MediaPlayerTest, AStallIsSeenAsBuffering) {
    QSignalSpy buffering(player.get(), &MediaPlayer::buffering);
    MediaStandin::shared().setFault(QStringLiteral("/live/user/pass/stall\\.ts"), QStringLiteral("stall"), 350000);
    player->open(media(QStringLiteral("/live/user/pass/stall.ts")));
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().position > 200ms; }, 8000));
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().buffering; }, 8000));
    EXPECT_FALSE(player->state().playing);
    ASSERT_GE(buffering.count(), 1);
    EXPECT_TRUE(buffering.last().at(0).toBool());
}

TEST_F(MediaPlayerTest, FailedOpensEndInNeitherPlayingNorBuffering) {
    MediaStandin::shared().setFault(QStringLiteral("/live/user/pass/gone\\.ts"), QStringLiteral("404"));
    MediaStandin::shared().setFault(QStringLiteral("/live/user/pass/reset\\.ts"), QStringLiteral("refuse"));
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QString closedUrl = QStringLiteral("http://127.0.0.1:%1/live/u/p/1.ts").arg(closed.serverPort());
    closed.close();
    const QString addresses[] = {
        MediaStandin::shared().url(QStringLiteral("/live/user/pass/gone.ts")),
        MediaStandin::shared().url(QStringLiteral("/live/user/pass/reset.ts")),
        closedUrl,
        QStringLiteral("file:///etc/hostname"),
        QStringLiteral("av://lavfi:testsrc"),
        QString(),
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        auto p = headlessPlayer();
        QSignalSpy completed(p.get(), &MediaPlayer::completed);
        p->open(Media{address, {}});
        ASSERT_TRUE(qvtest::waitUntil([&] { return !p->state().playing; }, 3000));
        // Once ended it stays so, whatever the core still reports of its own start.
        bool playedAgain = false;
        qvtest::waitUntil([&] {
            playedAgain = playedAgain || p->state().playing;
            return false;
        }, 300);
        EXPECT_FALSE(playedAgain);
        EXPECT_FALSE(p->state().buffering);
        EXPECT_EQ(p->state().duration, 0s);
        EXPECT_EQ(completed.count(), 0);
    }
}

TEST_F(MediaPlayerTest, AMediaOpenedWhileThePlayerIsPausedPlays) {
    playFile();
    player->pause();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !player->state().playing; }, 3000));
    qvtest::spin(300);
    player->open(media(QStringLiteral("/live/user/pass/8.ts")));
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().position > 300ms; }, 8000));
    EXPECT_TRUE(player->state().playing);
}

TEST_F(MediaPlayerTest, OpeningAnotherMediaReplacesTheFirst) {
    player->open(media(QStringLiteral("/live/user/pass/8.ts")));
    player->open(media(QStringLiteral("/movie/user/pass/1203.mp4")));
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->state().position > 300ms; }, 8000));
    EXPECT_NEAR(seconds(player->state().duration), 6.0, 0.1);
    ASSERT_EQ(player->state().playlist.size(), 1);
    EXPECT_TRUE(player->state().playlist[0].uri.endsWith(QLatin1String("1203.mp4")));
}

// With keep-open libmpv still reports the media before (its end, its position, its duration)
// for a while after the next one was asked for; none of that may reach the state or the events.
TEST_F(MediaPlayerTest, AfterAnOpenEverythingReportedIsTheNewMedias) {
    struct Case {
        const char* name;
        bool endFirst;     // the media before is at its end, else playing at 3 s
        const char* next;  // what is opened then
        double duration;
    };
    const Case cases[] = {
        {"the same file again after its end", true, "/movie/user/pass/1203.mp4", 6},
        {"a longer one after an end", true, "/movie/user/pass/20s-next.m3u8", 20},
        {"another one while playing", false, "/series/user/pass/20s-other.m3u8", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = headlessPlayer();
        p->open(media(QStringLiteral("/movie/user/pass/1203.mp4")));
        ASSERT_TRUE(qvtest::waitUntil([&] { return p->state().position > 200ms; }, 8000));
        p->seek(c.endFirst ? 5500ms : 3s);
        if (c.endFirst) ASSERT_TRUE(qvtest::waitUntil([&] { return p->state().completed; }, 5000));
        else ASSERT_TRUE(qvtest::waitUntil([&] { return p->state().position >= 3s; }, 5000));

        // What the state said at the open and at every event, until the new media plays at 1 s.
        struct Seen {
            const char* what;
            MediaPlayerState state;
        };
        QList<Seen> seen;
        const auto shown = [&] {
            QStringList lines;
            for (const Seen& e : seen)
                lines.append(QStringLiteral("%1 %2/%3%4").arg(QLatin1String(e.what)).arg(seconds(e.state.position))
                                 .arg(seconds(e.state.duration)).arg(e.state.completed ? " end" : ""));
            return lines.join(QStringLiteral(", ")).toStdString();
        };
        QObject::connect(p.get(), &MediaPlayer::position, p.get(), [&] { seen.append({"position", p->state()}); });
        QObject::connect(p.get(), &MediaPlayer::completed, p.get(), [&] { seen.append({"completed", p->state()}); });
        p->open(media(QString::fromLatin1(c.next)));
        seen.append({"open", p->state()});
        ASSERT_TRUE(qvtest::waitUntil([&] { return p->state().position >= 1s; }, 10000)) << shown();
        for (const Seen& e : seen) {
            EXPECT_FALSE(e.state.completed) << shown();
            EXPECT_LT(e.state.position, 2s) << shown();
            EXPECT_TRUE(e.state.duration == 0s || std::abs(seconds(e.state.duration) - c.duration) < 0.1) << shown();
        }
        EXPECT_NEAR(seconds(p->state().duration), c.duration, 0.1);
    }
}

// libmpv seeks only in a loaded file; a seek asked with the open (going back to where a stream
// broke off) must not be lost, nor start the media from its beginning first.
TEST_F(MediaPlayerTest, ASeekAskedBeforeTheMediaIsLoadedIsCarriedOutOnceItIs) {
    for (bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "the same file again after its end" : "a first open");
        auto p = headlessPlayer();
        if (reopen) {
            p->open(media(QStringLiteral("/movie/user/pass/1203.mp4")));
            ASSERT_TRUE(qvtest::waitUntil([&] { return p->state().position > 200ms; }, 8000));
            p->seek(5500ms);
            ASSERT_TRUE(qvtest::waitUntil([&] { return p->state().completed; }, 5000));
        }
        QList<double> positions;
        QObject::connect(p.get(), &MediaPlayer::position, p.get(), [&](MediaTime t) {
            if (t > 0s) positions.append(seconds(t));
        });
        p->open(media(QStringLiteral("/movie/user/pass/1203.mp4")));
        p->play();
        p->seek(4s);
        ASSERT_TRUE(qvtest::waitUntil([&] { return !positions.isEmpty() && positions.last() > 4.3; }, 8000));
        EXPECT_GE(*std::min_element(positions.begin(), positions.end()), 3.9);
        EXPECT_NEAR(seconds(p->state().duration), 6.0, 0.1);
    }
}

TEST_F(MediaPlayerTest, AfterDisposeCallsDoNothingAndStateReadsAsNew) {
    QSignalSpy completed(player.get(), &MediaPlayer::completed);
    QSignalSpy positions(player.get(), &MediaPlayer::position);
    playFile();
    player->setVolume(150);
    // Events already queued for the UI thread when the player goes away are dropped.
    player->dispose();
    EXPECT_TRUE(player->isDisposed());
    const int seen = positions.count();
    player->open(media(QStringLiteral("/movie/user/pass/1203.mp4")));
    player->play();
    player->pause();
    player->playOrPause();
    player->seek(1s);
    player->setRate(2);
    player->setVolume(10);
    player->setSubtitleTrack(MediaTrack::noTrack());
    player->setAudioTrack(MediaTrack::noTrack());
    player->setPlaylistMode(PlaylistMode::loop);
    player->dispose();
    qvtest::spin(500);
    EXPECT_EQ(positions.count(), seen);
    EXPECT_EQ(completed.count(), 0);
    const MediaPlayerState fresh;
    const MediaPlayerState& s = player->state();
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(s.position, fresh.position);
    EXPECT_EQ(s.duration, fresh.duration);
    EXPECT_EQ(s.volume, fresh.volume);
    EXPECT_EQ(s.tracks, fresh.tracks);
    EXPECT_TRUE(s.playlist.isEmpty());

    // A player disposed straight after an open, with libmpv still busy, goes quietly too.
    auto quick = headlessPlayer();
    quick->open(media(QStringLiteral("/live/user/pass/8.ts")));
    quick->dispose();
    qvtest::spin(200);
    EXPECT_FALSE(quick->state().playing);
}

// The control bar's watchdog reads "playing" and nothing else moving as a stream that plays.
// A stream whose open never ends or whose data never becomes pictures must read like one that
// never starts instead, and a stream that moves must not.
TEST_F(MediaPlayerTest, AStreamThatNeverMovesStopsReadingAsPlaying) {
    constexpr auto window = 2500ms;
    for (const char* path : {"/hostile/garbage.ts", "/hostile/variants/5000.m3u8"}) {
        SCOPED_TRACE(path);
        auto p = headlessPlayer(window);
        p->open(media(QString::fromLatin1(path)));
        EXPECT_TRUE(p->state().playing) << "opening reads as playing";
        ASSERT_TRUE(qvtest::waitUntil([&] { return !p->state().playing; }, 4 * int(window.count())));
        EXPECT_FALSE(p->state().buffering);
        EXPECT_FALSE(p->state().completed);
        EXPECT_EQ(p->state().position, 0s);
    }

    auto live = headlessPlayer(window);
    live->open(media(QStringLiteral("/live/user/pass/moving.ts")));
    ASSERT_TRUE(qvtest::waitUntil([&] { return live->state().position > 500ms; }, 10000));
    // Waiting for data on a busy machine is buffering, not a stall.
    const auto playsThrough = [&](int ms) {
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < ms) {
            if (!live->state().playing && !live->state().buffering) return false;
            qvtest::spin(100);
        }
        return true;
    };
    EXPECT_TRUE(playsThrough(2 * int(window.count())));
    // A pause longer than the window is not a stall.
    live->pause();
    qvtest::spin(int(window.count()) * 3 / 2);
    live->play();
    const MediaTime resumedAt = live->state().position;
    ASSERT_TRUE(qvtest::waitUntil([&] { return live->state().position > resumedAt; }, 5000));
    EXPECT_TRUE(playsThrough(int(window.count())));
}

TEST_F(MediaPlayerTest, AStreamDeclaringFramesAbove8KEndsInTheErrorState) {
    // 8200 x 4400 is just above 8K: the decoder refuses it before allocating any picture.
    auto huge = headlessPlayer();
    huge->open(media(QStringLiteral("/hostile/huge.y4m?w=8200&h=4400")));
    ASSERT_TRUE(qvtest::waitUntil([&] { return !huge->state().playing; }, 30000));
    qvtest::spin(500);
    EXPECT_FALSE(huge->state().playing);
    EXPECT_FALSE(huge->state().buffering);
    EXPECT_FALSE(huge->state().completed);
    EXPECT_FALSE(huge->state().width.has_value());

    // The same raw format at an ordinary size plays.
    auto small = headlessPlayer();
    small->open(media(QStringLiteral("/hostile/huge.y4m?w=640&h=360")));
    ASSERT_TRUE(qvtest::waitUntil([&] { return small->state().position > 200ms; }, 30000));
    EXPECT_TRUE(small->state().playing);
    EXPECT_EQ(small->state().width, 640);
}

// A raw stream's probe reads one whole declared frame into one packet before any decoder can
// refuse it, so FFmpeg's single allocations are capped at what an 8K frame needs.
TEST_F(MediaPlayerTest, FfmpegRefusesSingleAllocationsLargerThanAn8KFrame) {
    auto loaded = headlessPlayer();  // libmpv, and FFmpeg with it, is loaded with the first player
    QLibrary libmpv(QStringLiteral("mpv"), 2);
    ASSERT_TRUE(libmpv.load());
    using Malloc = void* (*)(size_t);
    using Free = void (*)(void*);
    const auto avMalloc = reinterpret_cast<Malloc>(libmpv.resolve("av_malloc"));
    const auto avFree = reinterpret_cast<Free>(libmpv.resolve("av_free"));
    ASSERT_TRUE(avMalloc && avFree);
    void* frame8k = avMalloc(size_t(8192) * 4320 * 2);  // 16-bit samples of one 8K plane
    EXPECT_NE(frame8k, nullptr);
    avFree(frame8k);
    EXPECT_EQ(avMalloc(size_t(16000) * 16000 * 3 / 2), nullptr);  // one 16,000 x 16,000 frame
}

// libmpv's shutdown of a core that is still opening a stream takes seconds; dispose() hands it
// to the release worker and returns.
TEST_F(MediaPlayerTest, DisposeLeavesTheShutdownOfLibmpvToTheReleaseWorker) {
    ASSERT_TRUE(qvtest::waitUntil([] { return MpvMediaPlayer::releasesInProgress() == 0; }, 20000));
    player->open(media(QStringLiteral("/hostile/variants/5000.m3u8")));
    qvtest::spin(1000);
    ASSERT_TRUE(player->state().playing) << "still opening";
    player->dispose();
    EXPECT_EQ(MpvMediaPlayer::releasesInProgress(), 1);
    EXPECT_FALSE(player->state().playing);
    EXPECT_TRUE(player->state().playlist.isEmpty());
    EXPECT_TRUE(qvtest::waitUntil([] { return MpvMediaPlayer::releasesInProgress() == 0; }, 20000));
}

namespace {
bool libmpvMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libmpv.so");
}
}  // namespace

// libmpv and its codec libraries come into the process with the first player, not with the
// application (this test program's own earlier players would hide that, so a fresh child
// process runs the check).
TEST(MpvLibraryLoad, TheFirstPlayerBringsLibmpv) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_MPV_LOAD_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=MpvLibraryLoad.DISABLED_Child"});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("before=0 valid=1 after=1"))) << out.toStdString();
}

TEST(MpvLibraryLoad, DISABLED_Child) {
    if (!qEnvironmentVariableIsSet("QV_MPV_LOAD_CHILD")) GTEST_SKIP();
    const bool before = libmpvMapped();
    auto player = headlessPlayer();
    std::printf("before=%d valid=%d after=%d\n", int(before), int(player->isValid()), int(libmpvMapped()));
}
