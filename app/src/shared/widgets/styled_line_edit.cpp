#include "shared/widgets/styled_line_edit.h"

StyledLineEdit::StyledLineEdit(const TextStyle& style, QWidget* parent) : QLineEdit(parent), style_(style) {
    fitFont();
    connect(this, &QLineEdit::textChanged, this, [this] { fitFont(); });
}

void StyledLineEdit::fitFont() {
    const QString shown = text().isEmpty() ? placeholderText() : text();
    const bool joined = hasJoiningLetters(shown);
    if (fitted_ && joined == joined_) return;
    fitted_ = true;
    joined_ = joined;
    setFont(style_.font(shown));
}

void StyledLineEdit::paintEvent(QPaintEvent* event) {
    fitFont();
    QLineEdit::paintEvent(event);
}
