#pragma once

#include "views/setting/clear_history_model.h"
#include "views/setting/widgets/setting_list_page.h"

// Clears the watch history of the checked kinds (movies, series, live). Nothing is checked
// when the page opens; OK clears the checked kinds in that order and closes the dialog.
class SettingClearHistoryWidget : public SettingListPage {
    Q_OBJECT
public:
    explicit SettingClearHistoryWidget(QWidget* parent = nullptr);

    const ClearHistoryModel& model() const { return model_; }
    // The OK action.
    void save();

protected:
    int rowCount() const override { return ClearHistoryModel::kRowCount; }
    QString rowLabel(int row) const override { return ClearHistoryModel::label(row); }
    bool rowChecked(int row) const override { return model_.isChecked(row); }
    int startRow() const override { return model_.selected(); }
    void applySelect(int row) override { model_.select(row); }
    void activateRow(int row) override { model_.toggle(row); }
    void tapRow(int row) override;
    void accept() override { save(); }

private:
    ClearHistoryModel model_;
};
