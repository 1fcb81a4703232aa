// Journeys through the movie and series catalogues of a panel account: the real program under
// the test's display with real libmpv, the stand-in's panel (posters, details, HLS streams)
// and TMDB (cast), from an empty store, by pointer and keys.
#include "journey.h"

namespace {

using journey::Journey;
using journey::litShare;
using journey::Report;
using journey::Row;

// The account: a few hundred items with posters, movies and episodes as short HLS streams.
const QString kAccount = QStringLiteral("movies=600,series=120,channels=400,categories=14,tz=Europe/Berlin,seed=3,pictures=standin,vod=hls");
// Two minutes of media: ten seconds in is far enough from both ends to be kept.
const QStringList kMedia = {QStringLiteral("--vod-seconds"), QStringLiteral("120")};

// Pure red, the colour of a tile's resume bar.
int redPixels(const QImage& shot, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 40 && qBlue(p) < 40) ++n;
        }
    return n;
}

// A tile of the catalogue report: "<id>:<resume share>".
struct Tile {
    QString id;
    double progress = 0;
    QRect rect;
};
QList<Tile> tilesOf(const Report& r) {
    QList<Tile> tiles;
    for (const Row& row : r.rows("tiles")) tiles.append({row.id.section(u':', 0, 0), row.id.section(u':', 1).toDouble(), row.rect});
    return tiles;
}
std::optional<Tile> tileOf(const Report& r, const QString& id) {
    for (const Tile& t : tilesOf(r))
        if (t.id == id) return t;
    return std::nullopt;
}

// The first category row of the panel's own (the fixed rows have word ids: all, recent, ...).
std::optional<Row> firstPanelCategory(const Report& r) {
    for (const Row& row : r.rows("category-rows")) {
        bool number = false;
        row.id.toLongLong(&number);
        if (number) return row;
    }
    return std::nullopt;
}

QString tmdbOf(Journey& j, const QString& movieId) {
    for (const QJsonValue& v : j.panelReply(QStringLiteral("get_vod_streams")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("stream_id")).toVariant().toString() == movieId) return o.value(QStringLiteral("tmdb")).toString();
    }
    return {};
}

// Waits until the player plays `id` at `atLeast` seconds or more.
std::optional<Report> playing(Journey& j, const QString& id, int atLeast, int ms = 60000) {
    return j.waitFor(QStringLiteral("player"), [&](const Report& r) { return r.text("id") == id && r.number("position") >= atLeast; }, ms);
}

// Journey 2: Movies, a category, a movie's page with its cast, Watch; left after 10 s, the tile
// shows how far it got, and a second Watch resumes there.
TEST(Journeys, MoviesCategoryDetailWithCastWatchLeaveAndResume) {
    auto j = Journey::withPanelAccount(kAccount, kMedia);
    ASSERT_TRUE(j->ready()) << "needs xvfb-run, the stand-in and the built program";
    ASSERT_TRUE(j->start()) << j->output();
    ASSERT_TRUE(j->waitToSay("qv: catalogues loaded movies=600", 240000)) << j->output();
    ASSERT_TRUE(j->waitFor(QStringLiteral("menu"))) << j->output();
    // The home entry's newest movies and series, with the posters the stand-in serves.
    const auto latest = j->waitFor(QStringLiteral("latest"), [](const Report& r) { return r.rect("movie-row").isValid(); });
    ASSERT_TRUE(latest) << j->output();
    EXPECT_TRUE(qvtest::waitUntil([&] { return j->requestPaths(QStringLiteral("/pictures/vod/")).size() >= 5; }, 20000));
    EXPECT_GT(litShare(j->settledShot(QStringLiteral("2-home")), latest->rect("movie-row").intersected(j->frame()).adjusted(20, 20, -20, -20)),
              0.5);

    // Movies: the categories and the grid; a click on the panel's first category.
    ASSERT_TRUE(j->openMenu(journey::movies)) << j->output();
    const auto shown = j->waitFor(QStringLiteral("catalogue"), [](const Report& r) {
        return r.text("kind") == "movie" && firstPanelCategory(r) && !tilesOf(r).isEmpty();
    });
    ASSERT_TRUE(shown) << j->output();
    const Row category = *firstPanelCategory(*shown);
    j->click(category.rect.center());
    const auto chosen = j->waitFor(QStringLiteral("catalogue"), [&](const Report& r) {
        return r.text("kind") == "movie" && r.text("category") == category.id && !tilesOf(r).isEmpty();
    });
    ASSERT_TRUE(chosen) << j->output();
    EXPECT_LT(chosen->number("items"), 600);
    j->shot(QStringLiteral("2-category"));

    // The category's first movie with a TMDB id: its page with the panel's details and
    // TMDB's cast.
    Tile movie;
    QString tmdb;
    for (const Tile& t : tilesOf(*chosen)) {
        if (!(tmdb = tmdbOf(*j, t.id)).isEmpty()) {
            movie = t;
            break;
        }
    }
    ASSERT_FALSE(tmdb.isEmpty()) << "no movie of the category on screen has a TMDB id";
    j->click(movie.rect.center());
    const auto page = j->waitFor(QStringLiteral("detail"), [&](const Report& r) { return r.text("id") == movie.id; });
    ASSERT_TRUE(page) << j->output();
    EXPECT_FALSE(j->requestPaths(QStringLiteral("/3/movie/") + tmdb + QStringLiteral("/credits")).isEmpty());
    ASSERT_GT(page->number("cast"), 0);
    const QList<Row> cast = page->rows("cast-rows");
    ASSERT_FALSE(cast.isEmpty());
    // Its pictures drawn (the stand-in serves TMDB's pictures too).
    EXPECT_TRUE(qvtest::waitUntil([&] { return litShare(j->shot(QStringLiteral("2-detail")), cast.first().rect) > 0.3; }, 20000));
    j->settledShot(QStringLiteral("2-detail"));

    // Watch: the movie plays; the player is left ten seconds in, and Yes goes back.
    j->click(page->rect("watch").center());
    ASSERT_TRUE(playing(*j, movie.id, 11)) << j->output();
    EXPECT_FALSE(j->requestPaths(QStringLiteral("/movie/demo/demo/") + movie.id).isEmpty());
    j->shot(QStringLiteral("2-playing"));
    int asked = j->questionsAsked();
    j->key(XK_Escape);
    ASSERT_TRUE(j->answerYes(asked)) << j->output();
    ASSERT_TRUE(j->waitFor(QStringLiteral("detail"), [&](const Report& r) { return r.text("id") == movie.id; }));

    // Escape on the page, back in the catalogue: the tile shows its resume bar.
    j->key(XK_Escape);
    const auto marked = j->waitFor(QStringLiteral("catalogue"), [&](const Report& r) {
        const auto t = tileOf(r, movie.id);
        return t && t->progress > 0;
    });
    ASSERT_TRUE(marked) << j->output();
    const Tile progressed = *tileOf(*marked, movie.id);
    EXPECT_GT(progressed.progress, 10.0 / 120 - 0.01);
    EXPECT_LT(progressed.progress, 30.0 / 120);
    int red = 0;
    qvtest::waitUntil([&] { return (red = redPixels(j->shot(QStringLiteral("2-tile-progress")), progressed.rect)) > 20; }, 10000);
    EXPECT_GT(red, 20) << "no resume bar on the tile";

    // Watch again: the player offers to resume and Yes goes on from there.
    j->click(progressed.rect.center());
    const auto again = j->waitFor(QStringLiteral("detail"), [&](const Report& r) { return r.text("id") == movie.id; });
    ASSERT_TRUE(again) << j->output();
    asked = j->questionsAsked();
    j->click(again->rect("watch").center());
    const auto resume = j->waitForQuestion(asked, 30000);
    ASSERT_TRUE(resume) << j->output();
    j->shot(QStringLiteral("2-resume-question"));
    j->click(resume->rect("yes").center());
    const int savedAt = int(progressed.progress * 120);
    const auto resumed = playing(*j, movie.id, savedAt);
    ASSERT_TRUE(resumed) << j->output();
    EXPECT_LT(resumed->number("position"), savedAt + 15) << "not resumed where it was left";

    // Leaving again keeps the later position; the store holds it once the program ended.
    ASSERT_TRUE(playing(*j, movie.id, savedAt + 2)) << j->output();
    asked = j->questionsAsked();
    j->key(XK_Escape);
    ASSERT_TRUE(j->answerYes(asked)) << j->output();
    ASSERT_TRUE(j->waitFor(QStringLiteral("detail"), [&](const Report& r) { return r.text("id") == movie.id; }));
    ASSERT_TRUE(j->closeAndAnswerYes()) << j->output();
    EXPECT_EQ(j->process().exitCode(), 0);
    const auto store = j->store(QString(), {}, {QStringLiteral("continue-watch-movies"), QStringLiteral("watched-movies")});
    const QStringList continued = store.lists.value(QStringLiteral("continue-watch-movies"));
    ASSERT_FALSE(continued.isEmpty());
    EXPECT_EQ(continued.first().section(u'-', 0, 0), movie.id) << continued.join(u',').toStdString();
    EXPECT_GT(continued.first().section(u'-', -1).toDouble(), progressed.progress) << continued.join(u',').toStdString();
}

// Journey 3: Series, a series with two seasons or more, season 2, an episode plays, and the
// player's episode strip plays the next one.
TEST(Journeys, SeriesSeasonTwoEpisodeThenTheStripsNextEpisode) {
    auto j = Journey::withPanelAccount(kAccount, kMedia);
    ASSERT_TRUE(j->ready()) << "needs xvfb-run, the stand-in and the built program";
    ASSERT_TRUE(j->start()) << j->output();
    ASSERT_TRUE(j->waitToSay("qv: catalogues loaded movies=600", 240000)) << j->output();
    ASSERT_TRUE(j->waitFor(QStringLiteral("menu"))) << j->output();

    ASSERT_TRUE(j->openMenu(journey::series)) << j->output();
    const auto shown = j->waitFor(QStringLiteral("catalogue"), [](const Report& r) { return r.text("kind") == "series" && !tilesOf(r).isEmpty(); });
    ASSERT_TRUE(shown) << j->output();
    // A series on screen with a second season, as the panel describes it.
    std::optional<Tile> chosen;
    QJsonObject details;
    const QSet<QString> behindThePin = j->itemsBehindThePin(true);
    for (const Tile& t : tilesOf(*shown)) {
        if (behindThePin.contains(t.id)) continue;
        details = j->panelReply(QStringLiteral("get_series_info&series_id=") + t.id).toObject();
        if (details.value(QStringLiteral("seasons")).toArray().size() >= 2 &&
            details.value(QStringLiteral("episodes")).toObject().size() >= 2) {
            chosen = t;
            break;
        }
    }
    ASSERT_TRUE(chosen) << "no series with two seasons on screen";
    j->clickUntil(chosen->rect.center(), [&] { return bool(j->latest(QStringLiteral("series"))); }, 3, 10000);
    const auto page = j->waitFor(QStringLiteral("series"), [&](const Report& r) {
        return r.text("id") == chosen->id && r.number("loading") == 0 && r.number("seasons") >= 2 && r.number("episodes") > 0;
    });
    ASSERT_TRUE(page) << j->output();
    const QStringList tabs = page->text("tabs").split(u';');
    ASSERT_GE(tabs.size(), 2);

    // Season 2: its episodes, as the panel lists them under the second season.
    const QString secondSeason = QString::number(details.value(QStringLiteral("seasons")).toArray().at(1).toObject().value(QStringLiteral("season_number")).toInt());
    const QJsonArray episodes = details.value(QStringLiteral("episodes")).toObject().value(secondSeason).toArray();
    ASSERT_GE(episodes.size(), 2) << secondSeason.toStdString();
    j->click(journey::rectOf(tabs[1]).center());
    const auto season = j->waitFor(QStringLiteral("series"), [&](const Report& r) {
        return r.text("id") == chosen->id && r.number("season") == 1 && !r.rows("tiles").isEmpty();
    });
    ASSERT_TRUE(season) << j->output();
    const QList<Row> tiles = season->rows("tiles");
    EXPECT_EQ(season->number("episodes"), episodes.size());
    EXPECT_EQ(tiles.first().id, episodes.at(0).toObject().value(QStringLiteral("id")).toString());
    j->shot(QStringLiteral("3-season-2"));

    // Its first episode plays.
    const QString first = tiles.first().id;
    const QString second = episodes.at(1).toObject().value(QStringLiteral("id")).toString();
    j->click(tiles.first().rect.center());
    ASSERT_TRUE(playing(*j, first, 1)) << j->output();
    EXPECT_FALSE(j->requestPaths(QStringLiteral("/series/demo/demo/") + first).isEmpty());
    j->shot(QStringLiteral("3-episode"));

    // The bar's episode strip, opened from its button once the pointer shows the bar; Right
    // and Enter play the next episode of the season.
    std::optional<Report> bar;
    const QRect frame = j->frame();
    int wiggle = 0;
    qvtest::waitUntil(
        [&] {
            const int step = ++wiggle;
            j->x().pointerTo(frame.center() + QPoint(10 * (step % 4), 10 * (step % 3)));
            bar = j->waitFor(QStringLiteral("player"), [&](const Report& r) { return r.text("id") == first && r.rect("episodes").isValid(); }, 1500);
            return bar.has_value();
        },
        30000);
    ASSERT_TRUE(bar) << j->output();
    j->click(bar->rect("episodes").center());
    ASSERT_TRUE(j->waitToSay("qv: strip", 10000)) << j->output();
    j->shot(QStringLiteral("3-strip"));
    j->key(XK_Right);
    qvtest::spin(200);
    j->key(XK_Return);
    ASSERT_TRUE(playing(*j, second, 1)) << j->output();
    EXPECT_FALSE(j->requestPaths(QStringLiteral("/series/demo/demo/") + second).isEmpty());
    j->shot(QStringLiteral("3-next-episode"));

    ASSERT_TRUE(j->closeAndAnswerYes()) << j->output();
    EXPECT_EQ(j->process().exitCode(), 0);
    const auto store = j->store(QString(), {}, {QStringLiteral("watched-episods")});
    const QStringList watched = store.lists.value(QStringLiteral("watched-episods"));
    EXPECT_TRUE(watched.contains(chosen->id + u'-' + second)) << watched.join(u',').toStdString();
}

}  // namespace
