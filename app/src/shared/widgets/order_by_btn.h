#pragma once

#include "shared/widgets/drop_down_btn.h"

// The sort chooser of the movie and series screens: a DropDownBtn with the sort-order
// picture and the five orders in their fixed positions (0 added, 1 number, 2 rating, 3 A-Z,
// 4 Z-A); `onChanged` receives the position chosen. The callers pass the "number" text as
// the caption while their lists start in order 0.
class OrderByBtn : public DropDownBtn {
    Q_OBJECT
public:
    OrderByBtn(const QString& caption, std::function<void(int position)> onChanged, QWidget* parent = nullptr);

    // The five texts in the current language, in position order.
    static QStringList choiceTexts();
    // Takes the texts of the current language.
    void retranslate() { setItems(choiceTexts()); }
};
