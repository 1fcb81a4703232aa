// The poster tile of the movie and series grids as painted: the continue-watching bar's red
// part follows the progress, the selected tile's frame, the rating badge, the placeholder.
#include "shared/widgets/content_item.h"

#include "shared/widgets/record_list_model.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr QSize kTile(200, 250);

ContentModelPtr movie(double progress, const QString& rating = "7.26") {
    auto m = std::make_shared<ContentModel>();
    m->id = "42";
    m->title = "Heat";
    m->rating = rating;
    m->progress = progress;
    return m;
}

// One tile painted on a black canvas, its poster loaded as a plain blue picture.
QImage paintTile(ContentItem& tiles, const ContentModelPtr& item, bool selected, bool loaded = true, const QString& shot = {}) {
    RecordList<ContentModel> model;
    model.setRecords({item});
    QImage canvas(kTile, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    RecordItem tile;
    tile.index = model.index(0);
    tile.row = 0;
    tile.rect = QRect(QPoint(0, 0), kTile);
    tile.selected = selected;
    if (loaded) {
        QImage poster(tiles.pictureSize(tile.rect), QImage::Format_ARGB32_Premultiplied);
        poster.fill(QColor(20, 40, 160));
        // As the grid hands it over: fitted once, with the tile's corners.
        tile.picture = {RecordPicture::State::loaded,
                        RecordDelegate::fitPicture(poster, poster.size(), tiles.pictureFit(), 1, tiles.pictureRadius())};
    } else {
        tile.picture.state = RecordPicture::State::loading;
    }
    QPainter p(&canvas);
    tiles.paintItem(p, tile);
    p.end();
    const QString dir = qEnvironmentVariable("QV_GRAB_DIR");
    if (!dir.isEmpty() && !shot.isEmpty()) {
        QDir().mkpath(dir);
        canvas.save(dir + "/" + shot + ".png");
    }
    return canvas;
}

bool isRed(QColor c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }

int redPixelsInRow(const QImage& image, int y) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x) n += isRed(image.pixelColor(x, y));
    return n;
}

TEST(ContentItem, TheResumeBarIsTheProgressTimesItsWidth) {
    ContentItem tiles(ContentsType::movie);
    const QRectF poster = ContentItem::posterBox(QRectF(QPoint(0, 0), kTile), false);
    const QRectF bar = ContentItem::progressBar(poster);
    ASSERT_EQ(bar.height(), 5);
    ASSERT_EQ(bar.bottom(), poster.bottom());
    const int row = int(bar.top()) + 1;
    for (double progress : {0.0, 0.05, 0.46, 0.9, 0.99, 1.0}) {
        SCOPED_TRACE(progress);
        const QImage shot = paintTile(tiles, movie(progress), false, true, QString("content_item_progress_%1").arg(progress));
        EXPECT_NEAR(redPixelsInRow(shot, row), progress * poster.width(), 2.5);  // the rounded corners clip a pixel each side
        EXPECT_EQ(redPixelsInRow(shot, int(bar.top()) - 2), 0);  // 5 px high
    }
    const double width = 172;
    struct Case {
        double progress;
        double red;
    };
    for (const Case& c : {Case{0.05, 8.6}, Case{0.46, 79.12}, Case{0.99, 170.28}, Case{1.7, 172}, Case{-0.2, 0}, Case{std::nan(""), 0}})
        EXPECT_NEAR(ContentItem::progressWidth(c.progress, width), c.red, 1e-9) << c.progress;

    // Series show no bar.
    ContentItem seriesTiles(ContentsType::series);
    EXPECT_EQ(redPixelsInRow(paintTile(seriesTiles, movie(0.46), false), row), 0);
    EXPECT_FALSE(ContentItem::showsProgress(ContentsType::series, *movie(0.46)));
}

TEST(ContentItem, SelectedFrameBadgeAndPlaceholder) {
    ContentItem tiles(ContentsType::movie);
    const QRectF tile(QPoint(0, 0), kTile);
    // Selected: a white frame 5 px in, the poster right inside it and so larger.
    const QImage selected = paintTile(tiles, movie(0), true, true, "content_item_selected");
    const QImage idle = paintTile(tiles, movie(0), false, true, "content_item_idle");
    const QPoint frameLeft(6, 125);
    EXPECT_GT(qGray(selected.pixel(frameLeft)), 200);
    EXPECT_LT(qGray(idle.pixel(frameLeft)), 10);
    EXPECT_EQ(ContentItem::posterBox(tile, true), QRectF(7, 7, 186, 236));
    EXPECT_EQ(ContentItem::posterBox(tile, false), QRectF(14, 14, 172, 222));
    EXPECT_EQ(QColor(selected.pixel(10, 125)).blue(), 160);  // the poster reaches the frame
    EXPECT_EQ(QColor(idle.pixel(10, 125)).rgb(), QColor(Qt::black).rgb());
    // Rounded corners (6 px in the normal layout): the corner pixel stays background.
    EXPECT_EQ(QColor(idle.pixel(14, 14)).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(QColor(idle.pixel(14 + 6, 14 + 6)).blue(), 160);

    // The rating badge near the poster's top left, in its blue.
    const QPointF badge = ContentItem::posterBox(tile, false).topLeft() + QPointF(10 + 4, 8 + 3);
    EXPECT_EQ(QColor(idle.pixel(badge.toPoint())).rgb(), QColor(0x2196F3).rgb());

    // While the poster loads the default picture stands in.
    const QImage loading = paintTile(tiles, movie(0), false, false, "content_item_loading");
    const QRectF poster = ContentItem::posterBox(tile, false);
    int drawn = 0;
    for (int y = int(poster.top()) + 40; y < int(poster.bottom()) - 10; y += 4)
        for (int x = int(poster.left()) + 4; x < int(poster.right()) - 4; x += 4) drawn += QColor(loading.pixel(x, y)) != QColor(Qt::black);
    EXPECT_GT(drawn, 100);

    EXPECT_EQ(ContentItem::transitionTag(*movie(0)), "content-42");
}

}  // namespace
