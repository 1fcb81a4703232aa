/*
 * Turns key codes into moves of a bounded mark and into reports; any other key gives an answer
 * with nothing moved and nothing to report.
 */
#include "views/contents/widgets/episod_strip_cursor.h"

#include <Qt>

EpisodStripCursor::Answer EpisodStripCursor::key(int key) {
    Answer answer;
    switch (key) {
    case Qt::Key_Escape: answer.report = -1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: answer.report = index_; break;
    case Qt::Key_Right:
        if (index_ + 1 < count_) {
            ++index_;
            answer.moved = true;
        }
        break;
    case Qt::Key_Left:
        if (index_ > 0) {
            --index_;
            answer.moved = true;
        }
        break;
    default: break;
    }
    return answer;
}
