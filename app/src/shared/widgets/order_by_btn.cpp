/*
 * Builds the sort chooser by handing DropDownBtn parameters with the five localized order texts
 * and the order picture, then reloads only those texts on each language change; the caption stays
 * the caller's.
 */
#include "shared/widgets/order_by_btn.h"

#include "shared/extensions/app_localizations_x.h"
#include "platform/ui/retranslation.h"

namespace {
// The parameters are made in a free function because DropDownBtn takes them in its constructor,
// before OrderByBtn's body can run.
DropDownBtn::Params orderParams(const QString& caption, std::function<void(int)> onChanged) {
    DropDownBtn::Params params;
    params.caption = caption;
    params.items = OrderByBtn::choiceTexts();
    params.leadingImage = QStringLiteral("assets/images/order_by.png");
    params.onChanged = std::move(onChanged);
    return params;
}
}  // namespace

OrderByBtn::OrderByBtn(const QString& caption, std::function<void(int)> onChanged, QWidget* parent)
    : DropDownBtn(orderParams(caption, std::move(onChanged)), parent) {
    // The caption is the owner's (it names the current order); the entries are ours.
    Retranslation::watch(this, [this] { retranslate(); });
}

QStringList OrderByBtn::choiceTexts() {
    const AppLocalizations& l = loc();
    // This order fixes the positions that onChanged receives.
    return {l.order_by_added(), l.order_by_number(), l.order_by_rating(), l.sort_a_z(), l.sort_z_a()};
}
