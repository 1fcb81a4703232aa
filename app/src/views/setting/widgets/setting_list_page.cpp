#include "views/setting/widgets/setting_list_page.h"

#include "platform/ui/focus_request.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/page_handle.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/widgets/check_item.h"
#include "shared/widgets/normal_btn.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

SettingListPage::SettingListPage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    auto* listener = new KeyListener(this, [this](const QKeyEvent& event) { handleKeyboard(event); });
    // Tab means nothing here; it must not wander off the rows either.
    listener->setTakesTab(true);
    FocusRequest::after(this, 0);
}

void SettingListPage::buildRows(int buttonGap) {
    rowsHolder_ = new QWidget;
    rowsHolder_->setAttribute(Qt::WA_NoSystemBackground);
    auto* rowsLayout = new QVBoxLayout(rowsHolder_);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    for (int i = 0; i < rowCount(); ++i) {
        auto* row = new CheckItem(rowLabel(i), rowChecked(i), [this, i] {
            tapRow(i);
            refreshRows();
        });
        row->setObjectName(QStringLiteral("setting.row.%1").arg(i));
        row->setFocusPolicy(Qt::ClickFocus);
        rows_.append(row);
        rowsLayout->addWidget(row);
    }
    rowsLayout->addStretch(1);
    list_ = new QScrollArea;
    list_->setWidget(rowsHolder_);
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFocusPolicy(Qt::NoFocus);
    // The dialog's colour shows through.
    rowsHolder_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    column_->addWidget(list_, 1);
    column_->addSpacing(buttonGap);

    auto button = [](const QString& label, std::function<void()> onClick) {
        NormalBtn::Params params;
        params.label = label.toUpper();
        params.buttonWidth = 0;
        params.buttonHeight = 40;
        params.onClick = std::move(onClick);
        return new NormalBtn(std::move(params));
    };
    ok_ = button(loc().ok(), [this] { accept(); });
    cancel_ = button(loc().cancel(), [this] { closePage(); });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(30);
    buttons->addWidget(ok_, 1);
    buttons->addWidget(cancel_, 1);
    column_->addLayout(buttons);
}

void SettingListPage::refreshRows() {
    for (int i = 0; i < rows_.size(); ++i) rows_[i]->setChecked(rowChecked(i));
}

void SettingListPage::handleKeyboard(const QKeyEvent& event) {
    const ListDialogKeys::Result result = applyKey(event.key());
    switch (result.action) {
    case ListDialogKeys::Action::select: focusRow(result.row); break;
    case ListDialogKeys::Action::activate: refreshRows(); break;
    case ListDialogKeys::Action::none: break;
    }
}

void SettingListPage::selectItem(int row) {
    applySelect(row);
    focusRow(row);
}

void SettingListPage::focusRow(int row) {
    if (row < 0 || row >= rows_.size()) return;
    QPointer<CheckItem> target = rows_[row];
    QTimer::singleShot(kFocusDelayMs, target.data(), [this, target] {
        if (!target || !target->isVisible()) return;
        target->setFocus(Qt::OtherFocusReason);
        list_->ensureWidgetVisible(target, 0, 0);
    });
}

void SettingListPage::closePage() { PageHandle::of(this).close(); }
