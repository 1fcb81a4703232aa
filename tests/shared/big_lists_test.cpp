// The shared list and grid at the sizes real accounts have: 20,000 channels, 50,000 posters
// and 5,000 categories.

#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"
#include "repositories/storage_repository.h"
#include "shared/widgets/category_item.h"
#include "shared/widgets/category_list.h"
#include "shared/widgets/category_order.h"
#include "shared/widgets/record_grid_view.h"
#include "shared/widgets/record_list_view.h"
#include "support/sample_record_rows.h"
#include "support/test_support.h"
#include "support/ui_harness.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using qvtest::UiHarness;

namespace {

// Every third channel, counting from the first, is archived and every seventh is liked, so rows
// mix both flags; ids run from 1 to n.
QList<ChannelModelPtr> channels(int n) {
    QList<ChannelModelPtr> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto c = std::make_shared<ChannelModel>();
        c->id = QString::number(i + 1);
        c->title = QStringLiteral("UK: Channel %1 HD").arg(i + 1);
        c->tvArchived = i % 3 == 0;
        c->liked = i % 7 == 0;
        out.append(c);
    }
    return out;
}

// Ids start at 100001, ratings cycle from 3 to 9, and every fifth poster has progress 0.46.
QList<ContentModelPtr> posters(int n) {
    QList<ContentModelPtr> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto m = std::make_shared<ContentModel>();
        m->id = QString::number(100001 + i);
        m->title = QStringLiteral("Movie %1").arg(i);
        m->rating = QString::number(3 + i % 7);
        m->progress = i % 5 == 0 ? 0.46 : 0;
        out.append(m);
    }
    return out;
}

// The three fixed categories fill positions 0 to 2, and numbered ones start at id 3, so the list
// holds n entries for any n of at least 3.
QList<CategoryModelPtr> categories(int n) {
    QList<CategoryModelPtr> out{std::make_shared<CategoryModel>("recent", "Recently Viewed"),
                                std::make_shared<CategoryModel>("all", "ALL"),
                                std::make_shared<CategoryModel>("favorites", "Favorites")};
    for (int i = 3; i < n; ++i) out.append(std::make_shared<CategoryModel>(QString::number(i), QStringLiteral("Category %1").arg(i)));
    return out;
}

QStringList idsOf(const QList<CategoryModelPtr>& list) {
    QStringList out;
    for (const CategoryModelPtr& c : list) out.append(c->id);
    return out;
}

// Accepts pixels with red above 190, green below 80 and blue between 50 and 140.
bool isAccent(const QColor& c) { return c.red() > 190 && c.green() < 80 && c.blue() > 50 && c.blue() < 140; }

// Events carry an explicit timestamp that the caller advances, and are delivered synchronously.
// Move events report no button changing but still carry the held buttons.
void mouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons, quint64 timestamp) {
    QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(target, &event);
}

class BigListsTest : public ::testing::Test {
protected:
    UiHarness ui{QSize(1300, 800)};
    // The page is pushed on first use and reused afterwards, so all views in a test share one
    // page.
    QWidget* page() { return page_ ? page_ : (page_ = ui.navigator()->push(new QWidget).page()); }
    QWidget* page_ = nullptr;
};

TEST_F(BigListsTest, EveryRowIsReachableAndTheSelectedOneIsDrawnSelected) {
    auto* channelRows = new RecordList<ChannelModel>({[](const ChannelModel& c) { return c.title; }, {}});
    channelRows->setRecords(channels(20000));
    auto* channelList = new RecordListView(page());
    channelList->setRowExtent(qvtest::SampleChannelRow::kExtent);
    channelList->setDelegate(new qvtest::SampleChannelRow);
    channelList->setModel(channelRows);
    channelList->setGeometry(0, 0, 500, 700);

    auto* posterTiles = new RecordList<ContentModel>({[](const ContentModel& c) { return c.title; }, {}});
    posterTiles->setRecords(posters(50000));
    auto* grid = new RecordGridView(page());
    grid->setColumns(6);
    grid->setSpacing(10);
    grid->setTileAspect(0.8);
    grid->setDelegate(new qvtest::SamplePosterTile);
    grid->setModel(posterTiles);
    grid->setGeometry(0, 0, 1000, 700);

    auto* categoryList = new CategoryList(ContentsType::movie, false, page());
    categoryList->setCategories(categories(5000));
    categoryList->setGeometry(0, 0, 300, 700);

    struct Case {
        const char* name;
        RecordView* view;
        int count;
        // Where the selected row shows its mark, and whether a pixel there says "selected".
        std::function<QPoint(const QRect& row)> markAt;
        std::function<bool(const QColor&)> isMark;
    };
    const Case cases[] = {
        {"20,000 channels", channelList, 20000, [](const QRect& r) { return qvtest::SampleChannelRow::markBox(r).center() + QPoint(-11, 10); },
         isAccent},
        {"50,000 posters", grid, 50000, [](const QRect& r) { return QPoint(r.center().x(), r.top() + 6); },
         [](const QColor& c) { return c.lightness() >= 250; }},
        {"5,000 categories", categoryList, 5000, [](const QRect& r) { return CategoryItem::accentBar(r, true).center(); }, isAccent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (RecordView* other : {static_cast<RecordView*>(channelList), static_cast<RecordView*>(grid),
                                  static_cast<RecordView*>(categoryList)})
            other->setVisible(other == c.view);
        RecordView* view = c.view;
        ASSERT_EQ(view->count(), c.count);
        const QRect screen = view->viewport()->rect();

        // By scrolling, a screen at a time: every row comes by, the last one whole.
        QScrollBar* bar = view->verticalScrollBar();
        std::vector<bool> seen(size_t(c.count), false);
        // Scrolls a page step at a time, clamped to the maximum, marking every row between the
        // first and last visible. The row >= 0 guard skips a -1 first row, and the loop ends at
        // the maximum.
        for (int offset = 0;; offset += bar->pageStep()) {
            bar->setValue(qMin(offset, bar->maximum()));
            for (int row = view->firstVisibleRow(); row >= 0 && row <= view->lastVisibleRow(); ++row) seen[size_t(row)] = true;
            if (bar->value() == bar->maximum()) break;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
        // At the end of the scroll range, the last row must be wholly inside the viewport.
        EXPECT_TRUE(screen.contains(view->rowRect(c.count - 1)));

        // By scrolling to each row: it is then wholly on screen.
        int missed = 0;
        // scrollToRow is tried for every row, so 20,000, 50,000 and 5,000 calls run across the
        // three cases.
        for (int row = 0; row < c.count; ++row) {
            view->scrollToRow(row);
            missed += !screen.contains(view->rowRect(row));
        }
        EXPECT_EQ(missed, 0);

        // The selected row, deep in the list, brought near the top as the screens do.
        const int selected = c.count / 2 + 17;
        view->setSelectedRow(selected);
        view->scrollToRow(selected - 3);
        const QImage shot = view->viewport()->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        EXPECT_TRUE(c.isMark(shot.pixelColor(c.markAt(view->rowRect(selected)) * ratio)));
        EXPECT_FALSE(c.isMark(shot.pixelColor(c.markAt(view->rowRect(selected + 1)) * ratio)));
        // The grab is saved only when QV_GRAB_DIR is set.
        const QString dir = qEnvironmentVariable("QV_GRAB_DIR");
        if (!dir.isEmpty()) shot.save(dir + QStringLiteral("/big_list_%1.png").arg(c.count));
    }
}

TEST_F(BigListsTest, DraggingACategoryChangesTheStoredOrder) {
    StorageRepository& storage = getIt().get<StorageRepository>();
    ASSERT_TRUE(qvtest::await(storage.initDataStroage("7")));
    const QList<CategoryModelPtr> all = categories(5000);

    struct Case {
        const char* name;
        std::function<bool(const CategoryModel&)> shown;  // the rest is hidden or filtered out
        int from;
        int to;
    };
    const Case cases[] = {
        {"nothing hidden, down", [](const CategoryModel&) { return true; }, 4000, 4004},
        {"every third hidden, up", [](const CategoryModel& c) { return c.id.toInt() % 3 != 1; }, 3000, 2996},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the stored order first makes each case start from the default order of all.
        storage.saveStringData(CategoryOrder::storageKey(ContentsType::channel), QString());
        CategoryOrder order(ContentsType::channel);
        QList<CategoryModelPtr> shown;
        for (const CategoryModelPtr& category : order.load(all, storage))
            if (c.shown(*category)) shown.append(category);
        const QStringList before = order.ids();

        CategoryList list(ContentsType::channel, false, page());
        list.setGeometry(0, 0, 300, 700);
        list.setCategories(shown);
        list.setReorderable(true);
        list.setLongPressDelay(60);
        list.show();
        // Each drop is handed to the order with the ids of the shown categories only, so from and
        // to index that shown list.
        QObject::connect(&list, &RecordView::rowDropped, [&](int from, int to) { order.drop(idsOf(shown), from, to, storage); });

        // Scrolling to two rows above the higher of the two rows keeps both the start and the drop
        // row on screen for the drag.
        list.scrollToRow(qMin(c.from, c.to) - 2);
        const QPoint from = list.rowRect(c.from).center(), to = list.rowRect(c.to).center();
        quint64 clock = 1000;
        // The press must be held past the 60 ms long-press delay before the row counts as dragged.
        // The move then goes in eight steps 16 ms apart, followed by the release.
        mouse(list.viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, clock);
        ASSERT_TRUE(qvtest::waitUntil([&] { return list.draggedRow() == c.from; }));
        for (int i = 1; i <= 8; ++i) mouse(list.viewport(), QEvent::MouseMove, from + (to - from) * i / 8, Qt::LeftButton, clock += 16);
        mouse(list.viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton, clock += 16);

        // The dragged category now stands at the drop's place among those shown, every
        // other category where it was in the whole order.
        QStringList expected = before;
        QStringList shownIds = idsOf(shown);
        const QString moved = shownIds[c.from];
        shownIds.move(c.from, c.to);
        int next = 0;
        for (QString& id : expected)
            if (shownIds.contains(id)) id = shownIds[next++];
        const QStringList stored = storage.getListData(CategoryOrder::storageKey(ContentsType::channel));
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(stored.indexOf(moved), expected.indexOf(moved));
        EXPECT_NE(stored, before);
        // Hidden categories keep the exact positions they had before the drop.
        for (int i = 0; i < before.size(); ++i) {
            if (!c.shown(*all[i])) {
                EXPECT_EQ(stored[i], before[i]) << i;
            }
        }
        // The next build of the list reads the new order.
        CategoryOrder again(ContentsType::channel);
        EXPECT_EQ(idsOf(again.load(all, storage)), stored);
    }
}

}  // namespace
