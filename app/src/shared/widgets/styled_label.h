#pragma once

#include "shared/theme/app_fonts.h"

#include <QLabel>

// A QLabel drawn in one of the product's text styles (font and colour), with no background.
class StyledLabel : public QLabel {
    Q_OBJECT
public:
    explicit StyledLabel(const QString& text, const TextStyle& style, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                         QWidget* parent = nullptr);

    void setStyle(const TextStyle& style);
    const TextStyle& textStyle() const { return style_; }
    // Line height as a multiple of the font size (rich text), 0 = the font's own.
    void setLineHeight(double factor);

private:
    TextStyle style_;
};
