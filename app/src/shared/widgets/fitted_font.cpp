/*
 * Sets the widget's font from the style only after setStyle or when the text starts or stops being
 * in a joined script.
 */
#include "shared/widgets/fitted_font.h"

#include <QWidget>

void FittedFont::apply(QWidget* widget, QStringView text) {
    const bool joined = hasJoiningLetters(text);
    if (applied_ && joined == joined_) return;
    applied_ = true;
    joined_ = joined;
    widget->setFont(style_.font(text));
}
