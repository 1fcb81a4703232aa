/*
 * Builds a yes/no question: a title, a description and two buttons, centred by stretches inside a
 * rounded box painted below a transparent top margin. Both buttons are made from one set of
 * NormalBtn params and differ only in label and callback.
 */
#include "shared/widgets/yes_no_dialog_view.h"

#include "platform/ui/run_report.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/widgets/dialog_button_keys.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

YesNoDialogView::YesNoDialogView(const QString& title, const QString& description, int height,
                                 std::function<void()> onYes, std::function<void()> onNo, QWidget* parent)
    : QWidget(parent), title_(title) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(kWidth, height + kTopMargin);
    const TextTheme& theme = AppFonts::textDarkTheme();

    auto* column = new QVBoxLayout(this);
    // The top margin is kTopMargin plus 40, so the content starts 40 px inside the painted box;
    // the stretches above and below keep the column centred vertically.
    column->setContentsMargins(20, kTopMargin + 40, 20, 10);
    column->setSpacing(0);
    column->addStretch(1);

    auto* heading = new StyledLabel(title, theme.headlineMedium.withColor(Qt::white).withWeight(800), Qt::AlignCenter, this);
    heading->setWordWrap(true);
    column->addWidget(heading);
    column->addSpacing(20);
    auto* text = new StyledLabel(description, theme.bodyLarge.withColor(Qt::white).withWeight(800), Qt::AlignCenter, this);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(40);

    // The factory captures by reference, so it is only valid while this constructor runs; each
    // button it makes is a child of the dialog.
    auto button = [&](const QString& label, std::function<void()> onClick) {
        NormalBtn::Params params;
        params.label = label;
        params.buttonWidth = 150;
        params.buttonHeight = 40;
        params.cornerRadius = 4;
        params.iconPadding = 10;
        params.idleColor = QColor::fromRgba(0xFFDF095C);
        params.hoverBorderColor = QColor::fromRgba(0xFF979292);
        params.labelStyle = theme.bodyLarge;
        params.onClick = std::move(onClick);
        return new NormalBtn(std::move(params), this);
    };
    yes_ = button(loc().yes(), std::move(onYes));
    no_ = button(loc().no(), std::move(onNo));
    DialogButtonKeys::attach({yes_, no_}, DialogButtonKeys::Layout::row, DialogButtonKeys::Start::firstButton);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // The outer stretches centre the pair horizontally, with 100 px between the two buttons.
    row->addStretch(1);
    row->addWidget(yes_);
    row->addSpacing(100);
    row->addWidget(no_);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
}

void YesNoDialogView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only box() is filled; the top kTopMargin pixels stay unpainted and, with no system
    // background, show whatever lies behind the dialog.
    const QRectF outer = QRectF(box());
    QPainterPath path;
    path.addRoundedRect(outer, 8, 8);
    p.fillPath(path, QColor::fromRgba(0xFF1A2332));
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    // A half-pixel inset puts the 1-px border on pixel centres, and the radius shrinks by the same
    // half pixel to follow the filled shape's 8.
    p.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
}

// Runs from outside answer a question with the pointer, where its buttons are once laid out.
void YesNoDialogView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!RunReport::enabled()) return;
    // The zero-delay shot runs after the show has been processed; because this is its context, the
    // shot is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] {
        RunReport::write(QStringLiteral("question title=%1 yes=%2 no=%3")
                             .arg(RunReport::word(title_), RunReport::place(yes_), RunReport::place(no_)));
    });
}
