#pragma once

#include "views/setting/locked_category_model.h"

#include <QWidget>

class LockCategoryRows;
class NormalBtn;
class QKeyEvent;
class QListView;

// The hidden-category chooser of one content kind: every category of the kind (the fixed ones
// left out) with a check mark on the hidden ones. A tap or Enter/Space toggles a row, Down and
// Up move the selection; OK stores the hidden ids in the selected playlist's data box and
// closes the dialog, CANCEL only closes it.
//
// The rows are a list view over the categories, so thousands of them open at once.
class LockCategoryListWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFocusDelayMs = 50;

    // `state`: the content state as it is now; the chooser does not follow later loads.
    LockCategoryListWidget(ContentsType kind, const ContentState& state, QWidget* parent = nullptr);

    const LockedCategoryModel& model() const { return model_; }
    QListView* list() const { return list_; }
    NormalBtn* okButton() const { return ok_; }
    NormalBtn* cancelButton() const { return cancel_; }

    void onClick(int row);
    void selectItem(int row);
    void handleKeyboard(const QKeyEvent& event);
    // The OK action.
    void lock();

private:
    LockedCategoryModel model_;
    LockCategoryRows* rows_;
    QListView* list_;
    NormalBtn* ok_;
    NormalBtn* cancel_;
};
