/*
 * Builds the hidden-category chooser over LockedCategoryModel. rows_ exposes model_.categories()
 * to the RecordListView, the CheckRowDelegate asks model_ for each check mark, and clicks and keys
 * change model_ before only the affected part of the view is refreshed. Clicks toggle through
 * onClick; keys go to handleKeyboard, which lets the model decide and then shows a new selection
 * or a toggled row. OK saves through lock(), and CANCEL closes the page.
 */
#include "views/setting/widgets/lock_category_list_widget.h"

#include "platform/runtime/service_locator.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/page_handle.h"
#include "platform/ui/run_report.h"
#include "repositories/storage_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/check_item.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/record_list_view.h"
#include "views/setting/widgets/check_row_delegate.h"
#include "views/setting/widgets/setting_dialog_buttons.h"

#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

LockCategoryListWidget::LockCategoryListWidget(ContentsType kind, const ContentState& state, QWidget* parent)
    : QWidget(parent), model_(kind, state, getIt().get<StorageRepository>()) {
    setObjectName(QStringLiteral("lockCategoryList"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);

    rows_ = new RecordList<CategoryModel>({[](const CategoryModel& c) { return c.title; }, {}}, this);
    rows_->setRecords(model_.categories());
    list_ = new RecordListView;
    list_->setObjectName(QStringLiteral("lockCategoryList.rows"));
    // Six extra pixels make up for the delegate's 3 px inset above and below each row.
    list_->setRowExtent(CheckItem::kRowHeight + 6);
    // The delegate is parented to the list and reads model_ at each paint.
    list_->setDelegate(new CheckRowDelegate([this](int row) { return model_.isChecked(row); }, list_));
    list_->setModel(rows_);
    list_->setSelectedRow(model_.selected());
    connect(list_, &RecordView::rowClicked, this, [this](int row) { onClick(row); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(list_, 1);
    column->addSpacing(20);
    const SettingDialogButtons buttons = SettingDialogButtons::addTo(column, [this] { lock(); }, [this] { PageHandle::of(this).close(); });
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;

    new KeyListener(this, [this](const QKeyEvent& event) { handleKeyboard(event); });
    FocusRequest::after(this, 0);
}

// Runs from outside see the categories offered, where their rows are and where OK is.
void LockCategoryListWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!RunReport::enabled()) return;
    // Waits one event-loop turn so the rows and OK have their places when reported.
    QTimer::singleShot(0, this, [this] {
        RunReport::write(QStringLiteral("lock-categories rows=%1 ok=%2")
                             .arg(RunReport::rows(list_, [this](int row) {
                                      const CategoryModelPtr category = rows_->at(row);
                                      // A row without a category reports an empty id.
                                      return category ? category->id : QString();
                                  }),
                                  RunReport::place(ok_)));
    });
}

void LockCategoryListWidget::onClick(int row) {
    model_.toggle(row);
    showToggled(row);
}

void LockCategoryListWidget::selectItem(int row) {
    model_.select(row);
    showSelected();
}

void LockCategoryListWidget::handleKeyboard(const QKeyEvent& event) {
    // Enter and Space on OK or CANCEL are theirs.
    if (NormalBtn::focused()) return;
    const ListDialogKeys::Result result = model_.handleKey(event.key());
    // A select result moves the view to the model's selection; an activate result only redraws
    // result.row, with no toggle here.
    if (result.action == ListDialogKeys::Action::select) showSelected();
    else if (result.action == ListDialogKeys::Action::activate) showToggled(result.row);
}

void LockCategoryListWidget::showSelected() {
    list_->setSelectedRow(model_.selected());
    list_->ensureRowVisible(model_.selected());
    // Sets, scrolls to and later focuses the same row, in that order.
    list_->focusRowLater(model_.selected());
}

// Refreshes just one row, which is all a toggle changes.
void LockCategoryListWidget::showToggled(int row) { rows_->refreshRows(row, row); }

void LockCategoryListWidget::lock() {
    model_.save(getIt().get<StorageRepository>());
    PageHandle::of(this).close();
}
