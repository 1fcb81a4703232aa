/*
 * Builds a fixed-size card holding a title, a ColorPicker that reports every change straight to
 * the caller's onChanged, and two buttons that only close the page. open finds the Navigator for
 * the context widget, shows a new dialog through it and returns the handle of the shown page. With
 * the system background turned off, the rounded card is painted by hand, and presses on it are
 * consumed.
 */
#include "shared/widgets/color_picker_dialog.h"

#include "platform/ui/navigator.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/color_picker.h"
#include "shared/widgets/dialog_button_keys.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kPadding = 24;
constexpr int kRadius = 12;
const QColor kCard(250, 250, 252);

NormalBtn* button(const QString& label, QColor idle, QColor text, std::function<void()> onClick) {
    NormalBtn::Params params;
    params.label = label;
    params.buttonWidth = 90;
    params.buttonHeight = 28;
    params.cornerRadius = 4;
    params.idleColor = idle;
    params.hoverBorderColor = QColor::fromRgba(AppColors::accentBorder);
    params.labelStyle = AppFonts::textDarkTheme().titleSmall.withColor(text);
    params.onClick = std::move(onClick);
    return new NormalBtn(params);
}
}  // namespace

PageHandle ColorPickerDialog::open(QWidget* context, const QString& title, const QColor& initial,
                                   std::function<void(const QColor&)> onChanged) {
    Navigator* navigator = Navigator::of(context);
    // When there is no navigator above context, nothing is shown and an empty handle is returned.
    if (!navigator) return PageHandle();
    return navigator->showDialog(new ColorPickerDialog(title, initial, std::move(onChanged)));
}

ColorPickerDialog::ColorPickerDialog(const QString& title, const QColor& initial,
                                     std::function<void(const QColor&)> onChanged, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    title_ = new StyledLabel(title, AppFonts::textDarkTheme().titleLarge.withColor(Qt::black), Qt::AlignLeft | Qt::AlignVCenter);
    // The callback goes straight to the picker, so the dialog itself keeps no colour to hand back.
    picker_ = new ColorPicker(initial, std::move(onChanged));
    // Both only close: the colour was taken while it was picked.
    auto close = [this] { PageHandle::of(this).close(); };
    cancel_ = button(loc().cancel(), QColor(0, 0, 0, 18), QColor(40, 40, 48), close);
    ok_ = button(loc().ok(), QColor::fromRgba(AppColors::accentBorder), Qt::white, close);
    DialogButtonKeys::attach({cancel_, ok_});

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding - 4, kPadding, kPadding - 8);
    column->setSpacing(0);
    column->addWidget(title_);
    column->addSpacing(16);
    column->addWidget(picker_, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addLayout(buttons);
    // The fixed-size constraint sizes the card to its contents: the picker's fixed size plus the
    // title, the spacings and the button row.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void ColorPickerDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // With no system background, only this rounded path is filled, so the corners outside it stay
    // transparent.
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(card, kCard);
}

void ColorPickerDialog::mousePressEvent(QMouseEvent* event) {
    // A press on the card is not a press on the barrier.
    event->accept();
}
