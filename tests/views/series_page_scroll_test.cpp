// The series page scrolls as one area: the episode grid keeps the height its rule gives it
// and has no bar of its own; the wheel over it moves the page to its end before the grid,
// and the grid back to its top before the page.
#include "detail_views_support.h"

#include "shared/widgets/record_grid_view.h"
#include "views/contents/series_detail_screen.h"
#include "views/contents/series_detail_rules.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace detailtest {
namespace {

class SeriesPageScrollTest : public DetailViews {
protected:
    // One notch of a person's wheel over the part of `widget` in the window, towards them
    // (down) or away, given to the deepest widget there as the system's are.
    static void wheel(QWidget* widget, bool down) {
        QWidget* window = widget->window();
        const QRect shown = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()) & window->rect();
        ASSERT_FALSE(shown.isEmpty());
        const QPoint global = window->mapToGlobal(shown.center());
        QWidget* target = window->childAt(window->mapFromGlobal(global));
        ASSERT_NE(target, nullptr);
        const QPointF at = target->mapFromGlobal(QPointF(global));
        QWheelEvent event(at, QPointF(global), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
    }
};

TEST_F(SeriesPageScrollTest, ThePageAndTheGridScrollAsOneAreaUnderOneBar) {
    QByteArray body = R"({"seasons":[{"season_number":1,"name":"Season 1"}],"episodes":{"1":[)";
    for (int i = 1; i <= 20; ++i)
        body += QStringLiteral(R"(%1{"id":"a%2","season":1,"title":"Episode %2","container_extension":"mkv"})").arg(i > 1 ? "," : "").arg(i).toUtf8();
    body += "]}}";
    serveDetails("get_series_info", "900", body);
    const PageHandle page = SeriesDetailScreen::open(host(), item("900", "Long"));
    auto* screen = qobject_cast<SeriesDetailScreen*>(page.page());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen->window()));
    ASSERT_TRUE(qvtest::waitUntil([screen] { return !screen->isLoading(); }, 8000));
    RecordGridView* grid = screen->episodGrid();
    ASSERT_EQ(grid->count(), 20);
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("seriesDetailScroll"));
    ASSERT_NE(scroll, nullptr);
    qvtest::spin(50);
    QScrollBar* pageBar = scroll->verticalScrollBar();
    QScrollBar* gridBar = grid->verticalScrollBar();

    // The grid's own height rule decides its height, and it holds more than that.
    EXPECT_EQ(grid->height(), qRound(SeriesDetailRules::gridHeight(host()->width(), grid->columns(), 20, false)));
    ASSERT_GT(gridBar->maximum(), 0);
    ASSERT_GT(pageBar->maximum(), 0);
    EXPECT_TRUE(pageBar->isVisible());
    EXPECT_FALSE(gridBar->isVisible());

    // Down over the grid: the page first, to its end, then the grid.
    wheel(grid->viewport(), true);
    EXPECT_GT(pageBar->value(), 0);
    EXPECT_EQ(gridBar->value(), 0);
    for (int i = 0; i < 40 && pageBar->value() < pageBar->maximum(); ++i) wheel(grid->viewport(), true);
    ASSERT_EQ(pageBar->value(), pageBar->maximum());
    wheel(grid->viewport(), true);
    EXPECT_GT(gridBar->value(), 0);

    // Up: the grid back to its top first, then the page.
    for (int i = 0; i < 60 && gridBar->value() > 0; ++i) {
        wheel(grid->viewport(), false);
        if (gridBar->value() > 0) {
            ASSERT_EQ(pageBar->value(), pageBar->maximum());
        }
    }
    ASSERT_EQ(gridBar->value(), 0);
    const int pageAtEnd = pageBar->value();
    wheel(grid->viewport(), false);
    EXPECT_LT(pageBar->value(), pageAtEnd);
    EXPECT_EQ(gridBar->value(), 0);
}

}  // namespace
}  // namespace detailtest
