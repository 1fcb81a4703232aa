/*
 * Builds a choice page over the update-period rows of SettingChoiceModel.
 */
#include "views/setting/widgets/setting_automatic_widget.h"

SettingAutomaticWidget::SettingAutomaticWidget(QWidget* parent) : SettingChoicePage(SettingChoiceModel::updatePeriod(), parent) {
    setObjectName(QStringLiteral("settingAutomatic"));
}
