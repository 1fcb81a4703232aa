#pragma once

#include "shared/extensions/after_layout_mixin.h"
#include "views/setting/language_list_model.h"
#include "views/setting/widgets/setting_list_page.h"

#include <functional>

// The interface language: 25 rows, the stored language checked. A tap or Enter/Space checks a
// row; OK applies the checked language to the whole interface, closes the dialog and then
// runs the callback. With no row checked OK does nothing.
//
// When the stored language stands far down, the list opens scrolled to three rows above it.
class SettingLanguageWidget : public SettingListPage, private AfterLayoutMixin {
    Q_OBJECT
public:
    static constexpr int kScrollMs = 300;

    explicit SettingLanguageWidget(std::function<void()> onSelected, QWidget* parent = nullptr);

    const LanguageListModel& model() const { return model_; }
    // The OK action.
    void selectLanguage();

protected:
    int rowCount() const override { return LanguageListModel::kRowCount; }
    QString rowLabel(int row) const override { return LanguageListModel::name(row); }
    bool rowChecked(int row) const override { return row == model_.checked(); }
    int startRow() const override { return model_.selected(); }
    void applySelect(int row) override { model_.select(row); }
    void activateRow(int row) override { model_.check(row); }
    void tapRow(int row) override { model_.check(row); }
    void accept() override { selectLanguage(); }
    void afterFirstLayout() override;

private:
    LanguageListModel model_;
    std::function<void()> onSelected_;
};
