/*
 * Builds a labelled one-line text field: a label over a fixed-height box area that holds a
 * frameless, transparent line edit. The widget paints the box's rounded fill and its validity
 * border behind its children. Each text change repaints and goes to the change callback; setValid
 * switches the border and repaints.
 */
#include "shared/widgets/normal_input_widget.h"

#include "shared/theme/app_fonts.h"
#include "shared/widgets/styled_label.h"
#include "shared/widgets/styled_line_edit.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

NormalInputWidget::NormalInputWidget(const QString& label, const QString& hint, bool isValid, int boxHeight,
                                     std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent), valid_(isValid), onChanged_(std::move(onChanged)) {
    // paintEvent fills only the box, so the area around it is left to show what lies beneath.
    setAttribute(Qt::WA_NoSystemBackground);
    const TextStyle body = AppFonts::textDarkTheme().bodyMedium;
    label_ = new StyledLabel(label, body, Qt::AlignLeft | Qt::AlignVCenter, this);

    // boxArea_ only frames the field; its geometry in this widget's coordinates is what box()
    // returns and what paintEvent fills.
    boxArea_ = new QWidget(this);
    boxArea_->setFixedHeight(boxHeight);
    boxArea_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    field_ = new StyledLineEdit(body, boxArea_);
    field_->setFrame(false);
    // The field must be see-through so that the fill painted by this widget under boxArea_ shows
    // behind the text.
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: white; }"));
    QPalette pal = field_->palette();
    pal.setColor(QPalette::PlaceholderText, QColor::fromRgba(0x89FFFFFF));
    field_->setPalette(pal);
    field_->setPlaceholderText(hint);
    auto* inner = new QVBoxLayout(boxArea_);
    // The field sits at the top with a stretch below it, so a box taller than the field leaves its
    // extra height empty at the bottom.
    inner->setContentsMargins(10, 1, 10, 10);
    inner->addWidget(field_, 0, Qt::AlignTop);
    inner->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(label_);
    column->addWidget(boxArea_);

    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        update();
        // An empty callback is skipped; the callback sees every intermediate text, not only the
        // finished one.
        if (onChanged_) onChanged_(text);
    });
    // Enter only drops the field's focus, nothing is submitted here; with the field as receiver,
    // the connection goes away with the field.
    connect(field_, &QLineEdit::returnPressed, field_, [this] { field_->clearFocus(); });
}

void NormalInputWidget::setValid(bool valid) {
    valid_ = valid;
    update();
}

QRect NormalInputWidget::box() const { return boxArea_->geometry(); }

void NormalInputWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-px antialiased border on pixel centres, inside the box area.
    const QRectF b = QRectF(box()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(b, 6, 6);
    p.fillPath(path, QColor(0, 0, 0, 97));
    // A valid field shows the fill alone; only an invalid one gets the red outline.
    if (!valid_) {
        p.setPen(QPen(Qt::red, 1));
        p.drawPath(path);
    }
}
