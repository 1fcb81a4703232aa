#pragma once

#include "views/setting/widgets/setting_choice_page.h"

// The live channel order ("sort-channel-type").
class SettingLiveWidget : public SettingChoicePage {
    Q_OBJECT
public:
    explicit SettingLiveWidget(QWidget* parent = nullptr);
};
