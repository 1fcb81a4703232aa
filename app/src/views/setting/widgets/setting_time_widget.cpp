/*
 * Makes the clock format page from the shared choice page and the timeFormat model, named
 * "settingTime".
 */
#include "views/setting/widgets/setting_time_widget.h"

SettingTimeWidget::SettingTimeWidget(QWidget* parent) : SettingChoicePage(SettingChoiceModel::timeFormat(), parent) {
    setObjectName(QStringLiteral("settingTime"));
}
