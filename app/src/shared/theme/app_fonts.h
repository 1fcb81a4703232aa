#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// One text style of the product's type scale (Roboto).
struct TextStyle {
    double size = 14;
    int weight = 300;          // CSS-like weight: 200, 300, 500, 700
    double letterSpacing = 0;  // logical pixels
    QColor color = Qt::white;

    QFont font() const;
    TextStyle withSize(double s) const { TextStyle t = *this; t.size = s; return t; }
    TextStyle withWeight(int w) const { TextStyle t = *this; t.weight = w; return t; }
    TextStyle withColor(QColor c) const { TextStyle t = *this; t.color = c; return t; }
};

struct TextTheme {
    TextStyle displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
};

struct AppFonts {
    static constexpr const char* family = "Roboto";
    static constexpr int fontWeightLight = 200;
    static constexpr int fontWeightRegular = 300;
    static constexpr int fontWeightMedium = 500;
    static constexpr int fontWeightBold = 700;

    static const TextTheme& textDarkTheme();

    // Registers the bundled Roboto faces from "<data>/fonts"; true when at least one loaded.
    static bool loadBundledFonts(const QString& dataFolder);
};

// Qt's weight scale for a CSS-like weight.
QFont::Weight qtWeight(int cssWeight);
