/*
 * Base of the settings list pages. The constructor only makes the empty column and asks for focus
 * on the page itself. The subclass prepares its model and then calls buildRows, which creates one
 * CheckItem per row, the scroll area, the OK and CANCEL row, and the FocusList that drives the
 * keys. Taps go to tapRow and keys go to applySelect or activateRow; a tap or an activation is
 * followed by refreshRows, so the check marks follow rowChecked. OK runs accept, and CANCEL runs
 * closePage.
 */
#include "views/setting/widgets/setting_list_page.h"

#include "platform/ui/focus_request.h"
#include "platform/ui/page_handle.h"
#include "platform/ui/run_report.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/check_item.h"
#include "shared/widgets/focus_list.h"
#include "shared/widgets/normal_btn.h"
#include "views/setting/list_dialog_keys.h"
#include "views/setting/widgets/setting_dialog_buttons.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

SettingListPage::SettingListPage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    FocusRequest::after(this, 0);
}

// Call this once only, because every call appends another list and button row to column_. It uses
// the subclass's virtual functions, which is why it cannot run from this base constructor.
void SettingListPage::buildRows(int buttonGap) {
    rowsHolder_ = new QWidget;
    rowsHolder_->setAttribute(Qt::WA_NoSystemBackground);
    auto* rowsLayout = new QVBoxLayout(rowsHolder_);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    for (int i = 0; i < rowCount(); ++i) {
        // Each row captures its own index by value. refreshRows after tapRow redraws every mark,
        // so a row the model has just unchecked loses its mark as well.
        auto* row = new CheckItem(rowLabel(i), rowChecked(i), [this, i] {
            tapRow(i);
            refreshRows();
        });
        row->setObjectName(QStringLiteral("setting.row.%1").arg(i));
        rows_.append(row);
        rowsLayout->addWidget(row);
    }
    // The stretch keeps the rows at the top when they are fewer than the visible height can hold.
    rowsLayout->addStretch(1);
    list_ = new QScrollArea;
    list_->setWidget(rowsHolder_);
    // Resizable lets the rows take the viewport's width. With the horizontal bar turned off, only
    // vertical scrolling is left.
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // NoFocus keeps the focus off the scroll area itself, so it stays with the page or a row.
    list_->setFocusPolicy(Qt::NoFocus);
    // The dialog's colour shows through.
    rowsHolder_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    column_->addWidget(list_, 1);
    column_->addSpacing(buttonGap);

    const SettingDialogButtons buttons = SettingDialogButtons::addTo(column_, [this] { accept(); }, [this] { closePage(); });
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;

    FocusList::Params keys;
    keys.tabMoves = false;
    keys.spaceActivates = true;
    // The list dialogs' own rule, not the shared list's grid: Right and Left do nothing here.
    keys.move = [this](int from, int key) {
        // Any result other than select becomes -1, the same "none" value that startRow uses.
        const ListDialogKeys::Result result = ListDialogKeys::handle(key, from, rowCount());
        return result.action == ListDialogKeys::Action::select ? result.row : -1;
    };
    // The pointer lights a row up but leaves the keyboard's selection where it is.
    keys.hoverSelects = false;
    keys.onSelected = [this](int row) { applySelect(row); };
    keys.onActivated = [this](int row) {
        activateRow(row);
        refreshRows();
    };
    focus_ = new FocusList(this, std::move(keys));
    // FocusList takes plain widgets, so the rows are copied in index order and item i is row i.
    focus_->setItems(QList<QWidget*>(rows_.begin(), rows_.end()));
    // This must come after setItems so that the index names an existing item.
    focus_->setCurrent(startRow());
}

// Runs from outside answer a page with the keys and its buttons with the pointer.
void SettingListPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A null ok_ means buildRows has not run yet, so there is nothing to report.
    if (!RunReport::enabled() || !ok_) return;
    // The report is deferred to the next turn of the event loop so that the button places are read
    // after the layout of the showing has settled.
    QTimer::singleShot(0, this, [this] {
        RunReport::write(QStringLiteral("setting-page name=%1 rows=%2 ok=%3 cancel=%4")
                             .arg(RunReport::word(objectName()), QString::number(rows_.size()), RunReport::place(ok_),
                                  RunReport::place(cancel_)));
    });
}

void SettingListPage::refreshRows() {
    // Every row is reset from the model, not just the row that changed.
    for (int i = 0; i < rows_.size(); ++i) rows_[i]->setChecked(rowChecked(i));
}

void SettingListPage::selectItem(int row) { focus_->select(row); }

void SettingListPage::closePage() { PageHandle::of(this).close(); }
