// Journeys by the keyboard: the real program under the test's display with real libmpv and the
// stand-in's panel account, each screen reached with one click at most and then driven by keys
// alone, as a person who put the mouse down does.
#include "journey.h"

namespace {

using journey::Journey;
using journey::Report;

const QString kAccount = QStringLiteral("movies=200,series=40,channels=60,categories=8,tz=Europe/Berlin,seed=5,pictures=standin,vod=hls");
const QStringList kMedia = {QStringLiteral("--vod-seconds"), QStringLiteral("120")};

QString firstMovieName(Journey& j) {
    const QJsonArray movies = QJsonDocument::fromJson(
        j.standin().get(QStringLiteral("/panel/player_api.php?username=demo&password=demo&action=get_vod_streams")).body).array();
    return movies.isEmpty() ? QString() : movies.first().toObject().value(QStringLiteral("name")).toString();
}

void typeText(Journey& j, const QString& text) {
    for (const QChar c : text) {
        j.x().type(QString(c));
        qvtest::spin(40);
    }
}

int reportsOf(Journey& j, const char* kind) {
    return int(QString::fromStdString(j.output()).count(QStringLiteral("qv: ") + QLatin1String(kind) + u' '));
}

// A key, and the moment a person takes before the next one.
void press(Journey& j, qvtest::X11Session::KeySym key, int restMs = 300) {
    j.key(key);
    qvtest::spin(restMs);
}

// Search, a movie, Enter plays it, Escape and Enter on the question's Yes leave the player;
// Escape goes back to the search, where Escape asks the exit question and Escape again keeps
// the program. Only the Search tile is clicked.
TEST(KeyboardJourneys, SearchAMoviePlayItAndLeaveTheQuestionWithTheKeys) {
    auto j = Journey::withPanelAccount(kAccount, kMedia);
    ASSERT_TRUE(j->ready()) << "needs xvfb-run, the stand-in and the built program";
    const QString name = firstMovieName(*j);
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(j->start()) << j->output();
    ASSERT_TRUE(j->waitToSay("qv: catalogues loaded movies=200", 240000)) << j->output();
    ASSERT_TRUE(j->waitFor(QStringLiteral("menu"))) << j->output();
    ASSERT_TRUE(j->openMenu(journey::search)) << j->output();
    qvtest::waitUntil([&] { return j->said("qv: search "); }, 5000);

    typeText(*j, name);
    const auto found = j->waitFor(QStringLiteral("search"), [&](const Report& r) { return r.text("text") == name && r.number("movies") > 0; }, 20000);
    ASSERT_TRUE(found) << j->output();
    // Down selects the first row with tiles; the movies come after any channel found.
    press(*j, XK_Down);
    if (found->number("channels") > 0) press(*j, XK_Down);
    press(*j, XK_Return);
    const auto page = j->waitFor(QStringLiteral("detail"), {}, 20000);
    ASSERT_TRUE(page) << j->output();
    j->settledShot(QStringLiteral("k1-detail"));

    // Enter on the page plays the movie.
    press(*j, XK_Return);
    ASSERT_TRUE(j->waitFor(QStringLiteral("player"), [&](const Report& r) { return r.text("id") == page->text("id") && r.number("position") >= 3; }, 60000))
        << j->output();
    const int asked = j->questionsAsked();
    press(*j, XK_Escape, 100);
    ASSERT_TRUE(j->waitForQuestion(asked)) << j->output();
    j->shot(QStringLiteral("k1-leave-question"));
    // The focus is on Yes: Enter leaves.
    press(*j, XK_Return, 1000);
    const int positions = reportsOf(*j, "player");
    qvtest::spin(2500);
    EXPECT_EQ(reportsOf(*j, "player"), positions) << "the player still plays after Enter on Yes\n" << j->output();
    j->shot(QStringLiteral("k1-back-on-detail"));

    // Escape: from the movie's page back to the search, no question on the way.
    press(*j, XK_Escape, 1500);
    EXPECT_EQ(j->questionsAsked(), asked + 1) << j->output();
    // Escape in the search screen asks the exit question; Escape answers it with No.
    press(*j, XK_Escape);
    ASSERT_TRUE(j->waitForQuestion(asked + 1)) << j->output();
    press(*j, XK_Escape, 1500);
    EXPECT_TRUE(j->running());
    j->shot(QStringLiteral("k1-search-again"));

    ASSERT_TRUE(j->closeAndAnswerYes()) << j->output();
    EXPECT_EQ(j->process().exitCode(), 0);
}

// The guide page Live TV opens by a click takes the keys: Escape closes it, and the live
// preview plays again beneath.
TEST(KeyboardJourneys, TheGuidePageOpenedByAClickGoesBackOnEscape) {
    auto j = Journey::withPanelAccount(kAccount, kMedia);
    ASSERT_TRUE(j->ready()) << "needs xvfb-run, the stand-in and the built program";
    ASSERT_TRUE(j->start()) << j->output();
    ASSERT_TRUE(j->waitToSay("qv: catalogues loaded movies=200", 240000)) << j->output();
    ASSERT_TRUE(j->waitFor(QStringLiteral("menu"))) << j->output();
    ASSERT_TRUE(j->openMenu(journey::liveTv)) << j->output();
    const auto live = j->waitFor(QStringLiteral("live"), [](const Report& r) {
        return r.text("current") != "-" && r.rect("preview").isValid() && r.rect("epg").isValid();
    });
    ASSERT_TRUE(live) << j->output();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !j->mediaPaths().isEmpty(); }, 20000));

    const int guides = reportsOf(*j, "catchup");
    j->click(live->rect("epg").center());
    ASSERT_TRUE(j->waitFor(QStringLiteral("catchup"), [&](const Report& r) { return r.text("mode") == "single" && reportsOf(*j, "catchup") > guides; }))
        << j->output();
    j->settledShot(QStringLiteral("k2-guide"));
    const int asked = j->questionsAsked();
    const qsizetype streamsBefore = j->mediaPaths().size();
    // A person lets the page come in before pressing.
    qvtest::spin(500);
    press(*j, XK_Escape, 1500);
    EXPECT_EQ(j->questionsAsked(), asked) << "Escape on the guide asked the exit question";
    // Back in Live TV the preview opens its channel afresh.
    EXPECT_TRUE(qvtest::waitUntil([&] { return j->mediaPaths().size() > streamsBefore; }, 20000)) << j->output();
    j->shot(QStringLiteral("k2-live-again"));
    // Now Escape is Live TV's, inside the home screen: the exit question.
    press(*j, XK_Escape);
    EXPECT_TRUE(j->waitForQuestion(asked)) << j->output();
    press(*j, XK_Escape, 1000);

    ASSERT_TRUE(j->closeAndAnswerYes()) << j->output();
    EXPECT_EQ(j->process().exitCode(), 0);
}

}  // namespace
