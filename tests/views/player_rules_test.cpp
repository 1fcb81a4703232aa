// The player's rules that need no window: overlay auto-hide, the key table, the information
// views, picture-in-picture sequences, the player screen's continue-watching and skip rules and
// the episode strip's cursor.
#include "views/contents/player_screen_rules.h"
#include "views/contents/widgets/episod_strip_cursor.h"
#include "views/widgets/overlay_auto_hide.h"
#include "views/widgets/picture_mode_window.h"
#include "views/widgets/playback_info.h"
#include "views/widgets/player_keys.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;

namespace {

// ---- overlay auto-hide -------------------------------------------------------------------

// Steps: "h" hover or tap, "l" the pointer leaves, "1".."9" the delay of that showing ends.
// The visibility after each step: "V" shown, "-" hidden.
std::string autoHide(const std::string& steps) {
    OverlayAutoHide overlay;
    std::string out;
    for (char step : steps) {
        if (step == 'h') overlay.show();
        else if (step == 'l') overlay.hide();
        else overlay.delayEnded(quint64(step - '0'));
        out += overlay.isVisible() ? 'V' : '-';
    }
    return out;
}

TEST(OverlayAutoHide, Sequences) {
    struct Case {
        const char* steps;
        const char* visible;
    };
    for (const Case& c : {
             // Shown by the first movement, hidden when its delay ends; movement meanwhile
             // neither restarts nor extends it.
             Case{"hhh1", "VVV-"},
             // The next movement shows it again for its own delay.
             Case{"h1h2", "V-V-"},
             // Leaving hides at once; shown again, the older delay does not hide it.
             Case{"hlh1", "V-VV"},
             Case{"hlh12", "V-VV-"},
             Case{"hlhl1h2h3", "V-V--VVV-"},
             // A delay of an overlay that is hidden does nothing.
             Case{"hl1", "V--"},
         }) {
        EXPECT_EQ(autoHide(c.steps), c.visible) << c.steps;
    }
    // A showing asks for one delay; movement while shown asks for none.
    OverlayAutoHide overlay;
    EXPECT_TRUE(overlay.show());
    EXPECT_FALSE(overlay.show());
    EXPECT_EQ(overlay.currentDelay(), 1u);
}

// ---- keys --------------------------------------------------------------------------------

TEST(PlayerKeys, TablePerKindOfPlayer) {
    using A = PlayerKeys::Action;
    struct Case {
        ContentsType kind;
        int key;
        bool pictureMode;
        bool fullScreen;
        double volume;
        A action;
    };
    const ContentsType channel = ContentsType::channel, program = ContentsType::program, movie = ContentsType::movie,
                       episod = ContentsType::episod;
    for (const Case& c : {
             Case{channel, Qt::Key_Escape, false, false, 100, A::leaveAtOnce},
             Case{program, Qt::Key_Escape, false, false, 100, A::askToLeave},
             Case{movie, Qt::Key_Escape, false, false, 100, A::askToLeave},
             Case{episod, Qt::Key_Escape, false, false, 100, A::askToLeave},
             // In the full-screen page Escape only leaves the page, whatever the kind.
             Case{channel, Qt::Key_Escape, false, true, 100, A::leaveFullScreen},
             Case{movie, Qt::Key_Escape, false, true, 100, A::leaveFullScreen},
             // Picture-in-picture blocks leaving.
             Case{channel, Qt::Key_Escape, true, false, 100, A::stayInPictureMode},
             Case{movie, Qt::Key_Escape, true, true, 100, A::stayInPictureMode},
             // The other keys work alike in every kind and mode.
             Case{channel, Qt::Key_Space, true, false, 100, A::playOrPause},
             Case{episod, Qt::Key_Space, false, false, 100, A::playOrPause},
             Case{program, Qt::Key_Right, false, false, 100, A::seekForward},
             Case{movie, Qt::Key_Left, true, false, 100, A::seekBack},
             Case{movie, Qt::Key_Up, false, false, 195, A::volumeUp},
             Case{movie, Qt::Key_Up, false, false, 200, A::none},
             Case{channel, Qt::Key_Down, false, false, 5, A::volumeDown},
             Case{channel, Qt::Key_Down, false, false, 0, A::none},
             Case{movie, Qt::Key_Return, false, false, 100, A::none},
             Case{movie, Qt::Key_Tab, false, false, 100, A::none},
         }) {
        PlayerKeys::Context context{c.kind, c.pictureMode, c.fullScreen, c.volume};
        EXPECT_EQ(PlayerKeys::forKey(c.key, context), c.action)
            << int(c.kind) << " key " << c.key << " pip " << c.pictureMode << " fs " << c.fullScreen;
    }
    // Leaving the full-screen page or staying in picture-in-picture answers Escape completely.
    EXPECT_TRUE(PlayerKeys::endsEscape(A::leaveFullScreen));
    EXPECT_TRUE(PlayerKeys::endsEscape(A::stayInPictureMode));
    EXPECT_FALSE(PlayerKeys::endsEscape(A::leaveAtOnce));
    EXPECT_FALSE(PlayerKeys::endsEscape(A::askToLeave));
}

// ---- information views ------------------------------------------------------------------

ProgramModelPtr programme(qint64 start, qint64 stop, const QString& title = QStringLiteral("TmV3cw==")) {
    auto p = std::make_shared<ProgramModel>();
    p->startTimestamp = QString::number(start);
    p->stopTimestamp = QString::number(stop);
    p->title = title;
    return p;
}

TEST(PlaybackInfo, LiveProgrammes) {
    const qint64 now = 1'700'000'000;
    const auto ended1 = programme(now - 7200, now - 3600);
    const auto ended2 = programme(now - 3600, now - 60);
    const auto running = programme(now - 60, now + 600);
    const auto later = programme(now + 600, now + 1200);
    const auto atNow = programme(now, now + 600);
    using P = PlaybackInfo::Programmes;
    // The running one and the one after it.
    EXPECT_EQ(PlaybackInfo::liveProgrammes({ended1, running, later}, now), (P{running, later}));
    EXPECT_EQ(PlaybackInfo::liveProgrammes({running}, now), (P{running, nullptr}));
    // Nothing running: the first one that starts at or after now, not the list's second.
    EXPECT_EQ(PlaybackInfo::liveProgrammes({ended1, ended2, later}, now), (P{nullptr, later}));
    EXPECT_EQ(PlaybackInfo::liveProgrammes({ended1, atNow, later}, now), (P{nullptr, atNow}));
    // All ended: nothing next.
    EXPECT_EQ(PlaybackInfo::liveProgrammes({ended1, ended2}, now), (P{nullptr, nullptr}));
    EXPECT_EQ(PlaybackInfo::liveProgrammes({}, now), (P{nullptr, nullptr}));
    // A programme whose times are no numbers is neither running nor next.
    EXPECT_EQ(PlaybackInfo::liveProgrammes({programme(0, 0, {}), later}, now), (P{nullptr, later}));
    auto broken = std::make_shared<ProgramModel>();
    EXPECT_EQ(PlaybackInfo::liveProgrammes({broken}, now), (P{nullptr, nullptr}));
}

TEST(PlaybackInfo, CatchUpProgrammes) {
    const auto a = programme(100, 200), b = programme(200, 300);
    using P = PlaybackInfo::Programmes;
    EXPECT_EQ(PlaybackInfo::catchUpProgrammes({a, b}, 0), (P{a, b}));
    EXPECT_EQ(PlaybackInfo::catchUpProgrammes({a, b}, 1), (P{b, nullptr}));
    EXPECT_EQ(PlaybackInfo::catchUpProgrammes({a, b}, -1), (P{nullptr, nullptr}));
    EXPECT_EQ(PlaybackInfo::catchUpProgrammes({a, b}, 2), (P{nullptr, nullptr}));
    EXPECT_EQ(PlaybackInfo::catchUpProgrammes({}, 0), (P{nullptr, nullptr}));
}

TEST(PlaybackInfo, MarksAndIndicator) {
    using M = PlaybackInfo::StatusMark;
    EXPECT_EQ(PlaybackInfo::statusMark(PlayerStatus::buffering, 0s), M::spinner);
    EXPECT_EQ(PlaybackInfo::statusMark(PlayerStatus::buffering, 600s), M::spinner);
    EXPECT_EQ(PlaybackInfo::statusMark(PlayerStatus::error, 0s), M::noSignal);
    EXPECT_EQ(PlaybackInfo::statusMark(PlayerStatus::error, 900ms), M::noSignal);
    EXPECT_EQ(PlaybackInfo::statusMark(PlayerStatus::error, 1s), M::none);
    EXPECT_EQ(PlaybackInfo::statusMark(PlayerStatus::playing, 0s), M::none);
    EXPECT_EQ(PlaybackInfo::statusMark(PlayerStatus::none, 0s), M::none);

    using I = PlaybackInfo::Indicator;
    const qint64 at2015 = 20 * 3600 + 15 * 60;
    const auto evening = programme(20 * 3600, 21 * 3600);
    EXPECT_EQ(PlaybackInfo::indicator(false, evening.get(), at2015), I::positions);
    EXPECT_EQ(PlaybackInfo::indicator(true, nullptr, at2015), I::liveMark);
    EXPECT_EQ(PlaybackInfo::indicator(true, evening.get(), at2015), I::progress);
    // Inclusive at both ends here, unlike "running".
    EXPECT_EQ(PlaybackInfo::indicator(true, evening.get(), 21 * 3600), I::progress);
    EXPECT_EQ(PlaybackInfo::indicator(true, evening.get(), 21 * 3600 + 1), I::fullLine);
    EXPECT_DOUBLE_EQ(PlaybackInfo::liveShare(*evening, at2015), 0.25);
}

TEST(PlaybackInfo, ProgrammeTitle) {
    EXPECT_EQ(PlaybackInfo::decodedTitle(*programme(0, 1, QStringLiteral("TmV3cw=="))), QStringLiteral("News"));
    // A title that is not base64 stays as it is.
    EXPECT_EQ(PlaybackInfo::decodedTitle(*programme(0, 1, QStringLiteral("Late show!"))), QStringLiteral("Late show!"));
}

// ---- picture-in-picture -----------------------------------------------------------------

QStringList texts(const QList<WindowCall>& calls) {
    QStringList out;
    for (const WindowCall& call : calls) out.append(call.text());
    return out;
}

TEST(PictureModeWindow, CallSequences) {
    // Into the small window at the stored corner; a maximised window is restored first.
    EXPECT_EQ(texts(PictureModeWindow::enter(2, false)),
              (QStringList{"setMinimumSize 200x150", "setSize 350x220", "setAlignment topLeft",
                           "setMaximumSize 1200x800", "show", "setTopmost on"}));
    EXPECT_EQ(texts(PictureModeWindow::enter(0, true)),
              (QStringList{"restore", "setMinimumSize 200x150", "setSize 350x220", "setAlignment bottomRight",
                           "setMaximumSize 1200x800", "show", "setTopmost on"}));
    // Back to the state the window had: maximised again only when it was.
    EXPECT_EQ(texts(PictureModeWindow::leave(true, QSize(2560, 1440), true, false)),
              (QStringList{"setMinimumSize 1590x890", "setSize 1590x890", "setAlignment center",
                           "setMaximumSize 2560x1440", "maximize", "show", "setTopmost off"}));
    EXPECT_EQ(texts(PictureModeWindow::leave(false, QSize(1920, 1080), false, false)),
              (QStringList{"setMinimumSize 1300x800", "setSize 1300x800", "setAlignment center",
                           "setMaximumSize 1920x1080", "show", "setTopmost off"}));
    // A small window maximised by a double click is restored before it takes its size.
    EXPECT_EQ(texts(PictureModeWindow::leave(false, QSize(1920, 1080), false, true)).first(), QStringLiteral("restore"));
    EXPECT_FALSE(texts(PictureModeWindow::leave(false, QSize(1920, 1080), false, true)).contains("maximize"));
}

TEST(PictureModeWindow, Corners) {
    using A = MainWindow::Alignment;
    EXPECT_EQ(PictureModeWindow::cornerAlignment(0), A::bottomRight);
    EXPECT_EQ(PictureModeWindow::cornerAlignment(1), A::topRight);
    EXPECT_EQ(PictureModeWindow::cornerAlignment(2), A::topLeft);
    // Not offered in the drawer, but stored values keep working.
    EXPECT_EQ(PictureModeWindow::cornerAlignment(3), A::bottomLeft);
    EXPECT_EQ(PictureModeWindow::cornerAlignment(7), A::bottomRight);
    EXPECT_EQ(PictureModeWindow::cornerAlignment(-1), A::bottomRight);
}

// ---- player screen ----------------------------------------------------------------------

TEST(PlayerScreenRules, ContinueWatchingOnLeaving) {
    using K = PlayerScreenRules::ContinueEntry::Kind;
    struct Case {
        ContentsType kind;
        MediaTime position, duration;
        K entry;
        double share;
    };
    const ContentsType movie = ContentsType::movie, episod = ContentsType::episod;
    for (const Case& c : {
             Case{movie, 10s + 900ms, 600s, K::none, 0},   // 10 whole seconds: nothing
             Case{movie, 11s, 42s, K::save, 11.0 / 42.0},  // 31 left
             Case{episod, 11s, 42s, K::save, 11.0 / 42.0},
             Case{movie, 12s, 42s, K::remove, 0},  // 30 left
             Case{episod, 12s, 42s, K::none, 0},
             Case{movie, 3600s, 7200s, K::save, 0.5},
             // The duration is not known (yet): neither saved nor removed.
             Case{movie, 40s, 0s, K::none, 0},
             Case{movie, 40s, 900ms, K::none, 0},
             Case{episod, 40s, 0s, K::none, 0},
         }) {
        const auto entry = PlayerScreenRules::continueOnLeave(c.kind, c.position, c.duration);
        EXPECT_EQ(entry.kind, c.entry) << c.position.count() << " of " << c.duration.count();
        EXPECT_NEAR(entry.share, c.share, 1e-9);
    }
}

TEST(PlayerScreenRules, ResumeQuestion) {
    EXPECT_EQ(PlayerScreenRules::resumePoint(7200s, 0.5), 3600);
    EXPECT_EQ(PlayerScreenRules::resumePoint(7200s + 900ms, 0.5), 3600);
    EXPECT_EQ(PlayerScreenRules::resumePoint(100s, 0.333), 33);
    EXPECT_EQ(PlayerScreenRules::resumeText(3600), QStringLiteral("01:00:00"));
    EXPECT_EQ(PlayerScreenRules::resumeText(3909), QStringLiteral("01:05:09"));
    EXPECT_EQ(PlayerScreenRules::resumeText(309), QStringLiteral("05:09"));
    EXPECT_EQ(PlayerScreenRules::resumeText(0), QStringLiteral("00:00"));
    EXPECT_FALSE(PlayerScreenRules::asksResume(0.5, false, 1s + 999ms));
    EXPECT_TRUE(PlayerScreenRules::asksResume(0.5, false, 2s));
    EXPECT_FALSE(PlayerScreenRules::asksResume(0.5, true, 2s));
    EXPECT_FALSE(PlayerScreenRules::asksResume(0.0, false, 2s));
}

ContentModelPtr movie(const QString& id, const QString& category) {
    auto m = std::make_shared<ContentModel>();
    m->id = id;
    m->categoryId = category;
    return m;
}

EpisodModelPtr episod(const QString& id) {
    auto e = std::make_shared<EpisodModel>();
    e->id = id;
    e->seriesId = QStringLiteral("77");
    return e;
}

TEST(PlayerScreenRules, MovieNeighbours) {
    const QList<ContentModelPtr> movies{movie("1", "a"), movie("2", "b"), movie("3", "a"), movie("4", "a"),
                                        movie("5", "b")};
    EXPECT_EQ(PlayerScreenRules::movieNeighbour(movies, *movies[2], true), movies[3]);
    EXPECT_EQ(PlayerScreenRules::movieNeighbour(movies, *movies[2], false), movies[0]);
    EXPECT_EQ(PlayerScreenRules::movieNeighbour(movies, *movies[1], true), movies[4]);
    EXPECT_EQ(PlayerScreenRules::movieNeighbour(movies, *movies[3], true), nullptr);   // last of "a"
    EXPECT_EQ(PlayerScreenRules::movieNeighbour(movies, *movies[0], false), nullptr);  // first of "a"
    EXPECT_EQ(PlayerScreenRules::movieNeighbour(movies, *movie("9", "a"), true), nullptr);
}

TEST(PlayerScreenRules, EpisodTargets) {
    const QList<EpisodModelPtr> season{episod("11"), episod("12"), episod("13"), episod("14"), episod("15")};
    struct Case {
        const char* current;
        bool next;
        std::optional<int> index;
        std::optional<int> target;
    };
    for (const Case& c : {
             Case{"12", true, std::nullopt, 2},
             Case{"12", false, std::nullopt, 0},
             Case{"15", true, std::nullopt, std::nullopt},
             Case{"11", false, std::nullopt, std::nullopt},
             // The strip's choice wins, whatever the current episode is.
             Case{"11", true, 4, 4},
             Case{"15", true, 0, 0},
             Case{"13", true, 2, 2},
             // An index outside the season is ignored.
             Case{"12", true, 5, std::nullopt},
             Case{"12", true, -1, std::nullopt},
             Case{"99", true, std::nullopt, std::nullopt},
         }) {
        EXPECT_EQ(PlayerScreenRules::episodTarget(season, QString::fromLatin1(c.current), c.next, c.index), c.target)
            << c.current << " next " << c.next << " index " << c.index.value_or(-99);
    }
    EXPECT_EQ(PlayerScreenRules::episodContinueKey(*season[0]), QStringLiteral("77:11"));
    EXPECT_EQ(PlayerScreenRules::episodWatchedKey(*season[0]), QStringLiteral("77-11"));
}

// ---- episode strip ----------------------------------------------------------------------

TEST(EpisodStripCursor, Keys) {
    // Opening on episode 8 of the season (position 7) scrolls episode 6 to the start.
    EpisodStripCursor opened(7, 10);
    EXPECT_EQ(opened.openingScrollTile(), 5);
    EXPECT_EQ(EpisodStripCursor(5, 10).openingScrollTile(), std::nullopt);

    // Right on the last tile and Left on the first do nothing.
    EpisodStripCursor last(9, 10);
    EXPECT_FALSE(last.key(Qt::Key_Right).moved);
    EXPECT_EQ(last.index(), 9);
    EpisodStripCursor first(0, 10);
    EXPECT_FALSE(first.key(Qt::Key_Left).moved);
    EXPECT_EQ(first.index(), 0);

    // With nothing selected, Enter only closes; Right marks the first tile.
    EpisodStripCursor none(-1, 10);
    EXPECT_EQ(none.key(Qt::Key_Return).report, -1);
    EXPECT_FALSE(none.key(Qt::Key_Left).moved);
    EXPECT_TRUE(none.key(Qt::Key_Right).moved);
    EXPECT_EQ(none.index(), 0);
    EXPECT_EQ(none.key(Qt::Key_Enter).report, 0);

    // The arrows only move the mark; scrolling follows from the third tile on.
    EpisodStripCursor moving(2, 10);
    const auto answer = moving.key(Qt::Key_Right);
    EXPECT_TRUE(answer.moved);
    EXPECT_EQ(answer.report, std::nullopt);
    EXPECT_EQ(moving.moveScrollTile(), 1);
    EXPECT_EQ(moving.key(Qt::Key_Escape).report, -1);
    EXPECT_EQ(moving.key(Qt::Key_Space).report, std::nullopt);

    // An empty season: nothing to move to.
    EpisodStripCursor empty(-1, 0);
    EXPECT_FALSE(empty.key(Qt::Key_Right).moved);
}

}  // namespace
