#pragma once

#include "views/setting/setting_choice_model.h"
#include "views/setting/widgets/setting_list_page.h"

// A page that chooses one value of a few rows: a tap or Enter/Space chooses a row, OK stores
// the chosen value and closes the dialog, CANCEL only closes it. The stored value is read
// when the page is made, so every opening starts from what is stored.
class SettingChoicePage : public SettingListPage {
    Q_OBJECT
public:
    const SettingChoiceModel& model() const { return model_; }
    // The OK action.
    void save();
    void onClick(int row);

protected:
    SettingChoicePage(SettingChoiceModel model, QWidget* parent);

    int rowCount() const override { return model_.rowCount(); }
    QString rowLabel(int row) const override { return model_.rows().value(row).label; }
    bool rowChecked(int row) const override { return model_.isChecked(row); }
    int startRow() const override { return model_.selected(); }
    void applySelect(int row) override { model_.select(row); }
    void activateRow(int row) override { model_.choose(row); }
    void tapRow(int row) override { model_.choose(row); }
    void accept() override { save(); }

private:
    SettingChoiceModel model_;
};
