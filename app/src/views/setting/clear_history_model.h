#pragma once

#include "models/enums.h"
#include <QList>
#include <QString>

// The clear-history page: three rows (movies, series, live), any of them checked, and the row
// selection. OK clears the checked kinds' watch history in row order.
class ClearHistoryModel {
public:
    static constexpr int kRowCount = 3;

    static QString label(int row);
    static ContentsType kindOf(int row);

    bool isChecked(int row) const { return checked_.contains(row); }
    const QList<int>& checkedRows() const { return checked_; }
    int selected() const { return selected_; }

    void toggle(int row);
    void select(int row);
    // The kinds to clear, in the order movies, series, live.
    QList<ContentsType> kindsToClear() const;

private:
    QList<int> checked_;
    int selected_ = 0;
};
