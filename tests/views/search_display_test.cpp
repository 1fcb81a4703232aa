// The real program under a display (xvfb-run) against the stand-in's panel account with
// pictures and TMDB the stand-in serves: after the splash screen the Home entry shows the
// newest movies and series with their posters; a search finds a channel and opens it playing
// in the live TV screen; a search result opens a movie's detail page, whose cast row opens a
// member's movies, whose Find Movie opens the search page with the movie's title.
//
// Screenshots land in <build>/tests/search-display-shots/ for a look by eye.
#include "support/player_program.h"
#include "support/screen_reading.h"
#include "support/standin_process.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kMenuStep = 45 + 15;  // menu tiles of the normal layout and the gap between them

QImage shot(const QString& name) { return qvtest::screenshot(QStringLiteral("search-display-shots"), name); }

QJsonArray panelList(qvtest::StandinProcess& standin, const char* action) {
    return QJsonDocument::fromJson(
               standin.get(QStringLiteral("/panel/player_api.php?username=demo&password=demo&action=") + action).body)
        .array();
}

QString idOf(const QJsonValue& id) { return id.isString() ? id.toString() : QString::number(id.toInteger()); }

// The panel's items of one list action, newest added first, as the catalogue starts.
QStringList newestFirst(qvtest::StandinProcess& standin, const char* action, const char* idKey, const char* addedKey) {
    QList<QPair<qint64, QString>> items;
    for (const QJsonValue& v : panelList(standin, action)) {
        const QJsonObject o = v.toObject();
        items.append({o.value(addedKey).toString().toLongLong(), idOf(o.value(idKey))});
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList ids;
    for (const auto& item : items) ids.append(item.second);
    return ids;
}

QStringList detailRequests(qvtest::StandinProcess& standin, const char* action, const char* idKey) {
    QStringList ids;
    for (const QJsonValue& hit : QJsonDocument::fromJson(standin.get("/_control/panel/hits").body).array()) {
        const QJsonObject h = hit.toObject();
        if (h.value("action").toString() == action) ids.append(h.value("params").toObject().value(idKey).toString());
    }
    return ids;
}

// Paths of the requests the stand-in saw that start with `prefix`.
QStringList requests(qvtest::StandinProcess& standin, const QString& prefix) {
    QStringList paths;
    for (const QJsonValue& hit : standin.hits()) {
        const QString path = hit.toArray().at(1).toString();
        if (path.startsWith(prefix)) paths.append(path);
    }
    return paths;
}

QStringList streamHits(qvtest::StandinProcess& standin) {
    QStringList paths;
    for (const QJsonValue& hit : QJsonDocument::fromJson(standin.get(QStringLiteral("/_control/media-hits")).body).array())
        paths.append(hit.toObject().value(QStringLiteral("path")).toString());
    return paths;
}

QRect rectOf(const QString& text) {
    const QStringList p = text.split(u',');
    return p.size() == 4 ? QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()) : QRect();
}

// The last line of the program's output that `pattern` matches.
QRegularExpressionMatch lastLine(const QByteArray& output, const QRegularExpression& pattern) {
    QRegularExpressionMatch last;
    for (const QByteArray& line : output.split('\n')) {
        const QRegularExpressionMatch m = pattern.match(QString::fromUtf8(line));
        if (m.hasMatch()) last = m;
    }
    return last;
}

class SearchDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "needs a display with XTEST (xvfb-run)";
        const QString dataDir = qEnvironmentVariable("QV_DATA_DIR");
        standin = std::make_unique<qvtest::StandinProcess>(qvtest::StandinProcess::Options{
            {"--env", dataDir + "/.env", "--demo", "--panel-account",
             "demo:demo:movies=600,series=120,channels=400,categories=14,tz=Europe/Berlin,seed=3,pictures=standin"},
            600});
        ASSERT_FALSE(standin->base().isEmpty());
        program = std::make_unique<qvtest::PlayerProgram>(standin->base());
        ASSERT_TRUE(program->selectPlaylistAtStart("2"));  // the demo device's panel account
        // The pointer rests off the window: a tile that appears under it is selected at once,
        // before the newest one's details are asked for.
        x.pointerTo(QPoint(0, 0));
        ASSERT_TRUE(program->start({"QV_HOME_DELAY_MS=0"}));
        ASSERT_TRUE(qvtest::waitUntil([&] { return program->said("qv: catalogues loaded movies=600"); }, 240000))
            << program->output().toStdString();
        ASSERT_TRUE(qvtest::waitUntil([&] { return (window = x.find("Quorvia Player")) != 0; }, 15000));
        frame = x.geometry(window);
    }

    // Menu entry `index` (Home, the one selected at start, is entry 1).
    void choose(int index) { x.click(homeTile.center() + QPoint(0, (index - 1) * kMenuStep)); }
    void press(qvtest::X11Session::KeySym key) {
        x.key(key);
        qvtest::spin(120);
    }
    void type(const QString& text) {
        for (QChar c : text) {
            x.key(qvtest::X11Session::KeySym(c.unicode()));
            qvtest::spin(30);
        }
    }
    // Waits for the search screen's report of `text` and returns its match.
    QRegularExpressionMatch searched(const QString& text) {
        const QRegularExpression pattern(
            QStringLiteral("qv: search text=\"%1\" channels=(\\d+) movies=(\\d+) series=(\\d+) channel-row=(\\S+) "
                           "movie-row=(\\S+) series-row=(\\S+)")
                .arg(QRegularExpression::escape(text)));
        qvtest::waitUntil([&] { return program->said("qv: search text=\"" + text.toUtf8() + "\""); }, 10000);
        qvtest::spin(100);
        program->said("");
        return lastLine(program->output(), pattern);
    }

    qvtest::X11Session x;
    std::unique_ptr<qvtest::StandinProcess> standin;
    std::unique_ptr<qvtest::PlayerProgram> program;
    qvtest::X11Session::Window window = 0;
    QRect frame;
    QRect homeTile;
};

TEST_F(SearchDisplayTest, HomeShowsTheNewestThenSearchOpensAChannelAMovieAndACastMembersMovies) {
    // --- after the splash screen: the latest items ------------------------------------------
    const QStringList movies = newestFirst(*standin, "get_vod_streams", "stream_id", "added");
    const QStringList series = newestFirst(*standin, "get_series", "series_id", "last_modified");
    ASSERT_EQ(movies.size(), 600);
    const QRegularExpression latest(QStringLiteral("qv: latest movies=(\\S*) series=(\\S*) movie-row=(\\S+) series-row=(\\S+)"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return program->said("qv: latest movies=1"); }, 15000)) << program->output().toStdString();
    const QRegularExpressionMatch shown = lastLine(program->output(), latest);
    ASSERT_TRUE(shown.hasMatch());
    EXPECT_EQ(shown.captured(1).split(u','), movies.mid(0, 40));
    EXPECT_EQ(shown.captured(2).split(u','), series.mid(0, 40));
    // The newest movie is selected and its details asked for at once; the posters on screen come.
    ASSERT_TRUE(qvtest::waitUntil([&] { return !detailRequests(*standin, "get_vod_info", "vod_id").isEmpty(); }, 10000));
    EXPECT_EQ(detailRequests(*standin, "get_vod_info", "vod_id").first(), movies.first());
    ASSERT_TRUE(qvtest::waitUntil([&] { return requests(*standin, "/pictures/series/").size() >= 4; }, 15000));
    qvtest::spin(1500);
    const QImage home = shot("home-latest");
    homeTile = qvtest::selectedMenuTile(home, frame);
    ASSERT_EQ(homeTile.size(), QSize(45, 45));
    const QRect movieRow = rectOf(shown.captured(3)).intersected(frame);
    const QRect seriesRow = rectOf(shown.captured(4)).intersected(frame);
    ASSERT_FALSE(movieRow.isEmpty());
    EXPECT_GT(qvtest::litShare(home, movieRow.adjusted(20, 20, -20, -20)), 0.5);
    if (!seriesRow.isEmpty()) {
        EXPECT_GT(qvtest::litShare(home, seriesRow.adjusted(20, 20, -20, -20)), 0.4);
    }
    EXPECT_GE(requests(*standin, "/pictures/vod/").size(), 5);

    // --- a channel found by its name opens playing in the live TV screen ------------------
    QString channelText = QStringLiteral("nova family");
    QString channelId;
    for (const QJsonValue& v : panelList(*standin, "get_live_streams")) {
        const QJsonObject o = v.toObject();
        if (o.value("name").toString().toLower().contains(channelText)) {
            channelId = idOf(o.value("stream_id"));
            break;
        }
    }
    ASSERT_FALSE(channelId.isEmpty());
    choose(0);
    qvtest::spin(800);
    type(channelText);
    const QRegularExpressionMatch found = searched(channelText);
    ASSERT_TRUE(found.hasMatch()) << program->output().toStdString();
    EXPECT_GE(found.captured(1).toInt(), 1);
    shot("search-channel");
    const int hitsBefore = int(streamHits(*standin).size());
    press(XK_Down);
    press(XK_Return);
    const QByteArray live = "current=" + channelId.toUtf8() + " fullscreen=0";
    ASSERT_TRUE(qvtest::waitUntil([&] { return program->said(live.constData()); }, 10000)) << program->output().toStdString();
    const QString stream = QStringLiteral("/live/demo/demo/%1.ts").arg(channelId);
    const auto played = [&] {
        const QStringList hits = streamHits(*standin).mid(hitsBefore);
        return std::any_of(hits.cbegin(), hits.cend(), [&](const QString& path) { return path.endsWith(stream); });
    };
    ASSERT_TRUE(qvtest::waitUntil(played, 15000))
        << streamHits(*standin).join(u' ').toStdString() << "\n" << program->output().right(3000).toStdString();
    qvtest::spin(2500);
    shot("live-from-search");

    // --- a movie found by its title opens its detail page ---------------------------------
    const QJsonObject first = panelList(*standin, "get_vod_streams").at(0).toObject();
    const QString movieId = idOf(first.value("stream_id"));
    ASSERT_EQ(first.value("tmdb").toString(), "550");  // the stand-in's movie with the real cast
    const QString movieText = first.value("name").toString().toLower().left(10);  // "elif's det"
    choose(0);
    qvtest::spin(800);
    type(movieText);
    const QRegularExpressionMatch movie = searched(movieText);
    ASSERT_TRUE(movie.hasMatch()) << program->output().toStdString();
    ASSERT_GE(movie.captured(2).toInt(), 1);
    shot("search-movie");
    const int asked = int(detailRequests(*standin, "get_vod_info", "vod_id").count(movieId));
    press(XK_Down);
    if (movie.captured(1).toInt() > 0) press(XK_Down);  // past the channel row
    press(XK_Return);
    ASSERT_TRUE(qvtest::waitUntil([&] { return detailRequests(*standin, "get_vod_info", "vod_id").count(movieId) > asked; }, 10000));
    ASSERT_TRUE(qvtest::waitUntil([&] { return !requests(*standin, "/3/movie/550/credits").isEmpty(); }, 10000));
    qvtest::spin(2000);
    shot("movie-detail");

    // --- its cast row opens a member's movies, whose Find Movie opens the search page -----
    press(XK_Down);  // into the cast row: the first member
    press(XK_Return);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !requests(*standin, "/3/person/").isEmpty(); }, 10000));
    EXPECT_TRUE(requests(*standin, "/3/person/").first().endsWith("/movie_credits"));
    qvtest::spin(2000);
    const QImage cast = shot("cast-movies");
    EXPECT_GT(qvtest::litShare(cast, QRect(frame.x() + 40, frame.bottom() - 240, 400, 180)), 0.3);
    press(XK_Return);
    ASSERT_TRUE(qvtest::waitUntil([&] { return program->said("qv: search text=\"") && lastLine(program->output(),
        QRegularExpression(QStringLiteral("qv: search text=\"([^\"]+)\""))).captured(1) != movieText; }, 10000));
    qvtest::spin(1000);
    shot("search-from-cast");
    EXPECT_EQ(program->process().state(), QProcess::Running);
}

}  // namespace
