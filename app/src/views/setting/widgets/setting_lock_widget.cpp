/*
 * The parental PIN change form. The constructor stacks three labelled LockInputWidgets and the OK
 * and CANCEL row, then focuses the current-PIN field. changeLockCode checks the texts with
 * PinChangeCheck against the stored lock code and marks each field. Only when the check passes
 * does it send the PIN through PlaylistRepository, and it stores the PIN under "lock-code" when
 * the send succeeded. saving_ turns away a second OK while the coroutine waits.
 */
#include "views/setting/widgets/setting_lock_widget.h"

#include "platform/runtime/service_locator.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/page_handle.h"
#include "platform/ui/run_report.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/lock_input_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/styled_label.h"
#include "views/my_app.h"
#include "views/setting/pin_change_check.h"
#include "views/setting/widgets/setting_dialog_buttons.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

SettingLockWidget::SettingLockWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingLock"));
    setAttribute(Qt::WA_NoSystemBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    current_ = input(column, loc().password());
    new_ = input(column, loc().net_pass());
    confirm_ = input(column, loc().confirm_password());
    // The fixed gap and the stretch push the button row to the bottom of the form.
    column->addSpacing(50);
    column->addStretch(1);

    const SettingDialogButtons buttons = SettingDialogButtons::addTo(column, [this] { changeLockCode(); }, [this] { PageHandle::of(this).close(); });
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    FocusRequest::after(current_->field(), 0);
}

// Runs from outside type into its fields and press OK where the program says they are.
void SettingLockWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!RunReport::enabled()) return;
    QTimer::singleShot(0, this, [this] {
        RunReport::write(QStringLiteral("pin-change current=%1 new=%2 confirm=%3 ok=%4")
                             .arg(RunReport::place(current_->field()), RunReport::place(new_->field()),
                                  RunReport::place(confirm_->field()), RunReport::place(ok_)));
    });
}

LockInputWidget* SettingLockWidget::input(QVBoxLayout* column, const QString& label) {
    // The label is white at an alpha of 179 out of 255, about 70% opacity.
    column->addWidget(new StyledLabel(label, AppFonts::textDarkTheme().bodyMedium.withColor(QColor(255, 255, 255, 179))));
    column->addSpacing(5);
    auto* field = new LockInputWidget(true);
    column->addWidget(field);
    column->addSpacing(10);
    return field;
}

QCoro::Task<> SettingLockWidget::changeLockCode() {
    // An OK press while a request is running returns here, so no second updatePin is started.
    if (saving_) co_return;
    UtilRepository& util = getIt().get<UtilRepository>();
    const QString newPin = new_->text();
    // All three texts and the stored code are checked in one call, which gives one flag per field
    // plus the first failure.
    const auto check = PinChangeCheck::check(current_->text(), newPin, confirm_->text(), util.getLockCode());
    current_->setValid(check.currentValid);
    new_->setValid(check.newValid);
    confirm_->setValid(check.confirmValid);
    // On failure the texts are left in place so the user can correct them.
    if (!check.passed()) {
        util.showToast(this, PinChangeCheck::message(check.failure), 400, 30);
        co_return;
    }

    // Only this form's dialog and its own overlay are closed afterwards, also when the user
    // dismissed the overlay while the request ran.
    const PageHandle dialog = PageHandle::of(this);
    const PageHandle progress = util.showProgressing(this);
    // The QPointer becomes null if the form is deleted during the await. After the await, members
    // are only touched through it.
    QPointer<SettingLockWidget> self(this);
    // The final toast is anchored to the app root rather than to the form, whose dialog is closed
    // just before it.
    QPointer<MyApp> root = MyApp::of(this);
    saving_ = true;
    const bool sent = co_await getIt().get<PlaylistRepository>().updatePin(newPin);
    // The progress overlay is closed whatever the outcome, before the toast appears.
    progress.close();
    QString message;
    if (sent) {
        message = loc().parent_pass_changed();
        // The PIN is stored only when sent is true, so a failed request leaves the old lock code
        // in place.
        getIt().get<StorageRepository>().saveCoreData(QStringLiteral("lock-code"), newPin);
    } else {
        message = loc().parent_account_password_changed();
    }
    // saving_ is reset and the fields are cleared only if the form still exists.
    if (self) {
        self->saving_ = false;
        self->current_->field()->clear();
        self->new_->field()->clear();
        self->confirm_->field()->clear();
    }
    // This handle was captured before the await, so it closes this form's dialog even when self is
    // already null.
    dialog.close();
    util.showToast(root.data(), message, 500);
}
