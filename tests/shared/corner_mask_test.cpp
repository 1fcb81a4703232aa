// The layer that rounds a widget's corners over the page behind it.
#include "shared/widgets/corner_mask.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A page whose every column has another colour, so a corner shows whether it took the very
// pixels behind it.
class Page : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient shade(0, 0, width(), height());
        shade.setColorAt(0, QColor(0, 200, 40));
        shade.setColorAt(1, QColor(40, 60, 220));
        p.fillRect(rect(), shade);
    }
};

QWidget* filled(QWidget* parent, QColor color) {
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
    return w;
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

class CornerMaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        page.resize(400, 300);
        // Between the page and the rounded area, a plain widget that paints nothing.
        auto* column = new QWidget(&page);
        column->setGeometry(30, 20, 300, 250);
        area = filled(column, Qt::red);
        area->setGeometry(10, 15, 200, 120);
        mask = new CornerMask(12, area);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        area->hide();
        behind = page.grab().toImage();
        area->show();
    }
    // The area's point (x, y) in the page's picture.
    QRgb at(const QImage& shot, int x, int y) const {
        const QPoint p = area->mapTo(&page, QPoint(x, y));
        return shot.pixel(p);
    }
    QRgb behindAt(int x, int y) const { return at(behind, x, y); }

    Page page;
    QWidget* area = nullptr;
    CornerMask* mask = nullptr;
    QImage behind;
};

// Each corner shows the page behind outside the rounding, the area inside it, and a blend of
// the two on the arc; the edges between the corners stay the area's.
TEST_F(CornerMaskTest, EachCornerShowsThePageBehindOutsideAnAntialiasedArc) {
    const QImage shot = page.grab().toImage();
    const int w = area->width(), h = area->height();
    const struct {
        int cornerX, cornerY;  // the corner pixel
        int stepX, stepY;      // towards the inside
    } corners[] = {{0, 0, 1, 1}, {w - 1, 0, -1, 1}, {0, h - 1, 1, -1}, {w - 1, h - 1, -1, -1}};
    for (const auto& c : corners) {
        SCOPED_TRACE(testing::Message() << c.cornerX << "," << c.cornerY);
        EXPECT_TRUE(near(at(shot, c.cornerX, c.cornerY), behindAt(c.cornerX, c.cornerY)));
        EXPECT_TRUE(near(at(shot, c.cornerX + 2 * c.stepX, c.cornerY + 2 * c.stepY),
                         behindAt(c.cornerX + 2 * c.stepX, c.cornerY + 2 * c.stepY)));
        // 12 px in along both sides lies on the arc's centre: the area's own colour.
        EXPECT_EQ(at(shot, c.cornerX + 8 * c.stepX, c.cornerY + 8 * c.stepY), QColor(Qt::red).rgb());
        EXPECT_EQ(at(shot, c.cornerX + 12 * c.stepX, c.cornerY), QColor(Qt::red).rgb());
        EXPECT_EQ(at(shot, c.cornerX, c.cornerY + 12 * c.stepY), QColor(Qt::red).rgb());
        // On the diagonal the arc crosses pixel 3 (12 - 12 / sqrt 2 = 3.5): neither colour.
        const QRgb edge = at(shot, c.cornerX + 3 * c.stepX, c.cornerY + 3 * c.stepY);
        EXPECT_FALSE(near(edge, QColor(Qt::red).rgb()));
        EXPECT_FALSE(near(edge, behindAt(c.cornerX + 3 * c.stepX, c.cornerY + 3 * c.stepY)));
    }
    EXPECT_EQ(at(shot, w / 2, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(at(shot, 0, h / 2), QColor(Qt::red).rgb());
}

// The layer follows the area's size, stays above what is put into the area later, and lets
// presses through to it.
TEST_F(CornerMaskTest, FollowsTheAreaAndStaysAboveItsNewChildren) {
    area->resize(240, 100);
    QWidget* content = filled(area, Qt::yellow);
    content->setGeometry(area->rect());
    content->show();
    const QImage shot = page.grab().toImage();
    EXPECT_EQ(mask->geometry(), area->rect());
    EXPECT_TRUE(near(at(shot, 239, 99), behindAt(239, 99)));
    EXPECT_TRUE(near(at(shot, 0, 0), behindAt(0, 0)));
    EXPECT_EQ(at(shot, 120, 50), QColor(Qt::yellow).rgb());
    EXPECT_EQ(page.childAt(area->mapTo(&page, QPoint(1, 1))), content);
}

}  // namespace
