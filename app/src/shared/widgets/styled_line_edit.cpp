/*
 * Refits the line edit's font to its text, or to the placeholder while the text is empty, once on
 * construction, on each text change and before each paint.
 */
#include "shared/widgets/styled_line_edit.h"

StyledLineEdit::StyledLineEdit(const TextStyle& style, QWidget* parent) : QLineEdit(parent), font_(style) {
    fitFont();
    connect(this, &QLineEdit::textChanged, this, [this] { fitFont(); });
}

void StyledLineEdit::fitFont() {
    font_.apply(this, text().isEmpty() ? placeholderText() : text());
}

void StyledLineEdit::paintEvent(QPaintEvent* event) {
    fitFont();
    QLineEdit::paintEvent(event);
}
