#pragma once

#include "shared/widgets/record_delegate.h"

#include <functional>

// A row of a long check list (the hidden-category chooser) painted like a CheckItem: the
// label, bold and up to two lines; the check picture at the right; the light fill under the
// pointer and on the keyboard's row. Whether a row is checked is its owner's, asked at paint
// time.
class CheckRowDelegate : public RecordDelegate {
    Q_OBJECT
public:
    CheckRowDelegate(std::function<bool(int row)> isChecked, QObject* parent = nullptr);

    void paintItem(QPainter& painter, const RecordItem& item) const override;

private:
    std::function<bool(int)> isChecked_;
};
