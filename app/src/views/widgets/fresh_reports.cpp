/*
 * Tracks, across opened() calls, which reported positions belong to the newly opened media,
 * dropping a repeat of the previous media's last position.
 */
#include "views/widgets/fresh_reports.h"

void FreshReports::opened() {
    awaiting_ = true;
    freshStart_ = false;
    stale_ = last_;
}

bool FreshReports::accept(MediaTime position) {
    if (awaiting_) {
        if (position <= MediaTime{0}) {
            freshStart_ = true;
            return false;
        }
        if (!freshStart_ && position == stale_) return false;
        awaiting_ = false;
    }
    last_ = position;
    return true;
}
