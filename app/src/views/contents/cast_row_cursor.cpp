/*
 * Answers a key from the cursor's row flag and selection alone; it changes no state, so the page
 * decides how to apply the answer.
 */
#include "views/contents/cast_row_cursor.h"

#include <Qt>

#include <algorithm>

// Escape and Enter are answered before the cast count is checked, so they still work when the page
// has no cast row.
CastRowCursor::Result CastRowCursor::onKey(int key, int castCount) const {
    switch (key) {
    case Qt::Key_Escape:
        return {Action::goBack};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!inCastRow_) return {Action::play};
        if (selected_ >= 0 && selected_ < castCount) return {Action::openCast, selected_};
        return {};
    default:
        break;
    }
    if (castCount <= 0) return {};
    switch (key) {
    case Qt::Key_Down:
        return {Action::select, std::max(selected_, 0), true};
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (inCastRow_) return {Action::leave};
        return {Action::select, std::max(selected_, 0), true};
    case Qt::Key_Up:
        if (inCastRow_) return {Action::leave};
        return {};
    case Qt::Key_Left: {
        // With nothing selected, Left and Right both go to member 0. Left from 0 gives -1 and
        // Right from the last member gives castCount, and both of these get no action.
        const int index = selected_ < 0 ? 0 : selected_ - 1;
        if (index >= 0) return {Action::select, index, false};
        return {};
    }
    case Qt::Key_Right: {
        const int index = selected_ < 0 ? 0 : selected_ + 1;
        if (index < castCount) return {Action::select, index, false};
        return {};
    }
    default:
        return {};
    }
}
