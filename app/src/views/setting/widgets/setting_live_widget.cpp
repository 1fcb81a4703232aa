#include "views/setting/widgets/setting_live_widget.h"

SettingLiveWidget::SettingLiveWidget(QWidget* parent) : SettingChoicePage(SettingChoiceModel::liveSort(), parent) {
    setObjectName(QStringLiteral("settingLive"));
}
