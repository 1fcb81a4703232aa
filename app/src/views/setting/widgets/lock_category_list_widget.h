#pragma once

#include "models/category_model.h"
#include "shared/widgets/record_list_model.h"
#include "views/setting/locked_category_model.h"

#include <QWidget>

class NormalBtn;
class QKeyEvent;
class RecordListView;

// The hidden-category chooser of one content kind: every category of the kind (the fixed ones
// left out) with a check mark on the hidden ones. A tap or Enter/Space toggles a row, Down and
// Up move the selection; OK stores the hidden ids in the selected playlist's data box and
// closes the dialog, CANCEL only closes it.
//
// The rows are the shared list over the categories, so thousands of them open at once.
class LockCategoryListWidget : public QWidget {
    Q_OBJECT
public:
    // `state`: the content state as it is now; the chooser does not follow later loads.
    LockCategoryListWidget(ContentsType kind, const ContentState& state, QWidget* parent = nullptr);

    const LockedCategoryModel& model() const { return model_; }
    RecordListView* list() const { return list_; }
    NormalBtn* okButton() const { return ok_; }
    NormalBtn* cancelButton() const { return cancel_; }

    void onClick(int row);
    void selectItem(int row);
    void handleKeyboard(const QKeyEvent& event);
    // The OK action.
    void lock();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSelected();
    void showToggled(int row);

    LockedCategoryModel model_;
    RecordList<CategoryModel>* rows_;
    RecordListView* list_;
    NormalBtn* ok_;
    NormalBtn* cancel_;
};
