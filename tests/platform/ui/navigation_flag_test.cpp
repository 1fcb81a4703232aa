#include "platform/ui/navigation_flag.h"
#include "platform/ui/navigator.h"
#include "support/test_support.h"
#include "support/ui_harness.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using qvtest::UiHarness;

namespace {

// A tile that opens a detail page from every press, as a catalogue tile does.
class Tile : public QWidget {
public:
    explicit Tile(NavigationFlag* flag) : flag_(flag) { setFixedSize(100, 100); }
    int pagesMade = 0;

protected:
    void mousePressEvent(QMouseEvent*) override {
        flag_->push([this] {
            ++pagesMade;
            auto* detail = new QWidget;
            detail->setObjectName(QStringLiteral("detail"));
            return detail;
        });
    }

private:
    NavigationFlag* flag_;
};

TEST(NavigationFlagTest, ADoubleClickOpensOnePageAndItsCloseFreesTheFlag) {
    UiHarness ui;
    Navigator& nav = *ui.navigator();
    auto* screen = new QWidget;
    auto* flag = new NavigationFlag(screen);
    auto* tile = new Tile(flag);
    tile->setParent(screen);
    nav.push(screen);

    // Both presses of the double click reach the tile: the second comes while the first
    // one's page is open.
    QTest::mouseDClick(tile, Qt::LeftButton);
    EXPECT_EQ(tile->pagesMade, 1);
    ASSERT_EQ(nav.depth(), 2);
    EXPECT_EQ(nav.topPage()->objectName(), QStringLiteral("detail"));
    EXPECT_FALSE(flag->isFree());

    nav.pop();
    EXPECT_TRUE(flag->isFree());
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(tile->pagesMade, 2);
    EXPECT_EQ(nav.depth(), 2);
}

// An open of several steps (a wait, then a page that another service opens) holds the flag
// from its first step to the close of its page; an open that made no page gives it back.
TEST(NavigationFlagTest, AnOpenOfSeveralStepsHoldsTheFlagUntilItsPageCloses) {
    UiHarness ui;
    Navigator& nav = *ui.navigator();
    auto* screen = new QWidget;
    auto* flag = new NavigationFlag(screen);
    nav.push(screen);

    ASSERT_TRUE(flag->take());
    EXPECT_FALSE(flag->take());
    int made = 0;
    EXPECT_FALSE(flag->push([&] { ++made; return new QWidget; }).isOpen());
    EXPECT_EQ(made, 0);

    const PageHandle dialog = nav.showDialog(new QWidget);
    flag->freeWhenClosed(dialog);
    EXPECT_FALSE(flag->isFree());
    dialog.close();
    EXPECT_TRUE(flag->isFree());

    // The page could not be made (or not pushed): the flag is free again at once.
    EXPECT_FALSE(flag->push([] { return nullptr; }).isOpen());
    EXPECT_TRUE(flag->isFree());
    ASSERT_TRUE(flag->take());
    flag->freeWhenClosed(PageHandle());
    EXPECT_TRUE(flag->isFree());
    ASSERT_TRUE(flag->take());
    flag->release();
    EXPECT_TRUE(flag->isFree());
    EXPECT_EQ(nav.depth(), 1);
}

}  // namespace
