#include "views/setting/widgets/setting_live_stream_widget.h"

SettingLiveStreamWidget::SettingLiveStreamWidget(QWidget* parent) : SettingChoicePage(SettingChoiceModel::streamFormat(), parent) {
    setObjectName(QStringLiteral("settingLiveStream"));
}
