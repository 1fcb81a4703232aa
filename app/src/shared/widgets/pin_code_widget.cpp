#include "shared/widgets/pin_code_widget.h"

#include "platform/ui/focus_request.h"
#include "platform/ui/page_handle.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/run_report.h"
#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/dialog_button_keys.h"
#include "shared/widgets/lock_input_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
NormalBtn* promptButton(const QString& label, std::function<void()> onClick, QWidget* parent) {
    NormalBtn::Params params;
    params.label = label;
    params.buttonWidth = 200;
    params.buttonHeight = 40;
    params.cornerRadius = 4;
    params.iconPadding = 10;
    params.onClick = std::move(onClick);
    auto* button = new NormalBtn(std::move(params), parent);
    // Two 200-px buttons do not fit the 400-px dialog beside its padding: let them share the
    // row rather than overflow it.
    button->setMinimumWidth(0);
    button->setMaximumWidth(210);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}
}  // namespace

PinCodeWidget::PinCodeWidget(std::function<void()> onSuccess, QWidget* parent)
    : QWidget(parent), onSuccess_(std::move(onSuccess)), expected_(getIt().get<UtilRepository>().getLockCode()) {
    setAttribute(Qt::WA_NoSystemBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    input_ = new LockInputWidget(true, [this](const QString&) { checkPin(); }, this);
    column->addWidget(input_);
    column->addSpacing(5);
    error_ = new StyledLabel(QString(), AppFonts::textDarkTheme().bodySmall.withColor(QColor::fromRgba(0xFFF44336)),
                             Qt::AlignLeft | Qt::AlignVCenter, this);
    error_->setFixedHeight(20);
    column->addWidget(error_);
    column->addStretch(1);

    ok_ = promptButton(TextCase::upper(loc().ok()), [this] { checkPin(); }, this);
    cancel_ = promptButton(TextCase::upper(loc().cancel()), [this] { PageHandle::of(this).close(); }, this);
    DialogButtonKeys::attach({ok_, cancel_});
    Retranslation::watch(this, [this] {
        ok_->setLabel(TextCase::upper(loc().ok()));
        cancel_->setLabel(TextCase::upper(loc().cancel()));
    });
    auto* row = new QHBoxLayout;
    row->setSpacing(10);  // kept even when the buttons have to shrink
    row->addStretch(1);
    row->addWidget(ok_);
    row->addStretch(1);
    row->addWidget(cancel_);
    row->addStretch(1);
    column->addLayout(row);

    // After the first frame; dropped when the prompt is gone by then.
    FocusRequest::after(input_->field(), 0);
}

// Runs from outside see the prompt come and where its field and buttons are, and again once
// it refused a PIN.
void PinCodeWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (RunReport::enabled()) QTimer::singleShot(0, this, [this] { report(); });
}

void PinCodeWidget::report() {
    RunReport::write(QStringLiteral("pin input=%1 ok=%2 cancel=%3 wrong=%4")
                         .arg(RunReport::place(input_), RunReport::place(ok_), RunReport::place(cancel_),
                              wrong_ ? QStringLiteral("1") : QStringLiteral("0")));
}

void PinCodeWidget::checkPin() {
    if (succeeded_) return;
    const QString text = input_->text();
    // An empty field is never a PIN, also when no PIN could be found to compare with.
    if (!text.isEmpty() && text == expected_) {
        succeeded_ = true;
        PageHandle::of(this).close();
        auto onSuccess = onSuccess_;
        if (onSuccess) onSuccess();
        return;
    }
    input_->field()->clear();
    // Enter in the field gave its focus up: the next try is typed at once, without a click.
    input_->field()->setFocus(Qt::OtherFocusReason);
    wrong_ = true;
    error_->setText(QStringLiteral("Please Introduce Correct PIN"));
    if (RunReport::enabled()) report();
}
