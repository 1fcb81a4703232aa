/*
 * Turns text styles into Qt fonts, registers the bundled font files, and builds the dark text
 * theme once. Every font asks for the main family, with the Arabic family as fallback. fontForText
 * drops letter spacing for text that has joining letters, so connected script is not split apart.
 */
#include "shared/theme/app_fonts.h"

#include <QDir>
#include <QFontDatabase>

// Maps a CSS-style weight to a Qt weight, with boundaries halfway between hundreds that round
// down: 450 gives Normal, 451 gives Medium, and anything above 850 gives Black.
QFont::Weight qtWeight(int cssWeight) {
    if (cssWeight <= 150) return QFont::Thin;
    if (cssWeight <= 250) return QFont::ExtraLight;
    if (cssWeight <= 350) return QFont::Light;
    if (cssWeight <= 450) return QFont::Normal;
    if (cssWeight <= 550) return QFont::Medium;
    if (cssWeight <= 650) return QFont::DemiBold;
    if (cssWeight <= 750) return QFont::Bold;
    if (cssWeight <= 850) return QFont::ExtraBold;
    return QFont::Black;
}

QFont TextStyle::font() const {
    QFont f;
    f.setFamilies({QString::fromLatin1(AppFonts::family), QString::fromLatin1(AppFonts::arabicFamily)});
    // Sizes are in pixels, rounded and at least 1: 0.4 gives 1 and 13.6 gives 14.
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(qtWeight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QFont TextStyle::font(QStringView text) const { return fontForText(font(), text); }

bool hasJoiningLetters(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // Every joining letter lies at or above the Arabic block.
        if (c < 0x0600) continue;
        // A character outside the basic plane arrives as a surrogate pair; the pair is combined
        // into one code point and the index skips the low half.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // Only dual, left and right joining letters count; transparent and non-joining characters
        // do not.
        switch (QChar::joiningType(c)) {
        case QChar::Joining_Dual:
        case QChar::Joining_Left:
        case QChar::Joining_Right: return true;
        default: break;
        }
    }
    return false;
}

QFont fontForText(QFont font, QStringView text) {
    if (hasJoiningLetters(text)) font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

const TextTheme& AppFonts::textDarkTheme() {
    static const TextTheme theme = [] {
        auto s = [](double size, int weight, double spacing) { return TextStyle{size, weight, spacing, Qt::white}; };
        TextTheme t;
        t.displayMedium = s(16, fontWeightLight, 0.8);
        t.displaySmall = s(14, fontWeightLight, -0.4);
        t.headlineLarge = s(32, fontWeightBold, 0.4);
        t.headlineMedium = s(22, fontWeightMedium, 1.0);
        t.headlineSmall = s(18, fontWeightMedium, 0.4);
        t.titleLarge = s(20, fontWeightMedium, 0.8);
        t.titleMedium = s(16, fontWeightMedium, 0.8);
        t.titleSmall = s(14, fontWeightMedium, 0.8);
        t.bodyLarge = s(16, fontWeightRegular, 0.8);
        t.bodyMedium = s(14, fontWeightRegular, -0.4);
        t.bodySmall = s(12, fontWeightRegular, -0.4);
        return t;
    }();
    return theme;
}

bool AppFonts::loadBundledFonts(const QString& dataFolder) {
    bool any = false;
    const QDir dir(dataFolder + QStringLiteral("/fonts"));
    for (const QString& name : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        // addApplicationFont returns -1 on failure, so the result is false for a missing folder,
        // an empty folder, or a folder where every file failed.
        if (QFontDatabase::addApplicationFont(dir.filePath(name)) >= 0) any = true;
    }
    return any;
}
