#pragma once

#include <functional>

class NormalBtn;
class QBoxLayout;

// OK and CANCEL side by side, as every settings page ends: equal widths sharing the row,
// 40 high, 30 apart, labelled in the language's capitals.
struct SettingDialogButtons {
    NormalBtn* ok = nullptr;
    NormalBtn* cancel = nullptr;

    // Adds the row to the end of `column`.
    static SettingDialogButtons addTo(QBoxLayout* column, std::function<void()> onOk, std::function<void()> onCancel);
};
