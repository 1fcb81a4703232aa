#pragma once

#include "views/setting/widgets/setting_choice_page.h"

// The refresh period of the cached catalogues ("content-update-period").
class SettingAutomaticWidget : public SettingChoicePage {
    Q_OBJECT
public:
    explicit SettingAutomaticWidget(QWidget* parent = nullptr);
    // The OK action.
    void setPeriod() { save(); }
};
