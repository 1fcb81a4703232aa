#pragma once

#include "models/enums.h"

// What an arrow key or Enter does on the search screen's three result rows (channels, movies,
// series, top to bottom). The screen applies the answer; this class changes nothing.
//
// Right and Left move along the selected row (no wrap). Down and Up go to the first tile of
// the next row below or above that has tiles, scrolling the page to it; Up from the top row
// gives the focus back to the search field and clears the selection. With nothing selected,
// any arrow selects the first tile of the top row that has tiles. Enter opens the selected
// tile. Rows without tiles (no matches, or the channel row of the pushed entry, which is not
// shown) are skipped: a key never selects a tile that is not on screen, so Enter never opens
// a channel the user cannot see.
class SearchCursor {
public:
    // Tiles in each row as shown (a hidden row has none).
    struct Counts {
        int channels = 0;
        int movies = 0;
        int series = 0;
    };
    enum class Action {
        none,
        select,            // select tile `index` of `row`; `scroll` brings the row into view
        focusSearchField,  // back to the search field, nothing selected
        open,              // open tile `index` of `row`
    };
    struct Result {
        Action action = Action::none;
        ContentsType row = ContentsType::none;
        int index = -1;
        bool scroll = false;
        bool operator==(const Result&) const = default;
    };

    // The answer to a key going down (a Qt::Key) with tile `index` of `row` selected
    // (`row` none: nothing selected).
    static Result onKey(int key, ContentsType row, int index, const Counts& counts);

    // Tiles in `row` (0 for none and for kinds that are no row).
    static int countOf(ContentsType row, const Counts& counts);
};
