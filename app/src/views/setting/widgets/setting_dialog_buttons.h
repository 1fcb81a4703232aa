#pragma once

#include "shared/widgets/dialog_button_keys.h"

#include <functional>

class NormalBtn;
class QBoxLayout;

// OK and CANCEL side by side, as every settings page ends: equal widths sharing the row,
// 40 high, 30 apart, labelled in the language's capitals. Tab leads to them from the page;
// a page with no keys of its own opens with the focus on OK (`start`).
struct SettingDialogButtons {
    NormalBtn* ok = nullptr;
    NormalBtn* cancel = nullptr;

    // Adds the row to the end of `column`.
    static SettingDialogButtons addTo(QBoxLayout* column, std::function<void()> onOk, std::function<void()> onCancel,
                                      DialogButtonKeys::Start start = DialogButtonKeys::Start::keepFocus);
};
