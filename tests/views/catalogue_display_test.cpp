// The real program under a display (xvfb-run) against the stand-in's panel account with
// pictures the stand-in serves: the Movies and Series entries show their categories and
// posters, the newest item's details are asked for at once and a hovered tile's after a
// pause; also with an account of 50,000 movies.
//
// Screenshots land in <build>/tests/catalogue-shots/ for a look by eye.
#include "support/player_program.h"
#include "support/screen_reading.h"
#include "support/standin_process.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kMenuStep = 45 + 15;  // menu tiles of the normal layout and the gap between them

QImage shot(const QString& name) { return qvtest::screenshot(QStringLiteral("catalogue-shots"), name); }

// The panel's items of one list action, newest added first as the catalogue starts (series
// give their date as "last_modified").
QStringList newestFirst(qvtest::StandinProcess& standin, const char* action, const char* idKey, const char* addedKey) {
    const HttpResponse reply =
        standin.get(QStringLiteral("/panel/player_api.php?username=demo&password=demo&action=") + action);
    QList<QPair<qint64, QString>> items;
    for (const QJsonValue& v : QJsonDocument::fromJson(reply.body).array()) {
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(idKey);
        items.append({o.value(addedKey).toString().toLongLong(), id.isString() ? id.toString() : QString::number(id.toInteger())});
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList ids;
    for (const auto& item : items) ids.append(item.second);
    return ids;
}

// Panel requests of `action` the stand-in saw, by the id asked for.
QStringList detailRequests(qvtest::StandinProcess& standin, const char* action, const char* idKey) {
    QStringList ids;
    for (const QJsonValue& hit : QJsonDocument::fromJson(standin.get("/_control/panel/hits").body).array()) {
        const QJsonObject h = hit.toObject();
        if (h.value("action").toString() == action) ids.append(h.value("params").toObject().value(idKey).toString());
    }
    return ids;
}

int pictureRequests(qvtest::StandinProcess& standin, const QString& kind) {
    int n = 0;
    for (const QJsonValue& hit : standin.hits())
        if (hit.toArray().at(1).toString().startsWith("/pictures/" + kind + "/")) ++n;
    return n;
}

class CatalogueDisplayTest : public ::testing::Test {
protected:
    void run(const QString& account, int movies, const QString& shotPrefix) {
        ASSERT_TRUE(x.ok()) << "needs a display with XTEST (xvfb-run)";
        const QString dataDir = qEnvironmentVariable("QV_DATA_DIR");
        standin = std::make_unique<qvtest::StandinProcess>(qvtest::StandinProcess::Options{
            {"--env", dataDir + "/.env", "--demo", "--panel-account", "demo:demo:" + account}, 600});
        ASSERT_FALSE(standin->base().isEmpty());
        program = std::make_unique<qvtest::PlayerProgram>(standin->base());
        ASSERT_TRUE(program->selectPlaylistAtStart("2"));  // the demo device's panel account
        // The pointer rests off the window: a tile that appears under it is selected at once,
        // before the newest one's details are asked for.
        x.pointerTo(QPoint(0, 0));
        ASSERT_TRUE(program->start({"QV_HOME_DELAY_MS=0"}));
        const QByteArray loaded = "qv: catalogues loaded movies=" + QByteArray::number(movies);
        ASSERT_TRUE(qvtest::waitUntil([&] { return program->said(loaded.constData()); }, 240000)) << program->output().toStdString();
        ASSERT_TRUE(qvtest::waitUntil([&] { return (window = x.find("Quorvia Player")) != 0; }, 15000));
        frame = x.geometry(window);
        qvtest::spin(500);
        homeTile = qvtest::selectedMenuTile(shot(shotPrefix + "home"), frame);
        ASSERT_EQ(homeTile.size(), QSize(45, 45));
    }
    // Menu entry `index` (Home is entry 1).
    void choose(int index) { x.click(homeTile.center() + QPoint(0, (index - 1) * kMenuStep)); }

    qvtest::X11Session x;
    std::unique_ptr<qvtest::StandinProcess> standin;
    std::unique_ptr<qvtest::PlayerProgram> program;
    qvtest::X11Session::Window window = 0;
    QRect frame;
    QRect homeTile;
};

TEST_F(CatalogueDisplayTest, MoviesAndSeriesShowTheirCategoriesAndPosters) {
    run("movies=600,series=120,channels=400,categories=14,tz=Europe/Berlin,seed=3,pictures=standin", 600, "");
    const QStringList movies = newestFirst(*standin, "get_vod_streams", "stream_id", "added");
    ASSERT_EQ(movies.size(), 600);

    choose(3);
    // The newest movie is selected at once and its details asked for; the posters on screen come.
    ASSERT_TRUE(qvtest::waitUntil([&] { return !detailRequests(*standin, "get_vod_info", "vod_id").isEmpty(); }, 10000));
    EXPECT_EQ(detailRequests(*standin, "get_vod_info", "vod_id").first(), movies.first());
    ASSERT_TRUE(qvtest::waitUntil([&] { return pictureRequests(*standin, "vod") >= 15; }, 15000));
    qvtest::spin(1500);
    const QImage moviesShot = shot("movies");
    const QRect content(frame.x() + 120, frame.y() + 100, frame.width() - 160, frame.height() - 140);
    const int categoriesRight = content.x() + content.width() / 5;
    // Category rows on the left, posters filling the grid on the right.
    EXPECT_GT(qvtest::litShare(moviesShot, QRect(content.x(), content.y() + 120, categoriesRight - content.x() - 20, 300)), 0.02);
    const QRect grid(categoriesRight + 40, frame.bottom() - 260, frame.right() - 60 - categoriesRight - 40, 200);
    EXPECT_GT(qvtest::litShare(moviesShot, grid), 0.5);

    // A tile where the pointer rests has its details asked for, 400 ms later.
    const int asked = detailRequests(*standin, "get_vod_info", "vod_id").size();
    x.pointerTo(grid.center());
    ASSERT_TRUE(qvtest::waitUntil([&] { return detailRequests(*standin, "get_vod_info", "vod_id").size() > asked; }, 5000));
    const QString hovered = detailRequests(*standin, "get_vod_info", "vod_id").last();
    EXPECT_TRUE(movies.contains(hovered)) << hovered.toStdString();
    EXPECT_NE(hovered, movies.first());
    qvtest::spin(800);
    shot("movies-hovered");

    // Series in the same place.
    const QStringList series = newestFirst(*standin, "get_series", "series_id", "last_modified");
    choose(4);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !detailRequests(*standin, "get_series_info", "series_id").isEmpty(); }, 10000));
    EXPECT_EQ(detailRequests(*standin, "get_series_info", "series_id").first(), series.first());
    ASSERT_TRUE(qvtest::waitUntil([&] { return pictureRequests(*standin, "series") >= 15; }, 15000));
    qvtest::spin(1500);
    EXPECT_GT(qvtest::litShare(shot("series"), grid), 0.5);
    EXPECT_EQ(program->process().state(), QProcess::Running);
}

TEST_F(CatalogueDisplayTest, FiftyThousandMovies) {
    run("movies=50000,series=10000,channels=20000,seed=7,pictures=standin", 50000, "big-");
    choose(3);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !detailRequests(*standin, "get_vod_info", "vod_id").isEmpty(); }, 15000));
    ASSERT_TRUE(qvtest::waitUntil([&] { return pictureRequests(*standin, "vod") >= 15; }, 20000));
    qvtest::spin(2000);
    const QRect grid(frame.x() + 120 + (frame.width() - 160) / 5 + 40, frame.bottom() - 260, frame.width() / 2, 200);
    EXPECT_GT(qvtest::litShare(shot("movies-50000"), grid), 0.5);
    // Far down the grid: the posters there come, none of those scrolled past are kept waiting.
    x.pointerTo(grid.center());
    for (int i = 0; i < 40; ++i) {
        x.scrollDown();
        qvtest::spin(20);
    }
    qvtest::spin(2000);
    EXPECT_GT(qvtest::litShare(shot("movies-50000-scrolled"), grid), 0.5);
    EXPECT_EQ(program->process().state(), QProcess::Running);
}

}  // namespace
