#include "platform/net/image_loader.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"
#include "shared/widgets/record_grid_view.h"
#include "shared/widgets/record_list_model.h"
#include "shared/widgets/record_list_view.h"
#include "support/loopback_server.h"
#include "support/test_support.h"
#include "support/ui_harness.h"

#include <algorithm>
#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using qvtest::UiHarness;

namespace {

struct Row {
    QString title;
    QString picture;
};
using RowList = RecordList<Row>;

QList<std::shared_ptr<Row>> rows(int n, const QString& pictureBase = QString()) {
    QList<std::shared_ptr<Row>> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(std::make_shared<Row>(Row{QString("Row %1").arg(i), pictureBase.isEmpty() ? QString() : pictureBase.arg(i)}));
    return out;
}

RowList* model(QObject* parent) {
    return new RowList({[](const Row& r) { return r.title; }, [](const Row& r) { return r.picture; }}, parent);
}

// Paints each row in a colour that tells its state apart, and remembers how it last painted
// every row.
class LogDelegate : public RecordDelegate {
public:
    explicit LogDelegate(QSize picture = QSize(), QObject* parent = nullptr) : RecordDelegate(parent), picture_(picture) {}
    void paintItem(QPainter& p, const RecordItem& item) const override {
        painted[item.row] = item;
        ++paints;
        QColor fill(40, 40, 40);
        if (item.hovered || item.highlighted) fill = QColor(0, 0, 200);
        if (item.selected) fill = QColor(200, 0, 0);
        p.fillRect(item.rect, fill);
        if (item.focused) p.fillRect(QRect(item.rect.topLeft(), QSize(4, 4)), Qt::yellow);
    }
    QSize pictureSize(const QRect&) const override { return picture_; }
    mutable QHash<int, RecordItem> painted;
    mutable int paints = 0;

private:
    QSize picture_;
};

// Asks for pictures at the size of the tile, as the screens' grids do.
class TileDelegate : public LogDelegate {
public:
    QSize pictureSize(const QRect& itemRect) const override { return itemRect.size(); }
};

// A parent that sees the keys its child lets through.
class KeySink : public QWidget {
public:
    KeySink() { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys.append(e->key()); }
};

void mouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons, quint64 timestamp) {
    QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(target, &event);
}

// A press at `from`, moves to `to` in `steps` with `msPerStep` between their time stamps
// (and, when `live`, as much real time: the scroller moves the content on its own frames),
// and a release there.
void drag(QWidget* viewport, QPoint from, QPoint to, int steps, int msPerStep, quint64& clock, bool live = false) {
    mouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, clock);
    for (int i = 1; i <= steps; ++i) {
        clock += msPerStep;
        if (live) qvtest::spin(msPerStep);
        mouse(viewport, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton, clock);
    }
    clock += msPerStep;
    mouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton, clock);
}

QByteArray pngBytes(QColor color) {
    QImage image(30, 40, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class RecordViewsTest : public ::testing::Test {
protected:
    UiHarness ui;
    QWidget* page() { return page_ ? page_ : (page_ = ui.navigator()->push(new KeySink).page()); }
    QWidget* page_ = nullptr;

    // A list of `n` rows of 50 px in a 300 x 500 box: ten rows on screen.
    RecordListView* list(int n, LogDelegate** delegate = nullptr) {
        auto* view = new RecordListView(page());
        view->setRowExtent(50);
        auto* log = new LogDelegate;
        view->setDelegate(log);
        auto* m = model(view);
        m->setRecords(rows(n));
        view->setModel(m);
        view->setGeometry(0, 0, 300, 500);
        view->show();
        if (delegate) *delegate = log;
        return view;
    }
};

TEST_F(RecordViewsTest, ScrollToARowPutsItAtTheStartOrAsFarAsTheEndAllows) {
    RecordListView* vertical = list(1000);
    auto* grid = new RecordGridView(page());
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the whole width for the tiles
    grid->setColumns(6);
    grid->setSpacing(10);
    grid->setTileAspect(0.8);
    grid->setDelegate(new LogDelegate);
    auto* gridRows = model(grid);
    gridRows->setRecords(rows(1000));
    grid->setModel(gridRows);
    grid->setGeometry(0, 0, 650, 500);  // tiles 100 x 125, 135 px a line
    grid->show();
    auto* horizontal = new RecordListView(page());
    horizontal->setOrientation(Qt::Horizontal);
    horizontal->setRowExtent(200);
    horizontal->setDelegate(new LogDelegate);
    auto* horizontalRows = model(horizontal);
    horizontalRows->setRecords(rows(100));
    horizontal->setModel(horizontalRows);
    horizontal->setGeometry(0, 0, 1000, 300);
    horizontal->show();

    struct Case {
        const char* name;
        RecordView* view;
        int row;
        int first;   // first row on screen afterwards
        int offset;  // scroll offset afterwards
    };
    const Case cases[] = {
        {"list, first row", vertical, 0, 0, 0},
        {"list, middle", vertical, 500, 500, 25000},
        {"list, near the end: the last rows fill the view", vertical, 995, 990, 49500},
        {"list, before the first row", vertical, -4, 0, 0},
        {"list, past the last row", vertical, 5000, 990, 49500},
        {"grid, a row inside a line: its line on top", grid, 40, 36, 6 * 135},
        {"grid, the last tile: the last line at the bottom", grid, 999, 978, 167 * 135 - 10 - 500},
        {"horizontal list", horizontal, 20, 20, 4000},
        {"horizontal list, past the end", horizontal, 99, 95, 19000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.view->scrollToRow(c.row);
        EXPECT_EQ(c.view->firstVisibleRow(), c.first);
        EXPECT_EQ(c.view->scrollOffset(), c.offset);
    }
    EXPECT_EQ(grid->tileSize(), QSizeF(100, 125));
    EXPECT_EQ(grid->rowRect(grid->firstVisibleRow() + 1).left(), 110);
    EXPECT_EQ(grid->rowAt(QPoint(105, 10)), -1);  // the gap between two tiles

    // Animated: on its way at first, there after the given time.
    vertical->scrollToRow(10);
    vertical->scrollToRow(300, 100);
    EXPECT_TRUE(vertical->isScrollAnimating());
    EXPECT_LT(vertical->scrollOffset(), 300 * 50);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !vertical->isScrollAnimating(); }));
    EXPECT_EQ(vertical->firstVisibleRow(), 300);
    // A shorter list keeps the view within its new end.
    static_cast<RowList*>(vertical->model())->setRecords(rows(50));
    EXPECT_EQ(vertical->lastVisibleRow(), 49);
    EXPECT_EQ(vertical->rowRect(49).bottom(), 499);
}

TEST_F(RecordViewsTest, SelectedHighlightedHoveredAndFocusedRowsArePaintedSo) {
    LogDelegate* log = nullptr;
    RecordListView* view = list(40, &log);
    struct Case {
        const char* name;
        int selected;
        int highlighted;
        int hoverAt;   // row under the pointer, -1 = pointer outside
        int focus;     // row asked to take the focus, -1 = none
        QColor colourOfRow3;
    };
    const Case cases[] = {
        {"nothing", -1, -1, -1, -1, QColor(40, 40, 40)},
        {"selected", 3, -1, -1, -1, QColor(200, 0, 0)},
        {"highlighted", -1, 3, -1, -1, QColor(0, 0, 200)},
        {"hovered", -1, -1, 3, -1, QColor(0, 0, 200)},
        {"selected wins over hovered", 3, -1, 3, -1, QColor(200, 0, 0)},
        {"another row selected", 5, 2, 4, 3, QColor(40, 40, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setSelectedRow(c.selected);
        view->setHighlightedRow(c.highlighted);
        if (c.hoverAt >= 0) {
            QTest::mouseMove(view->viewport(), view->rowRect(c.hoverAt).center());
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(view->viewport(), &leave);
        }
        page()->setFocus();
        if (c.focus >= 0) {
            view->focusRowLater(c.focus);
            EXPECT_EQ(view->focusedRow(), -1);  // not before the delay
            ASSERT_TRUE(qvtest::waitUntil([&] { return view->focusedRow() == c.focus; }));
        }
        const QImage shot = view->viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(view->rowRect(3).center() * shot.devicePixelRatio()), c.colourOfRow3);
        const RecordItem& row3 = log->painted[3];
        EXPECT_EQ(row3.selected, c.selected == 3);
        EXPECT_EQ(row3.highlighted, c.highlighted == 3);
        EXPECT_EQ(row3.hovered, c.hoverAt == 3);
        EXPECT_EQ(row3.focused, c.focus == 3);
        EXPECT_EQ(view->hoveredRow(), c.hoverAt);
    }
    // Marks on rows past the list's length draw nothing and break nothing.
    view->setSelectedRow(70);
    view->setHighlightedRow(80);
    view->scrollToRow(39);
    view->viewport()->grab();
    for (auto it = log->painted.cbegin(); it != log->painted.cend(); ++it) EXPECT_LT(it.key(), 40);
}

// Rows that change under a pointer resting on the list are hovered where the pointer is, and
// only while the list is still under it: a list that a layout moved away (no Leave comes for
// that) hovers nothing. A search screen otherwise hovered, and so focused, the first tile of a
// row that had once appeared under the pointer, taking the keys from its search field.
TEST_F(RecordViewsTest, NewRowsAreHoveredOnlyWhereThePointerRests) {
    const struct {
        const char* name;
        int moveBy;  // the list moves down this far after the pointer entered it
        int hovered;
    } cases[] = {{"the pointer still on row 2", 0, 2}, {"the list moved from under the pointer", 600, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordListView* view = list(40);
        const QPoint at = view->rowRect(2).center();
        QEnterEvent enter(at, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &enter);
        view->move(view->x(), view->y() + c.moveBy);
        static_cast<RowList*>(view->model())->setRecords(rows(40));
        EXPECT_EQ(view->hoveredRow(), c.hovered);
        delete view;
    }
}

TEST_F(RecordViewsTest, DelayedFocusTakesTheLatestRowThatStillExists) {
    RecordListView* view = list(30);
    auto* rowsModel = static_cast<RowList*>(view->model());

    view->focusRowLater(4);
    view->focusRowLater(6);
    qvtest::spin(20);
    EXPECT_EQ(view->focusedRow(), -1);
    ASSERT_TRUE(qvtest::waitUntil([&] { return view->focusedRow() == 6; }));
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(view->firstVisibleRow(), 0);  // focusing does not scroll

    // The list got shorter before the time came: the row is gone, nothing is focused.
    page()->setFocus();
    view->focusRowLater(25);
    rowsModel->setRecords(rows(10));
    qvtest::spin(120);
    EXPECT_FALSE(view->hasFocus());
    EXPECT_EQ(view->focusedRow(), -1);

    // A view closed before its time: the request dies with it.
    view->focusRowLater(2);
    delete view;
    qvtest::spin(120);
}

TEST_F(RecordViewsTest, KeysGoOnToTheScreenUnlessTheListNavigates) {
    RecordListView* view = list(5);
    auto* sink = static_cast<KeySink*>(page());
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(sink->keys, QList<int>({Qt::Key_Down, Qt::Key_Escape}));
    EXPECT_EQ(view->selectedRow(), -1);

    view->setKeyNavigation(true);
    QSignalSpy moved(view, &RecordView::selectedRowChanged);
    QSignalSpy activated(view, &RecordView::rowActivated);
    sink->keys.clear();
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) QTest::keyClick(view, Qt::Key(key));
    EXPECT_EQ(view->selectedRow(), 1);
    ASSERT_EQ(moved.count(), 4);
    ASSERT_TRUE(qvtest::waitUntil([&] { return view->focusedRow() == 1; }));
    // A held key moves once.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(view, &repeat);
    EXPECT_EQ(view->selectedRow(), 1);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated[0][0].toInt(), 1);
    for (int i = 0; i < 6; ++i) QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->selectedRow(), 4);  // the last row
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(sink->keys, QList<int>({Qt::Key_Escape}));
}

TEST_F(RecordViewsTest, AClickSelectsNothingByItselfAndADragScrollsWithoutClicking) {
    RecordListView* view = list(200);
    QSignalSpy clicked(view, &RecordView::rowClicked);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->rowRect(2).center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 2);
    EXPECT_EQ(view->selectedRow(), -1);  // the owner decides

    // Dragged up by the mouse: the list follows, no row is clicked.
    quint64 clock = 1000;
    drag(view->viewport(), QPoint(150, 450), QPoint(150, 50), 20, 16, clock, true);
    EXPECT_GT(view->scrollOffset(), 200);
    EXPECT_EQ(clicked.count(), 1);
    // A fling goes on after the release and a press stops it without clicking.
    view->scrollToRow(0);
    clock += 1000;
    drag(view->viewport(), QPoint(150, 450), QPoint(150, 150), 6, 10, clock, true);
    const int atRelease = view->scrollOffset();
    ASSERT_TRUE(qvtest::waitUntil([&] { return view->scrollOffset() > atRelease + 100; }, 3000));
    const QPoint on(150, 250);
    mouse(view->viewport(), QEvent::MouseButtonPress, on, Qt::LeftButton, clock += 500);
    mouse(view->viewport(), QEvent::MouseButtonRelease, on, Qt::NoButton, clock += 20);
    const int stopped = view->scrollOffset();
    qvtest::spin(200);
    EXPECT_LT(std::abs(view->scrollOffset() - stopped), 5);
    EXPECT_EQ(clicked.count(), 1);
    // The wheel scrolls too.
    view->scrollToRow(0);
    QWheelEvent wheel(QPointF(150, 250), view->viewport()->mapToGlobal(QPointF(150, 250)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(view->scrollOffset(), 0);
}

TEST_F(RecordViewsTest, ALongPressDragsAMovableRowAndADropReportsBothRows) {
    LogDelegate* log = nullptr;
    RecordListView* view = list(40, &log);
    view->setLongPressDelay(60);
    view->setReorderable([](int row) { return row >= 3; });
    QSignalSpy dropped(view, &RecordView::rowDropped);
    QSignalSpy clicked(view, &RecordView::rowClicked);
    struct Case {
        const char* name;
        int from;
        int to;  // row under the release; -1 = below the rows... outside the view
        bool escape;
        int expectedTo;  // -1 = no drop
    };
    const Case cases[] = {
        {"down", 4, 8, false, 8},
        {"up", 9, 3, false, 3},
        {"onto itself", 5, 5, false, 5},
        {"onto a fixed row", 6, 1, false, -1},
        {"a fixed row cannot be picked up", 1, 6, false, -1},
        {"released outside the list", 5, -1, false, -1},
        {"cancelled with Escape", 5, 8, true, -1},
    };
    quint64 clock = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropped.clear();
        clicked.clear();
        const QPoint from = view->rowRect(c.from).center();
        mouse(view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, clock += 100);
        qvtest::spin(150);
        const bool picked = c.from >= 3;
        EXPECT_EQ(view->draggedRow(), picked ? c.from : -1);
        const QPoint to = c.to >= 0 ? view->rowRect(c.to).center() : QPoint(150, 700);
        for (int i = 1; i <= 5; ++i) mouse(view->viewport(), QEvent::MouseMove, from + (to - from) * i / 5, Qt::LeftButton, clock += 16);
        if (picked) {
            // The place of the dragged row stays empty; its copy follows the pointer.
            log->painted.remove(c.from);
            view->viewport()->repaint();
            EXPECT_FALSE(log->painted.contains(c.from));
            EXPECT_EQ(view->scrollOffset(), 0);  // the list does not scroll under a drag
        }
        if (c.escape) QTest::keyClick(view, Qt::Key_Escape);
        mouse(view->viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton, clock += 16);
        EXPECT_EQ(view->draggedRow(), -1);
        if (c.expectedTo >= 0) {
            ASSERT_EQ(dropped.count(), 1);
            EXPECT_EQ(dropped[0][0].toInt(), c.from);
            EXPECT_EQ(dropped[0][1].toInt(), c.expectedTo);
        } else {
            EXPECT_EQ(dropped.count(), 0);
        }
        EXPECT_EQ(clicked.count(), 0);
        view->scrollToRow(0);
    }
    // A short press on a movable row is a click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->rowRect(5).center());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(dropped.count(), 0);
}

class RecordViewPicturesTest : public RecordViewsTest {
protected:
    void SetUp() override {
        ImageLoader::instance().setCacheDirectory(cache.path());
        ImageLoader::instance().clearMemory();
        server.fallback([this](const LoopbackServer::Hit& hit) {
            LoopbackServer::Reply reply;
            if (hit.path.startsWith("/missing")) {
                reply.status = 404;
                return reply;
            }
            reply.body = poster;
            reply.contentType = "image/png";
            reply.delayMs = delayMs;
            return reply;
        });
    }
    QSet<int> requestedRows() const {
        QSet<int> out;
        for (const LoopbackServer::Hit& hit : server.hits())
            if (hit.path.startsWith("/p/")) out.insert(hit.path.mid(3).chopped(4).toInt());
        return out;
    }
    static QSet<int> range(int first, int last) {
        QSet<int> out;
        for (int i = first; i <= last; ++i) out.insert(i);
        return out;
    }
    RecordGridView* grid(int n, LogDelegate** delegate) {
        auto* view = new RecordGridView(page());
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setColumns(5);
        view->setTileAspect(0.8);
        *delegate = new LogDelegate(QSize(80, 100));
        view->setDelegate(*delegate);
        auto* m = model(view);
        m->setRecords(rows(n, server.base() + "/p/%1.png"));
        view->setModel(m);
        view->setGeometry(0, 0, 500, 375);  // tiles 100 x 125: three lines of five
        view->show();
        return view;
    }

    QTemporaryDir cache;
    LoopbackServer server;
    QByteArray poster = pngBytes(Qt::darkCyan);
    int delayMs = 0;
};

TEST_F(RecordViewPicturesTest, OnlyTheRowsOnScreenAskForTheirPictures) {
    LogDelegate* log = nullptr;
    RecordGridView* view = grid(600, &log);
    ASSERT_EQ(view->firstVisibleRow(), 0);
    ASSERT_EQ(view->lastVisibleRow(), 14);
    ASSERT_TRUE(qvtest::waitUntil([&] { return requestedRows().size() == 15 && view->pendingPictureRequests() == 0; }));
    EXPECT_EQ(requestedRows(), range(0, 14));
    view->viewport()->repaint();
    for (int row = 0; row <= 14; ++row) {
        EXPECT_EQ(log->painted[row].picture.state, RecordPicture::State::loaded) << row;
        // Fitted to the size the tile draws, once, not at every frame.
        EXPECT_EQ(log->painted[row].picture.image.size(), QSize(80, 100) * view->devicePixelRatioF()) << row;
    }
    EXPECT_LE(view->heldPictures(), 15);

    // Far away at once: the rows in between never ask, and only the new screen's rows do.
    view->scrollToRow(400);
    ASSERT_TRUE(qvtest::waitUntil([&] { return requestedRows().size() == 30 && view->pendingPictureRequests() == 0; }));
    EXPECT_EQ(requestedRows(), range(0, 14) | range(400, 414));
    EXPECT_LE(view->heldPictures(), 15);

    // Back to the top: the loader's cache answers; no new request.
    view->scrollToRow(0);
    qvtest::spin(100);
    view->viewport()->repaint();
    EXPECT_EQ(requestedRows().size(), 30);
    EXPECT_EQ(log->painted[3].picture.state, RecordPicture::State::loaded);
}

// Rows that only fly by during a fling ask for nothing; where the fling stops, they do.
TEST_F(RecordViewPicturesTest, AFlingAsksForPicturesOnlyWhereItStops) {
    LogDelegate* log = nullptr;
    RecordGridView* view = grid(600, &log);
    ASSERT_TRUE(qvtest::waitUntil([&] { return requestedRows().size() == 15 && view->pendingPictureRequests() == 0; }));
    // Forty lines in forty frames: far faster than three screens a second. The first step,
    // after a rest, cannot tell a fling from a jump: its new line may ask.
    const QSet<int> started = range(0, 19);
    for (int line = 1; line <= 40; ++line) {
        view->verticalScrollBar()->setValue(line * 125);
        qvtest::spin(4);
        EXPECT_TRUE(started.contains(requestedRows())) << line;
    }
    view->viewport()->repaint();
    EXPECT_EQ(log->painted[205].picture.state, RecordPicture::State::loading);  // the placeholder, meanwhile
    ASSERT_TRUE(qvtest::waitUntil([&] { return requestedRows().contains(range(200, 214)) && view->pendingPictureRequests() == 0; }));
    const QSet<int> afterFling = requestedRows();
    EXPECT_TRUE((started | range(200, 214)).contains(afterFling));
    // A slow scroll, a line now and then, asks as it goes.
    for (int line = 41; line <= 43; ++line) {
        qvtest::spin(2 * RecordView::kSettleMs);
        view->verticalScrollBar()->setValue(line * 125);
    }
    ASSERT_TRUE(qvtest::waitUntil([&] { return requestedRows().contains(range(215, 229)) && view->pendingPictureRequests() == 0; }));
    EXPECT_EQ(requestedRows(), afterFling | range(215, 229));
}

// Tiles that change size (the grid got narrower: a scroll bar came) show their pictures at
// the new size, whether the pictures had come already or were still on their way.
TEST_F(RecordViewPicturesTest, TilesThatChangeSizeShowTheirPicturesAtTheNewSize) {
    struct Case {
        const char* name;  // also the pictures' folder: each case's pictures are new to the loader
        int delayMs;
        bool arrivedFirst;
    };
    for (const Case& c : {Case{"arrived", 0, true}, Case{"travelling", 400, false}}) {
        SCOPED_TRACE(c.name);
        delayMs = c.delayMs;
        auto* view = new RecordGridView(page());
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setColumns(5);
        view->setTileAspect(0.8);
        auto* log = new TileDelegate;
        view->setDelegate(log);
        auto* m = model(view);
        m->setRecords(rows(15, server.base() + "/p/" + c.name + "/%1.png"));
        view->setModel(m);
        view->setGeometry(0, 0, 500, 375);  // tiles 100 x 125
        view->show();
        ASSERT_TRUE(qvtest::waitUntil([&] {
            view->viewport()->repaint();
            return c.arrivedFirst ? view->heldPictures() == 15 : view->pendingPictureRequests() == 15;
        }));

        view->setGeometry(0, 0, 400, 300);  // tiles 80 x 100
        const QSize fitted = QSize(80, 100) * view->devicePixelRatioF();
        const auto shownAtNewSize = [&] {
            view->viewport()->repaint();
            for (int row = 0; row < 15; ++row) {
                const RecordPicture& picture = log->painted[row].picture;
                if (picture.state != RecordPicture::State::loaded || picture.image.size() != fitted) return false;
            }
            return true;
        };
        EXPECT_TRUE(qvtest::waitUntil(shownAtNewSize, 5000)) << int(log->painted[0].picture.state);
        delete view;
    }
}

TEST_F(RecordViewPicturesTest, RequestsOfRowsThatLeftOrOfAChangedModelAreDropped) {
    delayMs = 400;
    LogDelegate* log = nullptr;
    RecordGridView* view = grid(600, &log);
    ASSERT_TRUE(qvtest::waitUntil([&] { return view->pendingPictureRequests() == 15; }));
    view->viewport()->repaint();
    EXPECT_EQ(log->painted[0].picture.state, RecordPicture::State::loading);

    // Scrolled away while on their way: their rows hold nothing any more.
    view->scrollToRow(300);
    qvtest::spin(1);
    EXPECT_EQ(view->pendingPictureRequests(), 15);  // the new screen's rows only
    // The model changes: every request goes at once.
    static_cast<RowList*>(view->model())->setRecords(rows(600, server.base() + "/missing/%1.png"));
    EXPECT_EQ(view->pendingPictureRequests(), 0);
    // Requests still queued in the loader when their rows went were never sent; the new
    // screen's rows all reach the server.
    const auto missingAsked = [&] {
        return std::count_if(server.hits().begin(), server.hits().end(), [](const auto& hit) { return hit.path.startsWith("/missing/"); });
    };
    ASSERT_TRUE(qvtest::waitUntil([&] { return view->pendingPictureRequests() == 0 && missingAsked() >= 15; }));
    qvtest::spin(100);
    view->viewport()->repaint();
    EXPECT_EQ(log->painted[300].picture.state, RecordPicture::State::failed);
    // A failed address is not asked again while the list shows it.
    const qsizetype hits = server.hits().size();
    view->scrollToRow(0);
    view->scrollToRow(300);
    qvtest::spin(3 * RecordView::kSettleMs);
    EXPECT_EQ(server.hits().size(), hits);

    // Rows without an address have no picture at all; a hidden view holds nothing.
    static_cast<RowList*>(view->model())->setRecords(rows(600));
    view->viewport()->repaint();
    EXPECT_EQ(log->painted[300].picture.state, RecordPicture::State::none);
    view->hide();
    EXPECT_EQ(view->heldPictures(), 0);
    EXPECT_EQ(view->pendingPictureRequests(), 0);
}

}  // namespace
