#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringView>

// One text style of the product's type scale (Roboto).
struct TextStyle {
    double size = 14;
    int weight = 300;          // CSS-like weight: 200, 300, 500, 700
    double letterSpacing = 0;  // logical pixels
    QColor color = Qt::white;

    QFont font() const;
    // The font that draws `text`: the style's, without its letter spacing when the text is in
    // a joined script (see fontForText).
    QFont font(QStringView text) const;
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
    // Drawn where Roboto has no glyph: Arabic letters shaped by one bundled face on every system.
    static constexpr const char* arabicFamily = "Noto Sans Arabic";
    static constexpr int fontWeightLight = 200;
    static constexpr int fontWeightRegular = 300;
    static constexpr int fontWeightMedium = 500;
    static constexpr int fontWeightBold = 700;

    static const TextTheme& textDarkTheme();

    // Registers the bundled faces from "<data>/fonts"; true when at least one loaded.
    static bool loadBundledFonts(const QString& dataFolder);
};

// Qt's weight scale for a CSS-like weight.
QFont::Weight qtWeight(int cssWeight);

// Whether `text` holds letters that join their neighbours: Arabic, Syriac, N'Ko, Mongolian,
// Adlam and the other cursive scripts (Unicode's joining types dual, left and right).
bool hasJoiningLetters(QStringView text);
// `font` as it must draw `text`. Letter spacing is a Latin habit: between joined letters it
// breaks every word into single letters, so text with joining letters gets none. Any other
// text keeps the font as it is.
QFont fontForText(QFont font, QStringView text);
