/*
 * Maps a key and the current selection on the search screen to a single Result, without touching
 * any widget. Rows are ranked by kRows: rowPosition finds a row's rank, and countOf reads its tile
 * count from Counts. Those counts decide which rows can be entered. A Result with Action::none
 * means the key changes nothing.
 */
#include "views/search/search_cursor.h"

#include <Qt>

#include <array>

namespace {

// The rows from top to bottom; Up and Down walk this array.
constexpr std::array<ContentsType, 3> kRows{ContentsType::channel, ContentsType::movie, ContentsType::series};

int rowPosition(ContentsType row) {
    for (int i = 0; i < int(kRows.size()); ++i)
        if (kRows[size_t(i)] == row) return i;
    // Kinds not in kRows, none included, have no position, which onKey treats as nothing selected.
    return -1;
}

}  // namespace

int SearchCursor::countOf(ContentsType row, const Counts& counts) {
    switch (row) {
        case ContentsType::channel: return counts.channels;
        case ContentsType::movie: return counts.movies;
        case ContentsType::series: return counts.series;
        default: return 0;
    }
}

SearchCursor::Result SearchCursor::onKey(int key, ContentsType row, int index, const Counts& counts) {
    const auto select = [](ContentsType to, int at, bool scroll) { return Result{Action::select, to, at, scroll}; };
    // The first row from `from` on, stepping by `step`, that has tiles; none past the ends.
    const auto rowWithTiles = [&](int from, int step) {
        for (int i = from; i >= 0 && i < int(kRows.size()); i += step)
            if (countOf(kRows[size_t(i)], counts) > 0) return kRows[size_t(i)];
        return ContentsType::none;
    };
    const int position = rowPosition(row);
    const int count = countOf(row, counts);

    const bool arrow = key == Qt::Key_Right || key == Qt::Key_Left || key == Qt::Key_Down || key == Qt::Key_Up;
    if (position < 0) {
        // With nothing selected, only arrows act; Enter and every other key give an empty Result.
        if (!arrow) return {};
        const ContentsType first = rowWithTiles(0, 1);
        // Example: with 0 channels, 4 movies and 2 series, any arrow selects movie 0 without
        // scrolling.
        return first == ContentsType::none ? Result{} : select(first, 0, false);
    }

    switch (key) {
        case Qt::Key_Right:
            if (index + 1 < count) return select(row, index + 1, false);
            return {};
        case Qt::Key_Left:
            // The second check keeps an index left past the end of a shrunken row from stepping to
            // a tile that is not there.
            if (index > 0 && index - 1 < count) return select(row, index - 1, false);
            return {};
        case Qt::Key_Down: {
            const ContentsType below = rowWithTiles(position + 1, 1);
            // Example with counts 3, 0, 2: Down from channel 2 skips the empty movie row and
            // selects series 0 with scroll set. Down from series gives none.
            return below == ContentsType::none ? Result{} : select(below, 0, true);
        }
        case Qt::Key_Up: {
            const ContentsType above = rowWithTiles(position - 1, -1);
            // When no row above has tiles (the top row, or only empty rows above), focus goes back
            // to the search field with index -1.
            if (above == ContentsType::none) return Result{Action::focusSearchField, ContentsType::none, -1, false};
            return select(above, 0, true);
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter opens only an index inside the row's current count.
            if (index >= 0 && index < count) return Result{Action::open, row, index, false};
            return {};
        default: return {};
    }
}
