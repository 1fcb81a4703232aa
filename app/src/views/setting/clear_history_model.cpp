/*
 * Keeps the clear-history page's checked rows and selected row, and maps rows to labels and
 * content kinds. Out-of-range rows are ignored by toggle() and select().
 */
#include "views/setting/clear_history_model.h"

#include "shared/extensions/app_localizations_x.h"

QString ClearHistoryModel::label(int row) {
    switch (row) {
    case 0: return loc().movies();
    case 1: return loc().series();
    case 2: return loc().live();
    default: return {};
    }
}

// Any row other than 0 or 1, including out-of-range ones, maps to channel.
ContentsType ClearHistoryModel::kindOf(int row) {
    switch (row) {
    case 0: return ContentsType::movie;
    case 1: return ContentsType::series;
    default: return ContentsType::channel;
    }
}

void ClearHistoryModel::toggle(int row) {
    if (row < 0 || row >= kRowCount) return;
    // removeOne() is true only when the row was checked, so a row is either removed or appended
    // and never appears twice; checked_ keeps toggle order, which kindsToClear() does not depend
    // on.
    if (!checked_.removeOne(row)) checked_.append(row);
}

void ClearHistoryModel::select(int row) {
    if (row >= 0 && row < kRowCount) selected_ = row;
}


QList<ContentsType> ClearHistoryModel::kindsToClear() const {
    QList<ContentsType> kinds;
    for (int row = 0; row < kRowCount; ++row)
        if (isChecked(row)) kinds.append(kindOf(row));
    return kinds;
}
