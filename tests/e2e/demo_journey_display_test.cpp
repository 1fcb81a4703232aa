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

// The pictures of `ids` that have one.
QStringList picturesFor(const QHash<QString, QString>& pictures, const QStringList& ids) {
    QStringList paths;
    for (const QString& id : ids)
        if (!pictures.value(id).isEmpty()) paths.append(pictures.value(id));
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

// A picture on screen: where it is drawn and its address path.
struct Placed {
    QRect rect;
    QString path;
};

// Whether `shot` shows `picture` in `place`. The stand-in's pictures are vertical gradients:
// a point a quarter down the middle of the place has the colour of one of the picture's rows
// however it was scaled or cropped; a placeholder, or another item's picture, has not.
bool shows(const QImage& shot, const Placed& place, const QImage& picture) {
    const QRgb seen = shot.pixel(place.rect.center().x(), place.rect.top() + place.rect.height() / 4);
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb p = picture.pixel(picture.width() / 2, y);
        if (std::abs(qRed(p) - qRed(seen)) + std::abs(qGreen(p) - qGreen(seen)) + std::abs(qBlue(p) - qBlue(seen)) <= 24) return true;
    }
    return false;
}

// Waits until every place shows its picture (the program asked for them all already: this
// asks the stand-in too); the paths of those that do not are left in `notShown`.
bool drawn(Journey& j, const QString& name, const QList<Placed>& places, QStringList* notShown) {
    QHash<QString, QImage> pictures;
    for (const Placed& place : places)
        if (!pictures.contains(place.path)) pictures.insert(place.path, QImage::fromData(j.standin().get(place.path).body));
    return qvtest::waitUntil(
        [&] {
            const QImage shot = j.shot(name);
            notShown->clear();
            for (const Placed& place : places)
                if (!shows(shot, place, pictures.value(place.path)))
                    notShown->append(QStringLiteral("%1@%2,%3,%4,%5")
                                         .arg(place.path)
                                         .arg(place.rect.x())
                                         .arg(place.rect.y())
                                         .arg(place.rect.width())
                                         .arg(place.rect.height()));
            return notShown->isEmpty();
        },
        30000);
}

// The pictures of the tiles that have one and show enough of it to be seen (a list's last
// line may show a sliver of its tiles' frames).
QList<Placed> placesOf(const QList<Row>& tiles, const QHash<QString, QString>& pictures) {
    QList<Placed> out;
    for (const Row& tile : tiles)
        if (!pictures.value(tile.id).isEmpty() && tile.rect.height() >= 60 && tile.rect.width() >= 60)
            out.append({tile.rect, pictures.value(tile.id)});
    return out;
}
QStringList pathsOf(const QList<Placed>& places) {
    QStringList paths;
    for (const Placed& place : places) paths.append(place.path);
    return paths;
}

// The ids of a catalogue report's tiles ("<id>:<resume share>") and their places.
QList<Row> tilesOf(const Report& r) {
    QList<Row> tiles = r.rows("tiles");
    for (Row& tile : tiles) tile.id = tile.id.section(u':', 0, 0);
    return tiles;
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
    // The rows' tiles on screen, one row extent each.
    const auto onScreen = [&](const char* row, const char* ids) {
        const QRect area = latest->rect(row);
        const int tile = latest->number("tile");
        QList<Row> tiles;
        const QStringList all = latest->text(ids).split(u',');
        for (int i = 0; i < all.size() && area.x() + i * tile < j.frame().right(); ++i)
            tiles.append({all[i], QRect(area.x() + i * tile, area.y(), tile, area.height()).intersected(area).intersected(j.frame())});
        return tiles;
    };
    const QList<Row> newestMovies = onScreen("movie-row", "movies"), newestSeries = onScreen("series-row", "series");
    const QList<Placed> homePictures = placesOf(newestMovies, posters) + placesOf(newestSeries, covers);
    const auto withoutPicture = [](const QList<Row>& tiles, const QHash<QString, QString>& pictures) {
        return std::count_if(tiles.begin(), tiles.end(), [&](const Row& tile) { return pictures.value(tile.id).isEmpty(); });
    };
    EXPECT_GT(withoutPicture(newestMovies, posters) + withoutPicture(newestSeries, covers), 0) << "the demo's home screen shows no placeholder";
    ASSERT_TRUE(fetched(j, pathsOf(homePictures), &notAsked)) << asked();
    ASSERT_TRUE(drawn(j, QStringLiteral("demo-home"), homePictures, &notAsked)) << asked();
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
    const QList<Placed> grid = placesOf(tilesOf(*movies), posters);
    ASSERT_TRUE(fetched(j, pathsOf(grid), &notAsked)) << asked();
    ASSERT_TRUE(drawn(j, QStringLiteral("demo-movies"), grid, &notAsked)) << asked();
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
    const QList<Row> castRows = page->rows("cast-rows");
    QList<Placed> castPictures;
    for (int i = 0; i < std::min<qsizetype>(castRows.size(), cast.size()); ++i) {
        const QJsonValue profile = cast.at(i).toObject().value(QStringLiteral("profile_path"));
        if (profile.isString()) castPictures.append({castRows[i].rect, QStringLiteral("/t/p/w220_and_h330_face") + profile.toString()});
    }
    ASSERT_FALSE(castPictures.isEmpty()) << "nobody of the cast on screen has a picture";
    ASSERT_TRUE(fetched(j, pathsOf(castPictures) + QStringList{posters.value(movie->id)}, &notAsked)) << asked();
    ASSERT_TRUE(drawn(j, QStringLiteral("demo-movie"), castPictures, &notAsked)) << asked();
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
    const QSet<QString> behindThePin = j.itemsBehindThePin(true);
    for (const Row& tile : tilesOf(*series)) {
        if (covers.value(tile.id).isEmpty() || behindThePin.contains(tile.id)) continue;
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
    const QList<Placed> episodePictures = placesOf(seriesPage->rows("tiles"), stills);
    ASSERT_TRUE(fetched(j, pathsOf(episodePictures) + QStringList{covers.value(chosen->id)}, &notAsked)) << asked();
    ASSERT_TRUE(drawn(j, QStringLiteral("demo-series"), episodePictures, &notAsked)) << asked();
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
