#pragma once

#include "shared/theme/app_fonts.h"

#include <QStringView>

class QWidget;

// The font of a text widget that follows what it shows: its style's font, without letter
// spacing while the text is in a joined script. It sets the widget's font only when that
// changes, since a new font makes the widget lay out again.
class FittedFont {
public:
    explicit FittedFont(const TextStyle& style = {}) : style_(style) {}

    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style) {
        style_ = style;
        applied_ = false;
    }
    // Gives `widget` the font for `text`, unless it has it already.
    void apply(QWidget* widget, QStringView text);

private:
    TextStyle style_;
    // Whether a font was applied since the style was set, and whether its text joined.
    bool applied_ = false;
    bool joined_ = false;
};
