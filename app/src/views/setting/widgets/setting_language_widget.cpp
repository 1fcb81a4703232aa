/*
 * Wires the language list page. The model is loaded from storage before buildRows asks it which
 * rows are checked. After the first layout, the list scrolls to the row the model names. OK reads
 * the chosen code, passes it to the LocalizationBloc found through BlocProvider, and then closes
 * the page.
 */
#include "views/setting/widgets/setting_language_widget.h"

#include "blocs/localization/localization_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "repositories/storage_repository.h"
#include "shared/widgets/check_item.h"

#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

SettingLanguageWidget::SettingLanguageWidget(std::function<void()> onSelected, QWidget* parent)
    : SettingListPage(parent), onSelected_(std::move(onSelected)) {
    setObjectName(QStringLiteral("settingLanguage"));
    model_.load(getIt().get<StorageRepository>());
    buildRows();
    // Row positions are only real once the page has been laid out, so the scroll waits for that.
    scheduleAfterFirstLayout(this);
}

void SettingLanguageWidget::afterFirstLayout() {
    const int row = model_.openingScrollRow();
    // A negative row, or one past the last row, means the list stays at the top.
    if (row < 0 || row >= rows().size()) return;
    QScrollBar* bar = list()->verticalScrollBar();
    auto* scroll = new QPropertyAnimation(bar, "value", this);
    scroll->setDuration(kScrollMs);
    // The target is clamped to the bar's maximum because rows near the bottom cannot reach the top
    // of the viewport.
    scroll->setEndValue(qMin(rows()[row]->y(), bar->maximum()));
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

void SettingLanguageWidget::selectLanguage() {
    const QString code = model_.chosenCode();
    if (code.isEmpty()) return;
    LocalizationBloc* localization = BlocProvider::read<LocalizationBloc>(this);
    // The callback is copied first so that it can still run if closing the page destroys this
    // widget and its member.
    auto onSelected = onSelected_;
    if (localization) localization->selectLanguage(code);
    closePage();
    if (onSelected) onSelected();
}
