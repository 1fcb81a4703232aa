#pragma once

#include "shared/theme/app_fonts.h"
#include "shared/widgets/fitted_font.h"

#include <QLabel>

// A QLabel drawn in one of the product's text styles (font and colour), with no background.
// The font follows the text: a text in a joined script is drawn without the style's letter
// spacing.
class StyledLabel : public QLabel {
    Q_OBJECT
public:
    explicit StyledLabel(const QString& text, const TextStyle& style, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                         QWidget* parent = nullptr);

    void setText(const QString& text);
    void setStyle(const TextStyle& style);
    const TextStyle& textStyle() const { return font_.style(); }
    // Line height as a multiple of the font size (rich text), 0 = the font's own.
    void setLineHeight(double factor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FittedFont font_;
};
