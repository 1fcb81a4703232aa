/*
 * Maps a key to a row move or activation, with the caller applying the result. When no rule
 * applies, the default Result {none, -1} is returned.
 */
#include "views/setting/list_dialog_keys.h"

#include <Qt>

ListDialogKeys::Result ListDialogKeys::handle(int key, int selected, int rowCount) {
    switch (key) {
    case Qt::Key_Down:
        // From no selection (-1), Down gives row 0 as long as there is at least one row.
        if (selected + 1 < rowCount) return {Action::select, selected + 1};
        break;
    case Qt::Key_Up:
        // Up from row 0 does nothing, and so does Up from a selection past the list's end.
        if (selected - 1 >= 0 && selected - 1 < rowCount) return {Action::select, selected - 1};
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (selected >= 0 && selected < rowCount) return {Action::activate, selected};
        break;
    default: break;
    }
    return {};
}
