// The watchdog of a control bar, driven by scripted player snapshots, one per tick.
#include "views/widgets/playback_watchdog.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;

namespace {

// One snapshot per letter:
//   P  playing, duration known        p  "playing" with a duration of 50 ms (not started)
//   B  buffering                      S  neither playing nor buffering (stopped, failed)
//   H  stopped while held (the user paused, the media ended, the owner holds it paused)
MediaPlayerState snapshot(char code) {
    MediaPlayerState s;
    switch (code) {
    case 'P': s.playing = true; s.duration = 600s; s.position = 12s; break;
    case 'p': s.playing = true; s.duration = 50ms; break;
    case 'B': s.buffering = true; break;
    default: break;
    }
    return s;
}

// One letter per tick: the status after it (n none, P playing, b buffering, E error), lower-
// cased "r" when the tick asked for a reload (the status then stays as it was).
std::string run(PlaybackWatchdog& dog, PlayerStatus& status, const std::string& script) {
    std::string out;
    for (char code : script) {
        const PlaybackWatchdog::Tick tick = dog.tick(snapshot(code), status, code == 'H', ContentsType::channel);
        status = tick.status;
        if (tick.reload) {
            out += 'r';
            continue;
        }
        switch (status) {
        case PlayerStatus::none: out += 'n'; break;
        case PlayerStatus::playing: out += 'P'; break;
        case PlayerStatus::buffering: out += 'b'; break;
        case PlayerStatus::error: out += 'E'; break;
        }
    }
    return out;
}

struct Script {
    const char* name;
    std::string snapshots;
    std::string expected;
};

class WatchdogScripts : public ::testing::TestWithParam<Script> {};

TEST_P(WatchdogScripts, FollowsThePlayer) {
    PlaybackWatchdog dog;
    PlayerStatus status = PlayerStatus::none;
    EXPECT_EQ(run(dog, status, GetParam().snapshots), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, WatchdogScripts,
    ::testing::Values(
        // Reloads at 1, 2 and 3 s, the error at 4 s, and it stays without further reloads.
        Script{"NeverStarts", "SSSSSS", "rrrEEE"},
        // 21 ticks of spinner, the 22nd is the error, and it stays.
        Script{"BuffersFromTheStart", std::string(23, 'B'), std::string(21, 'b') + "EE"},
        // "Playing" before the first real duration counts as buffering.
        Script{"PlayingWithoutADuration", std::string(22, 'p'), std::string(21, 'b') + "E"},
        // One tick of playing between stalls starts the whole sequence again.
        Script{"PlayingResetsBothCounters", "SSSP" "SSSS", "rrrP" "rrrE"},
        Script{"PlayingResetsBuffering", std::string(20, 'B') + "P" + std::string(22, 'B'),
               std::string(20, 'b') + "P" + std::string(21, 'b') + "E"},
        // A reload gives the stream its whole buffering allowance again.
        Script{"ReloadResetsBuffering", std::string(21, 'B') + "S" + std::string(21, 'B') + "B",
               std::string(21, 'b') + "r" + std::string(21, 'b') + "E"},
        // Held for a minute: no reload, no error, the status keeps its last value.
        Script{"HeldIsNoStall", "P" + std::string(60, 'H') + "P", "P" + std::string(60, 'P') + "P"},
        Script{"HeldKeepsBuffering", "BB" + std::string(30, 'H'), "bb" + std::string(30, 'b')},
        // After the error, buffering counts on from where it was; playing clears it.
        Script{"ErrorTurnsToPlaying", "SSSSSP", "rrrEEP"}),
    [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

TEST(PlaybackWatchdog, TwoBarsCountApart) {
    PlaybackWatchdog hidden, front;
    PlayerStatus hiddenStatus = PlayerStatus::none, frontStatus = PlayerStatus::none;
    // A preview that never plays uses up its own retries...
    EXPECT_EQ(run(hidden, hiddenStatus, "SSSS"), "rrrE");
    // ...while the player in front still gets all of its own.
    EXPECT_EQ(run(front, frontStatus, "SSSP"), "rrrP");
    // A stalled player reaches its error although the other one plays on every tick.
    PlaybackWatchdog stalled, playing;
    PlayerStatus stalledStatus = PlayerStatus::none, playingStatus = PlayerStatus::none;
    std::string stalledOut;
    for (int i = 0; i < 22; ++i) {
        run(playing, playingStatus, "P");
        stalledOut += run(stalled, stalledStatus, "B");
    }
    EXPECT_EQ(stalledOut, std::string(21, 'b') + "E");
}

TEST(PlaybackWatchdog, ResetClearsBothCounters) {
    PlaybackWatchdog dog;
    PlayerStatus status = PlayerStatus::none;
    run(dog, status, "SSBB");
    EXPECT_EQ(dog.retryCount(), 2);
    EXPECT_EQ(dog.bufferingCount(), 2);
    dog.reset();
    EXPECT_EQ(dog.retryCount(), 0);
    EXPECT_EQ(dog.bufferingCount(), 0);
    EXPECT_EQ(run(dog, status, "SSSS"), "rrrE");
}

TEST(PlaybackWatchdog, VideoSizeText) {
    PlaybackWatchdog dog;
    MediaPlayerState s = snapshot('P');
    EXPECT_EQ(dog.tick(s, PlayerStatus::none, false, ContentsType::movie).videoSize, QString());
    s.width = 1920;
    EXPECT_EQ(dog.tick(s, PlayerStatus::none, false, ContentsType::movie).videoSize, QString());
    s.height = 1080;
    EXPECT_EQ(dog.tick(s, PlayerStatus::none, false, ContentsType::movie).videoSize, QStringLiteral("1920 x 1080"));
    // Also while held.
    EXPECT_EQ(dog.tick(s, PlayerStatus::playing, true, ContentsType::movie).videoSize, QStringLiteral("1920 x 1080"));
}

// Positions of one movie, tick by tick; the removal from continue-watching comes once.
TEST(PlaybackWatchdog, AMovieNearItsEndLeavesContinueWatchingOnce) {
    struct Case {
        int duration;
        int from, to;  // positions ticked through, one second apart
        int firstRemovalAt;  // -1: never
    };
    for (const Case& c : {Case{600, 560, 599, 571}, Case{40, 5, 39, 11}, Case{40, 35, 39, -1}, Case{0, 0, 20, -1}}) {
        PlaybackWatchdog dog;
        int removals = 0, firstAt = -1;
        for (int p = c.from; p <= c.to; ++p) {
            MediaPlayerState s = snapshot('P');
            s.duration = std::chrono::seconds(c.duration);
            s.position = std::chrono::seconds(p) + 400ms;
            if (dog.tick(s, PlayerStatus::playing, false, ContentsType::movie).removeFromContinue) {
                ++removals;
                if (firstAt < 0) firstAt = p;
            }
        }
        EXPECT_EQ(firstAt, c.firstRemovalAt) << c.duration << " s from " << c.from;
        EXPECT_EQ(removals, c.firstRemovalAt < 0 ? 0 : 1) << c.duration << " s from " << c.from;
    }
}

TEST(PlaybackWatchdog, EndedEarly) {
    EXPECT_TRUE(PlaybackWatchdog::endedEarly(2s, 600s));
    EXPECT_TRUE(PlaybackWatchdog::endedEarly(569s, 600s));  // 31 left
    EXPECT_FALSE(PlaybackWatchdog::endedEarly(570s, 600s));
    EXPECT_FALSE(PlaybackWatchdog::endedEarly(600s, 600s));
    EXPECT_FALSE(PlaybackWatchdog::endedEarly(6016ms, 6s));
    // Without a known duration every end is an end.
    EXPECT_FALSE(PlaybackWatchdog::endedEarly(2s, 0s));
    EXPECT_FALSE(PlaybackWatchdog::endedEarly(2s, 900ms));
}

// One item's ends with more than 30 s left, in seconds, and what each one is.
TEST(PlaybackWatchdog, EarlyEndsOfOneItem) {
    using E = PlaybackWatchdog::EarlyEnd;
    struct Case {
        const char* name;
        QList<double> ends;
        QList<E> verdicts;
    };
    const Case cases[] = {
        {"back at the same place", {30, 31.5}, {E::reload, E::end}},
        {"on further each time", {30, 60, 90, 120, 150}, {E::reload, E::reload, E::reload, E::reload, E::reload}},
        {"never back there", {300, 100, 50, 20}, {E::reload, E::reload, E::reload, E::error}},
        {"further on after falling short", {300, 100, 320, 50, 40, 30}, {E::reload, E::reload, E::reload, E::reload, E::reload, E::error}},
        {"short of it, then there again", {300, 100, 299}, {E::reload, E::reload, E::end}},
    };
    for (const Case& c : cases) {
        PlaybackWatchdog dog;
        QList<E> verdicts;
        for (double end : c.ends) verdicts.append(dog.earlyEnd(std::chrono::milliseconds(qint64(end * 1000))));
        EXPECT_EQ(verdicts, c.verdicts) << c.name;
        // Another item starts with no breaks behind it.
        dog.newItem();
        EXPECT_EQ(dog.earlyEnd(std::chrono::seconds(qint64(c.ends.last()))), E::reload) << c.name;
    }
}

TEST(PlaybackWatchdog, RemovalWindowAndItsClaim) {
    // Remaining time above 5 and below 30 whole seconds, both values above 0.
    EXPECT_FALSE(PlaybackWatchdog::isInRemovalWindow(570s, 600s));  // 30 left
    EXPECT_TRUE(PlaybackWatchdog::isInRemovalWindow(571s, 600s));
    EXPECT_TRUE(PlaybackWatchdog::isInRemovalWindow(594s, 600s));
    EXPECT_FALSE(PlaybackWatchdog::isInRemovalWindow(595s, 600s));  // 5 left
    EXPECT_FALSE(PlaybackWatchdog::isInRemovalWindow(0s, 20s));
    EXPECT_FALSE(PlaybackWatchdog::isInRemovalWindow(500ms, 20s));

    PlaybackWatchdog dog;
    MediaPlayerState s = snapshot('P');
    s.duration = 600s;
    s.position = 580s;
    // Episodes and channels are never removed here.
    EXPECT_FALSE(dog.tick(s, PlayerStatus::playing, false, ContentsType::episod).removeFromContinue);
    EXPECT_TRUE(dog.tick(s, PlayerStatus::playing, false, ContentsType::movie).removeFromContinue);
    EXPECT_FALSE(dog.tick(s, PlayerStatus::playing, false, ContentsType::movie).removeFromContinue);
    // The completion of the same movie finds it claimed; the next movie gets its own.
    EXPECT_FALSE(dog.claimContinueRemoval());
    dog.newItem();
    EXPECT_TRUE(dog.tick(s, PlayerStatus::playing, true, ContentsType::movie).removeFromContinue);
}

}  // namespace
