#pragma once

#include "views/setting/widgets/setting_choice_page.h"

// The clock format ("time-format"): two fixed rows.
class SettingTimeWidget : public SettingChoicePage {
    Q_OBJECT
public:
    explicit SettingTimeWidget(QWidget* parent = nullptr);
};
