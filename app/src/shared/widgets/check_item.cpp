/*
 * A settings row widget built from a wrapping label and a check picture in a horizontal layout. It
 * paints only the hover fill and the selected border itself, tracked through the enter, leave and
 * setSelected state. The children ignore the mouse, so every press reaches mousePressEvent, which
 * runs the callback. setChecked only changes the state and the picture; it calls nothing.
 */
#include "shared/widgets/check_item.h"

#include "platform/ui/asset_picture.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

CheckItem::CheckItem(const QString& label, bool isChecked, std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), checked_(isChecked), onClick_(std::move(onClick)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_Hover);
    // The 6 extra pixels are the 3-px margins above and below the 50-px row.
    setFixedHeight(kRowHeight + 6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    label_ = new StyledLabel(label, AppFonts::textDarkTheme().bodyMedium.withSize(15).withWeight(AppFonts::fontWeightBold),
                             Qt::AlignLeft | Qt::AlignVCenter, this);
    label_->setWordWrap(true);
    // The label is capped at two lines of its font plus 2 px. Longer text is cut, not grown into.
    label_->setMaximumHeight(2 * label_->fontMetrics().lineSpacing() + 2);
    check_ = new AssetPicture(isChecked ? QStringLiteral("check_on.png") : QStringLiteral("check_off.png"), this);
    check_->setTint(Qt::white);
    check_->setFixedSize(25, 25);
    // Both children let presses through to the row, so a click anywhere on it runs onClick.
    for (QWidget* w : {static_cast<QWidget*>(label_), static_cast<QWidget*>(check_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QHBoxLayout(this);
    // The 5-px margin outside the row plus 5 px of padding inside it; vertically only the 3-px
    // margin.
    layout->setContentsMargins(5 + 5, 3, 5 + 5, 3);
    layout->setSpacing(0);
    layout->addWidget(label_, 1);
    layout->addSpacing(20);
    layout->addWidget(check_, 0, Qt::AlignVCenter);
}

void CheckItem::setChecked(bool checked) {
    checked_ = checked;
    check_->setName(checked ? QStringLiteral("check_on.png") : QStringLiteral("check_off.png"));
}

void CheckItem::setSelected(bool selected) {
    // An unchanged state skips the repaint.
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void CheckItem::paintEvent(QPaintEvent*) {
    // An idle row paints nothing, so the parent's background shows through.
    if (!hovered_ && !selected_) return;
    QPainter p(this);
    p.fillRect(row(), QColor(255, 255, 255, 26));
    if (!selected_) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(AppColors::accentBorder), 2));
    // The 1-px inset keeps the 2-px pen inside the row.
    p.drawRoundedRect(QRectF(row()).adjusted(1, 1, -1, -1), 4, 4);
}

void CheckItem::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void CheckItem::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void CheckItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    if (onClick_) {
        // The callback runs from a local copy, so it stays alive even if the call deletes this row
        // or replaces onClick_.
        auto onClick = onClick_;
        onClick();
    }
}
