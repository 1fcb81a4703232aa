#pragma once

#include "views/setting/widgets/setting_choice_page.h"

// The live stream format ("stream-format"); shown again next time, not used by playback.
class SettingLiveStreamWidget : public SettingChoicePage {
    Q_OBJECT
public:
    explicit SettingLiveStreamWidget(QWidget* parent = nullptr);
};
