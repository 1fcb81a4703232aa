// The movie and series detail pages in the real program under a display (xvfb-run), against
// the stand-in services with a panel account whose posters the stand-in serves: a click on a
// movie tile opens its page with the cast (the stand-in sees the TMDB request for the movie),
// Enter plays it in the player page with real libmpv, leaving keeps its position; a series
// opens with its seasons and episodes and plays one.
//
// Screenshots land in <build>/tests/detail-shots/ for a look by eye.
#include "support/player_program.h"
#include "support/screen_reading.h"
#include "support/standin_process.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QImage shoot(const char* name) { return qvtest::screenshot(QStringLiteral("detail-shots"), QString::fromLatin1(name)); }

// The paths (without their queries) of the requests the stand-in saw that contain `part`.
QStringList seen(qvtest::StandinProcess& standin, const QString& part) {
    QStringList out;
    for (const QJsonValue& hit : standin.hits()) {
        const QString path = hit.toArray().at(1).toString();
        if (path.contains(part)) out.append(path);
    }
    return out;
}

// The panel requests of `action` the stand-in saw, as their parameters.
QList<QJsonObject> panelHits(qvtest::StandinProcess& standin, const char* action) {
    QList<QJsonObject> out;
    for (const QJsonValue& hit : QJsonDocument::fromJson(standin.get(QStringLiteral("/_control/panel/hits")).body).array()) {
        const QJsonObject h = hit.toObject();
        if (h.value(QStringLiteral("action")).toString() == QLatin1String(action)) out.append(h.value(QStringLiteral("params")).toObject());
    }
    return out;
}

// The window's own area (the program draws its title bar inside it).
struct Frame {
    QRect rect;
    QPoint at(int x, int y) const { return rect.topLeft() + QPoint(x, y); }
};

class DetailPagesDisplay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.ok()) << "needs a display with XTEST (xvfb-run)"; }

    // The program on the demo device's panel account with the catalogue `account` describes
    // (the stand-in's account options), waiting until its catalogues are in.
    void launch(const QString& account, int catalogueWaitMs = 60000) {
        standin = std::make_unique<qvtest::StandinProcess>(qvtest::StandinProcess::Options{
            {QStringLiteral("--env"), QStringLiteral(QV_BUILD_DATA_DIR) + QStringLiteral("/.env"), QStringLiteral("--demo"),
             QStringLiteral("--panel-account"), QStringLiteral("demo:demo:") + account,
             // Long enough to leave a movie with its position kept (more than 10 s in, more than
             // 30 s left).
             QStringLiteral("--vod-seconds"), QStringLiteral("600")},
            600});
        ASSERT_FALSE(standin->base().isEmpty());
        program = std::make_unique<qvtest::PlayerProgram>(standin->base());
        // The demo device's panel account (playlist 2) is the one selected at start.
        ASSERT_TRUE(program->selectPlaylistAtStart("2"));
        ASSERT_TRUE(program->start());
        ASSERT_TRUE(qvtest::waitUntil([&] { return (window = x.find("Quorvia Player")) != 0; }, 20000));
        ASSERT_TRUE(qvtest::waitUntil([&] { return program->said("qv: catalogues"); }, catalogueWaitMs))
            << program->output().constData();
        frame.rect = QRect(0, 0, 1400, 1000);
        x.resize(window, frame.rect);
        qvtest::spin(800);
        frame.rect = x.geometry(window);
    }
    static QString smallAccount() {
        return QStringLiteral("movies=600,series=120,channels=400,categories=14,tz=Europe/Berlin,seed=3,pictures=standin,vod=hls");
    }

    // A click on the first poster of the grid's first full row opens that movie's page: the
    // id the page asked the panel about. (The catalogue's own panel asks for the details of
    // the tile under the pointer too.)
    QString openFirstMovie() {
        if (!standin->post("/_control/panel/reset-hits", "{}").ok) return {};
        clickAt(frame.at(460, 515));
        if (!qvtest::waitUntil([&] { return !panelHits(*standin, "get_vod_info").isEmpty(); }, 10000)) return {};
        qvtest::spin(500);
        const QList<QJsonObject> asked = panelHits(*standin, "get_vod_info");
        const QString movieId = asked.last().value("vod_id").toString();
        for (const QJsonObject& hit : asked) EXPECT_EQ(hit.value("vod_id").toString(), movieId);
        return movieId;
    }
    // The TMDB id the panel lists for `movieId`.
    QString tmdbOf(const QString& movieId) {
        const QJsonArray streams = QJsonDocument::fromJson(
                                       standin->get("/panel/player_api.php?username=demo&password=demo&action=get_vod_streams").body)
                                       .array();
        for (const QJsonValue& stream : streams)
            if (stream.toObject().value("stream_id").toVariant().toString() == movieId) return stream.toObject().value("tmdb").toString();
        return {};
    }

    void TearDown() override {
        if (program) program->process().kill();
        program.reset();
        standin.reset();
    }

    // The way a user closes the window: the exit question, answered with Enter (asked again
    // should the machine have been too slow for the first answer).
    void quit() {
        for (int attempt = 0; attempt < 3 && program->process().state() != QProcess::NotRunning; ++attempt) {
            if ((window = x.find("Quorvia Player")) == 0) {
                program->process().waitForFinished(5000);
                continue;
            }
            x.askToClose(window);
            qvtest::spin(1000);
            x.key(XK_Return);
            qvtest::waitUntil([&] { return program->process().state() == QProcess::NotRunning; }, 5000);
        }
        ASSERT_EQ(program->process().state(), QProcess::NotRunning) << "the program did not end";
    }

    // The pointer rests on the spot before it presses, as a hand does: the program sees it
    // arrive (hover, the window taking the keyboard) before the click.
    void clickAt(QPoint at) {
        x.pointerTo(at);
        qvtest::spin(150);
        x.click(at);
        qvtest::spin(100);
    }

    // The menu entries under the logo, 45-px tiles 15 apart: 0 search, 1 home, 2 live TV,
    // 3 movies, 4 series.
    // (Below the program's title bar, 51 high with the frame's border.)
    QPoint menuEntry(int index) const { return frame.at(20 + 22, 51 + 20 + 90 + 22 + index * 60); }

    // The fields of the newest report line of `kind` ("qv: <kind> a=1 b=2,3"), and how many such
    // lines the program wrote so far.
    QHash<QString, QString> lastReport(const QString& kind, int* count = nullptr) {
        program->said("");
        QHash<QString, QString> fields;
        int n = 0;
        const QByteArray head = "qv: " + kind.toUtf8() + ' ';
        for (const QByteArray& line : program->output().split('\n')) {
            if (!line.startsWith(head)) continue;
            ++n;
            fields.clear();
            for (const QString& word : QString::fromUtf8(line.mid(head.size())).split(u' '))
                fields.insert(word.section(u'=', 0, 0), word.section(u'=', 1));
        }
        if (count) *count = n;
        return fields;
    }
    static QRect rectOf(const QString& place) {
        const QStringList p = place.split(u',');
        return p.size() == 4 ? QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()) : QRect();
    }
    // The window takes `rect` (screen coordinates); its native window is looked up again, since
    // the first video surface replaces it.
    void placeWindow(const QRect& rect) {
        window = x.find("Quorvia Player");
        x.resize(window, rect);
        qvtest::waitUntil([&] { return x.geometry(window) == rect; }, 5000);
        qvtest::spin(800);
        frame.rect = x.geometry(window);
    }

    qvtest::X11Session x;
    std::unique_ptr<qvtest::StandinProcess> standin;
    std::unique_ptr<qvtest::PlayerProgram> program;
    qvtest::X11Session::Window window = 0;
    Frame frame;
};

TEST_F(DetailPagesDisplay, AMovieOpensWithItsCastPlaysAndKeepsItsPosition) {
    ASSERT_NO_FATAL_FAILURE(launch(smallAccount()));
    clickAt(menuEntry(3));
    qvtest::spin(2500);
    shoot("movies");

    const QString movieId = openFirstMovie();
    ASSERT_FALSE(movieId.isEmpty()) << "no detail page opened";
    const QString tmdb = tmdbOf(movieId);
    ASSERT_FALSE(tmdb.isEmpty()) << "the movie clicked has no TMDB id: " << movieId.toStdString();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !seen(*standin, "/3/movie/" + tmdb + "/credits").isEmpty(); }, 10000));
    // The cast's pictures come from the stand-in too.
    ASSERT_TRUE(qvtest::waitUntil([&] { return seen(*standin, "/t/p/").size() >= 5; }, 10000));
    qvtest::spin(800);
    const QImage page = shoot("movie-detail");
    // The cast row under the poster: round pictures on the dark page.
    EXPECT_GT(qvtest::litShare(page, QRect(frame.at(40, 540), QSize(1000, 110))), 0.3);

    // Enter plays it in the player page. (The pointer may have passed over the cast row when
    // the page opened under it, leaving a member selected; Up leaves the row, so that Enter
    // does not open that member instead.)
    x.pointerTo(frame.at(150, 300));
    qvtest::spin(200);
    x.key(XK_Up);
    qvtest::spin(200);
    x.key(XK_Return);

    ASSERT_TRUE(qvtest::waitUntil([&] { return !seen(*standin, "/movie/demo/demo/" + movieId + ".m3u8").isEmpty(); }, 10000));
    qvtest::spin(14000);
    const QImage playing = shoot("movie-player");
    EXPECT_GT(qvtest::litShare(playing, QRect(frame.at(300, 300), QSize(800, 400))), 0.5) << "no picture";

    // Leaving asks first; Yes goes back to the page with the position kept.
    x.key(XK_Escape);
    qvtest::spin(700);
    const QImage question = shoot("movie-leave-question");
    int accent = 0;
    const QRect buttons = qvtest::buttonBounds(question, QRect(frame.rect.center() - QPoint(400, 250), QSize(800, 500)), &accent);
    ASSERT_GT(accent, 2 * 60 * 30) << "no Yes and No buttons";
    clickAt(QPoint(buttons.left() + buttons.width() / 4, buttons.center().y()));
    qvtest::spin(1500);
    shoot("movie-detail-after-player");

    quit();
    const QString continued = program->dataText("2", "continue-watch-movies");
    const QString entry = continued.section(u',', 0, 0);
    EXPECT_TRUE(entry.startsWith(movieId + u'-')) << continued.toStdString();
    const double share = entry.section(u'-', -1).toDouble();
    EXPECT_GT(share, 10.0 / 600) << continued.toStdString();
    EXPECT_LT(share, 60.0 / 600) << continued.toStdString();
}

}  // namespace

namespace {

TEST_F(DetailPagesDisplay, ASeriesOpensWithItsSeasonsAndEpisodesAndPlaysOne) {
    ASSERT_NO_FATAL_FAILURE(launch(smallAccount()));
    clickAt(menuEntry(4));
    qvtest::spin(2500);
    shoot("series");
    // ALL's first series sits in the adult category and asks the PIN: the first of a plain
    // category ("SERIES | Drama", the fourth row) opens at once.
    clickAt(frame.at(170, 371));
    qvtest::spin(1000);
    ASSERT_TRUE(standin->post("/_control/panel/reset-hits", "{}").ok);
    clickAt(frame.at(460, 515));
    ASSERT_TRUE(qvtest::waitUntil([&] { return !panelHits(*standin, "get_series_info").isEmpty(); }, 10000));
    qvtest::spin(500);
    const QString seriesId = panelHits(*standin, "get_series_info").last().value("series_id").toString();
    // Its seasons and episodes, as the panel describes them.
    const QJsonObject details = QJsonDocument::fromJson(
        standin->get("/panel/player_api.php?username=demo&password=demo&action=get_series_info&series_id=" + seriesId).body)
                                    .object();
    const QJsonArray seasons = details.value("seasons").toArray();
    ASSERT_FALSE(seasons.isEmpty());
    const QJsonArray firstSeason =
        details.value("episodes").toObject().value(QString::number(seasons[0].toObject().value("season_number").toInt())).toArray();
    ASSERT_GE(firstSeason.size(), 2);
    const QString secondEpisode = firstSeason[1].toObject().value("id").toString();
    qvtest::spin(2000);
    const QImage page = shoot("series-detail");
    // The season tabs with the first one underlined in the accent colour, and the tiles below.
    int underline = 0;
    for (int y = 500; y < 540; ++y)
        for (int x0 = 40; x0 < 540; ++x0) {
            const QRgb p = page.pixel(frame.at(x0, y));
            if (qRed(p) > 150 && qGreen(p) < 50 && qBlue(p) > 40) ++underline;  // the accent, over the dark page
        }
    EXPECT_GT(underline, 100) << "no selected season tab";
    EXPECT_GT(qvtest::litShare(page, QRect(frame.at(60, 545), QSize(1250, 150))), 0.3) << "no episode tiles";

    // A click on the second episode's tile plays that episode.
    clickAt(frame.at(534, 620));
    ASSERT_TRUE(
        qvtest::waitUntil([&] { return !seen(*standin, "/series/demo/demo/" + secondEpisode + ".m3u8").isEmpty(); }, 10000));
    qvtest::spin(13000);
    const QImage playing = shoot("episode-player");
    EXPECT_GT(qvtest::litShare(playing, QRect(frame.at(300, 300), QSize(800, 400))), 0.5) << "no picture";

    x.key(XK_Escape);
    qvtest::spin(700);
    const QImage question = shoot("episode-leave-question");
    int accent = 0;
    const QRect buttons = qvtest::buttonBounds(question, QRect(frame.rect.center() - QPoint(400, 250), QSize(800, 500)), &accent);
    ASSERT_GT(accent, 2 * 60 * 30) << "no Yes and No buttons";
    clickAt(QPoint(buttons.left() + buttons.width() / 4, buttons.center().y()));
    qvtest::spin(1500);
    // Back on the page, the episode that played is the selected one.
    const QImage back = shoot("series-detail-after-player");
    EXPECT_GT(qvtest::meanGray(back, QRect(frame.at(385, 542), QSize(280, 3))), 150) << "the tile played is not framed";
    // Escape leaves the page at once, without a click: the catalogue shows again.
    int catalogues = 0;
    lastReport(QStringLiteral("catalogue"), &catalogues);
    x.key(XK_Escape);
    int now = 0;
    EXPECT_TRUE(qvtest::waitUntil([&] { return lastReport(QStringLiteral("catalogue"), &now), now > catalogues; }, 5000))
        << "Escape on the series page after the player";

    // The series and its episode again.
    qvtest::spin(1000);
    ASSERT_TRUE(standin->post("/_control/panel/reset-hits", "{}").ok);
    clickAt(frame.at(460, 515));
    ASSERT_TRUE(qvtest::waitUntil([&] { return !panelHits(*standin, "get_series_info").isEmpty(); }, 10000));
    qvtest::spin(2000);
    const int opens = int(seen(*standin, "/series/demo/demo/" + secondEpisode + ".m3u8").size());
    int questions = 0;
    lastReport(QStringLiteral("question"), &questions);
    clickAt(frame.at(534, 620));
    ASSERT_TRUE(qvtest::waitUntil([&] { return int(seen(*standin, "/series/demo/demo/" + secondEpisode + ".m3u8").size()) > opens; }, 10000));
    // It asks whether to resume where it was left; Escape answers No.
    ASSERT_TRUE(qvtest::waitUntil([&] { return lastReport(QStringLiteral("question"), &now), now > questions; }, 20000));
    x.key(XK_Escape);
    qvtest::spin(500);

    // The bar's episode strip, at the program's own window size and at the size of a full-HD
    // display: once it is up, all of it, tiles and titles, is inside the window.
    for (const QSize size : {QSize(1300, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        placeWindow(QRect(QPoint(0, 0), size));
        QRect button;
        int wiggle = 0;
        qvtest::waitUntil(
            [&] {
                x.pointerTo(frame.rect.center() + QPoint(10 * (++wiggle % 4), 10 * (wiggle % 3)));
                qvtest::spin(300);
                button = rectOf(lastReport(QStringLiteral("player")).value(QStringLiteral("episodes")));
                return button.isValid();
            },
            20000);
        ASSERT_TRUE(button.isValid()) << "no episode button on the bar";
        int strips = 0;
        lastReport(QStringLiteral("strip"), &strips);
        clickAt(button.center());
        ASSERT_TRUE(qvtest::waitUntil([&] { return lastReport(QStringLiteral("strip"), &now), now > strips; }, 10000));
        const QRect band = rectOf(lastReport(QStringLiteral("strip")).value(QStringLiteral("band")));
        const QImage strip = shoot(size.width() > 1500 ? "episode-strip-large" : "episode-strip");
        EXPECT_TRUE(frame.rect.contains(band)) << band.y() << " + " << band.height() << " in " << frame.rect.bottom();
        EXPECT_EQ(band.bottom(), frame.rect.bottom());
        EXPECT_EQ(band.height(), size.width() > 1500 ? 260 : 240);
        // The tiles' pictures and white titles, not the video beneath.
        EXPECT_GT(qvtest::litShare(strip, band.adjusted(10, 10, -10, -10)), 0.2);
        x.key(XK_Escape);
        qvtest::spin(800);
    }
    placeWindow(QRect(0, 0, 1400, 1000));
    x.key(XK_Escape);
    qvtest::spin(700);
    const QImage again = shoot("episode-leave-question-again");
    const QRect yesNo = qvtest::buttonBounds(again, QRect(frame.rect.center() - QPoint(400, 250), QSize(800, 500)), &accent);
    clickAt(QPoint(yesNo.left() + yesNo.width() / 4, yesNo.center().y()));
    qvtest::spin(1500);

    quit();
    const QString continued = program->dataText("2", "continue-watch-episods");
    EXPECT_TRUE(continued.startsWith(seriesId + u':' + secondEpisode + u'-')) << continued.toStdString();
}

}  // namespace

namespace {

// The same page from an account of 50,000 movies: the grid's catalogue stays behind it, and
// the page shows its details and cast as it does for a small one; leaving it shows the grid.
TEST_F(DetailPagesDisplay, AMovieOfFiftyThousandOpensWithItsCast) {
    ASSERT_NO_FATAL_FAILURE(launch(QStringLiteral("movies=50000,series=10000,channels=20000,seed=7,pictures=standin"), 240000));
    clickAt(menuEntry(3));
    qvtest::spin(4000);
    shoot("movies-50000");
    const QString movieId = openFirstMovie();
    ASSERT_FALSE(movieId.isEmpty()) << "no detail page opened";
    const QString tmdb = tmdbOf(movieId);
    ASSERT_FALSE(tmdb.isEmpty()) << "the movie clicked has no TMDB id: " << movieId.toStdString();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !seen(*standin, "/3/movie/" + tmdb + "/credits").isEmpty(); }, 15000));
    ASSERT_TRUE(qvtest::waitUntil([&] { return seen(*standin, "/t/p/").size() >= 5; }, 15000));
    qvtest::spin(1500);
    const QImage page = shoot("movie-detail-50000");
    EXPECT_GT(qvtest::litShare(page, QRect(frame.at(40, 540), QSize(1000, 110))), 0.3) << "no cast row";

    x.pointerTo(frame.at(150, 300));
    qvtest::spin(200);
    x.key(XK_Escape);
    qvtest::spin(1500);
    const QImage back = shoot("movies-50000-after-detail");
    // The grid again: posters where the page's cast row was.
    EXPECT_GT(qvtest::litShare(back, QRect(frame.at(400, 450), QSize(800, 300))), 0.5) << "no grid after the page closed";
    EXPECT_EQ(program->process().state(), QProcess::Running);
    quit();
}

}  // namespace
