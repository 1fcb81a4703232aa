#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

// The product's accent colours, shared by the controls that mark a hovered, selected or
// focused state.
struct AppColors {
    // Borders and filled marks (knobs, played parts, the focus ring).
    static constexpr QRgb accentBorder = 0xFFDF095C;
    // Texts and underlines in the accent colour.
    static constexpr QRgb accent = 0xE2DF095B;
    static constexpr QRgb accentGradientStart = 0xA6DF09AA;
    static constexpr QRgb accentGradientEnd = 0xE2DF095B;
    // Menus, drawers and sheets.
    static constexpr QRgb surface = 0xF71C1C22;

    // The accent gradient, from the top left to the bottom right of `box`.
    static QLinearGradient accentGradient(const QRectF& box) {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, QColor::fromRgba(accentGradientStart));
        gradient.setColorAt(1, QColor::fromRgba(accentGradientEnd));
        return gradient;
    }
};
