// Journeys through the whole program as a user meets it: the real QuorviaPlayer under the
// test's display (xvfb-run), real libmpv, the stand-in services, each journey from an empty
// store and driven only by the pointer and the keyboard. Each one checks what the stand-in
// saw and what the store holds once the program has ended.
#include <QSet>

#include "journey.h"

namespace {

using journey::Journey;
using journey::litShare;
using journey::Report;

// The live entries of the stand-in's demo playlist, in its order: the address paths.
QStringList demoLiveChannels(Journey& j) {
    const QString playlist = QString::fromUtf8(j.standin().get(QStringLiteral("/m3u/demo.m3u")).body);
    QStringList paths;
    static const QRegularExpression entry(QStringLiteral("group-title=\"[^\"]*\"[^\\n]*\\n(\\S+/live/\\S+)"));
    for (auto it = entry.globalMatch(playlist); it.hasNext();) paths.append(QUrl(it.next().captured(1)).path());
    return paths;
}

// Journey 1: the first start of a fresh installation, up to a channel in full screen and back.
TEST(Journeys, FirstStartToLiveTvFullScreenNextAndBack) {
    Journey j;
    ASSERT_TRUE(j.ready()) << "needs xvfb-run, the stand-in and the built program";
    const QStringList live = demoLiveChannels(j);
    ASSERT_GE(live.size(), 6);
    ASSERT_TRUE(j.start()) << j.output();

    // The splash screen shows the device's key and MAC address as soon as the maker's API
    // answered, and holds them for its hand-over wait before the home screen comes.
    ASSERT_TRUE(qvtest::waitUntil([&] { return !j.deviceKeyGiven().isEmpty(); }, 30000)) << j.output();
    bool keyShown = false;
    qvtest::waitUntil(
        [&] {
            if (j.said("qv: home")) return true;
            const QRect f = j.frame();
            keyShown = litShare(j.shot(QStringLiteral("1-splash")), QRect(f.x() + 20, f.y() + 70, 300, 40)) > 0.05;
            return keyShown;
        },
        20000);
    EXPECT_TRUE(keyShown) << "no device lines on the splash screen before the home screen came";

    // The home screen with the first playlist's catalogues (the demo playlist).
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    const auto loaded = QRegularExpression(QStringLiteral("catalogues loaded movies=(\\d+) series=(\\d+) channels=(\\d+)"))
                            .match(QString::fromStdString(j.output()));
    ASSERT_TRUE(loaded.hasMatch());
    EXPECT_EQ(loaded.captured(3).toInt(), live.size());
    EXPECT_GT(loaded.captured(1).toInt(), 0);
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"), [](const Report& r) { return r.number("selected") == journey::home; }))
        << j.output();
    // The home entry shows the newest movies and series, their covers drawn.
    const auto latest = j.waitFor(QStringLiteral("latest"), [](const Report& r) {
        return !r.text("movies").isEmpty() && !r.text("series").isEmpty() && r.rect("movie-row").isValid();
    });
    ASSERT_TRUE(latest) << j.output();
    EXPECT_EQ(latest->text("movies").split(u',').size(), std::min(40, loaded.captured(1).toInt()));
    EXPECT_EQ(latest->text("series").split(u',').size(), std::min(40, loaded.captured(2).toInt()));
    const QImage home = j.settledShot(QStringLiteral("1-home"));
    EXPECT_GT(litShare(home, latest->rect("movie-row").intersected(j.frame()).adjusted(20, 20, -20, -20)), 0.5) << "no covers";

    // Live TV: every demo channel under "ALL", the first playing in the preview.
    ASSERT_TRUE(j.openMenu(journey::liveTv)) << j.output();
    const auto opened = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("channels") > 0 && r.text("category") == "all"; });
    ASSERT_TRUE(opened) << j.output();
    EXPECT_EQ(opened->number("channels"), live.size());
    ASSERT_TRUE(qvtest::waitUntil([&] { return j.mediaPaths().contains(live[0]); }, 20000)) << j.mediaPaths().join(u' ').toStdString();

    // A click on the fourth channel plays it in the preview: the stand-in sees its stream.
    const QRect channels = opened->rect("channel-list");
    const int row = opened->number("row");
    const auto rowAt = [&](int i) { return QPoint(channels.x() + channels.width() / 3, channels.y() + i * row + row / 2); };
    j.click(rowAt(3));
    const auto chosen = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("selected") == 3 && r.rect("preview").isValid(); });
    ASSERT_TRUE(chosen) << j.output();
    ASSERT_TRUE(qvtest::waitUntil([&] { return j.mediaPaths().contains(live[3]); }, 20000));
    EXPECT_TRUE(j.waitForPicture(QStringLiteral("1-live-preview"), chosen->rect("preview"))) << "no picture in the preview";

    // The same row again: full screen. The pointer shows the bar; Next plays the fifth channel.
    j.click(rowAt(3));
    ASSERT_TRUE(j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("fullscreen") == 1; })) << j.output();
    const QRect frame = j.frame();
    EXPECT_TRUE(j.waitForPicture(QStringLiteral("1-full-screen"), frame.adjusted(200, 200, -200, -200)));
    std::optional<Report> bar;
    int wiggle = 0;
    qvtest::waitUntil(
        [&] {
            const int step = ++wiggle;
            j.x().pointerTo(frame.center() + QPoint(10 * (step % 4), 10 * (step % 3)));
            bar = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("fullscreen") == 1 && r.rect("next").isValid(); }, 1000);
            return bar.has_value();
        },
        20000);
    ASSERT_TRUE(bar) << j.output();
    j.click(bar->rect("next").center());
    const auto next = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("fullscreen") == 1 && r.number("selected") == 4; });
    ASSERT_TRUE(next) << j.output();
    ASSERT_TRUE(qvtest::waitUntil([&] { return j.mediaPaths().contains(live[4]); }, 20000));
    EXPECT_TRUE(j.waitForPicture(QStringLiteral("1-next"), frame.adjusted(200, 200, -200, -200)));

    // Escape leaves full screen only: the lists again, on the channel Next chose.
    j.key(XK_Escape);
    const auto back = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("fullscreen") == 0; });
    ASSERT_TRUE(back) << j.output();
    EXPECT_EQ(back->number("selected"), 4);
    EXPECT_EQ(back->text("current"), next->text("current"));
    EXPECT_TRUE(j.waitForPicture(QStringLiteral("1-back"), back->rect("preview")));
    EXPECT_TRUE(j.running()) << "Escape out of full screen ended the program";

    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
    EXPECT_EQ(j.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(j.process().exitCode(), 0);

    // The store: the key the maker's API gave, the demo playlist selected, the channels
    // watched in full screen and after Next among the recently viewed.
    const auto store = j.store(QString(), {}, {QStringLiteral("watched-channels")});
    ASSERT_TRUE(store.opened);
    EXPECT_EQ(store.core.value(QStringLiteral("device-key")), j.deviceKeyGiven());
    EXPECT_EQ(store.core.value(QStringLiteral("recent-playlist-id")), QStringLiteral("0"));
    const QStringList watched = store.lists.value(QStringLiteral("watched-channels"));
    EXPECT_TRUE(watched.contains(chosen->text("current"))) << watched.join(u',').toStdString();
    EXPECT_TRUE(watched.contains(next->text("current"))) << watched.join(u',').toStdString();
}

// Journey 7: the window closed from its title bar asks first; Yes ends the program with code
// 0, and the next start goes straight back to the playlist it was on, from the stored copy.
TEST(Journeys, ClosedFromTheTitleBarThenTheNextStartResumes) {
    Journey j;
    ASSERT_TRUE(j.ready()) << "needs xvfb-run, the stand-in and the built program";
    ASSERT_TRUE(j.start()) << j.output();
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();
    const auto downloads = [&] { return j.requestPaths(QStringLiteral("/m3u/demo.m3u")).count(QStringLiteral("/m3u/demo.m3u")); };
    EXPECT_EQ(downloads(), 1);

    // The title bar's close asks; No (the second button) keeps the program.
    const int asked = j.questionsAsked();
    j.click(j.closeButton());
    const auto question = j.waitForQuestion(asked);
    ASSERT_TRUE(question) << j.output();
    EXPECT_EQ(question->word("title").toLower(), QStringLiteral("exit"));
    j.shot(QStringLiteral("7-exit-question"));
    j.click(question->rect("no").center());
    qvtest::waitUntil([&] { return !j.running(); }, 1500);  // an end would come at once
    ASSERT_TRUE(j.running()) << "No ended the program";

    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
    EXPECT_EQ(j.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(j.process().exitCode(), 0);
    const auto first = j.store(QString(), {QStringLiteral("saved-m3u-data")});
    EXPECT_EQ(first.data.value(QStringLiteral("saved-m3u-data")), QString::fromUtf8(j.standin().get(QStringLiteral("/m3u/demo.m3u")).body));
    EXPECT_EQ(first.core.value(QStringLiteral("recent-playlist-id")), QStringLiteral("0"));

    // The next start: the same playlist's catalogues from the stored copy, without asking
    // the M3U address again.
    const int before = int(downloads());
    ASSERT_TRUE(j.start()) << j.output();
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    EXPECT_EQ(downloads(), before) << "the stored playlist was fetched again";
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();
    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
    EXPECT_EQ(j.process().exitCode(), 0);
    EXPECT_EQ(j.store(QString(), {}).core.value(QStringLiteral("recent-playlist-id")), QStringLiteral("0"));
}

// The first video surface makes Qt put a new native window under the program's window: the
// title bar over a still page (the settings) looks the same after Live TV played as before.
TEST(Journeys, TheTitleBarLooksTheSameAfterTheFirstVideo) {
    Journey j;
    ASSERT_TRUE(j.ready()) << "needs xvfb-run, the stand-in and the built program";
    ASSERT_TRUE(j.start()) << j.output();
    j.x().pointerTo(j.titleBar());
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();
    const auto titleBarOnSettings = [&](const QString& name) {
        EXPECT_TRUE(j.openMenu(journey::settings, j.titleBar())) << j.output();
        EXPECT_TRUE(j.waitFor(QStringLiteral("settings"))) << j.output();
        const QRect f = j.frame();
        return j.settledShot(name).copy(QRect(f.topLeft(), QSize(f.width(), 50)));
    };
    const QImage before = titleBarOnSettings(QStringLiteral("t-settings-before-video"));

    ASSERT_TRUE(j.openMenu(journey::liveTv, j.titleBar())) << j.output();
    const auto live = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.rect("preview").isValid(); });
    ASSERT_TRUE(live) << j.output();
    ASSERT_TRUE(j.waitForPicture(QStringLiteral("t-live"), live->rect("preview"))) << "no picture in the preview";

    const QImage after = titleBarOnSettings(QStringLiteral("t-settings-after-video"));
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) differing += before.pixel(x, y) != after.pixel(x, y);
    EXPECT_EQ(differing, 0);
    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
}

}  // namespace
