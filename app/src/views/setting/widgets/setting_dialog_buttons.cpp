/*
 * Builds the OK and CANCEL row that settings pages share. A local lambda makes each NormalBtn from
 * a label and a click handler, and DialogButtonKeys links the two buttons for the keys. Both
 * buttons then go into a horizontal layout with no margins, which is appended to the caller's
 * column. The returned struct gives the caller the two button pointers to keep.
 */
#include "views/setting/widgets/setting_dialog_buttons.h"

#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/dialog_button_keys.h"
#include "shared/widgets/normal_btn.h"

#include <QHBoxLayout>

SettingDialogButtons SettingDialogButtons::addTo(QBoxLayout* column, std::function<void()> onOk, std::function<void()> onCancel,
                                                 DialogButtonKeys::Start start) {
    auto button = [](const QString& label, std::function<void()> onClick) {
        NormalBtn::Params params;
        params.label = TextCase::upper(label);
        params.buttonWidth = 0;
        // Only the height is fixed here. The row width is split by the stretch factors below,
        // which are both 1, so each button gets half of what the 30 spacing leaves.
        params.buttonHeight = 40;
        params.onClick = std::move(onClick);
        return new NormalBtn(std::move(params));
    };
    SettingDialogButtons row;
    row.ok = button(loc().ok(), std::move(onOk));
    row.cancel = button(loc().cancel(), std::move(onCancel));
    // The buttons are handed over in this order, so the key wiring treats OK as the first button
    // of the row.
    DialogButtonKeys::attach({row.ok, row.cancel}, DialogButtonKeys::Layout::row, start);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(30);
    buttons->addWidget(row.ok, 1);
    buttons->addWidget(row.cancel, 1);
    column->addLayout(buttons);
    return row;
}
