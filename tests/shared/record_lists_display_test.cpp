// The shared list, grid and category list in a real window (xvfb-run), with pictures the
// stand-in serves: what a person sees, and a fling by the mouse on the display's own input.
//
// Screenshots land in $QV_GRAB_DIR, else <build>/tests/list-shots/, for a look by eye.

#include "platform/net/image_loader.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"
#include "shared/widgets/category_item.h"
#include "shared/widgets/category_list.h"
#include "shared/widgets/record_grid_view.h"
#include "shared/widgets/record_list_view.h"
#include "support/sample_record_rows.h"
#include "support/standin_process.h"
#include "support/test_support.h"
#include "support/ui_harness.h"
#include "support/x11_session.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QScroller>
#include <QSignalSpy>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using qvtest::UiHarness;

namespace {

// The pointer of the X display, moved and pressed through XTest, so that the events come the
// way a mouse sends them.
class Pointer {
public:
    // Reports whether the X session opened; both tests assert this before they move the pointer.
    bool ok() const { return x_.ok(); }
    // `at` in the coordinates of `widget`; the event loop runs until the move has arrived.
    void moveTo(QWidget* widget, QPoint at, int waitMs = 10) {
        // The point is turned into global screen coordinates because XTest moves the display's own
        // pointer, not a widget's.
        x_.pointerTo(widget->mapToGlobal(at));
        qvtest::spin(waitMs);
    }
    void press(bool down, int waitMs = 10) {
        x_.leftButton(down);
        qvtest::spin(waitMs);
    }

private:
    qvtest::X11Session x_;
};

// Without QV_GRAB_DIR, pictures go to list-shots beside the test binary.
QString shotDir() {
    const QString dir = qEnvironmentVariable("QV_GRAB_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/list-shots") : dir;
}

void save(const QImage& image, const QString& name) {
    QDir().mkpath(shotDir());
    image.save(shotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A page on the dark ground the screens have.
class DarkPage : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x10, 0x14, 0x1c)); }
};

class RecordListsDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standin.started());
        ImageLoader::instance().setCacheDirectory(cache.path());
        ImageLoader::instance().clearMemory();
    }
    QSet<QString> pictureHits() {
        QSet<QString> out;
        for (const QJsonValue& hit : standin.hits()) {
            // Each hit is an array whose second element is the request path. Only paths under
            // /pictures/ are kept, so other requests never count as picture loads.
            const QString path = hit.toArray().at(1).toString();
            if (path.startsWith(QStringLiteral("/pictures/"))) out.insert(path);
        }
        return out;
    }

    UiHarness ui{QSize(1300, 800)};
    qvtest::StandinProcess standin;
    QTemporaryDir cache;
};

TEST_F(RecordListsDisplayTest, ListsGridAndCategoriesWithPicturesAndPlaceholders) {
    auto* page = new DarkPage;
    ui.navigator()->push(page);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);

    QList<CategoryModelPtr> categories{std::make_shared<CategoryModel>("continue-watching", "Resume"),
                                       std::make_shared<CategoryModel>("all", "ALL"),
                                       std::make_shared<CategoryModel>("favorites", "Favorites")};
    for (const char* name : {"VOD | Action", "VOD | Comedy with a name much longer than its row", "EN | New Releases",
                             "DE | Filme", "For Adults (XXX)", "4K | Ultra HD"})
        categories.append(std::make_shared<CategoryModel>(QString::number(categories.size() + 100), name));
    auto* categoryList = new CategoryList(ContentsType::movie);
    categoryList->setCategories(categories);
    categoryList->setSelectedRow(1);
    categoryList->setHighlightedRow(4);
    row->addWidget(categoryList, 2);

    QList<ChannelModelPtr> channels;
    for (int i = 0; i < 300; ++i) {
        auto c = std::make_shared<ChannelModel>();
        c->id = QString::number(i + 1);
        c->title = QStringLiteral("UK: Northline Sport %1 HD").arg(i + 1);
        // A few without a logo and one whose logo is missing: placeholders.
        c->icon = i % 5 == 4 ? QString() : standin.url(i == 2 ? "/pictures/logo/missing" : QString("/pictures/logo/%1.png").arg(i + 1));
        c->tvArchived = i % 3 == 0;
        c->liked = i % 4 == 1;
        channels.append(c);
    }
    auto* channelRows = new RecordList<ChannelModel>({[](const ChannelModel& c) { return c.title; },
                                                      [](const ChannelModel& c) { return c.icon; }});
    channelRows->setRecords(channels);
    auto* channelList = new RecordListView;
    channelList->setRowExtent(qvtest::SampleChannelRow::kExtent);
    channelList->setDelegate(new qvtest::SampleChannelRow);
    channelList->setModel(channelRows);
    channelList->setSelectedRow(3);
    row->addWidget(channelList, 3);

    QList<ContentModelPtr> movies;
    for (int i = 0; i < 5000; ++i) {
        auto m = std::make_shared<ContentModel>();
        m->id = QString::number(100001 + i);
        m->title = QStringLiteral("Movie %1").arg(i);
        // With i % 9 == 7, the movies at indexes 7, 16, 25 … have no poster URL.
        m->icon = i % 9 == 7 ? QString() : standin.url(QString("/pictures/vod/%1.png").arg(m->id));
        // Ratings cycle through six values: i = 7 gives 7 % 6 = 1, so 4 + 0.9 = 4.9, written as
        // "4.9"; the highest is 8.5.
        m->rating = QString::number(4 + (i % 6) * 0.9, 'f', 1);
        m->progress = i % 4 == 0 ? 0.46 : 0;
        movies.append(m);
    }
    auto* posterTiles = new RecordList<ContentModel>({[](const ContentModel& c) { return c.title; },
                                                      [](const ContentModel& c) { return c.icon; }});
    posterTiles->setRecords(movies);
    auto* grid = new RecordGridView;
    grid->setColumns(5);
    grid->setTileAspect(0.8);
    grid->setDelegate(new qvtest::SamplePosterTile);
    grid->setModel(posterTiles);
    grid->setSelectedRow(2);
    row->addWidget(grid, 6);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui.window()));
    qvtest::spin(50);
    Pointer pointer;
    ASSERT_TRUE(pointer.ok());
    // The hover has to come from the real pointer event: row 5 is only reported as hovered if the
    // list saw the move.
    pointer.moveTo(categoryList->viewport(), categoryList->rowRect(5).center(), 100);
    EXPECT_EQ(categoryList->hoveredRow(), 5);

    // Every picture on screen arrives, and only those are asked for.
    const auto onScreen = [](RecordView* view, const QList<QString>& urls) {
        QSet<QString> out;
        for (int r = view->firstVisibleRow(); r >= 0 && r <= view->lastVisibleRow(); ++r)
            if (!urls[r].isEmpty()) out.insert(QUrl(urls[r]).path());
        return out;
    };
    QList<QString> logoUrls, posterUrls;
    for (const ChannelModelPtr& c : channels) logoUrls.append(c->icon);
    for (const ContentModelPtr& m : movies) posterUrls.append(m->icon);
    const QSet<QString> expected = onScreen(channelList, logoUrls) | onScreen(grid, posterUrls);
    ASSERT_TRUE(qvtest::waitUntil([&] {
        return channelList->pendingPictureRequests() == 0 && grid->pendingPictureRequests() == 0 && pictureHits().size() == expected.size();
    }, 15000));
    EXPECT_EQ(pictureHits(), expected);
    // Gives the fetched pictures time to be painted before the window is grabbed.
    qvtest::spin(100);
    const QImage shot = ui.window()->grab().toImage();
    save(shot, "lists_and_grid");
    // A poster the stand-in served is drawn (not the placeholder's grey-blue).
    const QRect tile = grid->rowRect(0);
    // The point lies 40 px below the centre of the first tile's poster box, moved from viewport to
    // window coordinates.
    const QPoint inPoster = grid->viewport()->mapTo(ui.window(), qvtest::SamplePosterTile::posterBox(tile, false).center() + QPoint(0, 40));
    // The grabbed image is in device pixels, so the logical point is scaled by its pixel ratio.
    const QColor drawn = shot.pixelColor(inPoster * shot.devicePixelRatio());
    EXPECT_NE(drawn, QColor(0x29, 0x2f, 0x3d));
    save(categoryList->grab().toImage(), "category_list");
}

TEST_F(RecordListsDisplayTest, AFlingByTheMouseRunsOnAfterTheReleaseAndAPressStopsIt) {
    auto* page = new DarkPage;
    ui.navigator()->push(page);
    QList<ContentModelPtr> movies;
    for (int i = 0; i < 50000; ++i) {
        auto m = std::make_shared<ContentModel>();
        m->id = QString::number(100001 + i);
        m->title = QStringLiteral("Movie %1").arg(i);
        movies.append(m);
    }
    // The empty icon accessor leaves every tile without a picture, so this test depends on
    // scrolling alone.
    auto* tiles = new RecordList<ContentModel>({[](const ContentModel& c) { return c.title; }, {}});
    tiles->setRecords(movies);
    auto* grid = new RecordGridView(page);
    grid->setColumns(6);
    grid->setSpacing(10);
    grid->setDelegate(new qvtest::SamplePosterTile);
    grid->setModel(tiles);
    grid->setGeometry(0, 0, 1200, 780);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui.window()));
    QSignalSpy clicked(grid, &RecordView::rowClicked);

    QWidget* viewport = grid->viewport();
    Pointer pointer;
    ASSERT_TRUE(pointer.ok());
    // The window settles where the display put it before the pointer comes.
    qvtest::spin(200);
    const QPoint start(500, 650);
    // The press must land on a tile, so the drag starts on a row and not in a gap.
    ASSERT_GE(grid->rowAt(start), 0);
    pointer.moveTo(viewport, start, 50);
    // Pressing only once the grid reports the hover confirms that the pointer has arrived in the
    // viewport.
    ASSERT_TRUE(qvtest::waitUntil([&] { return grid->hoveredRow() == grid->rowAt(start); }));
    pointer.press(true);
    // Eleven moves, 50 px apart and about 12 ms each, drag the content up by 500 px. The speed of
    // this drag is what the scroller carries on after the release.
    for (int y = 600; y >= 100; y -= 50) pointer.moveTo(viewport, QPoint(500, y), 12);
    // The release waits only 1 ms, so the offset below is read as close to the release as the
    // event loop allows.
    pointer.press(false, 1);
    const int released = grid->scrollOffset();
    EXPECT_GT(released, 0);
    // The offset must grow by more than 300 px after the release, within 3 s, to show that the
    // momentum carried the scroll on.
    ASSERT_TRUE(qvtest::waitUntil([&] { return grid->scrollOffset() > released + 300; }, 3000));
    ASSERT_EQ(QScroller::scroller(viewport)->state(), QScroller::Scrolling);
    save(ui.window()->grab().toImage(), "grid_during_fling");
    pointer.moveTo(viewport, QPoint(500, 400), 1);  // a tile, not a gap
    pointer.press(true);
    pointer.press(false);
    // The press and release above stop the fling. Over the next 300 ms the offset must then move
    // by less than 5 px.
    const int stopped = grid->scrollOffset();
    qvtest::spin(300);
    EXPECT_LT(std::abs(grid->scrollOffset() - stopped), 5);
    EXPECT_EQ(clicked.count(), 0);  // the press that stopped the fling opened nothing
    // A second press and release on the still grid emits exactly one rowClicked, for the tile
    // under (500, 400).
    pointer.press(true);
    pointer.press(false);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), grid->rowAt(QPoint(500, 400)));
}

}  // namespace
