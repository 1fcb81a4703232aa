/*
 * Wraps a borderless password QLineEdit in a painted rounded box. The field draws only its text
 * over a transparent background, while paintEvent fills the box and draws a border whose colour
 * follows valid_. Return in the field drops its focus and passes the text to onSubmit_. setValid
 * only stores the flag and repaints.
 */
#include "shared/widgets/lock_input_widget.h"

#include "shared/theme/app_fonts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

LockInputWidget::LockInputWidget(bool isValid, std::function<void(const QString&)> onSubmit, QWidget* parent)
    : QWidget(parent), valid_(isValid), onSubmit_(std::move(onSubmit)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setEchoMode(QLineEdit::Password);
    // The maximum length limits the text to 4 characters, but Return still submits shorter text.
    field_->setMaxLength(kMaxLength);
    field_->setAlignment(Qt::AlignCenter);
    field_->setPlaceholderText(QStringLiteral("****"));
    // These are hints to an input method; the field sets no validator of its own.
    field_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    field_->setContextMenuPolicy(Qt::NoContextMenu);
    QFont font = AppFonts::textDarkTheme().bodyLarge.withSize(20).font();
    // 20 px of letter spacing spreads the obscured characters apart.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 20);
    field_->setFont(font);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: white;"
                                         " lineedit-password-character: 8226; }"));
    QPalette pal = field_->palette();
    // The placeholder colour goes through the palette because the style sheet sets only the text
    // colour.
    pal.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 153));
    field_->setPalette(pal);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 1, 1, 1);
    row->addWidget(field_);

    // returnPressed, not editingFinished: the latter also fires when the focus merely leaves
    // the field (a click on CANCEL), and must not count as entering the PIN.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        // The focus is dropped first, so the field no longer holds it when the callback runs.
        field_->clearFocus();
        if (onSubmit_) onSubmit_(field_->text());
    });
}

void LockInputWidget::setValid(bool valid) {
    valid_ = valid;
    update();
}

void LockInputWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px antialiased pen on pixel centres, so the border is not
    // clipped at the widget's edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    p.fillPath(path, QColor::fromRgba(0xFF1A2332));
    p.setPen(QPen(valid_ ? QColor(255, 255, 255, 26) : QColor(Qt::red), 1));
    p.drawPath(path);
}
