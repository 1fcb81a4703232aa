// The demo that scripts/run shows, walked through as a new user meets it: the stand-in started
// the way scripts/run starts it (--showcase), a store that starts empty, the program's own
// window. Each screen's pictures are waited for (the program asked the stand-in for every one
// on screen, and the window stopped changing) and every selection is fixed, so that
// scripts/screenshots takes the documentation's pictures from here alike at every run.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "journey.h"

namespace {

using journey::Journey;
using journey::Report;
using journey::Row;

QString textOf(const QJsonObject& item, const char* key) { return item.value(QLatin1String(key)).toVariant().toString(); }

// The path of a picture address the program can load: the demo leaves some out ("") and
// points some at an address that answers 404, and those show placeholders.
QString picturePath(const QString& address) {
    if (address.isEmpty() || address.contains(QLatin1String("/pictures/broken/"))) return {};
    return QUrl(address).path();
}

// Each item's loadable picture path ("" for none) by its id.
QHash<QString, QString> picturesOf(const QJsonArray& items, const char* idKey, const char* pictureKey) {
    QHash<QString, QString> out;
    for (const QJsonValue& v : items) out.insert(textOf(v.toObject(), idKey), picturePath(textOf(v.toObject(), pictureKey)));
    return out;
}

// The pictures of `ids` that have one; `missing` counts the others.
QStringList picturesFor(const QHash<QString, QString>& pictures, const QStringList& ids, int* missing = nullptr) {
    QStringList paths;
    for (const QString& id : ids) {
        const QString path = pictures.value(id);
        if (!path.isEmpty()) paths.append(path);
        else if (missing) ++*missing;
    }
    return paths;
}

// Waits until the program asked the stand-in for `atLeast` of `paths` (all of them unless
// given); those it did not ask for are left in `notAsked`, for the failure message.
bool fetched(Journey& j, const QStringList& paths, QStringList* notAsked, qsizetype atLeast = -1) {
    const qsizetype wanted = atLeast < 0 ? paths.size() : std::min(atLeast, paths.size());
    return qvtest::waitUntil(
        [&] {
            const QStringList seen = j.requestPaths(QStringLiteral("/"));
            notAsked->clear();
            for (const QString& path : paths)
                if (!seen.contains(path)) notAsked->append(path);
            return paths.size() - notAsked->size() >= wanted;
        },
        30000);
}

// The ids of a catalogue report's tiles ("<id>:<resume share>") and their places.
QList<Row> tilesOf(const Report& r) {
    QList<Row> tiles = r.rows("tiles");
    for (Row& tile : tiles) tile.id = tile.id.section(u':', 0, 0);
    return tiles;
}
QStringList idsOf(const QList<Row>& rows) {
    QStringList ids;
    for (const Row& row : rows) ids.append(row.id);
    return ids;
}

// Escape on a detail page: the catalogue it was opened from shows again.
bool backToCatalogue(Journey& j) {
    const auto count = [&] { return QString::fromStdString(j.output()).count(QStringLiteral("qv: catalogue ")); };
    const qsizetype before = count();
    j.key(XK_Escape);
    return qvtest::waitUntil([&] { return count() > before; }, 15000);
}

// The cast TMDB lists for a movie, in its order (the stand-in takes the key of the program's
// settings, or any when they have none).
QJsonArray castOf(Journey& j, const QString& tmdb) {
    QString key;
    for (const QByteArray& line : qvtest::readFile(qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/.env")).split('\n'))
        if (line.startsWith("TMDB_KEY=")) key = QString::fromUtf8(line.mid(9)).trimmed();
    const auto reply = j.standin().get(QStringLiteral("/3/movie/%1/credits?api_key=%2&language=en-US").arg(tmdb, key));
    return QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("cast")).toArray();
}

TEST(Journeys, TheDemoOfScriptsRunShowsItsPicturesOnEveryScreen) {
    Journey j({QStringLiteral("--showcase")});
    ASSERT_TRUE(j.ready()) << "needs xvfb-run, the stand-in and the built program";
    const QJsonArray movieList = j.panelReply(QStringLiteral("get_vod_streams")).toArray();
    const QJsonArray seriesList = j.panelReply(QStringLiteral("get_series")).toArray();
    const QJsonArray channelList = j.panelReply(QStringLiteral("get_live_streams")).toArray();
    const QHash<QString, QString> posters = picturesOf(movieList, "stream_id", "stream_icon");
    const QHash<QString, QString> covers = picturesOf(seriesList, "series_id", "cover");
    const QHash<QString, QString> logos = picturesOf(channelList, "stream_id", "stream_icon");
    ASSERT_FALSE(channelList.isEmpty());
    ASSERT_TRUE(j.start()) << j.output();
    // The hand rests on the title bar throughout: a tile under it would be selected.
    j.x().pointerTo(j.titleBar());
    QStringList notAsked;
    const auto asked = [&] { return notAsked.join(u' ').toStdString(); };

    // A first start selects the demo's panel account.
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded movies=600 series=120 channels=400", 240000)) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();

    // Home: the newest movies and series with their pictures, a placeholder or two among them.
    const auto latest = j.waitFor(QStringLiteral("latest"), [](const Report& r) {
        return r.rect("movie-row").isValid() && r.rect("series-row").isValid() && !r.text("movies").isEmpty() && r.number("tile") > 0;
    });
    ASSERT_TRUE(latest) << j.output();
    const auto onScreen = [&](const char* row, const char* ids) {
        const int shown = int(std::ceil(double(latest->rect(row).intersected(j.frame()).width()) / latest->number("tile")));
        return latest->text(ids).split(u',').mid(0, shown);
    };
    int placeholders = 0;
    const QStringList homePictures = picturesFor(posters, onScreen("movie-row", "movies"), &placeholders) +
                                     picturesFor(covers, onScreen("series-row", "series"), &placeholders);
    EXPECT_GT(placeholders, 0) << "the demo's home screen shows no placeholder";
    ASSERT_TRUE(fetched(j, homePictures, &notAsked)) << asked();
    j.settledShot(QStringLiteral("demo-home"), "home");

    // Live TV: the first channel plays in the preview; the list, in the panel's order (by
    // number), shows the channels' logos. A click plays the second one, whose name fits its
    // row (a playing channel's name that does not fit scrolls).
    ASSERT_TRUE(j.openMenu(journey::liveTv, j.titleBar())) << j.output();
    const auto live = j.waitFor(QStringLiteral("live"), [](const Report& r) {
        return r.number("channels") == 400 && r.text("category") == "all" && r.text("current") != "-" && r.rect("preview").isValid();
    });
    ASSERT_TRUE(live) << j.output();
    EXPECT_EQ(live->text("current"), textOf(channelList.first().toObject(), "stream_id"));
    const QRect list = live->rect("channel-list");
    QStringList rows;
    for (int i = 0; i < std::min<qsizetype>(channelList.size(), list.height() / live->number("row")); ++i)
        rows.append(textOf(channelList.at(i).toObject(), "stream_id"));
    ASSERT_TRUE(fetched(j, picturesFor(logos, rows), &notAsked)) << asked();
    j.click(QPoint(list.x() + list.width() / 3, list.y() + live->number("row") * 3 / 2));
    j.x().pointerTo(j.titleBar());
    const auto second = j.waitFor(QStringLiteral("live"), [&](const Report& r) { return r.text("current") == rows.value(1) && r.rect("preview").isValid(); });
    ASSERT_TRUE(second) << j.output();
    const QRect preview = second->rect("preview");
    ASSERT_TRUE(j.waitForPicture(QStringLiteral("demo-live"), preview)) << "no picture in the preview";
    j.settledShot(QStringLiteral("demo-live"), "live", preview);

    // Movies: the poster grid of all of them.
    ASSERT_TRUE(j.openMenu(journey::movies, j.titleBar())) << j.output();
    const auto movies = j.waitFor(QStringLiteral("catalogue"), [](const Report& r) { return r.text("kind") == "movie" && !r.rows("tiles").isEmpty(); });
    ASSERT_TRUE(movies) << j.output();
    ASSERT_TRUE(fetched(j, picturesFor(posters, idsOf(tilesOf(*movies))), &notAsked)) << asked();
    j.settledShot(QStringLiteral("demo-movies"), "movies");

    // The first movie on screen with a poster and a TMDB id: its page with the cast's pictures.
    QHash<QString, QString> tmdbIds;
    for (const QJsonValue& v : movieList) tmdbIds.insert(textOf(v.toObject(), "stream_id"), textOf(v.toObject(), "tmdb"));
    const QList<Row> movieTiles = tilesOf(*movies);
    const auto movie = std::find_if(movieTiles.begin(), movieTiles.end(),
                                    [&](const Row& t) { return !posters.value(t.id).isEmpty() && !tmdbIds.value(t.id).isEmpty(); });
    ASSERT_NE(movie, movieTiles.end()) << "no movie on screen has a poster and a TMDB id";
    ASSERT_TRUE(j.clickUntil(movie->rect.center(), [&] { return bool(j.latest(QStringLiteral("detail"))); })) << j.output();
    const auto page = j.waitFor(QStringLiteral("detail"), [&](const Report& r) { return r.text("id") == movie->id && r.number("cast") > 0; });
    ASSERT_TRUE(page) << j.output();
    const QJsonArray cast = castOf(j, tmdbIds.value(movie->id));
    QStringList pagePictures{posters.value(movie->id)};
    for (int i = 0; i < std::min<qsizetype>(page->rows("cast-rows").size(), cast.size()); ++i) {
        const QJsonValue profile = cast.at(i).toObject().value(QStringLiteral("profile_path"));
        if (profile.isString()) pagePictures.append(QStringLiteral("/t/p/w220_and_h330_face") + profile.toString());
    }
    ASSERT_GT(pagePictures.size(), 1) << "nobody of the cast on screen has a picture";
    ASSERT_TRUE(fetched(j, pagePictures, &notAsked)) << asked();
    j.settledShot(QStringLiteral("demo-movie"), "movie");

    // Watch: the demo's movie lasts five minutes; leaving asks, and Yes goes back to the page.
    j.click(page->rect("watch").center());
    const auto playing = j.waitFor(QStringLiteral("player"), [&](const Report& r) { return r.text("id") == movie->id && r.number("position") >= 3; }, 60000);
    ASSERT_TRUE(playing) << j.output();
    EXPECT_NEAR(playing->number("duration"), 300, 2);
    j.shot(QStringLiteral("demo-playing"));
    const int questions = j.questionsAsked();
    j.key(XK_Escape);
    ASSERT_TRUE(j.answerYes(questions)) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("detail"), [&](const Report& r) { return r.text("id") == movie->id; })) << j.output();
    ASSERT_TRUE(backToCatalogue(j)) << j.output();

    // Series: the first series on screen with a cover and two seasons or more, its page with
    // the first season's episodes and their pictures.
    ASSERT_TRUE(j.openMenu(journey::series, j.titleBar())) << j.output();
    const auto series = j.waitFor(QStringLiteral("catalogue"), [](const Report& r) { return r.text("kind") == "series" && !r.rows("tiles").isEmpty(); });
    ASSERT_TRUE(series) << j.output();
    std::optional<Row> chosen;
    QJsonObject details;
    for (const Row& tile : tilesOf(*series)) {
        if (covers.value(tile.id).isEmpty()) continue;
        details = j.panelReply(QStringLiteral("get_series_info&series_id=") + tile.id).toObject();
        if (details.value(QStringLiteral("seasons")).toArray().size() < 2) continue;
        chosen = tile;
        break;
    }
    ASSERT_TRUE(chosen) << "no series on screen has a cover and two seasons";
    ASSERT_TRUE(j.clickUntil(chosen->rect.center(), [&] { return bool(j.latest(QStringLiteral("series"))); }, 3, 10000)) << j.output();
    const auto seriesPage = j.waitFor(QStringLiteral("series"), [&](const Report& r) {
        return r.text("id") == chosen->id && r.number("loading") == 0 && r.number("episodes") > 0 && !r.rows("tiles").isEmpty();
    });
    ASSERT_TRUE(seriesPage) << j.output();
    QHash<QString, QString> stills;
    const QJsonObject episodes = details.value(QStringLiteral("episodes")).toObject();
    for (auto season = episodes.begin(); season != episodes.end(); ++season)
        for (const QJsonValue& e : season.value().toArray())
            stills.insert(textOf(e.toObject(), "id"), picturePath(textOf(e.toObject().value(QStringLiteral("info")).toObject(), "movie_image")));
    const QStringList seriesPictures = picturesFor(stills, idsOf(seriesPage->rows("tiles"))) + QStringList{covers.value(chosen->id)};
    ASSERT_TRUE(fetched(j, seriesPictures, &notAsked)) << asked();
    j.settledShot(QStringLiteral("demo-series"), "series");
    ASSERT_TRUE(backToCatalogue(j)) << j.output();

    // Search: channels, movies and series found as the word is typed, their pictures coming
    // in. The screen orders the finds its own way: a few of each kind are waited for.
    ASSERT_TRUE(j.openMenu(journey::search, j.titleBar())) << j.output();
    qvtest::waitUntil([&] { return j.said("qv: search "); }, 5000);
    const QString word = QStringLiteral("harbor");
    for (const QChar c : word) {
        j.x().type(QString(c));
        qvtest::spin(40);
    }
    const auto found = j.waitFor(QStringLiteral("search"), [&](const Report& r) { return r.text("text") == word; }, 20000);
    ASSERT_TRUE(found) << j.output();
    for (const auto& [list, idKey, pictures, count] : {std::tuple(channelList, "stream_id", logos, "channels"),
                                                       std::tuple(movieList, "stream_id", posters, "movies"),
                                                       std::tuple(seriesList, "series_id", covers, "series")}) {
        QStringList named;
        for (const QJsonValue& v : list)
            if (textOf(v.toObject(), "name").contains(word, Qt::CaseInsensitive)) named.append(textOf(v.toObject(), idKey));
        EXPECT_GT(found->number(count), 0) << count;
        EXPECT_TRUE(fetched(j, picturesFor(pictures, named), &notAsked, 3)) << "too few pictures of the " << count << " found";
    }
    j.settledShot(QStringLiteral("demo-search"), "search");

    // Settings.
    ASSERT_TRUE(j.openMenu(journey::settings, j.titleBar())) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("settings"))) << j.output();
    j.settledShot(QStringLiteral("demo-settings"), "settings");

    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
    EXPECT_EQ(j.process().exitCode(), 0);
}

}  // namespace
