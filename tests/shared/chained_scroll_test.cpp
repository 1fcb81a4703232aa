// A list inside a scrolling page moves with the page as one column: the page first going
// down, the list first coming back up, neither past its ends.
#include "shared/widgets/chained_scroll.h"

#include <gtest/gtest.h>

namespace {

TEST(ChainedScroll, ThePageLeadsDownwardsAndTheListLeadsBackUp) {
    using O = ChainedScroll::Offsets;
    struct Case {
        const char* what;
        O now;
        O most;
        int delta;
        O expected;
    };
    const Case cases[] = {
        {"down within the page", {0, 0}, {300, 500}, 100, {100, 0}},
        {"down past the page's end into the list", {250, 0}, {300, 500}, 100, {300, 50}},
        {"down within the list", {300, 50}, {300, 500}, 100, {300, 150}},
        {"down at both ends", {300, 500}, {300, 500}, 100, {300, 500}},
        {"up within the list", {300, 150}, {300, 500}, -100, {300, 50}},
        {"up past the list's top into the page", {300, 50}, {300, 500}, -100, {250, 0}},
        {"up at both tops", {0, 0}, {300, 500}, -100, {0, 0}},
        {"a page that does not scroll", {0, 0}, {0, 500}, 100, {0, 100}},
        {"a list that does not scroll", {100, 0}, {300, 0}, 500, {300, 0}},
        {"the page scrolled up by its own bar, the list still down", {100, 200}, {300, 500}, -300, {0, 0}},
        {"offsets beyond shrunken ends", {400, 700}, {300, 500}, 0, {300, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const O got = ChainedScroll::moved(c.now, c.most, c.delta);
        EXPECT_EQ(got.page, c.expected.page);
        EXPECT_EQ(got.inner, c.expected.inner);
    }
}

}  // namespace
