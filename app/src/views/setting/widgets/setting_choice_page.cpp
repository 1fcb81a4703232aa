/*
 * Loads the stored choice before buildRows so the first rows show it; onClick and save go through
 * the model, and save then closes the dialog.
 */
#include "views/setting/widgets/setting_choice_page.h"

#include "platform/runtime/service_locator.h"
#include "repositories/storage_repository.h"

SettingChoicePage::SettingChoicePage(SettingChoiceModel model, QWidget* parent)
    : SettingListPage(parent), model_(std::move(model)) {
    model_.load(getIt().get<StorageRepository>());
    buildRows();
}

void SettingChoicePage::save() {
    model_.save(getIt().get<StorageRepository>());
    closePage();
}

void SettingChoicePage::onClick(int row) {
    model_.choose(row);
    refreshRows();
}
